import { useMutation, useQueryClient } from '@tanstack/react-query';
import { errorMessage } from '../../data/api-error';
import { getClient } from '../../data/client';
import { useCurrentClinic } from '../../data/session';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { useDialogs } from '../../ui/dialogs';
import { patientKeys } from './api/patients';
import { fold } from './patient-rules';

const same = (a: string, b: string) => fold(a.trim()) === fold(b.trim());

/** Deletes the patient with all its records and files, after the typed name and a last question. */
export function DeletePatientButton({ patientId, name }: { patientId: string; name: string }) {
  const clinic = useCurrentClinic();
  const client = useQueryClient();
  const { prompt, confirm, notice } = useDialogs();
  const remove = useMutation({
    mutationFn: async () => {
      const db = getClient();
      const [exams, patient, anamneses] = await Promise.all([
        db
          .from('exams')
          .select('file_path')
          .eq('clinic_id', clinic.clinicId)
          .eq('patient_id', patientId),
        db
          .from('patients')
          .select('photo_path')
          .eq('clinic_id', clinic.clinicId)
          .eq('id', patientId),
        db
          .from('anamneses')
          .select('photo_path')
          .eq('clinic_id', clinic.clinicId)
          .eq('patient_id', patientId),
      ]);
      for (const a of [exams, patient, anamneses]) if (a.error) throw a.error;
      const examFiles = (exams.data ?? []).map((r) => r.file_path).filter((p): p is string => !!p);
      const photos = [...(patient.data ?? []), ...(anamneses.data ?? [])]
        .map((r) => r.photo_path)
        .filter((p): p is string => !!p);
      const { data, error } = await db
        .from('patients')
        .delete()
        .eq('id', patientId)
        .eq('clinic_id', clinic.clinicId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0) {
        throw new Error(
          t(
            'Não foi possível excluir {n}: sem permissão para alterar os pacientes desta clínica.',
            { n: name },
          ),
        );
      }
      // The records are gone; files left behind only take space.
      if (examFiles.length)
        await db.storage
          .from('exames')
          .remove(examFiles)
          .catch(() => undefined);
      if (photos.length)
        await db.storage
          .from('fotos')
          .remove(photos)
          .catch(() => undefined);
    },
    onSettled: () => client.invalidateQueries({ queryKey: patientKeys.all(clinic.clinicId) }),
  });

  const run = async () => {
    const typed = await prompt(
      t(
        'Para excluir {n} e tudo dele (cardápios, prescrições, avaliações, anamneses, exames e fotos), digite o nome do paciente:',
        { n: name },
      ),
      '',
      {
        okLabel: t('Continuar'),
        hint: t('Não dá para desfazer. Para só tirar da lista, use "Arquivar" na ficha.'),
      },
    );
    if (typed === null) return;
    if (!same(typed, name)) {
      await notice(t('O nome digitado não confere com "{n}". Nada foi excluído.', { n: name }));
      return;
    }
    if (
      !(await confirm(
        t('Excluir {n} de vez? Esta é a última confirmação.', { n: name }),
        t('Excluir'),
      ))
    ) {
      return;
    }
    try {
      await remove.mutateAsync();
    } catch (e) {
      await notice(e instanceof Error && !('code' in e) ? e.message : errorMessage(e));
    }
  };

  return (
    <Button
      small
      variant="ghost"
      aria-label={t('Excluir paciente')}
      title={t('Excluir paciente')}
      disabled={remove.isPending}
      onClick={() => void run()}
    >
      {t('Excluir')}
    </Button>
  );
}
