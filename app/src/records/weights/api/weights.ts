// A patient's weights: read in the history's order, add one, delete one.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient } from '../../../data/client';
import { t } from '../../../lib/translate';
import { orderWeights, type WeightEntry } from '../weight-rules';

export const weightKeys = {
  all: (clinicId: string) => ['weights', clinicId] as const,
  patient: (clinicId: string, patientId: string) => ['weights', clinicId, patientId] as const,
};

export async function getWeights(clinicId: string, patientId: string): Promise<WeightEntry[]> {
  const { data, error } = await getClient()
    .from('patient_weights')
    .select('id, patient_id, measured_on, weight_kg, body_score, created_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('measured_on', { ascending: false })
    .order('created_at', { ascending: false });
  if (error) throw error;
  return orderWeights(
    (data ?? []).map((w) => ({ ...w, weight_kg: Number(w.weight_kg) })),
    patientId,
  );
}

export function useWeights(clinicId: string, patientId: string) {
  return useQuery({
    queryKey: weightKeys.patient(clinicId, patientId),
    queryFn: () => getWeights(clinicId, patientId),
  });
}

/**
 * After a change every reader of this patient's weights reloads: the card,
 * and the patient page's own figures (its keys start with the patient id).
 */
function useInvalidatePatient(clinicId: string, patientId: string) {
  const client = useQueryClient();
  return () =>
    Promise.all([
      client.invalidateQueries({ queryKey: weightKeys.patient(clinicId, patientId) }),
      client.invalidateQueries({
        predicate: (q) => q.queryKey.includes(patientId) && q.queryKey[0] !== 'weights',
      }),
    ]);
}

export interface NewWeight {
  weightKg: number;
  bodyScore: number | null;
  measuredOn: string;
}

export function useAddWeight(clinicId: string, patientId: string) {
  const invalidate = useInvalidatePatient(clinicId, patientId);
  return useMutation({
    mutationFn: async (w: NewWeight) => {
      const { error } = await getClient().from('patient_weights').insert({
        clinic_id: clinicId,
        patient_id: patientId,
        weight_kg: w.weightKg,
        body_score: w.bodyScore,
        measured_on: w.measuredOn,
      });
      if (error) throw error;
    },
    onSuccess: invalidate,
  });
}

export function useDeleteWeight(clinicId: string, patientId: string) {
  const invalidate = useInvalidatePatient(clinicId, patientId);
  return useMutation({
    mutationFn: async (id: string) => {
      const { data, error } = await getClient()
        .from('patient_weights')
        .delete()
        .eq('id', id)
        .eq('patient_id', patientId)
        .eq('clinic_id', clinicId)
        .select('id');
      if (error) throw error;
      // Nothing deleted means it was not this clinic's (or is already gone).
      if (!data || data.length === 0) throw new Error(t('Peso não encontrado nesta clínica.'));
    },
    onSuccess: invalidate,
  });
}
