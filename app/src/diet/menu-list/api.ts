// The patient page's "Cardápios" card: the patient's menus, the templates and
// commercial products to start from, and the three ways of creating a menu.
// Every creation is one server call on an id the client chose, so a double
// click or a retry after a lost answer makes one menu.
import { useQuery } from '@tanstack/react-query';
import { getClient, type Backend } from '../../data/client';
import { requireInClinic } from '../../data/clinic-scope';
import type { Json } from '../../data/database.types';
import { localizeRow, localizedSelect } from '../../data/localized';
import { language, type Language } from '../../lib/translate';
import { menuKeys, saveMenu, type MenuParameters } from '../api/menus';
import type { NewMenuInput, PatientMenuSummary } from './new-menu';

export interface CardMenu extends PatientMenuSummary {
  id: string;
  target_kcal: number | null;
}

export interface ProductRow {
  id: string;
  name: string;
  product_menu_id: string;
}

export interface RecipeFood {
  /** Unique in the recipe (a food may come twice). */
  key: string;
  foodId: string;
  name: string;
  grams: number | null;
}

export const menuListKeys = {
  // Under the patient's menu key, so every save of a menu refreshes the card.
  menus: (clinicId: string, patientId: string) =>
    [...menuKeys.ofPatient(clinicId, patientId), 'card'] as const,
  // Under the patient's weight key, so a new weight refreshes the card's notice.
  hasWeight: (clinicId: string, patientId: string) =>
    ['weights', clinicId, patientId, 'menus-card'] as const,
  products: (clinicId: string) => ['foods', clinicId, 'menu-products'] as const,
  recipe: (clinicId: string, menuId: string, lang: Language) =>
    [...menuKeys.all(clinicId), 'recipe-foods', menuId, lang] as const,
};

/** The patient's menus, newest change first, with what the card shows and new menus read. */
export async function fetchCardMenus(
  client: Backend,
  clinicId: string,
  patientId: string,
): Promise<CardMenu[]> {
  const { data, error } = await client
    .from('menus')
    .select('id, name, updated_at, target_kcal, supplement_pcts')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('updated_at', { ascending: false })
    .order('id');
  if (error) throw error;
  return (data ?? []).map((m) => ({ ...m, updated_at: m.updated_at ?? '' }));
}

async function latestWeightKg(
  client: Backend,
  clinicId: string,
  patientId: string,
): Promise<number | null> {
  const { data, error } = await client
    .from('patient_weights')
    .select('weight_kg')
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .order('measured_on', { ascending: false })
    .order('created_at', { ascending: false })
    .limit(1);
  if (error) throw error;
  return data?.[0]?.weight_kg ?? null;
}

/** Everything a new menu's defaults are worked out from, read fresh at the moment of creating. */
export async function fetchNewMenuInput(
  client: Backend,
  clinicId: string,
  patientId: string,
  today: string,
): Promise<NewMenuInput> {
  const answer = await client
    .from('patients')
    .select('*')
    .eq('id', patientId)
    .eq('clinic_id', clinicId)
    .maybeSingle();
  const patient = requireInClinic(answer, { name: 'Paciente' }, { id: patientId, clinicId });
  const [weight, menus, tables] = await Promise.all([
    latestWeightKg(client, clinicId, patientId),
    fetchCardMenus(client, clinicId, patientId),
    client
      .from('requirement_profiles')
      .select('id, name, species, life_stage, active')
      .eq('species', patient.species)
      .eq('active', true)
      .order('name')
      .order('id'),
  ]);
  if (tables.error) throw tables.error;
  return {
    patient,
    latestWeightKg: weight,
    menus,
    tables: (tables.data ?? []).map((r) => ({ ...r, life_stage: r.life_stage ?? undefined })),
    today,
  };
}

/** Active clinic foods made from a menu ("Produtos comerciais da clínica"), by name. */
export async function fetchProducts(client: Backend, clinicId: string): Promise<ProductRow[]> {
  const { data, error } = await client
    .from('foods')
    .select('id, name, product_menu_id')
    .eq('clinic_id', clinicId)
    .eq('active', true)
    .not('product_menu_id', 'is', null)
    .order('name')
    .order('id');
  if (error) throw error;
  return (data ?? []).map((f) => ({ ...f, product_menu_id: f.product_menu_id ?? '' }));
}

/** The foods of a template (or of a product's menu) with their grams, in recipe order. */
export async function fetchRecipeFoods(
  client: Backend,
  menuId: string,
  lang: Language = language(),
): Promise<RecipeFood[]> {
  const select = `food_id, grams, position, foods(${localizedSelect('name', ['name'], lang)})`;
  const { data, error } = (await client
    .from('menu_items')
    .select(select)
    .eq('menu_id', menuId)
    .order('position')) as unknown as {
    data: { food_id: string; grams: number | null; position: number; foods?: unknown }[] | null;
    error: unknown;
  };
  if (error) throw error;
  return (data ?? []).map((row) => {
    const embedded = row.foods;
    const food = (Array.isArray(embedded) ? embedded[0] : embedded) as
      { name: string; name_es?: string | null } | null | undefined;
    return {
      key: `${row.position}:${row.food_id}`,
      foodId: row.food_id,
      name: food ? localizeRow(food, ['name'], lang).name : '—',
      grams: row.grams,
    };
  });
}

export interface CreateBase {
  clinicId: string;
  patientId: string;
  /** Chosen once per action and kept for its retries. */
  menuId: string;
  parameters: MenuParameters;
}

/** "Novo cardápio" and "Criar com o produto": a menu with these lines (none, or the product). */
export async function createMenu(
  client: Backend,
  input: CreateBase & { items: { food_id: string; grams: number }[] },
): Promise<string> {
  await saveMenu(client, {
    clinicId: input.clinicId,
    patientId: input.patientId,
    menuId: input.menuId,
    parameters: input.parameters,
    items: input.items.map((i) => ({ ...i, price_per_100g: null })),
  });
  return input.menuId;
}

/** "Criar a partir do modelo": the server copies the template onto the blank menu in one call. */
export async function createMenuFromTemplate(
  client: Backend,
  input: CreateBase & { templateId: string; lang: Language },
): Promise<string> {
  const { data, error } = await client.rpc('create_menu_from_template', {
    p_clinic: input.clinicId,
    p_patient: input.patientId,
    p_template: input.templateId,
    p_menu_id: input.menuId,
    p_menu: input.parameters as unknown as Json,
    p_lang: input.lang,
  });
  if (error) throw error;
  return String((data as { id: string }).id);
}

// ---- hooks ----

export function useCardMenus(clinicId: string, patientId: string) {
  return useQuery({
    queryKey: menuListKeys.menus(clinicId, patientId),
    queryFn: () => fetchCardMenus(getClient(), clinicId, patientId),
  });
}

export function useHasWeight(clinicId: string, patientId: string) {
  return useQuery({
    queryKey: menuListKeys.hasWeight(clinicId, patientId),
    queryFn: async () => (await latestWeightKg(getClient(), clinicId, patientId)) !== null,
  });
}

export function useProducts(clinicId: string, enabled: boolean) {
  return useQuery({
    queryKey: menuListKeys.products(clinicId),
    queryFn: () => fetchProducts(getClient(), clinicId),
    enabled,
  });
}

export function useRecipeFoods(clinicId: string, menuId: string | null) {
  const lang = language();
  return useQuery({
    queryKey: menuListKeys.recipe(clinicId, menuId ?? '', lang),
    queryFn: () => fetchRecipeFoods(getClient(), menuId ?? '', lang),
    enabled: menuId !== null && menuId !== '',
  });
}
