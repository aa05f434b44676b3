// The clinic's saved guidance texts ("Orientações salvas"), read for the
// "+ Inserir orientação salva…" chooser. Only the current clinic's rows of
// kind "orientacao", by name.
import { useQuery } from '@tanstack/react-query';
import { getClient, type Backend } from '../../../data/client';

export interface GuidanceTemplate {
  id: string;
  name: string;
  body: string;
}

export const guidanceKeys = {
  ofClinic: (clinicId: string) => ['clinic_note_templates', clinicId, 'orientacao'] as const,
};

export async function fetchGuidanceTemplates(
  client: Backend,
  clinicId: string,
): Promise<GuidanceTemplate[]> {
  const { data, error } = await client
    .from('clinic_note_templates')
    .select('id, name, body')
    .eq('clinic_id', clinicId)
    .eq('kind', 'orientacao')
    .order('name');
  if (error) throw error;
  return (data ?? []).map((row) => ({ id: row.id, name: row.name, body: row.body ?? '' }));
}

export function useGuidanceTemplates(clinicId: string) {
  return useQuery({
    queryKey: guidanceKeys.ofClinic(clinicId),
    queryFn: () => fetchGuidanceTemplates(getClient(), clinicId),
    enabled: clinicId !== '',
  });
}

/** The notes with a saved text added after a blank line (nothing before it when empty). */
export function appendGuidance(notes: string, body: string): string {
  const before = notes.replace(/\s+$/, '');
  const text = body.trim();
  if (text === '') return notes;
  return before === '' ? text : `${before}\n\n${text}`;
}
