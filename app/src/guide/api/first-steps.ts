import { useQuery } from '@tanstack/react-query';
import { getClient, type Backend } from '../../data/client';
import type { FirstStepsData } from '../first-steps';

export const firstStepsKeys = {
  one: (clinicId: string, userId: string) => ['first-steps', clinicId, userId] as const,
};

/** Everything the checklist needs, read together; any failure fails the whole read. */
export async function readFirstSteps(
  client: Backend,
  clinicId: string,
  userId: string,
): Promise<FirstStepsData> {
  const [patient, weight, menu, prescription, clinic, members, invites, profile] =
    await Promise.all([
      client
        .from('patients')
        .select('id')
        .eq('clinic_id', clinicId)
        .order('created_at', { ascending: false })
        .limit(1),
      client.from('patient_weights').select('id').eq('clinic_id', clinicId).limit(1),
      client
        .from('menus')
        .select('id, patient_id')
        .eq('clinic_id', clinicId)
        .eq('is_template', false)
        .order('created_at', { ascending: false })
        .limit(1),
      client.from('prescriptions').select('id').eq('clinic_id', clinicId).limit(1),
      client.from('clinics').select('logo_path').eq('id', clinicId).limit(1),
      client.from('clinic_members').select('user_id').eq('clinic_id', clinicId).limit(2),
      client.from('clinic_invites').select('id').eq('clinic_id', clinicId).limit(1),
      client.from('profiles').select('specialties').eq('user_id', userId).limit(1),
    ]);
  for (const answer of [patient, weight, menu, prescription, clinic, members, profile]) {
    if (answer.error) throw answer.error;
  }
  // Only administrators read invitations; for the others they count as none.
  const inviteCount = invites.error ? 0 : (invites.data?.length ?? 0);
  const newestMenu = menu.data?.[0];
  const specialties = profile.data?.[0]?.specialties;
  return {
    newestPatientId: patient.data?.[0]?.id ?? null,
    hasWeight: (weight.data?.length ?? 0) > 0,
    newestMenu: newestMenu ? { id: newestMenu.id, patientId: newestMenu.patient_id } : null,
    hasPrescription: (prescription.data?.length ?? 0) > 0,
    hasLogo: Boolean(clinic.data?.[0]?.logo_path),
    teamCount: (members.data?.length ?? 0) + inviteCount,
    hasSpecialties: Array.isArray(specialties) && specialties.some((s) => typeof s === 'string'),
  };
}

export function useFirstStepsData(clinicId: string, userId: string, enabled: boolean) {
  return useQuery({
    queryKey: firstStepsKeys.one(clinicId, userId),
    queryFn: () => readFirstSteps(getClient(), clinicId, userId),
    enabled,
    retry: false,
    // Read again on every visit: the user comes back after doing a step.
    staleTime: 0,
  });
}
