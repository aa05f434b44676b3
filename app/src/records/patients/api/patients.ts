// Patients of the current clinic: the list, one patient with its tutor,
// breed and weights, the breeds and tutors the form offers, and the writes.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { bulkRead } from '../../../data/bulk-read';
import type { Json } from '../../../data/database.types';
import { getClient } from '../../../data/client';
import { requireInClinic, ScopedReadError } from '../../../data/clinic-scope';
import { localizedSelect, localizeRow, localizeRows } from '../../../data/localized';
import { language } from '../../../lib/translate';
import type { BreedRow, BreedSize, Condition, LifeStage, Sex, Species } from '../patient-rules';

export const patientKeys = {
  all: (clinicId: string) => ['patients', clinicId] as const,
  list: (clinicId: string, active: boolean) => ['patients', clinicId, 'list', active] as const,
  activity: (clinicId: string) => ['patients', clinicId, 'activity'] as const,
  one: (clinicId: string, id: string) => ['patients', clinicId, 'one', id] as const,
  breeds: () => ['breeds', language()] as const,
  tutors: (clinicId: string) => ['tutors', clinicId] as const,
  chooser: (clinicId: string, text: string, species: string) =>
    ['patients', clinicId, 'chooser', text, species] as const,
};

export interface PatientListRow {
  id: string;
  clinic_id: string;
  tutor_id: string | null;
  name: string;
  species: Species;
  sex: Sex | null;
  birth_date: string | null;
  condition: Condition | null;
  active: boolean;
  life_stage: LifeStage;
  diseases: string[] | null;
  next_return_on: string | null;
  tutorName: string | null;
  breedName: string | null;
}

function one<T>(embedded: unknown): T | null {
  const v = Array.isArray(embedded) ? embedded[0] : embedded;
  return (v ?? null) as T | null;
}

export interface PatientList {
  rows: PatientListRow[];
  truncated: boolean;
}

async function getPatientList(clinicId: string, active: boolean): Promise<PatientList> {
  const breedColumns = localizedSelect('name', ['name']);
  const result = await bulkRead<Record<string, unknown>>(
    (from, to) =>
      getClient()
        .from('patients')
        .select(
          `id, clinic_id, tutor_id, name, species, sex, birth_date, condition, active, life_stage, diseases, next_return_on, tutors(full_name), breeds(${breedColumns})`,
        )
        .eq('clinic_id', clinicId)
        .eq('active', active)
        .order('name')
        .order('id')
        .range(from, to) as unknown as PromiseLike<{
        data: Record<string, unknown>[] | null;
        error: unknown;
      }>,
  );
  if (result.error) throw result.error;
  return {
    truncated: result.truncated,
    rows: result.rows.map((r) => {
      const breed = one<{ name: string; name_es?: string | null }>(r.breeds);
      return {
        ...(r as unknown as PatientListRow),
        tutorName: one<{ full_name: string }>(r.tutors)?.full_name ?? null,
        breedName: breed ? localizeRow(breed, ['name']).name : null,
      };
    }),
  };
}

export function usePatientList(clinicId: string, active: boolean) {
  return useQuery({
    queryKey: patientKeys.list(clinicId, active),
    queryFn: () => getPatientList(clinicId, active),
  });
}

export interface Activity {
  lastAt: string;
  kind: string;
}

/** Newest activity per patient; empty when the server has none to tell. */
export function usePatientActivity(clinicId: string) {
  return useQuery({
    queryKey: patientKeys.activity(clinicId),
    queryFn: async () => {
      const map = new Map<string, Activity>();
      const { data, error } = await getClient().rpc(
        'patient_last_activity' as never,
        {
          p_clinic: clinicId,
        } as never,
      );
      if (error || !Array.isArray(data)) return map;
      for (const row of data as { patient_id: string; last_at: string; kind: string }[]) {
        map.set(row.patient_id, { lastAt: row.last_at, kind: row.kind });
      }
      return map;
    },
    retry: false,
  });
}

export interface PatientRow {
  id: string;
  clinic_id: string;
  tutor_id: string | null;
  name: string;
  species: Species;
  sex: Sex | null;
  birth_date: string | null;
  life_stage: LifeStage;
  breed_id: string | null;
  breed_size: BreedSize | null;
  condition: Condition | null;
  pregnant_week: number | null;
  lactation_week: number | null;
  litter_size: number | null;
  ideal_weight_kg: number | null;
  activity_factor: number | null;
  notes: string | null;
  microchip: string | null;
  food_restrictions: string[] | null;
  diseases: string[] | null;
  active: boolean;
  photo_path: string | null;
}

export interface WeightRow {
  id: string;
  patient_id: string;
  measured_on: string;
  weight_kg: number;
  body_score: number | null;
  created_at: string;
}

export interface PatientPage {
  patient: PatientRow;
  tutor: { id: string; full_name: string; phone: string | null } | null;
  breed: BreedRow | null;
  /** Newest first. */
  weights: WeightRow[];
}

const PATIENT_COLUMNS =
  'id, clinic_id, tutor_id, name, species, sex, birth_date, life_stage, breed_id, breed_size, condition, pregnant_week, lactation_week, litter_size, ideal_weight_kg, activity_factor, notes, microchip, food_restrictions, diseases, active, photo_path';

async function getPatientPage(clinicId: string, id: string): Promise<PatientPage> {
  const db = getClient();
  const [patient, weights] = await Promise.all([
    db
      .from('patients')
      .select(`${PATIENT_COLUMNS}, tutors(id, full_name, phone)`)
      .eq('id', id)
      .eq('clinic_id', clinicId)
      .maybeSingle(),
    db
      .from('patient_weights')
      .select('id, patient_id, measured_on, weight_kg, body_score, created_at')
      .eq('patient_id', id)
      .eq('clinic_id', clinicId)
      .order('measured_on', { ascending: false })
      .order('created_at', { ascending: false }),
  ]);
  const row = requireInClinic(
    patient as { data: Record<string, unknown> | null; error: unknown },
    { name: 'Paciente' },
    { id, clinicId },
  );
  if (weights.error) throw weights.error;
  let breed: BreedRow | null = null;
  if (row.breed_id) {
    const b = await db
      .from('breeds')
      .select(localizedSelect(BREED_COLUMNS, ['name']))
      .eq('id', row.breed_id as string)
      .maybeSingle();
    if (b.error) throw b.error;
    breed = b.data ? localizeRow(b.data as unknown as BreedRow, ['name']) : null;
  }
  return {
    patient: row as unknown as PatientRow,
    tutor: one(row.tutors),
    breed,
    weights: ((weights.data ?? []) as WeightRow[]).filter((w) => w.patient_id === id),
  };
}

export function usePatientPage(clinicId: string, id: string | undefined) {
  return useQuery({
    queryKey: patientKeys.one(clinicId, id ?? ''),
    queryFn: () => getPatientPage(clinicId, id ?? ''),
    enabled: !!id,
    // "not found" is an answer, not a failure worth asking again.
    retry: (count, error) => !(error instanceof ScopedReadError) && count < 2,
  });
}

const BREED_COLUMNS =
  'id, name, species, size, adult_weight_female_kg, adult_weight_male_kg, adult_weight_male_min_kg, adult_weight_male_max_kg, adult_weight_female_min_kg, adult_weight_female_max_kg, weight_source, weight_review_status, active';

/** Every breed, by name; none is a normal answer while the catalogue is empty. */
export function useBreeds() {
  return useQuery({
    queryKey: patientKeys.breeds(),
    queryFn: async () => {
      const result = await bulkRead<BreedRow>(
        (from, to) =>
          getClient()
            .from('breeds')
            .select(localizedSelect(BREED_COLUMNS, ['name']))
            .order('name')
            .order('id')
            .range(from, to) as unknown as PromiseLike<{ data: BreedRow[] | null; error: unknown }>,
      );
      if (result.error) throw result.error;
      return localizeRows(result.rows, ['name']);
    },
    staleTime: 10 * 60_000,
  });
}

export interface TutorOption {
  id: string;
  full_name: string;
}

export function useTutorOptions(clinicId: string) {
  return useQuery({
    queryKey: patientKeys.tutors(clinicId),
    queryFn: async () => {
      const result = await bulkRead<TutorOption>((from, to) =>
        getClient()
          .from('tutors')
          .select('id, full_name')
          .eq('clinic_id', clinicId)
          .eq('active', true)
          .order('full_name')
          .order('id')
          .range(from, to),
      );
      if (result.error) throw result.error;
      return result.rows;
    },
  });
}

// ---- writes ----

/** The stored columns a form writes (besides clinic and id). */
export type PatientValues = Omit<PatientRow, 'id' | 'clinic_id' | 'active' | 'photo_path'>;

export interface NewTutor {
  full_name: string;
  phone: string | null;
  email: string | null;
}

export interface CreatePatientInput {
  /** Chosen once per form, so a retry of the same save never makes a second patient. */
  id: string;
  values: PatientValues;
  newTutor: NewTutor | null;
  weight: { weight_kg: number; body_score: number | null; measured_on: string } | null;
}

export function useCreatePatient(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (input: CreatePatientInput) => {
      const { data, error } = await getClient().rpc('create_patient', {
        p_clinic: clinicId,
        p_patient_id: input.id,
        // Plain records of JSON values.
        p_patient: input.values as unknown as Json,
        p_new_tutor: input.newTutor as unknown as Json,
        p_weight: input.weight as unknown as Json,
      });
      if (error) throw error;
      return data as unknown as { id: string; tutor_id: string | null; created: boolean };
    },
    onSettled: () => {
      void client.invalidateQueries({ queryKey: patientKeys.all(clinicId) });
      void client.invalidateQueries({ queryKey: patientKeys.tutors(clinicId) });
    },
  });
}

export interface UpdatePatientInput {
  id: string;
  values: PatientValues;
  weight: { weight_kg: number; body_score: number | null; measured_on: string } | null;
}

export function useUpdatePatient(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ id, values, weight }: UpdatePatientInput) => {
      const db = getClient();
      const { data, error } = await db
        .from('patients')
        .update(values)
        .eq('id', id)
        .eq('clinic_id', clinicId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0) {
        throw new ScopedReadError('Paciente não encontrado nesta clínica.');
      }
      if (weight) {
        const w = await db
          .from('patient_weights')
          .insert({ clinic_id: clinicId, patient_id: id, ...weight });
        if (w.error) throw w.error;
      }
    },
    onSettled: () => void client.invalidateQueries({ queryKey: patientKeys.all(clinicId) }),
  });
}

export function useSetPatientActive(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ id, active }: { id: string; active: boolean }) => {
      const { data, error } = await getClient()
        .from('patients')
        .update({ active })
        .eq('id', id)
        .eq('clinic_id', clinicId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0) throw new Error('Sem permissão para alterar este paciente.');
    },
    onSettled: () => void client.invalidateQueries({ queryKey: patientKeys.all(clinicId) }),
  });
}

export function useSetPatientPhoto(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ id, path }: { id: string; path: string | null }) => {
      const { error } = await getClient()
        .from('patients')
        .update({ photo_path: path })
        .eq('id', id)
        .eq('clinic_id', clinicId);
      if (error) throw error;
    },
    onSettled: () => void client.invalidateQueries({ queryKey: patientKeys.all(clinicId) }),
  });
}
