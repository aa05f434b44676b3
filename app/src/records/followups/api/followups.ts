import { useQuery } from '@tanstack/react-query';
import { getClient } from '../../../data/client';

/** One line of the follow-up list, as `clinic_followups` answers it. */
export interface FollowupLine {
  patient_id: string;
  patient_name: string;
  tutor_name: string | null;
  tutor_phone: string | null;
  reason: string;
  due: string;
  detail: string | null;
  last_activity: string | null;
}

/** The period without news that the sidebar count uses. */
export const BADGE_PERIOD_DAYS = 180;

export const followupKeys = {
  all: ['followups'] as const,
  list: (clinicId: string, days: number) => ['followups', clinicId, days] as const,
};

async function getFollowups(clinicId: string, days: number): Promise<FollowupLine[]> {
  const { data, error } = await getClient().rpc('clinic_followups', {
    p_clinic: clinicId,
    p_days: days,
  });
  if (error) throw error;
  if (!Array.isArray(data)) throw new Error('clinic_followups: expected a list');
  return data as unknown as FollowupLine[];
}

/** The clinic's follow-up lines for a period without news (in days). */
export function useFollowups(clinicId: string, days: number) {
  return useQuery({
    queryKey: followupKeys.list(clinicId, days),
    queryFn: () => getFollowups(clinicId, days),
    enabled: clinicId !== '',
    // Lines change with the day and with answers given elsewhere.
    staleTime: 0,
  });
}
