import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient } from '../../data/client';

export interface Profile {
  userId: string;
  fullName: string | null;
}

export const profileKeys = {
  one: (userId: string) => ['profile', userId] as const,
};

async function getProfile(userId: string): Promise<Profile> {
  const { data, error } = await getClient()
    .from('profiles')
    .select('user_id, full_name')
    .eq('user_id', userId)
    .maybeSingle();
  if (error) throw error;
  return { userId, fullName: data?.full_name ?? null };
}

/** The signed-in person's own profile row. */
export function useProfile(userId: string) {
  return useQuery({ queryKey: profileKeys.one(userId), queryFn: () => getProfile(userId) });
}

async function saveFullName(userId: string, fullName: string): Promise<void> {
  const { error } = await getClient()
    .from('profiles')
    .update({ full_name: fullName })
    .eq('user_id', userId);
  if (error) throw error;
}

export function useSaveFullName(userId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (fullName: string) => saveFullName(userId, fullName),
    onSuccess: () => client.invalidateQueries({ queryKey: profileKeys.one(userId) }),
  });
}
