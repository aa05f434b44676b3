// The menus of a clinic as the menu editor reads and writes them. Every write
// goes through one server procedure that stores the menu row and its items
// together (save_menu, duplicate_menu, save_menu_template,
// create_commercial_product, template_delete); reads are scoped to the
// clinic and, for a patient's menu, to the patient.
import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { getClient, type Backend } from '../../data/client';
import type { Json, Tables } from '../../data/database.types';
import type { SavedItem } from '../menu-lines';

export type MenuRow = Tables<'menus'>;
export type MenuItemRow = Pick<
  Tables<'menu_items'>,
  'id' | 'food_id' | 'grams' | 'position' | 'price_per_100g'
>;

export interface MenuWithItems {
  menu: MenuRow;
  items: MenuItemRow[];
}

/** The parameters the editor saves, every one of them (null for none). */
export interface MenuParameters {
  name: string;
  atwater: 'padrao' | 'modificado';
  meals_per_day: number;
  target_kcal: number | null;
  energy_mode: 'situacao' | 'legado' | 'ner' | 'manual' | null;
  energy_factor: number | null;
  weight_basis: 'atual' | 'ideal' | 'meta' | null;
  weight_used_kg: number | null;
  pathology_id: string | null;
  requirement_profile_id: string | null;
  custom_distribution: Json | null;
  protocol: string | null;
  disease_applied: string[] | null;
  supplement_pcts: Json | null;
  portion_grams: number | null;
  days: number | null;
  water_ml_per_kg: number | null;
  water_ml_per_kcal: number | null;
  notes: string | null;
}

export const menuKeys = {
  all: (clinicId: string) => ['menus', clinicId] as const,
  ofPatient: (clinicId: string, patientId: string) =>
    ['menus', clinicId, 'patient', patientId] as const,
  one: (clinicId: string, menuId: string) => ['menus', clinicId, 'menu', menuId] as const,
  templates: (clinicId: string) => ['menus', clinicId, 'templates'] as const,
};

/** A failure with the text the screen shows ("Cardápio não encontrado nesta clínica."). */
export class MenuAccessError extends Error {}

/** The menu with its items in recipe order; it must be the clinic's and, when given, the patient's. */
export async function fetchMenu(
  client: Backend,
  clinicId: string,
  menuId: string,
  patientId?: string,
): Promise<MenuWithItems> {
  const { data, error } = await client
    .from('menus')
    .select('*')
    .eq('id', menuId)
    .eq('clinic_id', clinicId)
    .maybeSingle();
  if (error) throw error;
  if (!data) throw new MenuAccessError('Cardápio não encontrado nesta clínica.');
  if (patientId !== undefined && data.patient_id !== patientId) {
    throw new MenuAccessError('Este cardápio não pertence a este paciente.');
  }
  const items = await client
    .from('menu_items')
    .select('id, food_id, grams, position, price_per_100g')
    .eq('menu_id', menuId)
    .order('position');
  if (items.error) throw items.error;
  return { menu: data, items: items.data ?? [] };
}

/** The patient's menus, newest change first (the editor's menu switcher and the patient page). */
export async function fetchPatientMenus(
  client: Backend,
  clinicId: string,
  patientId: string,
): Promise<Pick<MenuRow, 'id' | 'name' | 'updated_at'>[]> {
  const { data, error } = await client
    .from('menus')
    .select('id, name, updated_at')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('updated_at', { ascending: false })
    .order('id');
  if (error) throw error;
  return data ?? [];
}

/** The clinic's own templates and the shared ones, by name. */
export async function fetchTemplates(
  client: Backend,
  clinicId: string,
): Promise<Pick<MenuRow, 'id' | 'name' | 'name_es' | 'clinic_id' | 'shared'>[]> {
  const { data, error } = await client
    .from('menus')
    .select('id, name, name_es, clinic_id, shared')
    .eq('is_template', true)
    .is('patient_id', null)
    .or(`clinic_id.eq.${clinicId},shared.eq.true`)
    .order('name')
    .order('id');
  if (error) throw error;
  return data ?? [];
}

export interface SaveMenuInput {
  clinicId: string;
  patientId: string;
  /** Chosen by the client for a new menu, so that a retried save never makes two. */
  menuId: string;
  parameters: MenuParameters;
  items: SavedItem[];
}

/** Stores the parameters and the recipe together; answers the save instant. */
export async function saveMenu(client: Backend, input: SaveMenuInput): Promise<string> {
  const { data, error } = await client.rpc('save_menu', {
    p_menu_id: input.menuId,
    p_clinic: input.clinicId,
    p_patient: input.patientId,
    p_menu: input.parameters as unknown as Json,
    p_items: input.items as unknown as Json,
  });
  if (error) throw error;
  return String((data as { updated_at: string }).updated_at);
}

const idOf = (data: unknown): string => String((data as { id: string }).id);

/** "Duplicar": "{name} (cópia)" for the same patient, with its items. */
export async function duplicateMenu(
  client: Backend,
  menuId: string,
  newId: string = crypto.randomUUID(),
): Promise<string> {
  const { data, error } = await client.rpc('duplicate_menu', {
    p_menu_id: menuId,
    p_new_id: newId,
  });
  if (error) throw error;
  return idOf(data);
}

/** "Salvar como modelo": a template of the clinic, without the patient's energy target. */
export async function saveAsTemplate(
  client: Backend,
  menuId: string,
  name: string,
  newId: string = crypto.randomUUID(),
): Promise<string> {
  const { data, error } = await client.rpc('save_menu_template', {
    p_menu_id: menuId,
    p_name: name,
    p_new_id: newId,
  });
  if (error) throw error;
  return idOf(data);
}

/** "Criar produto comercial": the server computes the composition from the stored recipe. */
export async function createCommercialProduct(
  client: Backend,
  menuId: string,
  name: string,
  newId: string = crypto.randomUUID(),
): Promise<string> {
  const { data, error } = await client.rpc('create_commercial_product', {
    p_menu_id: menuId,
    p_name: name,
    p_new_id: newId,
  });
  if (error) throw error;
  return idOf(data);
}

export async function deleteTemplate(client: Backend, templateId: string): Promise<void> {
  const { error } = await client.rpc('template_delete', { p_menu: templateId });
  if (error) throw error;
}

// ---- hooks ----

export function useMenu(clinicId: string, menuId: string, patientId?: string) {
  return useQuery({
    queryKey: menuKeys.one(clinicId, menuId),
    queryFn: () => fetchMenu(getClient(), clinicId, menuId, patientId),
  });
}

export function usePatientMenus(clinicId: string, patientId: string) {
  return useQuery({
    queryKey: menuKeys.ofPatient(clinicId, patientId),
    queryFn: () => fetchPatientMenus(getClient(), clinicId, patientId),
  });
}

export function useMenuTemplates(clinicId: string) {
  return useQuery({
    queryKey: menuKeys.templates(clinicId),
    queryFn: () => fetchTemplates(getClient(), clinicId),
  });
}

/** Saving refreshes the menu and the patient's list (names and order by change). */
export function useSaveMenu(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (input: Omit<SaveMenuInput, 'clinicId'>) =>
      saveMenu(getClient(), { ...input, clinicId }),
    onSuccess: (_at, input) =>
      Promise.all([
        client.invalidateQueries({ queryKey: menuKeys.one(clinicId, input.menuId) }),
        client.invalidateQueries({ queryKey: menuKeys.ofPatient(clinicId, input.patientId) }),
      ]),
  });
}

export function useDuplicateMenu(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (menuId: string) => duplicateMenu(getClient(), menuId),
    onSuccess: () => client.invalidateQueries({ queryKey: menuKeys.all(clinicId) }),
  });
}

export function useSaveAsTemplate(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ menuId, name }: { menuId: string; name: string }) =>
      saveAsTemplate(getClient(), menuId, name),
    onSuccess: () => client.invalidateQueries({ queryKey: menuKeys.templates(clinicId) }),
  });
}

/** The new product shows in the food search: the caller drops the clinic's food index. */
export function useCreateCommercialProduct() {
  return useMutation({
    mutationFn: ({ menuId, name }: { menuId: string; name: string }) =>
      createCommercialProduct(getClient(), menuId, name),
  });
}

export function useDeleteTemplate(clinicId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (templateId: string) => deleteTemplate(getClient(), templateId),
    onSuccess: () => client.invalidateQueries({ queryKey: menuKeys.templates(clinicId) }),
  });
}
