// The signed-in user's specialties, read once per user for the whole run and
// shared by every screen that orders things by them. Saving replaces the
// cached list at once, so those screens follow the new choice.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient } from './client';
import { useSession } from './session';
import { readSpecialties } from './specialties';
import { t } from '../lib/translate';

export const specialtyKeys = {
  ofUser: (userId: string) => ['specialties', userId] as const,
};

async function fetchSpecialties(userId: string): Promise<string[]> {
  const { data, error } = await getClient()
    .from('profiles')
    .select('specialties')
    .eq('user_id', userId)
    .limit(1)
    .maybeSingle();
  if (error) throw error;
  return readSpecialties(data?.specialties);
}

/** The user's specialty codes (catalogue codes only, stored order); [] while loading. */
export function useUserSpecialties(): { codes: string[]; loading: boolean; error: unknown } {
  const userId = useSession().session?.userId ?? '';
  const query = useQuery({
    queryKey: specialtyKeys.ofUser(userId),
    queryFn: () => fetchSpecialties(userId),
    enabled: userId !== '',
    // Only this run's own saves change it; a failed read is not kept.
    staleTime: Infinity,
  });
  return { codes: query.data ?? [], loading: query.isPending, error: query.error };
}

async function storeSpecialties(userId: string, codes: string[]): Promise<void> {
  const { data, error } = await getClient()
    .from('profiles')
    .update({ specialties: codes })
    .eq('user_id', userId)
    .select('user_id');
  if (error) throw error;
  // A missing profile row updates nothing; that is not a save.
  if (!data || data.length === 0) throw new Error(t('Perfil não encontrado.'));
}

/**
 * Writes the whole list. The cache shows the new list while it is sent and
 * gets the previous one back when the write fails.
 */
export function useSaveSpecialties() {
  const userId = useSession().session?.userId ?? '';
  const client = useQueryClient();
  const key = specialtyKeys.ofUser(userId);
  return useMutation({
    mutationFn: (codes: string[]) => storeSpecialties(userId, [...new Set(codes)]),
    onMutate: async (codes: string[]) => {
      await client.cancelQueries({ queryKey: key });
      const previous = client.getQueryData<string[]>(key);
      client.setQueryData(key, [...new Set(codes)]);
      return { previous };
    },
    onError: (_e, _codes, context) => {
      client.setQueryData(key, context?.previous ?? []);
    },
  });
}
