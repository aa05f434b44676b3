// Disease guidelines, clinical specialties, requirement tables and the
// adequacy of a menu (evaluation and nutrient table) through the engine.
// Numbers that the engine sends as text (non-finite) come back as numbers.
import { composeLive, composeMenuJson } from './diet';
import { callEngine, encode, engineModule, num, withNumbers } from './engine';
import type {
  AdequacyCheck,
  AdequacyStatus,
  Atwater,
  Bounds,
  Distribution,
  DistributionSuggestion,
  Guideline,
  GuidelineChange,
  Language,
  MenuComposition,
  MenuEvaluation,
  MenuForComputation,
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
export function suggestsRaise(
  valuePer1000kcal: number,
  change: Pick<GuidelineChange, 'from' | 'to'>,
): boolean {
  return callEngine('suggestsRaise', { valuePer1000kcal, change }) as boolean;
}

/** The calorie distribution of the first guideline of the species that has one, or null. */
export function distributionSuggestion(
  species: Species,
  diseases: string[],
  lang?: Language,
): DistributionSuggestion | null {
  const raw = callEngine('distributionSuggestion', {
    species,
    diseases,
    lang,
  }) as DistributionSuggestion | null;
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
export function patientFitsSpecialty(
  patient: SpecialtyPatient,
  code: string,
  today: string,
): boolean {
  return callEngine('patientFitsSpecialty', { patient, code, today }) as boolean;
}

// ---- requirement tables and adequacy ----

/** The table a menu uses: `id` null when the species has none; `changed` when it differs from the stored one. */
export function chooseRequirementTable(
  tables: RequirementTableListing[],
  species: Species,
  lifeStage: string,
  storedId?: string | null,
  condition?: string | null,
): { id: string | null; changed: boolean } {
  return callEngine('chooseRequirementTable', {
    tables,
    species,
    lifeStage,
    storedId: storedId ?? undefined,
    condition: condition ?? undefined,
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

const gap = <T extends { gapPerDay?: unknown; rationGap?: unknown }>(
  record: T,
  key: 'gapPerDay' | 'rationGap',
) => {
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

// ---- the live path of the menu editor ----

export interface MenuAdequacyOptions {
  atwater?: Atwater;
  /** The merge's changes, as for evaluateMenu. */
  changes?: GuidelineChange[];
  /** The day's energy: gaps per day on the checks, and the nutrient table's day. */
  dayKcal?: number;
  /** Build the nutrient table of `dayKcal` too, with these settings. */
  nutrientTable?: NutrientTableOptions;
}

export interface MenuAdequacy {
  composition: MenuComposition;
  evaluation: MenuEvaluation;
  table?: NutrientTable;
}

/**
 * What the menu editor shows on every keystroke: the composition, its
 * evaluation against the table and, when asked, the nutrient table. The
 * table, changes and table settings go into the engine once (again only when
 * one of those objects is replaced); per call only the recipe goes in, and the
 * answer is read through typed views. Anything the live path does not take
 * (another patient's menu, inline compositions, the ration-only column, a
 * refusal) goes through the JSON calls, which give the same records and word
 * the errors.
 */
export function menuAdequacy(
  patientId: string,
  menu: MenuForComputation,
  table: RequirementTable,
  options: MenuAdequacyOptions = {},
): MenuAdequacy {
  const settings = options.nutrientTable;
  if (menu.patientId === patientId && !settings?.rationOnly) {
    const live = adequacyLive(patientId, menu, table, options);
    if (live) return live;
  }
  return menuAdequacyJson(patientId, menu, table, options);
}

/** The same through the JSON calls (the documented path). */
export function menuAdequacyJson(
  patientId: string,
  menu: MenuForComputation,
  table: RequirementTable,
  options: MenuAdequacyOptions = {},
): MenuAdequacy {
  const composition = composeMenuJson(patientId, menu, { atwater: options.atwater });
  const evaluation = evaluateMenu(composition, table, {
    changes: options.changes,
    dayKcal: options.dayKcal,
  });
  if (!options.nutrientTable) return { composition, evaluation };
  return {
    composition,
    evaluation,
    table: nutrientTable(evaluation, composition, options.dayKcal as number, options.nutrientTable),
  };
}

const STATUSES = [
  'adequado',
  'abaixo',
  'acima',
  'sem_referencia',
  'sem_dado',
  'sem_exigencia',
] as const;
const LABELS = ['Adequado', 'Abaixo', 'Acima', 'Sem referência', 'Sem dado', 'Sem exigência'];
// Layout of the live answer (engine/src/dispatch/live.h).
const RATIOS = 5;
const CHECK_STRIDE = 6;
const ROW_STRIDE = ROW_NUMBERS.length - 1; // rationPerDay stays on the JSON path
const CheckFlag = { Min: 1, Max: 2, Pct: 4, Meets: 8, TableMin: 16, Falta: 32, Passa: 64 };
const RowFlag = { Requirement: 1, AboveMax: 2, Partial: 4, Meets: 8, BelowObesity: 16 };

interface Loaded {
  key: unknown[];
  profileId: string;
  unknownNutrients: string[];
  ratioKeys: string[];
  groups: string[];
  codes: string[];
  names: string[];
  units: string[];
}
let loaded: Loaded | undefined;

function engineText(text: string, call: (pointer: number) => number): number {
  const e = engineModule();
  const bytes = e.lengthBytesUTF8(text) + 1;
  const pointer = e._malloc(bytes);
  try {
    e.stringToUTF8(text, pointer, bytes);
    return call(pointer);
  } finally {
    e._free(pointer);
  }
}

/** Loads what stays between keystrokes, unless the same objects are loaded already. */
function loadAdequacy(
  table: RequirementTable,
  changes?: GuidelineChange[],
  s?: NutrientTableOptions,
) {
  const key = [table, changes, s?.percentages, s?.partial, s?.obesity];
  if (loaded && loaded.key.every((k, i) => k === key[i])) return loaded;
  loaded = undefined;
  const e = engineModule();
  const args = encode({
    table,
    changes,
    percentages: s?.percentages,
    partial: s?.partial,
    obesity: s?.obesity,
  });
  if (engineText(args, (pointer) => e._zelvana_load_adequacy(pointer)) !== 0) return undefined;
  const answer = JSON.parse(e.UTF8ToString(e._zelvana_adequacy_text())).ok as Omit<
    Loaded,
    'key' | 'codes' | 'names' | 'units'
  >;
  const catalogue = callEngine('nutrientCatalogue', {}) as {
    nutrients: { code: string; name: string; unit: string }[];
  };
  loaded = {
    ...answer,
    key,
    codes: catalogue.nutrients.map((n) => n.code),
    names: catalogue.nutrients.map((n) => n.name),
    units: catalogue.nutrients.map((n) => n.unit),
  };
  return loaded;
}

function adequacyLive(
  patientId: string,
  menu: MenuForComputation,
  table: RequirementTable,
  options: MenuAdequacyOptions,
): MenuAdequacy | undefined {
  const settings = options.nutrientTable;
  if (settings && options.dayKcal === undefined) return undefined; // the JSON call words it
  const held = loadAdequacy(table, options.changes, settings);
  if (!held) return undefined;
  const composition = composeLive(patientId, menu, options.atwater ?? 'modificado');
  if (!composition) return undefined;
  const e = engineModule();
  const status = e._zelvana_evaluate_composed(options.dayKcal ?? 0, settings ? 1 : 0);
  if (status !== 0) return undefined;
  const size = held.codes.length;
  const base = e._zelvana_adequacy_answer();
  const heap = e.HEAPF64.buffer;
  const doubles = new Float64Array(heap, base, RATIOS + 1 + size * (CHECK_STRIDE + ROW_STRIDE));
  const intsAt = base + doubles.byteLength;
  const ints = new Int32Array(heap, intsAt, 2 + 2 * size);
  const bytes = new Uint8Array(
    heap,
    intsAt + ints.byteLength,
    RATIOS + 1 + size * (4 + ROW_STRIDE),
  );
  const checkCount = ints[0];
  const rowCount = ints[1];

  const checks: AdequacyCheck[] = new Array<AdequacyCheck>(checkCount);
  const lists = { belowMin: [] as string[], aboveMax: [] as string[], missingData: [] as string[] };
  const belowOptimised: string[] = [];
  const checkStatus = RATIOS + 1;
  const checkFlags = checkStatus + size;
  for (let i = 0; i < checkCount; i++) {
    const p = ints[2 + i];
    const code = held.codes[p];
    const s = bytes[checkStatus + i];
    const f = bytes[checkFlags + i];
    const at = RATIOS + 1 + i * CHECK_STRIDE;
    const check: AdequacyCheck = {
      code,
      name: held.names[p],
      unit: held.units[p],
      valuePer1000kcal: doubles[at],
      status: STATUSES[s] as AdequacyStatus,
      label: LABELS[s],
      meetsTableMinimum: (f & CheckFlag.Meets) !== 0,
    };
    if (f & CheckFlag.Min) check.min = doubles[at + 1];
    if (f & CheckFlag.Max) check.max = doubles[at + 2];
    if (f & CheckFlag.Pct) check.percentOfMin = doubles[at + 3];
    if (f & CheckFlag.TableMin) check.tableMin = doubles[at + 4];
    if (f & (CheckFlag.Falta | CheckFlag.Passa))
      check.gapPerDay = { kind: f & CheckFlag.Falta ? 'falta' : 'passa', amount: doubles[at + 5] };
    if (s === 1) lists.belowMin.push(code);
    else if (s === 2) lists.aboveMax.push(code);
    else if (s === 4) lists.missingData.push(code);
    if (f & CheckFlag.Meets) belowOptimised.push(code);
    checks[i] = check;
  }
  const ratios: Record<string, number> = {};
  for (let r = 0; r < RATIOS; r++) if (bytes[r]) ratios[held.ratioKeys[r]] = doubles[r];
  const evaluation: MenuEvaluation = {
    patientId,
    profileId: held.profileId,
    checks,
    ...lists,
    belowOptimised,
    ratios,
    unknownNutrients: [...held.unknownNutrients],
    validated: false,
  };
  if (bytes[RATIOS]) evaluation.calciumPhosphorusRatio = doubles[RATIOS];
  if (!settings) return { composition, evaluation };

  const rows: NutrientTableRow[] = new Array<NutrientTableRow>(rowCount);
  const aboveMaxRows: string[] = [];
  const rowStatus = checkStatus + 2 * size;
  const rowFlags = rowStatus + size;
  const rowPresent = rowFlags + size;
  const rowNumbers = RATIOS + 1 + size * CHECK_STRIDE;
  for (let i = 0; i < rowCount; i++) {
    const p = ints[2 + size + i];
    const s = bytes[rowStatus + i];
    const f = bytes[rowFlags + i];
    const row: NutrientTableRow = {
      code: held.codes[p],
      name: held.names[p],
      unit: held.units[p],
      group: held.groups[p],
      hasRequirement: (f & RowFlag.Requirement) !== 0,
      status: STATUSES[s],
      aboveMax: (f & RowFlag.AboveMax) !== 0,
      partial: (f & RowFlag.Partial) !== 0,
      meetsTableMinimum: (f & RowFlag.Meets) !== 0,
    };
    const record = row as unknown as Record<string, number>;
    for (let k = 0; k < ROW_STRIDE; k++)
      if (bytes[rowPresent + i * ROW_STRIDE + k])
        record[ROW_NUMBERS[k]] = doubles[rowNumbers + i * ROW_STRIDE + k];
    if (row.obesityMinPerDay !== undefined) row.belowObesityMin = (f & RowFlag.BelowObesity) !== 0;
    if (row.aboveMax) aboveMaxRows.push(row.code);
    rows[i] = row;
  }
  const text = e.UTF8ToString(e._zelvana_adequacy_text());
  const texts = text ? nutrientTableOf({ rows: [], dayKcal: 0, ...JSON.parse(text) }) : undefined;
  const result: NutrientTable = {
    patientId,
    profileId: held.profileId,
    dayKcal: options.dayKcal as number,
    rows,
    aboveMaxRows,
    invalidPercentages: texts?.invalidPercentages ?? [],
    warnings: texts?.warnings ?? [],
    validated: false,
  };
  if (texts?.obesity) result.obesity = texts.obesity;
  return { composition, evaluation, table: result };
}
