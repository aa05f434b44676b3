// Disease guidelines, clinical specialties, requirement tables and the
// adequacy of a menu (evaluation and nutrient table) through the engine.
// Numbers that the engine sends as text (non-finite) come back as numbers.
import { callEngine, num, withNumbers } from './engine';
import type {
  AdequacyCheck,
  Bounds,
  Distribution,
  DistributionSuggestion,
  Guideline,
  GuidelineChange,
  Language,
  MenuComposition,
  MenuEvaluation,
  MergedGuidelines,
  NutrientPercentages,
  NutrientTable,
  NutrientTableRow,
  ObesityReference,
  RationOnly,
  RequirementTable,
  RequirementTableListing,
  Species,
  Specialty,
  SpecialtyPatient,
} from './types';

const bounds = (raw: unknown): Bounds => withNumbers<Bounds>(raw, ['min', 'max']);

function boundsRecord<T extends Bounds>(raw: Record<string, unknown>): Record<string, T> {
  const out: Record<string, T> = {};
  for (const [code, value] of Object.entries(raw)) out[code] = bounds(value) as T;
  return out;
}

const distributionOf = (d: Distribution): Distribution => ({
  proteina: bounds(d.proteina),
  gordura_total: bounds(d.gordura_total),
  carboidrato: bounds(d.carboidrato),
});

function guidelineOf(raw: unknown): Guideline {
  const g = raw as Guideline;
  return {
    ...g,
    targets: boundsRecord(g.targets as unknown as Record<string, unknown>),
    distribution: g.distribution && distributionOf(g.distribution),
  };
}

// ---- disease guidelines ----

/** The guidelines of a species in display order (with targets first, then registry-only). */
export function guidelines(species: Species, lang?: Language): Guideline[] {
  return (callEngine('guidelines', { species, lang }) as unknown[]).map(guidelineOf);
}

/** One guideline by code, or null. */
export function guideline(code: string, lang?: Language): Guideline | null {
  const raw = callEngine('guideline', { code, lang });
  return raw === null ? null : guidelineOf(raw);
}

export interface MergeGuidelinesOptions {
  /** Changes in force: "all", or their nutrient codes (absent: none). */
  applied?: 'all' | string[];
  lang?: Language;
}

/**
 * Merges the patient's disease guidelines into a requirement table as
 * suggested changes. Throws CalculationInputError "Paciente não informado.".
 */
export function mergeGuidelines(
  patientId: string,
  species: Species,
  table: RequirementTable,
  diseases: string[],
  options: MergeGuidelinesOptions = {},
): MergedGuidelines {
  const { applied, lang } = options;
  const raw = callEngine('mergeGuidelines', {
    patientId,
    species,
    table,
    diseases,
    applied,
    lang,
  }) as MergedGuidelines;
  return {
    ...raw,
    profile: {
      ...raw.profile,
      per1000kcal: boundsRecord(raw.profile.per1000kcal as Record<string, unknown>),
    },
    changes: raw.changes.map((c) => ({ ...c, from: bounds(c.from), to: bounds(c.to) })),
  };
}

/** Whether a change raises a minimum that the menu's value (per 1000 kcal) meets today. */
export function suggestsRaise(valuePer1000kcal: number, change: Pick<GuidelineChange, 'from' | 'to'>): boolean {
  return callEngine('suggestsRaise', { valuePer1000kcal, change }) as boolean;
}

/** The calorie distribution of the first guideline of the species that has one, or null. */
export function distributionSuggestion(
  species: Species,
  diseases: string[],
  lang?: Language,
): DistributionSuggestion | null {
  const raw = callEngine('distributionSuggestion', { species, diseases, lang }) as
    | DistributionSuggestion
    | null;
  return raw && { ...raw, distribution: distributionOf(raw.distribution) };
}

// ---- clinical specialties ----

export function specialties(): Specialty[] {
  return callEngine('specialties', {}) as Specialty[];
}

/** A user's stored list reduced to catalogue codes, in stored order. */
export function userSpecialties(stored: string[]): string[] {
  return callEngine('userSpecialties', { stored }) as string[];
}

/** The guideline groups of the codes (union, in order of first appearance). */
export function specialtyGroups(codes: string[]): string[] {
  return callEngine('specialtyGroups', { codes }) as string[];
}

/** Whether one code's name pattern finds the name. */
export function specialtyNameMatches(name: string, codes: string[]): boolean {
  return callEngine('specialtyNameMatches', { name, codes }) as boolean;
}

/**
 * The items with the ones whose name matches a code first, each part in its
 * order. Objects are named by `nameKey` (default "name").
 */
export function bringForward<T extends string | object>(
  items: T[],
  codes: string[],
  nameKey?: string,
): T[] {
  return callEngine('bringForward', { items, codes, nameKey }) as T[];
}

/** `today` is the local date, ISO. */
export function patientFitsSpecialty(patient: SpecialtyPatient, code: string, today: string): boolean {
  return callEngine('patientFitsSpecialty', { patient, code, today }) as boolean;
}

// ---- requirement tables and adequacy ----

/** The table a menu uses: `id` null when the species has none; `changed` when it differs from the stored one. */
export function chooseRequirementTable(
  tables: RequirementTableListing[],
  species: Species,
  lifeStage: string,
  storedId?: string | null,
): { id: string | null; changed: boolean } {
  return callEngine('chooseRequirementTable', {
    tables,
    species,
    lifeStage,
    storedId: storedId ?? undefined,
  }) as { id: string | null; changed: boolean };
}

/** The part of a composition that adequacy reads, as the dispatcher takes it. */
export function compositionArgument(c: MenuComposition) {
  return {
    patientId: c.patientId,
    menuId: c.menuId,
    totalGrams: c.totalGrams,
    totals: c.totals.toRecord(),
    per1000kcal: c.per1000kcal.toRecord(),
    dryMatterPercent: c.dryMatterPercent.toRecord(),
    energyKcal: c.energyKcal,
    dryMatterGrams: c.dryMatterGrams,
    hasMoisture: c.hasMoisture,
  };
}

const CHECK_NUMBERS = ['valuePer1000kcal', 'min', 'max', 'percentOfMin', 'tableMin'] as const;
const ROW_NUMBERS = [
  'minPerDay',
  'maxPerDay',
  'menuPerDay',
  'deficitPerDay',
  'excessPerDay',
  'pct',
  'targetPerDay',
  'supplementPerDay',
  'restrictPerDay',
  'dmPercent',
  'targetDmPercent',
  'obesityMinPerDay',
  'rationPerDay',
] as const;

const gap = <T extends { gapPerDay?: unknown; rationGap?: unknown }>(record: T, key: 'gapPerDay' | 'rationGap') => {
  if (record[key]) (record as Record<string, unknown>)[key] = withNumbers(record[key], ['amount']);
  return record;
};

export function evaluationOf(raw: unknown): MenuEvaluation {
  const e = raw as MenuEvaluation;
  const ratios: Record<string, number> = {};
  for (const [key, value] of Object.entries(e.ratios)) ratios[key] = num(value);
  const out: MenuEvaluation = {
    ...e,
    checks: e.checks.map((c) => gap(withNumbers<AdequacyCheck>(c, CHECK_NUMBERS), 'gapPerDay')),
    ratios,
  };
  if ('calciumPhosphorusRatio' in e) out.calciumPhosphorusRatio = num(e.calciumPhosphorusRatio);
  return out;
}

export function nutrientTableOf(raw: unknown): NutrientTable {
  const t = raw as NutrientTable;
  const out: NutrientTable = {
    ...t,
    dayKcal: num(t.dayKcal),
    rows: t.rows.map((r) => gap(withNumbers<NutrientTableRow>(r, ROW_NUMBERS), 'rationGap')),
    invalidPercentages: t.invalidPercentages.map((i) => ({ ...i, value: num(i.value) })),
  };
  if (t.obesity) out.obesity = withNumbers(t.obesity, ['factor', 'referenceKcal']);
  return out;
}

export interface EvaluateMenuOptions {
  /** The merge's changes: applied ones mark the checks that meet the table's own minimum. */
  changes?: GuidelineChange[];
  /** With a day's energy, each check below or above its bounds carries its per-day gap. */
  dayKcal?: number;
}

/** Every listed nutrient of the menu judged against the table (catalogue order). */
export function evaluateMenu(
  composition: MenuComposition,
  table: RequirementTable,
  options: EvaluateMenuOptions = {},
): MenuEvaluation {
  const { changes, dayKcal } = options;
  return evaluationOf(
    callEngine('evaluateMenu', {
      composition: compositionArgument(composition),
      table,
      changes,
      dayKcal,
    }),
  );
}

/** The obesity column's reference energy, or null when the day's target does not restrict energy. */
export function obesityReference(
  species: Species,
  energyFactor?: number,
  energySource?: string,
  idealWeightKg?: number | null,
): ObesityReference | null {
  const raw = callEngine('obesityReference', {
    species,
    energyFactor,
    energySource,
    idealWeightKg: idealWeightKg ?? undefined,
  });
  return raw === null ? null : withNumbers<ObesityReference>(raw, ['factor', 'referenceKcal']);
}

export interface NutrientTableOptions {
  percentages?: NutrientPercentages;
  /** Codes of the rows marked partial. */
  partial?: string[];
  obesity?: ObesityReference;
  rationOnly?: RationOnly;
  rationName?: string;
}

/**
 * The nutrient table of the menu editor for a day of `dayKcal`. Throws
 * CalculationInputError for another patient's evaluation, a day without
 * energy, fibre in dry matter without moisture data.
 */
export function nutrientTable(
  evaluation: MenuEvaluation,
  composition: MenuComposition,
  dayKcal: number,
  options: NutrientTableOptions = {},
): NutrientTable {
  const { percentages, partial, obesity, rationOnly, rationName } = options;
  return nutrientTableOf(
    callEngine('nutrientTable', {
      evaluation,
      composition: compositionArgument(composition),
      dayKcal,
      percentages,
      partial,
      obesity,
      rationOnly,
      rationName,
    }),
  );
}
