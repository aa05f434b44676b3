// The body assessments of a patient: the list, one assessment with its
// patient and newest weight, saving (row, weight history, score of the day's
// weighings) and deleting. Every read and write is filtered by the clinic, and
// writes by the patient too.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient } from '../../../data/client';
import { requireInClinic } from '../../../data/clinic-scope';
import type { Json, Tables } from '../../../data/database.types';
import type { MuscleGrade, MuscleRegion } from '../../../calc';

export interface AssessmentPatient {
  id: string;
  clinic_id: string;
  name: string;
  species: string;
  sex: string | null;
  condition: string | null;
  life_stage: string;
}

/** A stored body assessment, as the table's generated row type says. */
export type Assessment = Tables<'assessments'>;

export interface NewestWeight {
  id: string;
  patient_id: string;
  measured_on: string;
  weight_kg: number;
  body_score: number | null;
}

export interface AssessmentPage {
  patient: AssessmentPatient;
  newestWeight: NewestWeight | null;
  assessment: Assessment | null;
}

const COLUMNS =
  'id, clinic_id, patient_id, assessed_on, weight_kg, body_score, muscle_mass, muscle_regions, ' +
  'thoracic_circ_cm, pelvic_circ_cm, hock_patella_cm, body_fat_pct, condition, notes, created_at';

export const assessmentKeys = {
  all: ['assessments'] as const,
  list: (clinicId: string, patientId: string) => ['assessments', clinicId, patientId] as const,
  page: (clinicId: string, patientId: string, assessmentId: string | null) =>
    ['assessments', clinicId, patientId, 'page', assessmentId ?? 'nova'] as const,
};

/** The stored regions as a record region → grade (anything else dropped). */
export function regionsOf(raw: Json | null): Partial<Record<MuscleRegion, MuscleGrade>> {
  const out: Partial<Record<MuscleRegion, MuscleGrade>> = {};
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return out;
  for (const region of ['temporal', 'escapula', 'lombar', 'pelvico'] as const) {
    const grade = raw[region];
    if (grade === 'normal' || grade === 'leve' || grade === 'moderado' || grade === 'grave') {
      out[region] = grade;
    }
  }
  return out;
}

async function getPage(
  clinicId: string,
  patientId: string,
  assessmentId: string | null,
): Promise<AssessmentPage> {
  const client = getClient();
  const patient = requireInClinic(
    await client
      .from('patients')
      .select('id, clinic_id, name, species, sex, condition, life_stage')
      .eq('clinic_id', clinicId)
      .eq('id', patientId)
      .maybeSingle<AssessmentPatient>(),
    { name: 'Paciente' },
    { id: patientId, clinicId },
  );
  const weights = await client
    .from('patient_weights')
    .select('id, patient_id, measured_on, weight_kg, body_score')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('measured_on', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(1);
  if (weights.error) throw weights.error;
  let assessment: Assessment | null = null;
  if (assessmentId) {
    assessment = requireInClinic(
      await client
        .from('assessments')
        .select(COLUMNS)
        .eq('clinic_id', clinicId)
        .eq('id', assessmentId)
        .maybeSingle<Assessment>(),
      { name: 'Avaliação', lower: 'avaliação', feminine: true },
      { id: assessmentId, clinicId, patientId },
    );
  }
  return { patient, newestWeight: (weights.data[0] as NewestWeight) ?? null, assessment };
}

/** The patient, its newest weight and (for an existing one) the assessment. */
export function useAssessmentPage(
  clinicId: string,
  patientId: string,
  assessmentId: string | null,
) {
  return useQuery({
    queryKey: assessmentKeys.page(clinicId, patientId, assessmentId),
    queryFn: () => getPage(clinicId, patientId, assessmentId),
    enabled: clinicId !== '' && patientId !== '',
    retry: false,
  });
}

async function getList(clinicId: string, patientId: string): Promise<Assessment[]> {
  const { data, error } = await getClient()
    .from('assessments')
    .select(COLUMNS)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('assessed_on', { ascending: false })
    .order('created_at', { ascending: false })
    .returns<Assessment[]>();
  if (error) throw error;
  return data;
}

/** The patient's assessments, newest first (date, then creation time). */
export function useAssessments(clinicId: string, patientId: string) {
  return useQuery({
    queryKey: assessmentKeys.list(clinicId, patientId),
    queryFn: () => getList(clinicId, patientId),
    enabled: clinicId !== '' && patientId !== '',
  });
}

/** The columns the form writes. */
export type AssessmentValues = Pick<
  Assessment,
  | 'assessed_on'
  | 'weight_kg'
  | 'body_score'
  | 'muscle_mass'
  | 'muscle_regions'
  | 'thoracic_circ_cm'
  | 'pelvic_circ_cm'
  | 'hock_patella_cm'
  | 'body_fat_pct'
  | 'condition'
  | 'notes'
>;

export interface SaveAssessment {
  clinicId: string;
  patientId: string;
  /** Absent for a new assessment. */
  id?: string;
  values: AssessmentValues;
  /** "Registrar também no histórico de peso" (new assessments only). */
  addWeight: boolean;
}

/**
 * Writes the row, then the weight history. Answers the assessment's id. The
 * row goes first and its id is answered even if a later step fails, so that
 * the screen turns into the saved assessment and a retry does not write it
 * twice.
 */
export async function saveAssessment(
  input: SaveAssessment,
): Promise<{ id: string; weightError: unknown }> {
  const client = getClient();
  const { clinicId, patientId, values } = input;
  let id = input.id;
  if (id) {
    const { data, error } = await client
      .from('assessments')
      .update(values)
      .eq('id', id)
      .eq('clinic_id', clinicId)
      .eq('patient_id', patientId)
      .select('id');
    if (error) throw error;
    // Row security answers an update it refuses with no row at all.
    if (!data || data.length === 0) throw new Error('Avaliação não encontrada nesta clínica.');
  } else {
    const { data, error } = await client
      .from('assessments')
      .insert({ ...values, clinic_id: clinicId, patient_id: patientId })
      .select('id')
      .single();
    if (error) throw error;
    id = data.id;
  }
  try {
    await saveWeights(input);
  } catch (weightError) {
    return { id, weightError };
  }
  return { id, weightError: null };
}

async function saveWeights({ clinicId, patientId, id, values, addWeight }: SaveAssessment) {
  const client = getClient();
  const { weight_kg: weight, body_score: score, assessed_on: date } = values;
  const insertWeight = async () => {
    const { error } = await client.from('patient_weights').insert({
      clinic_id: clinicId,
      patient_id: patientId,
      measured_on: date,
      weight_kg: weight as number,
      body_score: score,
    });
    if (error) throw error;
  };
  if (!id && addWeight && weight !== null) await insertWeight();
  if (score === null) return;
  const { data, error } = await client
    .from('patient_weights')
    .update({ body_score: score })
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .eq('measured_on', date)
    .select('id');
  if (error) throw error;
  // A new assessment with the box unticked only scores the day's weighings:
  // it must not put a weight in the history the person chose to leave out.
  const mayAdd = id !== undefined || addWeight;
  if (data.length === 0 && weight !== null && mayAdd) await insertWeight();
}

export function useSaveAssessment() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: saveAssessment,
    onSettled: (_data, _error, input) =>
      Promise.all([
        client.invalidateQueries({
          queryKey: assessmentKeys.list(input.clinicId, input.patientId),
        }),
        client.invalidateQueries({ queryKey: ['weights'] }),
        client.invalidateQueries({ queryKey: ['patient'] }),
      ]),
  });
}

export function useDeleteAssessment(clinicId: string, patientId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (id: string) => {
      const { data, error } = await getClient()
        .from('assessments')
        .delete()
        .eq('id', id)
        .eq('clinic_id', clinicId)
        .eq('patient_id', patientId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0) throw new Error('Avaliação não encontrada nesta clínica.');
    },
    onSuccess: () =>
      client.invalidateQueries({ queryKey: assessmentKeys.list(clinicId, patientId) }),
  });
}

/** Writes the patient's sex at once (the dog's fat formula needs it). */
export function useSavePatientSex(clinicId: string, patientId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (sex: 'femea' | 'macho') => {
      const { data, error } = await getClient()
        .from('patients')
        .update({ sex })
        .eq('id', patientId)
        .eq('clinic_id', clinicId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0) throw new Error('Paciente não encontrado nesta clínica.');
    },
    onSuccess: () => client.invalidateQueries({ queryKey: ['assessments', clinicId, patientId] }),
  });
}
