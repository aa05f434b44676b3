// Diet formulation through the engine: compositions held by the engine, menu
// composition and food search. The menu editor recomposes on every keystroke,
// so these take the engine's live path when they can (the recipe as typed
// arrays, the answer read through Float64Array views in catalogue order) and
// the JSON dispatcher otherwise (inline compositions, a menu of another
// patient, invalid grams, codes outside the catalogue). Both give the same
// records, to the bit; callers never see which path ran.
import { callEngine, encode, engineModule, num, readAnswer } from './engine';
import type {
  Atwater,
  FoodHit,
  FoodRow,
  MenuComposition,
  MenuForComputation,
  SearchFoodsOptions,
} from './types';

/** The catalogue codes in catalogue order (position = index), read once. */
let catalogue: { codes: string[]; position: Map<string, number> } | undefined;
function nutrientCodes() {
  if (!catalogue) {
    const raw = callEngine('nutrientCatalogue', {}) as { nutrients: { code: string }[] };
    const codes = raw.nutrients.map((n) => n.code);
    catalogue = { codes, position: new Map(codes.map((code, i) => [code, i])) };
  }
  return catalogue;
}

/**
 * Amounts per nutrient: `values[p]` is the amount of the catalogue's p-th
 * nutrient when `present[p]` is 1; absent nutrients have no data (never 0).
 * Codes outside the catalogue (JSON path only) sit in `extras`.
 */
export class NutrientMap {
  constructor(
    readonly values: Float64Array,
    readonly present: Uint8Array,
    readonly extras: Readonly<Record<string, number>> = {},
  ) {}

  get(code: string): number | undefined {
    const p = nutrientCodes().position.get(code);
    if (p === undefined) return this.extras[code];
    return this.present[p] ? this.values[p] : undefined;
  }

  has(code: string): boolean {
    return this.get(code) !== undefined;
  }

  /** [code, amount] pairs in catalogue order, then the extras. */
  entries(): [string, number][] {
    const { codes } = nutrientCodes();
    const out: [string, number][] = [];
    for (let p = 0; p < codes.length; p++)
      if (this.present[p]) out.push([codes[p], this.values[p]]);
    for (const [code, value] of Object.entries(this.extras)) out.push([code, value]);
    return out;
  }

  /** A plain object code → amount (what the JSON dispatcher sends). */
  toRecord(): Record<string, number> {
    return Object.fromEntries(this.entries());
  }

  static fromRecord(record: Record<string, unknown>): NutrientMap {
    const { codes, position } = nutrientCodes();
    const values = new Float64Array(codes.length);
    const present = new Uint8Array(codes.length);
    const extras: Record<string, number> = {};
    for (const [code, raw] of Object.entries(record)) {
      if (raw === null) continue;
      const p = position.get(code);
      if (p === undefined) extras[code] = num(raw);
      else {
        values[p] = num(raw);
        present[p] = 1;
      }
    }
    return new NutrientMap(values, present, extras);
  }
}

// ---- compositions held by the engine ----

/** food id → slot in the engine's store; refreshed whenever the store changes. */
const slots = new Map<string, number>();

function slotOf(foodId: string): number {
  let slot = slots.get(foodId);
  if (slot === undefined) {
    const e = engineModule();
    const bytes = e.lengthBytesUTF8(foodId) + 1;
    const pointer = e._malloc(bytes);
    try {
      e.stringToUTF8(foodId, pointer, bytes);
      slot = e._zelvana_composition_slot(pointer);
    } finally {
      e._free(pointer);
    }
    slots.set(foodId, slot);
  }
  return slot;
}

export interface FoodCompositionInput {
  id: string;
  name?: string;
  /** code → amount per 100 g (null = no data). */
  per100g: Record<string, number | null>;
}

/** Adds or replaces foods in the engine's store; returns the store's size. */
export function loadCompositions(
  compositions: FoodCompositionInput[] | Record<string, FoodCompositionInput>,
): number {
  slots.clear();
  return (callEngine('loadCompositions', { compositions }) as { size: number }).size;
}

/** Forgets some foods (or all, without ids); returns the store's size. */
export function dropCompositions(ids?: string[]): number {
  slots.clear();
  return (callEngine('dropCompositions', { ids }) as { size: number }).size;
}

// ---- menu composition ----

const MAPS = [
  'totals',
  'per1000kcal',
  'dryMatterPercent',
  'per100gAsFed',
  'per100gDryMatter',
] as const;
// Layout of the live answer (engine/src/dispatch/live.h).
const SCALARS = 16;
const Scalar = {
  TotalGrams: 0,
  EnergyKcal: 1,
  DryMatterGrams: 2,
  FiberGap: 3,
  KcalPer100g: 4,
  DryMatterShare: 5,
  AshGrams: 6,
  Flags: 7,
} as const;
const Flag = { HasMoisture: 1, HasFiberGap: 2, HasDensity: 4, AshOk: 8 } as const;
const Mark = {
  Missing: 1,
  WithoutMoisture: 2,
  AshNoData: 4,
  AshNegative: 8,
  AshApproximate: 16,
} as const;

export interface ComposeMenuOptions {
  atwater?: Atwater;
  /** Compositions for this call only, instead of the engine's store. */
  compositions?: FoodCompositionInput[] | Record<string, FoodCompositionInput>;
}

/**
 * The menu's composition: totals, energy, dry matter, the per-1000-kcal and
 * per-100-g maps, ash and the lists of foods to mark. Throws
 * CalculationInputError for invalid grams and PatientMismatchError for a menu
 * of another patient.
 */
export function composeMenu(
  patientId: string,
  menu: MenuForComputation,
  options: ComposeMenuOptions = {},
): MenuComposition {
  const atwater = options.atwater ?? 'modificado';
  if (!options.compositions && menu.patientId === patientId) {
    const live = composeLive(patientId, menu, atwater);
    if (live) return live;
  }
  return composeMenuJson(patientId, menu, options);
}

/** The same composition through the JSON dispatcher (the documented path). */
export function composeMenuJson(
  patientId: string,
  menu: MenuForComputation,
  options: ComposeMenuOptions = {},
): MenuComposition {
  const raw = callEngine('composeMenu', {
    patientId,
    menu,
    atwater: options.atwater,
    compositions: options.compositions,
  }) as Record<string, unknown>;
  const ash = raw.mineralMatter as Record<string, unknown>;
  const out: Record<string, unknown> = {
    ...raw,
    totalGrams: num(raw.totalGrams),
    energyKcal: num(raw.energyKcal),
    dryMatterGrams: num(raw.dryMatterGrams),
    mineralMatter: 'grams' in ash ? { ...ash, grams: num(ash.grams) } : ash,
  };
  for (const key of ['fiberWithoutSplitGrams', 'kcalPer100g', 'dryMatterShare'])
    if (key in raw) out[key] = num(raw[key]);
  for (const key of MAPS) out[key] = NutrientMap.fromRecord(raw[key] as Record<string, unknown>);
  return out as unknown as MenuComposition;
}

/** The live composition, or undefined when the recipe needs the JSON path (internal). */
export function composeLive(
  patientId: string,
  menu: MenuForComputation,
  atwater: Atwater,
): MenuComposition | undefined {
  const e = engineModule();
  const items = menu.items;
  const n = items.length;
  // Slots first: finding a new one may grow the memory and detach views.
  for (let i = 0; i < n; i++) slotOf(items[i].foodId);
  const base = e._zelvana_recipe_buffer(n);
  const grams = new Float64Array(e.HEAPF64.buffer, base, n);
  const slotView = new Int32Array(e.HEAP32.buffer, base + 8 * n, n);
  for (let i = 0; i < n; i++) {
    grams[i] = items[i].grams;
    slotView[i] = slots.get(items[i].foodId)!;
  }
  const status = e._zelvana_compose_recipe(n, atwater === 'padrao' ? 1 : 0);
  if (status !== 0) return undefined; // the JSON path words the refusal
  const heap = e.HEAPF64.buffer;
  const size = nutrientCodes().codes.length;
  // One copy of the answer: the engine's arrays are overwritten by the next call.
  const numbers = new Float64Array(
    heap,
    e._zelvana_composition_numbers(),
    SCALARS + 5 * size,
  ).slice();
  const present = new Uint8Array(heap, e._zelvana_composition_present(), 5 * size).slice();
  const marks = new Uint8Array(heap, base + 12 * n, n);
  const lists = {
    missing: [] as string[],
    withoutMoisture: [] as string[],
    noData: [] as string[],
    negative: [] as string[],
    approximate: [] as string[],
  };
  const once = (list: string[], id: string) => {
    if (!list.includes(id)) list.push(id);
  };
  for (let i = 0; i < n; i++) {
    const mark = marks[i];
    if (mark === 0) continue;
    const id = items[i].foodId;
    if (mark & Mark.Missing) once(lists.missing, id);
    if (mark & Mark.WithoutMoisture) once(lists.withoutMoisture, id);
    if (mark & Mark.AshNoData) once(lists.noData, id);
    if (mark & Mark.AshNegative) once(lists.negative, id);
    if (mark & Mark.AshApproximate) once(lists.approximate, id);
  }
  const flags = numbers[Scalar.Flags];
  const map = (m: number) =>
    new NutrientMap(
      numbers.subarray(SCALARS + m * size, SCALARS + (m + 1) * size),
      present.subarray(m * size, (m + 1) * size),
    );
  const result: MenuComposition = {
    patientId,
    menuId: menu.id ?? '',
    totalGrams: numbers[Scalar.TotalGrams],
    totals: map(0),
    energyKcal: numbers[Scalar.EnergyKcal],
    atwater,
    dryMatterGrams: numbers[Scalar.DryMatterGrams],
    hasMoisture: (flags & Flag.HasMoisture) !== 0,
    per1000kcal: map(1),
    dryMatterPercent: map(2),
    per100gAsFed: map(3),
    per100gDryMatter: map(4),
    mineralMatter:
      flags & Flag.AshOk
        ? {
            ok: true,
            noData: lists.noData,
            grams: numbers[Scalar.AshGrams],
            method: 'cadastro_ou_diferenca',
            negative: lists.negative,
            approximate: lists.approximate,
            validated: false,
          }
        : { ok: false, noData: lists.noData },
    missingFoods: lists.missing,
    foodsWithoutMoisture: lists.withoutMoisture,
    validated: false,
  };
  if (flags & Flag.HasFiberGap) result.fiberWithoutSplitGrams = numbers[Scalar.FiberGap];
  if (flags & Flag.HasDensity) {
    result.kcalPer100g = numbers[Scalar.KcalPer100g];
    result.dryMatterShare = numbers[Scalar.DryMatterShare];
  }
  return result;
}

// ---- food index and search ----

interface IndexColumns {
  id: string[];
  name: string[];
  displayName: string[];
  kind: string[];
  table: string[];
  product: boolean[];
  group: (string | null)[];
}
/** Each loaded index's entries, column by column, to name the live hits. */
const indexes = new Map<string, IndexColumns>();

function refreshColumns(indexId: string) {
  indexes.set(indexId, callEngine('foodIndexColumns', { indexId }) as IndexColumns);
}

/** Builds (or replaces) a food index; returns its size and tables on offer. */
export function loadFoodIndex(
  indexId: string,
  foods: FoodRow[],
  options: { lang?: 'pt' | 'es'; clinicId?: string } = {},
): { size: number; tables: string[] } {
  const out = callEngine('loadFoodIndex', {
    indexId,
    foods,
    lang: options.lang,
    clinicId: options.clinicId,
  }) as { size: number; tables: string[] };
  refreshColumns(indexId);
  return out;
}

/** Adds archived foods that menus still use (found by name, never by search). */
export function extendFoodIndex(indexId: string, foods: FoodRow[], clinicId?: string): number {
  const out = callEngine('extendFoodIndex', { indexId, foods, clinicId }) as { size: number };
  refreshColumns(indexId);
  return out.size;
}

/** Forgets one index, or all without an id. */
export function dropFoodIndex(indexId?: string): void {
  callEngine('dropFoodIndex', { indexId });
  if (indexId === undefined) indexes.clear();
  else indexes.delete(indexId);
}

/** Search hits in order (score descending, then name in pt-BR collation). */
export function searchFoods(
  indexId: string,
  query: string,
  options: SearchFoodsOptions = {},
): FoodHit[] {
  const columns = indexes.get(indexId);
  if (!columns) {
    // An index loaded elsewhere (or not at all): the JSON path says which.
    return callEngine('searchFoods', { indexId, query, ...options }) as FoodHit[];
  }
  const e = engineModule();
  const args = encode({ indexId, query, ...options });
  const bytes = e.lengthBytesUTF8(args) + 1;
  const pointer = e._malloc(bytes);
  let count: number;
  try {
    e.stringToUTF8(args, pointer, bytes);
    count = e._zelvana_search(pointer);
  } finally {
    e._free(pointer);
  }
  if (count < 0) {
    readAnswer(e.UTF8ToString(e._zelvana_search_error()));
    return [];
  }
  const entries = new Int32Array(e.HEAP32.buffer, e._zelvana_search_entries(), count);
  const scores = new Int32Array(e.HEAP32.buffer, e._zelvana_search_scores(), count);
  const flags = new Uint8Array(e.HEAPU8.buffer, e._zelvana_search_flags(), count);
  const hits: FoodHit[] = new Array<FoodHit>(count);
  for (let i = 0; i < count; i++) {
    const at = entries[i];
    const hit: FoodHit = {
      id: columns.id[at],
      name: columns.name[at],
      displayName: columns.displayName[at],
      kind: columns.kind[at],
      table: columns.table[at],
      product: columns.product[at],
      score: scores[i],
      approximate: flags[i] !== 0,
    };
    const group = columns.group[at];
    if (group !== null) hit.group = group;
    hits[i] = hit;
  }
  return hits;
}
