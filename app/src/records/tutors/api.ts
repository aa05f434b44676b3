// Tutors of the current clinic: the list with their pets, one tutor, writes.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { bulkRead } from '../../data/bulk-read';
import { getClient } from '../../data/client';
import { requireInClinic, ScopedReadError } from '../../data/clinic-scope';
import type { Species } from '../patients/patient-rules';

export const tutorKeys = {
  all: (clinicId: string) => ['tutors', clinicId] as const,
  list: (clinicId: string) => ['tutors', clinicId, 'list'] as const,
  one: (clinicId: string, id: string) => ['tutors', clinicId, 'one', id] as const,
};

export interface TutorPet {
  id: string;
  name: string;
  active: boolean;
  species: Species;
  birth_date: string | null;
}

export interface TutorRow {
  id: string;
  clinic_id: string;
  full_name: string;
  phone: string | null;
  email: string | null;
  notes: string | null;
  active: boolean;
  patients: TutorPet[];
}

const COLUMNS =
  'id, clinic_id, full_name, phone, email, notes, active, patients(id, name, active, species, birth_date)';

export function useTutorList(clinicId: string) {
  return useQuery({
    queryKey: tutorKeys.list(clinicId),
    queryFn: async () => {
      const result = await bulkRead<TutorRow>(
        (from, to) =>
          getClient()
            .from('tutors')
            .select(COLUMNS)
            .eq('clinic_id', clinicId)
            .eq('active', true)
            .order('full_name')
            .order('id')
            .range(from, to) as unknown as PromiseLike<{ data: TutorRow[] | null; error: unknown }>,
      );
      if (result.error) throw result.error;
      return result;
    },
  });
}

export function useTutor(clinicId: string, id: string | undefined) {
  return useQuery({
    queryKey: tutorKeys.one(clinicId, id ?? ''),
    enabled: !!id,
    retry: (count, error) => !(error instanceof ScopedReadError) && count < 2,
    queryFn: async () => {
      const answer = await getClient()
        .from('tutors')
        .select(COLUMNS)
        .eq('id', id!)
        .eq('clinic_id', clinicId)
        .maybeSingle();
      const row = requireInClinic(
        answer as unknown as { data: TutorRow | null; error: unknown },
        { name: 'Tutor' },
        { id: id!, clinicId },
      );
      return {
        ...row,
        patients: [...(row.patients ?? [])].sort((a, b) => a.name.localeCompare(b.name, 'pt-BR')),
      };
    },
  });
}

export interface TutorValues {
  full_name: string;
  phone: string | null;
  email: string | null;
  notes: string | null;
}

export function useSaveTutor(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ id, values }: { id: string | null; values: TutorValues }) => {
      const db = getClient();
      if (id === null) {
        const { data, error } = await db
          .from('tutors')
          .insert({ clinic_id: clinicId, ...values })
          .select('id')
          .single();
        if (error) throw error;
        return data.id;
      }
      const { data, error } = await db
        .from('tutors')
        .update(values)
        .eq('id', id)
        .eq('clinic_id', clinicId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0)
        throw new ScopedReadError('Tutor não encontrado nesta clínica.');
      return id;
    },
    onSettled: () => client.invalidateQueries({ queryKey: tutorKeys.all(clinicId) }),
  });
}

export function useDeleteTutor(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (id: string) => {
      const { data, error } = await getClient()
        .from('tutors')
        .delete()
        .eq('id', id)
        .eq('clinic_id', clinicId)
        .select('id');
      if (error) throw error;
      if (!data || data.length === 0)
        throw new ScopedReadError('Tutor não encontrado nesta clínica.');
    },
    onSettled: () => client.invalidateQueries({ queryKey: tutorKeys.all(clinicId) }),
  });
}
