// The backend reads and writes of the supplementation: the formula
// prescription (one procedure writes the row, its items and the diet snapshot
// together), the patient's latest prescriptions, one prescription for the
// read-only view, and the menus whose saved percentages can be copied. Every
// read is scoped to the clinic and, where there is one, to the patient.
import type { Backend } from '../../../data/client';
import type { Json, Tables } from '../../../data/database.types';
import type { SupplementPcts } from '../editor-model';

export const supplementKeys = {
  recent: (clinicId: string, patientId: string) =>
    ['prescriptions', clinicId, 'patient', patientId, 'recent'] as const,
  one: (clinicId: string, id: string) => ['prescriptions', clinicId, 'one', id] as const,
  percentMenus: (clinicId: string, patientId: string) =>
    ['menus', clinicId, 'patient', patientId, 'percentages'] as const,
};

export interface NewPrescriptionItem {
  name: string;
  quantity: number;
  unit: string;
  administration: '';
  formula: 1;
}

export interface NewSupplementPrescription {
  /** Chosen once per attempt, so a repeated click or a retry makes one prescription. */
  id: string;
  patientId: string;
  issuedOn: string;
  menuId: string | null;
  items: NewPrescriptionItem[];
  snapshot: object | null;
}

/** Creates the prescription (or finds the one already made with this id). */
export async function createSupplementPrescription(
  client: Backend,
  p: NewSupplementPrescription,
): Promise<{ id: string; created: boolean }> {
  const { data, error } = await client.rpc('create_supplement_prescription', {
    p_id: p.id,
    p_patient_id: p.patientId,
    p_issued_on: p.issuedOn,
    p_menu_id: p.menuId,
    p_items: p.items as unknown as Json,
    p_diet_snapshot: p.snapshot as Json,
  });
  if (error) throw error;
  const answer = data as { id: string; created: boolean };
  return { id: String(answer.id), created: Boolean(answer.created) };
}

export type RecentPrescription = Pick<
  Tables<'prescriptions'>,
  'id' | 'issued_on' | 'title' | 'source_menu_id' | 'created_at'
>;

/** The patient's last 12 prescriptions, newest first. */
export async function recentPrescriptions(
  client: Backend,
  clinicId: string,
  patientId: string,
): Promise<RecentPrescription[]> {
  const { data, error } = await client
    .from('prescriptions')
    .select('id, issued_on, title, source_menu_id, created_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('issued_on', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(12);
  if (error) throw error;
  return data ?? [];
}

export type PrescriptionItem = Pick<
  Tables<'prescription_items'>,
  'id' | 'position' | 'name' | 'quantity' | 'unit' | 'administration' | 'formula' | 'free_text'
>;

export interface PrescriptionWithItems {
  prescription: Tables<'prescriptions'>;
  items: PrescriptionItem[];
}

/** A failure with the text the view shows. */
export class PrescriptionAccessError extends Error {}

export async function fetchPrescription(
  client: Backend,
  clinicId: string,
  patientId: string,
  id: string,
): Promise<PrescriptionWithItems> {
  const { data, error } = await client
    .from('prescriptions')
    .select('*')
    .eq('id', id)
    .eq('clinic_id', clinicId)
    .maybeSingle();
  if (error) throw error;
  if (!data) throw new PrescriptionAccessError('Prescrição não encontrada nesta clínica.');
  if (data.patient_id !== patientId)
    throw new PrescriptionAccessError('Esta prescrição não pertence a este paciente.');
  const items = await client
    .from('prescription_items')
    .select('id, position, name, quantity, unit, administration, formula, free_text')
    .eq('prescription_id', id)
    .order('position');
  if (items.error) throw items.error;
  return { prescription: data, items: items.data ?? [] };
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

export interface PercentMenu {
  id: string;
  name: string;
  isTemplate: boolean;
  pcts: SupplementPcts;
}

const hasPercentages = (p: SupplementPcts) =>
  Boolean(
    (p.all && p.all.trim() !== '' && p.all.trim() !== '0') ||
    Object.keys(p.groups ?? {}).length ||
    Object.keys(p.nutrients ?? {}).length ||
    (p.fiberDm && p.fiberDm.trim() !== ''),
  );

/**
 * The clinic's menus with saved percentages that this menu may copy: other
 * menus of the same patient and templates, most recently changed first
 * (at most 200 read).
 */
export async function percentMenus(
  client: Backend,
  clinicId: string,
  patientId: string,
  menuId: string,
): Promise<PercentMenu[]> {
  // The id goes into a filter expression: only a UUID may.
  if (!UUID.test(patientId)) throw new Error('Paciente não encontrado nesta clínica.');
  const { data, error } = await client
    .from('menus')
    .select('id, name, is_template, patient_id, supplement_pcts')
    .eq('clinic_id', clinicId)
    .not('supplement_pcts', 'is', null)
    .or(`patient_id.eq.${patientId},is_template.is.true`)
    .order('updated_at', { ascending: false })
    .limit(200);
  if (error) throw error;
  const out: PercentMenu[] = [];
  for (const row of data ?? []) {
    if (row.id === menuId) continue;
    if (!row.is_template && row.patient_id !== patientId) continue;
    const pcts = row.supplement_pcts;
    if (!pcts || typeof pcts !== 'object' || Array.isArray(pcts)) continue;
    const typed = pcts as SupplementPcts;
    if (!hasPercentages(typed)) continue;
    out.push({ id: row.id, name: row.name, isTemplate: row.is_template, pcts: typed });
  }
  return out;
}

/** The percentages of another menu over this one's: all, groups, nutrients and fiber; doses stay. */
export function copyPercentages(current: SupplementPcts, from: SupplementPcts): SupplementPcts {
  const out: SupplementPcts = {};
  if (from.all !== undefined) out.all = from.all;
  if (from.groups && Object.keys(from.groups).length) out.groups = { ...from.groups };
  if (from.nutrients && Object.keys(from.nutrients).length) out.nutrients = { ...from.nutrients };
  if (from.fiberDm !== undefined) out.fiberDm = from.fiberDm;
  if (current.doses && Object.keys(current.doses).length) out.doses = { ...current.doses };
  if (current.equimolar) out.equimolar = true;
  return out;
}
