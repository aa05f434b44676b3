// The clinic's food index and the food compositions, loaded from the backend
// into the engine once and shared by every screen. A failed load is
// forgotten so that the next request retries; saving or archiving a food
// drops the clinic's index and that food's composition.
import type { Backend } from '../data/client';
import { errorMessage } from '../data/api-error';
import { language, mark, t, type Language } from '../lib/translate';
import { callEngine } from './engine';
import {
  dropCompositions,
  dropFoodIndex,
  extendFoodIndex,
  loadCompositions,
  loadFoodIndex,
} from './diet';
import type { FoodRow } from './types';

const PAGE = 1000;
const ARCHIVED_BATCH = 100;
export const COMPOSITION_BATCH = 40;

const INDEX_COLUMNS =
  'id, name, kind, species, clinic_id, source, food_group, review_status, food_table, product_menu_id';
const ARCHIVED_COLUMNS =
  'id, name, kind, species, clinic_id, source, food_group, food_table, active';

export interface FoodIndexHandle {
  /** The engine's index id (search with searchFoods(indexId, …)). */
  indexId: string;
  clinicId: string;
  size: number;
  /** Composition tables on offer: zelvana first, then the others alphabetically. */
  tables: string[];
}

export interface FoodComposition {
  id: string;
  name: string;
  /** code → amount per 100 g; a code without a value has no data (never 0). */
  per100g: Record<string, number>;
}

/** A failure to show in the screen's error line. */
export class FoodLoadError extends Error {}

const indexes = new Map<string, Promise<FoodIndexHandle>>();
const compositions = new Map<string, Promise<FoodComposition | undefined>>();
const listeners = new Set<() => void>();

function changed() {
  for (const listener of listeners) listener();
}

/** Called whenever an index or composition is dropped (screens reload). */
export function onFoodDataChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function clinicFilter(clinicId: string) {
  return `clinic_id.is.null,clinic_id.eq.${clinicId}`;
}

const indexIdOf = (clinicId: string, lang: Language) => `clinic:${clinicId}:${lang}`;

async function readAllFoods(client: Backend, clinicId: string, lang: Language): Promise<FoodRow[]> {
  const columns = lang === 'es' ? `${INDEX_COLUMNS}, name_es` : INDEX_COLUMNS;
  const rows: FoodRow[] = [];
  for (let from = 0; ; from += PAGE) {
    const { data, error } = await client
      .from('foods')
      .select(columns)
      .eq('active', true)
      .or(clinicFilter(clinicId))
      .order('name')
      .order('id')
      .range(from, from + PAGE - 1);
    if (error) throw new FoodLoadError(errorMessage(error));
    const page = (data ?? []) as unknown as FoodRow[];
    rows.push(...page);
    if (page.length < PAGE) return rows;
  }
}

/** The clinic's index, loaded on first use and shared; a failed load is retried next time. */
export function foodIndex(
  client: Backend,
  clinicId: string,
  lang: Language = language(),
): Promise<FoodIndexHandle> {
  const indexId = indexIdOf(clinicId, lang);
  let pending = indexes.get(indexId);
  if (!pending) {
    pending = readAllFoods(client, clinicId, lang).then((rows) => {
      const { size, tables } = loadFoodIndex(indexId, rows, { lang, clinicId });
      return { indexId, clinicId, size, tables };
    });
    indexes.set(indexId, pending);
    pending.catch(() => {
      if (indexes.get(indexId) === pending) indexes.delete(indexId);
    });
  }
  return pending;
}

/** The index entry of a food, or null when the index does not hold it. */
export function indexEntry(
  handle: FoodIndexHandle,
  foodId: string,
): { id: string; name: string; displayName: string; active: boolean } | null {
  return callEngine('foodIndexEntry', { indexId: handle.indexId, foodId }) as {
    id: string;
    name: string;
    displayName: string;
    active: boolean;
  } | null;
}

/** Adds foods that menus still use but are archived (or otherwise missing), by id. */
export async function extendWithFoods(
  client: Backend,
  handle: FoodIndexHandle,
  ids: string[],
): Promise<number> {
  const missing = [...new Set(ids)].filter((id) => indexEntry(handle, id) === null);
  let size = handle.size;
  for (let i = 0; i < missing.length; i += ARCHIVED_BATCH) {
    const batch = missing.slice(i, i + ARCHIVED_BATCH);
    const { data, error } = await client.from('foods').select(ARCHIVED_COLUMNS).in('id', batch);
    if (error) throw new FoodLoadError(errorMessage(error));
    const rows = ((data ?? []) as unknown as FoodRow[]).map((r) => ({ ...r, active: false }));
    size = extendFoodIndex(handle.indexId, rows, handle.clinicId);
  }
  return size;
}

async function readCompositionBatch(client: Backend, ids: string[]) {
  const rows: { food_id: string; nutrient_code: string; amount_per_100g: number | null }[] = [];
  for (let from = 0; ; from += PAGE) {
    const { data, error } = await client
      .from('food_nutrients')
      .select('food_id, nutrient_code, amount_per_100g')
      .in('food_id', ids)
      .order('food_id')
      .order('nutrient_code')
      .range(from, from + PAGE - 1);
    if (error) throw new FoodLoadError(errorMessage(error));
    rows.push(...(data ?? []));
    if ((data ?? []).length < PAGE) return rows;
  }
}

/**
 * The compositions of these foods, from the cache or read 40 foods per
 * request, and held by the engine for menu computation. `names` gives the
 * names the engine reports missing foods by.
 */
export async function foodCompositions(
  client: Backend,
  ids: string[],
  names: Record<string, string> = {},
): Promise<Map<string, FoodComposition>> {
  const wanted = [...new Set(ids)];
  const toRead = wanted.filter((id) => !compositions.has(id));
  for (let i = 0; i < toRead.length; i += COMPOSITION_BATCH) {
    const batch = toRead.slice(i, i + COMPOSITION_BATCH);
    const read = readCompositionBatch(client, batch).then((rows) => {
      const byFood = new Map<string, FoodComposition>(
        batch.map((id) => [id, { id, name: names[id] ?? '', per100g: {} }]),
      );
      for (const row of rows) {
        const value = row.amount_per_100g === null ? null : Number(row.amount_per_100g);
        if (value !== null && Number.isFinite(value)) {
          byFood.get(row.food_id)!.per100g[row.nutrient_code] = value;
        }
      }
      loadCompositions([...byFood.values()]);
      return byFood;
    });
    for (const id of batch) {
      const one = read.then((m) => m.get(id));
      compositions.set(id, one);
      one.catch(() => {
        if (compositions.get(id) === one) compositions.delete(id);
      });
    }
  }
  const out = new Map<string, FoodComposition>();
  for (const id of wanted) {
    const composition = await compositions.get(id);
    if (composition) out.set(id, composition);
  }
  return out;
}

/** After a food is saved or archived: its clinic's index and its composition are read again. */
export function invalidateFood(clinicId: string, foodId?: string): void {
  for (const lang of ['pt', 'es'] as const) {
    const indexId = indexIdOf(clinicId, lang);
    if (indexes.delete(indexId)) dropFoodIndex(indexId);
  }
  if (foodId !== undefined && compositions.delete(foodId)) dropCompositions([foodId]);
  changed();
}

/** Forgets every index and composition (sign-out, tests). */
export function resetFoodData(): void {
  for (const indexId of indexes.keys()) dropFoodIndex(indexId);
  indexes.clear();
  if (compositions.size > 0) dropCompositions([...compositions.keys()]);
  compositions.clear();
  changed();
}

// ---- the composition table choice, shared live by every open screen ----

export const TABLE_KEY = 'zv-tabela-alimentos';
export const ALL_TABLES = 'todas';
const tableListeners = new Set<() => void>();

/**
 * The remembered table; "todas" until one is chosen. The base foods shipped
 * come from the TACO and USDA tables, so starting on "zelvana" (always listed
 * first) would hide every base food from a new user's searches.
 */
export function storedFoodTable(): string {
  try {
    return localStorage.getItem(TABLE_KEY) || ALL_TABLES;
  } catch {
    return ALL_TABLES;
  }
}

export function setFoodTable(table: string): void {
  try {
    localStorage.setItem(TABLE_KEY, table);
  } catch {
    // Without storage the choice lasts for this page only.
  }
  for (const listener of tableListeners) listener();
}

/** Subscribes to the choice, including changes made in other windows. */
export function subscribeFoodTable(listener: () => void): () => void {
  tableListeners.add(listener);
  const onStorage = (e: StorageEvent) => {
    if (e.key === TABLE_KEY || e.key === null) listener();
  };
  window.addEventListener('storage', onStorage);
  return () => {
    tableListeners.delete(listener);
    window.removeEventListener('storage', onStorage);
  };
}

/** The remembered choice when still on offer ("todas" always is), else the first table. */
export function chooseFoodTable(tables: string[], remembered: string = storedFoodTable()): string {
  if (remembered === ALL_TABLES || tables.includes(remembered)) return remembered;
  return tables[0] ?? 'zelvana';
}

// ---- labels, units and entry basis ----

const TABLES: Record<string, [string, string]> = {
  zelvana: [mark('Tabela Zelvana'), mark('Zelvana')],
  taco: [mark('Tabela TACO'), mark('TACO')],
  tbca: [mark('Tabela USP (TBCA)'), mark('USP')],
  tucunduva: [mark('Tabela Tucunduva'), mark('Tucunduva')],
  usda: [mark('Tabela americana (USDA)'), mark('USDA')],
  peru: [mark('Tabela peruana'), mark('Peru')],
  colombia: [mark('Tabela colombiana'), mark('Colômbia')],
  [ALL_TABLES]: [mark('Todas as tabelas'), mark('Todas as tabelas')],
};

const CREDITS: Record<string, string> = {
  taco: 'NEPA/UNICAMP. Tabela Brasileira de Composição de Alimentos (TACO), 4ª ed., 2011.',
  peru: 'Instituto Nacional de Salud (Perú). Tablas peruanas de composición de alimentos, 10ª ed. Lima: INS/CENAN, 2017.',
  tucunduva:
    'Philippi, S. T. Tabela de composição de alimentos: suporte para decisão nutricional. 2ª ed. São Paulo, 2002.',
};

/** "Tabela TACO"; any other key is shown as itself. */
export function tableLabel(table: string): string {
  const known = TABLES[table];
  return known ? t(known[0]) : table;
}

/** "TACO"; any other key is shown as itself. */
export function tableShortLabel(table: string): string {
  const known = TABLES[table];
  return known ? t(known[1]) : table;
}

/** "{t}. Fonte: {c}" for the tables that carry a credit, else null. */
export function tableCredit(table: string): string | null {
  const credit = CREDITS[table];
  return credit ? t('{t}. Fonte: {c}', { t: tableLabel(table), c: credit }) : null;
}

export const FOOD_KIND_LABELS: Record<string, string> = {
  alimento: mark('Alimento'),
  racao: mark('Ração'),
  suplemento: mark('Suplemento'),
};

/** The kind as shown; a clinic's product made from a menu reads "Produto comercial". */
export function foodKindLabel(kind: string, product = false): string {
  if (product) return t('Produto comercial');
  const label = FOOD_KIND_LABELS[kind];
  return label ? t(label) : kind;
}

export function speciesLabel(species: string | null | undefined): string {
  if (species === 'cao') return t('Cães');
  if (species === 'gato') return t('Gatos');
  return t('Cães e gatos');
}

/** The culinary groups in display order with their labels (in the page's language). */
export function culinaryGroups(): { code: string; label: string }[] {
  return (callEngine('culinaryGroups', {}) as { code: string; label: string }[]).map((g) => ({
    code: g.code,
    label: t(g.label),
  }));
}

/** Units offered when a value of this nutrient is typed, the first preselected. */
export function offeredUnits(code: string): string[] {
  return callEngine('offeredUnits', { code }) as string[];
}

/** The label of a typed unit: retinol equivalents read "mcg RE". */
export function unitLabel(unit: string): string {
  return unit === 'RE' ? 'mcg RE' : unit;
}

export type EntryBasis = '100g' | '1kg' | 'porcao';

export const ENTRY_BASIS_LABELS: Record<EntryBasis, string> = {
  '100g': mark('Por 100 g'),
  '1kg': mark('Por 1 kg'),
  porcao: mark('Por porção'),
};

/**
 * Factor from a typed value to per 100 g: 1, 0.1, or 100 / portion grams.
 * A missing or non-positive portion throws CalculationInputError "Informe o peso da porção em gramas.".
 */
export function entryBasisFactor(basis: EntryBasis, portionGrams?: number | null): number {
  return Number(callEngine('entryBasisFactor', { basis, portionGrams: portionGrams ?? undefined }));
}

export const TABLE_FILTER_NOTE = mark(
  'Rações, suplementos e alimentos da clínica aparecem em qualquer tabela.',
);
