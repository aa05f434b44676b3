// Everything the menu editor loads, scoped to the current clinic and the
// patient of the address: the patient and its newest weight, the menu with
// its items, the patient's menus, the clinic's food index (with the recipe's
// archived foods) and the recipe foods' compositions in the engine, the
// requirement table chosen again on this opening, the pathologies with
// energy distributions, the restrictions and the situation formula.
import {
  buildProfile,
  chooseRequirementTable,
  defaultOldSystemCoefficient,
  situationOf,
  splitRestrictions,
  type PatientProfile,
  type PatientRecord,
  type RequirementTable,
  type RequirementTableListing,
} from '../../calc';
import {
  extendWithFoods,
  foodCompositions,
  foodIndex,
  indexEntry,
  type FoodIndexHandle,
} from '../../calc/food-index-service';
import type { Backend } from '../../data/client';
import { requireInClinic } from '../../data/clinic-scope';
import type { Json, Tables } from '../../data/database.types';
import { todayIso } from '../../lib/format-date';
import type { Language } from '../../lib/translate';
import { fetchMenu, fetchPatientMenus, MenuAccessError, type MenuItemRow } from '../api/menus';
import type { EditorData, EditorFood, PathologyOption } from './editor-model';
import { openMenu, type OpenedMenu } from './editor-state';

export { MenuAccessError };

const FOOD_COLUMNS = 'id, name, name_es, kind, food_table, food_group, active';
const PATHOLOGY_COLUMNS =
  'id, name, name_es, species, protein_pct_min, protein_pct_max, fat_pct_min, fat_pct_max, carb_pct_min, carb_pct_max';

export interface EditorAddress {
  clinicId: string;
  userId: string;
  role: string;
  patientId: string;
  menuId: string;
  lang: Language;
}

export interface LoadedEditor {
  data: EditorData;
  opened: OpenedMenu;
  /** The food index handle, for loading more foods later. */
  index: FoodIndexHandle;
}

/** The patient columns the clinical profile reads. */
export function patientRecord(patient: Tables<'patients'>): PatientRecord {
  return {
    id: patient.id,
    species: patient.species === 'gato' ? 'gato' : 'cao',
    lifeStage: patient.life_stage === 'filhote' ? 'filhote' : 'adulto',
    birthDate: patient.birth_date,
    idealWeightKg: patient.ideal_weight_kg,
    condition: patient.condition as PatientRecord['condition'],
    pregnantWeek: patient.pregnant_week,
    lactationWeek: patient.lactation_week,
    litterSize: patient.litter_size,
    breedSize: (patient.breed_size ?? undefined) as PatientRecord['breedSize'],
    activityFactor: patient.activity_factor,
  };
}

/** The profile of the live results: weight 1 kg stands in without a weight record. */
export function editorProfile(
  patient: Tables<'patients'>,
  latestWeightKg: number | null,
  standBy: boolean,
  today: string = todayIso(),
): PatientProfile | null {
  return buildProfile(patientRecord(patient), latestWeightKg, today, standBy);
}

const SUFFIX = /\s*\((distribuição|distribución) calórica\)\s*$/i;

/** A pathology's name without the trailing "(distribuição calórica)". */
export function pathologyName(name: string): string {
  return name.replace(SUFFIX, '');
}

type PathologyRow = Pick<
  Tables<'pathologies'>,
  | 'id'
  | 'name'
  | 'name_es'
  | 'species'
  | 'protein_pct_min'
  | 'protein_pct_max'
  | 'fat_pct_min'
  | 'fat_pct_max'
  | 'carb_pct_min'
  | 'carb_pct_max'
>;

const bound = (min: number | null, max: number | null) => ({
  ...(min !== null ? { min } : {}),
  ...(max !== null ? { max } : {}),
});

/** The pathologies of the species that set at least one minimum, names cut. */
export function pathologyOptions(
  rows: PathologyRow[],
  species: string,
  lang: Language,
): PathologyOption[] {
  return rows
    .filter((r) => Array.isArray(r.species) && (r.species as Json[]).includes(species))
    .filter((r) => r.protein_pct_min !== null || r.fat_pct_min !== null || r.carb_pct_min !== null)
    .map((r) => ({
      id: r.id,
      name: pathologyName(lang === 'es' && r.name_es ? r.name_es : r.name),
      distribution: {
        proteina: bound(r.protein_pct_min, r.protein_pct_max),
        gordura_total: bound(r.fat_pct_min, r.fat_pct_max),
        carboidrato: bound(r.carb_pct_min, r.carb_pct_max),
      },
    }));
}

/**
 * The editor's entries of these foods: index rows (archived ones added to the
 * index) and compositions, which also go into the engine's store.
 */
export async function loadFoods(
  client: Backend,
  index: FoodIndexHandle,
  ids: string[],
  lang: Language,
): Promise<Map<string, EditorFood>> {
  const wanted = [...new Set(ids)];
  const out = new Map<string, EditorFood>();
  if (wanted.length === 0) return out;
  await extendWithFoods(client, index, wanted);
  const rows: Tables<'foods'>[] = [];
  for (let i = 0; i < wanted.length; i += 100) {
    const { data, error } = await client
      .from('foods')
      .select(FOOD_COLUMNS)
      .in('id', wanted.slice(i, i + 100));
    if (error) throw error;
    rows.push(...((data ?? []) as unknown as Tables<'foods'>[]));
  }
  const byId = new Map(rows.map((r) => [r.id, r]));
  const names = Object.fromEntries(rows.map((r) => [r.id, r.name]));
  const compositions = await foodCompositions(client, wanted, names);
  for (const id of wanted) {
    const row = byId.get(id);
    const entry = indexEntry(index, id);
    const name = row?.name ?? entry?.name ?? id;
    out.set(id, {
      id,
      name,
      displayName: entry?.displayName ?? (lang === 'es' && row?.name_es ? row.name_es : name),
      kind: row?.kind ?? '',
      table: row?.food_table ?? '',
      culinaryGroup: row?.food_group ?? null,
      archived: !row?.active || entry === null || entry.active === false,
      per100g: compositions.get(id)?.per100g ?? {},
    });
  }
  return out;
}

/** Loads the screen; a refusal (patient or menu elsewhere) throws with the text to show. */
export async function loadEditor(client: Backend, address: EditorAddress): Promise<LoadedEditor> {
  const { clinicId, patientId, menuId, lang } = address;
  const [patientAnswer, weightAnswer] = await Promise.all([
    client.from('patients').select('*').eq('id', patientId).eq('clinic_id', clinicId).maybeSingle(),
    client
      .from('patient_weights')
      .select('*')
      .eq('patient_id', patientId)
      .eq('clinic_id', clinicId)
      .order('measured_on', { ascending: false })
      .order('created_at', { ascending: false })
      .limit(1),
  ]);
  const patient = requireInClinic(
    patientAnswer as { data: Tables<'patients'> | null; error: unknown },
    { name: 'Paciente' },
    { id: patientId, clinicId },
  );
  if (weightAnswer.error) throw weightAnswer.error;
  const latestWeight = (weightAnswer.data ?? [])[0] ?? null;
  const { menu, items } = await fetchMenu(client, clinicId, menuId, patientId);

  const species = patient.species === 'gato' ? 'gato' : 'cao';
  const [patientMenus, tablesAnswer, pathologyAnswer, index] = await Promise.all([
    fetchPatientMenus(client, clinicId, patientId),
    client
      .from('requirement_profiles')
      .select('id, name, name_es, species, life_stage, active')
      .eq('species', species)
      .eq('active', true)
      .order('name')
      .order('id'),
    client
      .from('pathologies')
      .select(PATHOLOGY_COLUMNS)
      .eq('active', true)
      .order('name')
      .order('id')
      .range(0, 999),
    foodIndex(client, clinicId, lang),
  ]);
  if (tablesAnswer.error) throw tablesAnswer.error;
  if (pathologyAnswer.error) throw pathologyAnswer.error;

  const foods = await loadFoods(
    client,
    index,
    items.map((i: MenuItemRow) => i.food_id),
    lang,
  );

  const listings = (tablesAnswer.data ?? []) as RequirementTableListing[];
  const chosen = chooseRequirementTable(
    listings,
    species,
    patient.life_stage,
    menu.requirement_profile_id,
    patient.condition,
  );
  let requirementTable: RequirementTable | null = null;
  if (chosen.id) {
    const values = await client
      .from('requirement_values')
      .select('nutrient_code, min_per_1000kcal, max_per_1000kcal')
      .eq('profile_id', chosen.id);
    if (values.error) throw values.error;
    const row = (tablesAnswer.data ?? []).find((t) => t.id === chosen.id);
    requirementTable = {
      id: chosen.id,
      name: (lang === 'es' && row?.name_es) || row?.name || '',
      values: values.data ?? [],
    };
  }

  const weightKg = latestWeight?.weight_kg ?? null;
  const profile = editorProfile(patient, weightKg, false);
  const standIn = editorProfile(patient, weightKg, true);
  const situation = situationOf(profile);
  const opened = openMenu({
    menu,
    items,
    profile,
    situation,
    defaultCoefficient: standIn ? defaultOldSystemCoefficient(standIn).factor : undefined,
    requirementProfileId: chosen.id,
  });
  const restrictionsText = Array.isArray(patient.food_restrictions)
    ? (patient.food_restrictions as Json[]).filter((r) => typeof r === 'string').join('\n')
    : typeof patient.food_restrictions === 'string'
      ? patient.food_restrictions
      : '';

  const data: EditorData = {
    clinicId,
    userId: address.userId,
    canEdit: address.role !== 'auxiliar',
    patient,
    latestWeight,
    menu,
    patientMenus: patientMenus.map((m) => ({ id: m.id, name: m.name })),
    foods,
    foodIndexId: index.indexId,
    requirementTable,
    pathologies: pathologyOptions((pathologyAnswer.data ?? []) as PathologyRow[], species, lang),
    restrictions: restrictionsText ? splitRestrictions(restrictionsText) : [],
    situation,
    energyOffer: opened.energyOffer,
    requirementTableChanged: opened.requirementTableChanged,
  };
  return { data, opened, index };
}

/** Food plans that include this menu (their names), for the delete warning. */
export async function plansUsingMenu(
  client: Backend,
  clinicId: string,
  menuId: string,
): Promise<string[]> {
  const { data, error } = await client
    .from('food_plan_menus')
    .select('plan_id, food_plans(name)')
    .eq('menu_id', menuId)
    .eq('clinic_id', clinicId);
  if (error) throw error;
  const names = new Set<string>();
  for (const row of (data ?? []) as unknown as {
    food_plans: { name: string } | { name: string }[] | null;
  }[]) {
    const plan = Array.isArray(row.food_plans) ? row.food_plans[0] : row.food_plans;
    if (plan?.name) names.add(plan.name);
  }
  return [...names];
}

/** Deletes the menu (its items go with it), filtered by clinic and patient. */
export async function deleteMenu(
  client: Backend,
  clinicId: string,
  patientId: string,
  menuId: string,
): Promise<void> {
  const { data, error } = await client
    .from('menus')
    .delete()
    .eq('id', menuId)
    .eq('clinic_id', clinicId)
    .eq('patient_id', patientId)
    .select('id');
  if (error) throw error;
  if (!data || data.length === 0)
    throw new MenuAccessError('Cardápio não encontrado nesta clínica.');
}
