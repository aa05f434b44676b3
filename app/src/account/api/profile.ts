import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient } from '../../data/client';

export interface Profile {
  userId: string;
  fullName: string | null;
  crmv: string | null;
  phone: string | null;
}

export const profileKeys = {
  one: (userId: string) => ['profile', userId] as const,
};

async function getProfile(userId: string): Promise<Profile> {
  const { data, error } = await getClient()
    .from('profiles')
    .select('user_id, full_name, crmv, phone')
    .eq('user_id', userId)
    .maybeSingle();
  if (error) throw error;
  return {
    userId,
    fullName: data?.full_name ?? null,
    crmv: data?.crmv ?? null,
    phone: data?.phone ?? null,
  };
}

/** The signed-in person's own profile row. */
export function useProfile(userId: string) {
  return useQuery({ queryKey: profileKeys.one(userId), queryFn: () => getProfile(userId) });
}

export interface ProfessionalData {
  fullName: string;
  crmv: string | null;
  phone: string | null;
}

async function saveProfessional(userId: string, data: ProfessionalData): Promise<void> {
  const { error } = await getClient()
    .from('profiles')
    .update({ full_name: data.fullName, crmv: data.crmv, phone: data.phone })
    .eq('user_id', userId);
  if (error) throw error;
}

/** Name, register and phone, as they appear under the signature of prints. */
export function useSaveProfessional(userId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (data: ProfessionalData) => saveProfessional(userId, data),
    onSuccess: () =>
      Promise.all([
        client.invalidateQueries({ queryKey: profileKeys.one(userId) }),
        // The team list shows the name and register too.
        client.invalidateQueries({ queryKey: ['clinic-page'] }),
      ]),
  });
}
