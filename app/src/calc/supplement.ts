// Amino-acid balance, fine adjustment and supplementation through the engine.
// Targets are per 1000 kcal; the balance and the formula work per day. The
// adjusting food is given as `per100g` or as `foodId` (held by
// loadCompositions).
import { callEngine } from './engine';
import type { Atwater, MenuForComputation, Species } from './types';

type Amounts = Record<string, number | null>;
type Food = { per100g: Amounts; foodId?: never } | { foodId: string; per100g?: never };

export interface AdjustmentTarget {
  code: string;
  targetPer1000kcal: number;
  maxPer1000kcal?: number;
}

// ---- amino acids ----

export interface BalanceRow {
  code: string;
  name: string;
  proportion: number;
  limiting: boolean;
  current?: number;
  final?: number;
  supplement?: number;
  minimum?: number;
  reachesMinimum?: boolean;
  shortBy?: number;
}

export interface FormulaItem {
  code: string;
  name: string;
  quantity: number;
  unit: string;
}

export interface ProteinBalance {
  species: Species;
  lysineFinal?: number;
  rows: BalanceRow[];
  missing: string[];
  missingText?: string;
  shortOfMinimum: string[];
  formulaItems?: FormulaItem[];
  validated: false;
}

/** Ideal-protein balance of amounts per day (mg); dogs and cats only. */
export function idealProteinBalance(input: {
  species: string;
  amounts: Amounts;
  minima?: Amounts;
}): ProteinBalance {
  return callEngine('idealProteinBalance', { ...input }) as ProteinBalance;
}

/** Protein share of energy against the species minimum; null for another species. */
export function proteinCheck(input: {
  species: string;
  proteinPct: number;
}): { low: boolean; near: boolean; min: number } | null {
  return callEngine('proteinCheck', { ...input }) as { low: boolean; near: boolean; min: number };
}

// ---- the solver ----

export type AdjustmentResult = (
  | {
      ok: true;
      addGrams: number;
      resultPer1000kcal: number;
      lines?: number[];
      remainingGrams?: number;
    }
  | { ok: false; reason: 'sem_dado' | 'ja_atingido' | 'impossivel'; message: string }
) & { targetAboveMax?: true; warning?: string };

/** Grams of one food that bring a nutrient to a target (negative: remove). */
export function solveAdjustment(
  input: {
    totals: Amounts;
    energyKcal: number;
    code: string;
    targetPer1000kcal?: number;
    maxPer1000kcal?: number;
    atwater?: Atwater;
    lines?: number[];
    foodKind?: string;
  } & Food,
): AdjustmentResult {
  return callEngine('solveAdjustment', { ...input }) as AdjustmentResult;
}

export interface SpreadResult {
  lines: number[];
  appliedGrams: number;
  shortGrams: number;
  complete: boolean;
}

/** A change of grams spread over the recipe lines of one food (first line first). */
export function spreadChange(input: { lines: number[]; deltaGrams: number }): SpreadResult {
  return callEngine('spreadChange', { ...input }) as SpreadResult;
}

export interface TargetRow {
  code: string;
  beforePer1000kcal: number;
  afterPer1000kcal?: number;
  targetPer1000kcal: number;
  maxPer1000kcal?: number;
  status: string;
}

export interface PreviewResult {
  energyKcal: number;
  values: Record<string, number | null>;
  rows?: TargetRow[];
  reached?: number;
  total?: number;
}

/** Values per 1000 kcal after changing a food by deltaGrams. */
export function previewQuantityChange(
  input: {
    totals: Amounts;
    energyKcal: number;
    codes: string[];
    deltaGrams: number;
    atwater?: Atwater;
    targets?: AdjustmentTarget[];
  } & Food,
): PreviewResult {
  return callEngine('previewQuantityChange', { ...input }) as PreviewResult;
}

export interface MultiTargetResult {
  addGrams: number;
  addedKcal: number;
  reached: number;
  rows: TargetRow[];
}

/** One quantity of a food for several targets (the largest single addition). */
export function solveMultiTarget(
  input: {
    totals: Amounts;
    energyKcal: number;
    targets: AdjustmentTarget[];
    atwater?: Atwater;
  } & Food,
): MultiTargetResult {
  return callEngine('solveMultiTarget', { ...input }) as MultiTargetResult;
}

type Compositions = Record<string, { name?: string; per100g: Amounts }>;

/** The menu's foods, richest in the nutrient first, without data last. */
export function rankFoodsByNutrient(input: {
  menu: MenuForComputation;
  code: string;
  compositions?: Compositions;
}): { foodId: string; name: string; gramsInMenu: number; valuePer100g?: number }[] {
  return callEngine('rankFoodsByNutrient', { ...input }) as {
    foodId: string;
    name: string;
    gramsInMenu: number;
    valuePer100g?: number;
  }[];
}

export type FoodOption = MultiTargetResult & {
  foodId: string;
  name: string;
  gramsInMenu: number;
  total: number;
};

/** The menu's foods for several targets, best first. */
export function rankFoodsForTargets(input: {
  totals: Amounts;
  energyKcal: number;
  menu: MenuForComputation;
  targets: AdjustmentTarget[];
  atwater?: Atwater;
  compositions?: Compositions;
}): FoodOption[] {
  return callEngine('rankFoodsForTargets', { ...input }) as FoodOption[];
}

export interface QuantitySuggestion {
  by: string;
  changeGrams: number;
  choices: { by: string; label: string; ok: boolean; changeGrams: number }[];
}

/** The nutrient that sets the quantity of the several-nutrients panel, with each choice. */
export function suggestQuantity(
  input: {
    totals: Amounts;
    energyKcal: number;
    targets: AdjustmentTarget[];
    gramsInMenu?: number;
    atwater?: Atwater;
  } & Food,
): QuantitySuggestion {
  return callEngine('suggestQuantity', { ...input }) as QuantitySuggestion;
}

// ---- doses ----

/** A dose rounded for dosing: 1234.5 → 1235, 56.78 → 56.8, 0.01234 → 0.0123. */
export function roundDose(input: { value: number }): number {
  return callEngine('roundDose', { ...input }) as number;
}

export interface DoseReading {
  how: 'vazio' | 'inteiro' | 'virgula_decimal' | 'ponto_decimal' | 'pontos_de_milhar' | 'invalido';
  value?: number;
  ambiguous: boolean;
  alternative?: number;
  message: string;
}

/** A typed dose and how it was read ("0.500" is 0,5; "1.000" is 1, flagged ambiguous). */
export function readDose(input: { text: string }): DoseReading {
  return callEngine('readDose', { ...input }) as DoseReading;
}

/** A typed percentage ("+50", "−20", "12,5"), or null. */
export function readPercentage(input: { text: string }): number | null {
  return callEngine('readPercentage', { ...input }) as number | null;
}

// ---- the formula ----

export interface SupplementSettings {
  all?: string;
  groups?: Record<string, string>;
  nutrients?: Record<string, string>;
  fiberDm?: string;
  doses?: Record<string, string>;
  equimolar?: boolean;
}

export interface SupplementFormula {
  rows: {
    code: string;
    name: string;
    unit: string;
    supplementPerDay: number;
    computedDose: number;
    typedDose: DoseReading;
    dose: number;
    typedInForce: boolean;
    used: boolean;
    coveredByAmino: boolean;
    totalPerDay: number;
    maxPerDay?: number;
    aboveMax: boolean;
    targetAboveMax: boolean;
  }[];
  items: (FormulaItem & { administration: ''; formula: 1; amino: boolean; aboveMax: boolean })[];
  ratios: {
    key: string;
    label: string;
    shown: boolean;
    before?: number;
    after?: number;
    status?: string;
  }[];
  snapshot: {
    v: 1;
    menuId?: string;
    at?: string;
    rows: { code: string; name: string; unit: string; diet: number | null; max: number | null }[];
  };
  aboveMax: string[];
  aboveMaxWarning?: string;
  needsConfirmation: boolean;
  canPrescribe: boolean;
  buttonTitle: string;
  missing: number;
  missingText?: string;
  validated: false;
}

/** The supplementation column, the formula's items, ratios after it and the diet snapshot. */
export function supplementFormula(input: {
  rows: object[];
  species: Species;
  lifeStage: string;
  settings?: SupplementSettings;
  used?: Record<string, boolean>;
  excluded?: string[];
  proteinLow?: boolean;
  aminoPerDay?: Amounts;
  menuId?: string;
  at?: string;
}): SupplementFormula {
  return callEngine('supplementFormula', { ...input }) as SupplementFormula;
}
