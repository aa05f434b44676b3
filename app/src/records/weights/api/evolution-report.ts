// Everything the evolution report shows: the patient with tutor and breed,
// the weights, the body assessments (oldest first) and the exam results.
import { useQuery } from '@tanstack/react-query';
import { getClient } from '../../../data/client';
import { localizeRow } from '../../../data/localized';
import { t } from '../../../lib/translate';
import { getWeights } from './weights';
import type { WeightEntry } from '../weight-rules';

export interface ReportPatient {
  id: string;
  name: string;
  species: string;
  sex: string | null;
  birth_date: string | null;
  life_stage: string;
  ideal_weight_kg: number | null;
  tutorName: string | null;
  breedName: string | null;
}

export interface ReportAssessment {
  id: string;
  assessed_on: string;
  weight_kg: number | null;
  body_score: number | null;
  muscle_mass: string | null;
  body_fat_pct: number | null;
}

export interface ReportExamResult {
  exam_on: string;
  analyte: string;
  value: string | null;
  unit: string | null;
  created_at: string | null;
}

export interface EvolutionReportData {
  patient: ReportPatient;
  weights: WeightEntry[];
  assessments: ReportAssessment[];
  results: ReportExamResult[];
}

/** A missing or another clinic's patient: the report shows this message in its place. */
export class PatientNotFound extends Error {}

const one = <T>(embedded: unknown): T | null =>
  ((Array.isArray(embedded) ? embedded[0] : embedded) ?? null) as T | null;

const numberOrNull = (v: unknown) => (v === null || v === undefined ? null : Number(v));

async function getEvolutionReport(
  clinicId: string,
  patientId: string,
): Promise<EvolutionReportData> {
  const db = getClient();
  const patient = await db
    .from('patients')
    .select(
      'id, name, species, sex, birth_date, life_stage, ideal_weight_kg, tutors(full_name), breeds(name, name_es)',
    )
    .eq('clinic_id', clinicId)
    .eq('id', patientId)
    .maybeSingle();
  if (patient.error) throw patient.error;
  if (!patient.data) throw new PatientNotFound(t('Paciente não encontrado nesta clínica.'));
  const [weights, assessments, results] = await Promise.all([
    getWeights(clinicId, patientId),
    db
      .from('assessments')
      .select('id, patient_id, assessed_on, weight_kg, body_score, muscle_mass, body_fat_pct')
      .eq('clinic_id', clinicId)
      .eq('patient_id', patientId)
      .order('assessed_on', { ascending: true })
      .order('created_at', { ascending: true }),
    db
      .from('exam_results')
      .select('patient_id, exam_on, analyte, value, unit, created_at')
      .eq('clinic_id', clinicId)
      .eq('patient_id', patientId)
      .order('exam_on', { ascending: true })
      .order('created_at', { ascending: true }),
  ]);
  if (assessments.error) throw assessments.error;
  if (results.error) throw results.error;
  const p = patient.data as typeof patient.data & { tutors?: unknown; breeds?: unknown };
  const tutor = one<{ full_name: string }>(p.tutors);
  const breed = one<{ name: string; name_es?: string | null }>(p.breeds);
  return {
    patient: {
      id: p.id,
      name: p.name,
      species: p.species,
      sex: p.sex,
      birth_date: p.birth_date,
      life_stage: p.life_stage,
      ideal_weight_kg: numberOrNull(p.ideal_weight_kg),
      tutorName: tutor?.full_name ?? null,
      breedName: breed ? localizeRow(breed, ['name']).name : null,
    },
    weights,
    assessments: (assessments.data ?? [])
      .filter((a) => a.patient_id === patientId)
      .map((a) => ({
        id: a.id,
        assessed_on: a.assessed_on,
        weight_kg: numberOrNull(a.weight_kg),
        body_score: a.body_score,
        muscle_mass: a.muscle_mass,
        body_fat_pct: numberOrNull(a.body_fat_pct),
      })),
    results: (results.data ?? [])
      .filter((r) => r.patient_id === patientId)
      .map((r) => ({
        exam_on: r.exam_on,
        analyte: r.analyte,
        value: r.value,
        unit: r.unit,
        created_at: r.created_at,
      })),
  };
}

export function useEvolutionReport(clinicId: string, patientId: string) {
  return useQuery({
    queryKey: ['evolution-report', clinicId, patientId],
    queryFn: () => getEvolutionReport(clinicId, patientId),
    retry: (count, error) => !(error instanceof PatientNotFound) && count < 2,
  });
}
