import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient } from '../../data/client';

export const satisfactionKeys = {
  pending: (clinicId: string) => ['satisfaction', clinicId] as const,
};

async function getPending(clinicId: string): Promise<boolean> {
  const { data, error } = await getClient().rpc('satisfaction_pending', { p_clinic: clinicId });
  if (error) throw error;
  return data === true;
}

/** Whether the monthly question is due for the signed-in user in this clinic. */
export function useSatisfactionPending(clinicId: string) {
  return useQuery({
    queryKey: satisfactionKeys.pending(clinicId),
    queryFn: () => getPending(clinicId),
    enabled: clinicId !== '',
    staleTime: 0,
  });
}

export type SatisfactionAnswer =
  { dismiss: true } | { dismiss: false; score: number; wentWell: string; toImprove: string };

async function submit(clinicId: string, answer: SatisfactionAnswer): Promise<void> {
  const { error } = await getClient().rpc(
    'satisfaction_submit',
    answer.dismiss
      ? {
          p_clinic: clinicId,
          p_score: null,
          p_went_well: null,
          p_to_improve: null,
          p_dismiss: true,
        }
      : {
          p_clinic: clinicId,
          p_score: answer.score,
          p_went_well: answer.wentWell.trim() || null,
          p_to_improve: answer.toImprove.trim() || null,
          p_dismiss: false,
        },
  );
  if (error) throw error;
}

/** Stores an answer or an "Agora não"; the pending flag is not re-read here, the screen decides. */
export function useSubmitSatisfaction(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (answer: SatisfactionAnswer) => submit(clinicId, answer),
    onSuccess: (_data, answer) => {
      // A dismissal hides the survey at once; after an answer the thanks stay
      // until "Fechar", which reads the flag again.
      if (answer.dismiss) client.setQueryData(satisfactionKeys.pending(clinicId), false);
    },
  });
}
