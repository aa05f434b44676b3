// A bare patient page: the patient's name and the weight card. It stands in
// for the full patient page, which renders the same card.
import { useQuery } from '@tanstack/react-query';
import { Link, useParams } from 'react-router';
import { errorMessage } from '../../data/api-error';
import { getClient } from '../../data/client';
import { useCurrentClinic } from '../../data/session';
import { t } from '../../lib/translate';
import { ErrorLine } from '../../ui/error-line';
import { LoadingState } from '../../ui/states';
import { WeightCard } from './weight-card';

export function InterimPatientPage() {
  const { id = '' } = useParams();
  const clinic = useCurrentClinic();
  const patient = useQuery({
    queryKey: ['interim-patient', clinic.clinicId, id],
    queryFn: async () => {
      const { data, error } = await getClient()
        .from('patients')
        .select('id, name, species, life_stage, ideal_weight_kg')
        .eq('clinic_id', clinic.clinicId)
        .eq('id', id)
        .maybeSingle();
      if (error) throw error;
      return data;
    },
  });
  if (patient.isPending) return <LoadingState />;
  if (patient.isError) return <ErrorLine message={errorMessage(patient.error)} />;
  if (!patient.data) return <ErrorLine message={t('Paciente não encontrado nesta clínica.')} />;
  const p = patient.data;
  return (
    <>
      <h1>{p.name}</h1>
      <p>
        <Link to={`/pacientes/${encodeURIComponent(p.id)}/relatorio-evolucao`}>
          {t('Relatório de evolução')}
        </Link>
      </p>
      <WeightCard
        patient={{
          id: p.id,
          species: p.species,
          life_stage: p.life_stage,
          ideal_weight_kg: p.ideal_weight_kg === null ? null : Number(p.ideal_weight_kg),
        }}
      />
    </>
  );
}
