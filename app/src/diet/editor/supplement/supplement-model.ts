// What the supplementation panels derive from the editor's shared model: the
// recipe as the engine takes it, targets per 1000 kcal from the nutrient
// table's per-day rows, the amino acids per day and the formula of the
// "Suplementar" column. Pure functions of (state, data, live), so every panel
// computes the same thing from the same menu.
import { callEngine } from '../../../calc/engine';
import {
  idealProteinBalance,
  proteinCheck,
  supplementFormula,
  type AdjustmentTarget,
  type ProteinBalance,
  type SupplementFormula,
} from '../../../calc/supplement';
import type { MenuForComputation, NutrientTableRow } from '../../../calc';
import type { EditorData, EditorState, LiveResults } from '../editor-model';

/** The essential amino acids of the ideal-protein balance and the parts of its composites. */
export const AMINO_CODES = [
  'lisina',
  'metionina_cistina',
  'metionina',
  'cistina',
  'triptofano',
  'arginina',
  'isoleucina',
  'leucina',
  'valina',
  'treonina',
  'histidina',
  'fenilalanina_tirosina',
  'fenilalanina',
  'tirosina',
] as const;

/** The ratios of a menu, numerator over denominator. */
export const RATIOS = [
  { key: 'calcio_fosforo', label: 'Ca:P', a: 'calcio', b: 'fosforo' },
  { key: 'potassio_sodio', label: 'K:Na', a: 'potassio', b: 'sodio' },
  { key: 'zinco_cobre', label: 'Zn:Cu', a: 'zinco', b: 'cobre' },
  { key: 'omega6_omega3', label: 'Ômega 6:3', a: 'omega6_total', b: 'omega3_total' },
  { key: 'epa_dha', label: 'EPA:DHA', a: 'omega3_epa', b: 'omega3_dha' },
] as const;

export interface CatalogueNutrient {
  code: string;
  name: string;
  unit: string;
  group: string;
  evaluationGroup: string;
}

let catalogue: CatalogueNutrient[] | undefined;
/** The nutrient catalogue in catalogue order (read once from the engine). */
export function nutrientCatalogue(): CatalogueNutrient[] {
  catalogue ??= (callEngine('nutrientCatalogue', {}) as { nutrients: CatalogueNutrient[] })
    .nutrients;
  return catalogue;
}

export function catalogueNutrient(code: string): CatalogueNutrient | undefined {
  return nutrientCatalogue().find((n) => n.code === code);
}

/** The recipe as the engine computes it: grams as read, in screen order. */
export function menuForComputation(
  state: EditorState,
  data: EditorData,
  live: LiveResults,
): MenuForComputation {
  return {
    id: data.menu.id,
    patientId: data.patient.id,
    items: state.lines.map((line, i) => ({ foodId: line.foodId, grams: live.grams[i] ?? 0 })),
  };
}

/** The known foods' compositions, as the ranking calls take them. */
export function compositionsOf(
  data: EditorData,
): Record<string, { name: string; per100g: Record<string, number> }> {
  const out: Record<string, { name: string; per100g: Record<string, number> }> = {};
  for (const food of data.foods.values()) {
    out[food.id] = { name: food.displayName, per100g: { ...food.per100g } };
  }
  return out;
}

/** Grams of each recipe line of one food, in screen order. */
export function linesOf(foodId: string, state: EditorState, live: LiveResults): number[] {
  const out: number[] = [];
  state.lines.forEach((line, i) => {
    if (line.foodId === foodId) out.push(live.grams[i] ?? 0);
  });
  return out;
}

/** Per-day amount → per 1000 kcal of the day, or undefined without a day energy. */
export function per1000(perDay: number | undefined, dayKcal: number | undefined) {
  if (perDay === undefined || !dayKcal || !(dayKcal > 0)) return undefined;
  return (perDay * 1000) / dayKcal;
}

/** Per 1000 kcal → per day (unchanged without a day energy, shown "por 1.000 kcal"). */
export function perDay(per1000kcal: number | undefined, dayKcal: number | undefined) {
  if (per1000kcal === undefined) return undefined;
  if (!dayKcal || !(dayKcal > 0)) return per1000kcal;
  return (per1000kcal * dayKcal) / 1000;
}

/** The targets of several selected rows, per 1000 kcal (total fiber and rows without a minimum left out). */
export function targetsOf(
  rows: NutrientTableRow[],
  codes: string[],
  dayKcal: number | undefined,
): AdjustmentTarget[] {
  const out: AdjustmentTarget[] = [];
  for (const code of codes) {
    const row = rows.find((r) => r.code === code);
    if (!row || code === 'fibra_total' || row.minPerDay === undefined) continue;
    const target = per1000(row.targetPerDay ?? row.minPerDay, dayKcal);
    if (target === undefined || !(target > 0)) continue;
    const max = per1000(row.maxPerDay, dayKcal);
    out.push(
      max === undefined
        ? { code, targetPer1000kcal: target }
        : { code, targetPer1000kcal: target, maxPer1000kcal: max },
    );
  }
  return out;
}

/** Amino acids per day (mg) from the menu's per-1000-kcal amounts. */
export function aminoPerDay(live: LiveResults): Record<string, number> | undefined {
  const composition = live.composition;
  const day = live.dayKcal;
  if (!composition || !day || !(day > 0)) return undefined;
  const out: Record<string, number> = {};
  for (const code of AMINO_CODES) {
    const v = composition.per1000kcal.get(code);
    if (v !== undefined) out[code] = (v * day) / 1000;
  }
  return out;
}

export function proteinShare(live: LiveResults): number | undefined {
  return live.distribution?.shares.find((s) => s.code === 'proteina')?.percent;
}

/** The protein check of the species, or null (another species, no share). */
export function proteinStatus(data: EditorData, live: LiveResults) {
  const pct = proteinShare(live);
  const species = live.profile?.species ?? data.patient.species;
  if (pct === undefined) return null;
  return proteinCheck({ species, proteinPct: pct });
}

const dogOrCat = (s: string) => s === 'cao' || s === 'gato';

/** The ideal-protein balance with the table's minima, or null when it cannot be built. */
export function balanceOf(
  data: EditorData,
  live: LiveResults,
): { balance: ProteinBalance } | { error: string } | null {
  const species = live.profile?.species ?? data.patient.species;
  const amounts = aminoPerDay(live);
  if (!dogOrCat(species) || !amounts) return null;
  const minima: Record<string, number> = {};
  for (const row of live.nutrientTable?.rows ?? []) {
    if (row.group === 'aminoacidos' && row.minPerDay !== undefined)
      minima[row.code] = row.minPerDay;
  }
  try {
    return { balance: idealProteinBalance({ species, amounts, minima }) };
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e) };
  }
}

/** The supplementation formula of the menu as it stands, or an error text. */
export function formulaOf(
  state: EditorState,
  data: EditorData,
  live: LiveResults,
  used: Record<string, boolean>,
  at?: string,
): { formula: SupplementFormula } | { error: string } | null {
  const rows = live.nutrientTable?.rows;
  const profile = live.profile;
  if (!rows || !profile) return null;
  const check = proteinStatus(data, live);
  const amino = dogOrCat(profile.species) ? aminoPerDay(live) : undefined;
  try {
    return {
      formula: supplementFormula({
        rows,
        species: profile.species,
        lifeStage: profile.lifeStage,
        settings: state.supplementPcts,
        used,
        proteinLow: check?.low ?? false,
        aminoPerDay: amino,
        menuId: data.menu.id,
        at,
      }),
    };
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e) };
  }
}

export interface RatioChange {
  label: string;
  before?: number;
  after?: number;
}

/**
 * The menu's ratios before and after a change of one food, for "Relações
 * depois do ajuste:": those that move by more than 0.005 or exist on one side only.
 */
export function ratioChanges(
  before: (code: string) => number | undefined,
  after: Record<string, number | null>,
): RatioChange[] {
  const out: RatioChange[] = [];
  const ratio = (a?: number | null, b?: number | null) =>
    a === undefined || a === null || b === undefined || b === null || !(b > 0) ? undefined : a / b;
  for (const r of RATIOS) {
    const was = ratio(before(r.a), before(r.b));
    const now = ratio(after[r.a], after[r.b]);
    if (was === undefined && now === undefined) continue;
    if (was !== undefined && now !== undefined && Math.abs(now - was) <= 0.005) continue;
    out.push({ label: r.label, before: was, after: now });
  }
  return out;
}

/** The codes every ratio reads. */
export const RATIO_CODES = [...new Set(RATIOS.flatMap((r) => [r.a, r.b]))];

/** Amounts as the nutrient table shows them: two decimals below 10, one below 100, none above. */
export function amountDecimals(v: number): number {
  const a = Math.abs(v);
  return a < 10 ? 2 : a < 100 ? 1 : 0;
}

/** Grams of a change: two decimals below 10, else one. */
export function gramsDecimals(v: number): number {
  return Math.abs(v) < 10 ? 2 : 1;
}

type FormulaAnswer = ReturnType<typeof formulaOf>;
const formulas = new WeakMap<object, { key: unknown[]; value: FormulaAnswer }>();

/**
 * The formula of the menu as it stands, computed once per table and settings:
 * every dose and "Usar" cell of the table asks for it.
 */
export function cachedFormula(
  state: EditorState,
  data: EditorData,
  live: LiveResults,
  used: Record<string, boolean>,
): FormulaAnswer {
  const table = live.nutrientTable;
  if (!table) return null;
  const key = [
    state.supplementPcts,
    used,
    live.profile,
    live.distribution,
    live.composition,
    live.dayKcal,
    data.menu.id,
  ];
  const hit = formulas.get(table);
  if (hit && hit.key.length === key.length && hit.key.every((k, i) => k === key[i]))
    return hit.value;
  const value = formulaOf(state, data, live, used);
  formulas.set(table, { key, value });
  return value;
}
