// Records exchanged with the calculation engine. Field names are the
// engine's; an absent optional field is absent (undefined), never 0.

export type Species = 'cao' | 'gato';
export type LifeStage = 'filhote' | 'adulto';
export type Condition = 'castrado' | 'obeso' | 'gestante' | 'lactante' | 'exotico';
export type BreedSize = 'pequena' | 'media' | 'grande' | 'gigante';
export type WeightBasis = 'atual' | 'ideal';
export type Language = 'pt' | 'es';

/** The patient clinical profile every clinical calculation takes. */
export interface PatientProfile {
  id: string;
  species: Species;
  lifeStage: LifeStage;
  /** kg, from the newest weight record. */
  currentWeightKg: number;
  ageMonths?: number;
  /** Only for a "filhote". */
  ageDays?: number;
  /** kg; for a "filhote" the expected adult weight. */
  idealWeightKg?: number;
  condition?: Condition;
  pregnantWeek?: number;
  lactationWeek?: number;
  litterSize?: number;
  breedSize?: BreedSize;
  activityFactor?: number;
}

/** The stored patient columns the profile is built from, already numbers (null = absent). */
export interface PatientRecord {
  id: string;
  species: Species;
  lifeStage: LifeStage;
  /** ISO "YYYY-MM-DD". */
  birthDate?: string | null;
  idealWeightKg?: number | null;
  /** "" (the "Nenhuma" choice) or null is none. */
  condition?: Condition | '' | null;
  pregnantWeek?: number | null;
  lactationWeek?: number | null;
  litterSize?: number | null;
  breedSize?: BreedSize | '' | null;
  activityFactor?: number | null;
}

export interface ImplausibleWeight {
  /** kg: 20 for a cat, 120 for a dog. */
  max: number;
  /** The entry read as grams, when that is plausible. */
  asGramsKg?: number;
}

export interface EnergyResult {
  patientId: string;
  weightBasis: WeightBasis;
  weightUsedKg: number;
  restingKcal: number;
  /** maintenanceKcal ÷ restingKcal. */
  factor: number;
  /** The formula with its numbers (Portuguese; see sourceForDisplay). */
  factorSource: string;
  factorValidated: boolean;
  maintenanceKcal: number;
  /** Only for an old-system result: the kcal coefficient. */
  energyFactor?: number;
  /** Only for an old-system result: 0.75 dog, 0.67 cat. */
  exponent?: number;
}

export interface OldSystemEnergy {
  patientId: string;
  weightBasis: WeightBasis;
  weightUsedKg: number;
  exponent: number;
  /** The coefficient. */
  factor: number;
  maintenanceKcal: number;
  validated: boolean;
}

export interface DefaultCoefficient {
  factor: number;
  /** Cats only: [52, 75] castrated, [75, 100] intact. */
  range?: [number, number];
  fromActivity: boolean;
}

export interface ActivityLevel {
  id: string;
  value: number;
  label: string;
}

export interface NeonatalEnergy {
  patientId: string;
  weightUsedKg: number;
  minKcal: number;
  maxKcal: number;
  maintenanceKcal: number;
  feedingsPerDay: number;
  source: string;
  validated: boolean;
}

export interface MilkVolumes {
  patientId: string;
  kcalPerMl: number;
  feedingsPerDay: number;
  mlPerDayMin: number;
  mlPerDayMax: number;
  mlPerFeedingMin: number;
  mlPerFeedingMax: number;
  validated: boolean;
}

export interface WeaningStage {
  fromDay: number;
  toDay: number;
  /** Percent of calories, [min, max]. */
  milkPct: [number, number];
  solidPct: [number, number];
  goal: string;
  consistency: string;
}

export interface StomachCapacity {
  patientId: string;
  ml: number;
  validated: boolean;
}

// ---- diet formulation ----

export type Atwater = 'padrao' | 'modificado';

/** A menu for computation: the recipe in order. */
export interface MenuForComputation {
  id?: string;
  patientId: string;
  items: { foodId: string; grams: number }[];
}

export interface MineralMatter {
  ok: boolean;
  noData: string[];
  grams?: number;
  method?: string;
  negative?: string[];
  approximate?: string[];
  validated?: boolean;
}

/** Amounts per nutrient (see NutrientMap in diet.ts). */
export interface NutrientAmounts {
  readonly values: Float64Array;
  readonly present: Uint8Array;
  readonly extras: Readonly<Record<string, number>>;
  get(code: string): number | undefined;
  has(code: string): boolean;
  entries(): [string, number][];
  toRecord(): Record<string, number>;
}

export interface MenuComposition {
  patientId: string;
  menuId: string;
  totalGrams: number;
  totals: NutrientAmounts;
  energyKcal: number;
  atwater: Atwater;
  dryMatterGrams: number;
  hasMoisture: boolean;
  per1000kcal: NutrientAmounts;
  dryMatterPercent: NutrientAmounts;
  per100gAsFed: NutrientAmounts;
  per100gDryMatter: NutrientAmounts;
  mineralMatter: MineralMatter;
  missingFoods: string[];
  foodsWithoutMoisture: string[];
  fiberWithoutSplitGrams?: number;
  kcalPer100g?: number;
  dryMatterShare?: number;
  validated: boolean;
}

/** A row of `foods` as the food index loads it. */
export interface FoodRow {
  id: string;
  name?: string | null;
  name_es?: string | null;
  kind?: string | null;
  species?: string | null;
  clinic_id?: string | null;
  source?: string | null;
  food_group?: string | null;
  review_status?: string | null;
  food_table?: string | null;
  product_menu_id?: string | null;
  active?: boolean;
}

export interface SearchFoodsOptions {
  kind?: string;
  group?: string;
  productOnly?: boolean;
  species?: string;
  table?: string;
  mode?: 'comeca' | 'exata';
  listAll?: boolean;
  limit?: number;
}

export interface FoodHit {
  id: string;
  name: string;
  displayName: string;
  kind: string;
  table: string;
  product: boolean;
  group?: string;
  score: number;
  approximate: boolean;
}

// ---- disease guidelines, specialties, requirement tables, adequacy ----

/** A minimum and a maximum per 1000 kcal; either may be absent. */
export interface Bounds {
  min?: number;
  max?: number;
}

export interface Distribution {
  proteina: Bounds;
  gordura_total: Bounds;
  carboidrato: Bounds;
}

export interface Guideline {
  code: string;
  species: Species;
  group: string;
  name: string;
  short: string;
  /** nutrient code → target per 1000 kcal and its note. */
  targets: Record<string, Bounds & { note: string }>;
  distribution: Distribution | null;
  registryOnly: boolean;
  source: string;
  validated: boolean;
}

/**
 * A requirement table as the engine reads it: per-1000-kcal bounds by code,
 * or the stored rows of `requirement_values`.
 */
export interface RequirementTable {
  id: string;
  name?: string;
  per1000kcal?: Record<string, Bounds>;
  values?: {
    nutrient_code: string;
    min_per_1000kcal?: number | null;
    max_per_1000kcal?: number | null;
  }[];
  unknownNutrients?: string[];
}

export interface GuidelineChange {
  code: string;
  from: Bounds;
  to: Bounds;
  by: string[];
  notes: string[];
  applied: boolean;
  tableMaxKept: boolean;
}

export interface MergedGuidelines {
  patientId: string;
  profile: RequirementTable & { name: string; per1000kcal: Record<string, Bounds> };
  changes: GuidelineChange[];
  conflicts: string[];
  unknown: string[];
}

export interface DistributionSuggestion {
  code: string;
  name: string;
  distribution: Distribution;
}

export interface Specialty {
  code: string;
  label: string;
  groups: string[];
  pattern: string;
}

/** The columns of a patient row that the specialty fit reads (others are ignored). */
export interface SpecialtyPatient {
  species?: string;
  life_stage?: string;
  condition?: string | null;
  birth_date?: string | null;
  diseases?: string[];
}

/** A `requirement_profiles` row. */
export interface RequirementTableListing {
  id: string;
  name?: string;
  species?: string;
  life_stage?: string;
  active?: boolean;
}

export type AdequacyStatus = 'adequado' | 'abaixo' | 'acima' | 'sem_referencia' | 'sem_dado';

export interface DayGap {
  kind: 'falta' | 'passa';
  amount: number;
}

export interface AdequacyCheck {
  code: string;
  name: string;
  unit: string;
  valuePer1000kcal: number;
  status: AdequacyStatus;
  label: string;
  min?: number;
  max?: number;
  percentOfMin?: number;
  meetsTableMinimum: boolean;
  tableMin?: number;
  gapPerDay?: DayGap;
}

export interface MenuEvaluation {
  patientId: string;
  profileId: string;
  checks: AdequacyCheck[];
  belowMin: string[];
  aboveMax: string[];
  missingData: string[];
  belowOptimised: string[];
  ratios: Record<string, number>;
  calciumPhosphorusRatio?: number;
  unknownNutrients: string[];
  validated: boolean;
}

export interface ObesityReference {
  factor: number;
  referenceKcal: number;
  label: string;
}

export interface NutrientPercentages {
  all?: number;
  groups?: Record<string, number>;
  nutrients?: Record<string, number>;
  fiberDryMatter?: number;
}

/** What the ration-only column needs: the rations' totals for their energy. */
export interface RationOnly {
  totals: Record<string, number>;
  dayEnergyKcal: number;
  gramsPerDay: number;
  sharePct: number;
}

export interface NutrientTableRow {
  code: string;
  name: string;
  unit: string;
  group: string;
  hasRequirement: boolean;
  status: AdequacyStatus | 'sem_exigencia';
  aboveMax: boolean;
  partial: boolean;
  meetsTableMinimum: boolean;
  minPerDay?: number;
  maxPerDay?: number;
  menuPerDay?: number;
  deficitPerDay?: number;
  excessPerDay?: number;
  pct?: number;
  targetPerDay?: number;
  supplementPerDay?: number;
  restrictPerDay?: number;
  dmPercent?: number;
  targetDmPercent?: number;
  obesityMinPerDay?: number;
  belowObesityMin?: boolean;
  rationPerDay?: number;
  rationGap?: DayGap;
}

export interface InvalidPercentage {
  scope: 'todos' | 'grupo' | 'nutriente' | 'fibra';
  key: string;
  name: string;
  value: number;
  message: string;
}

export interface NutrientTable {
  patientId: string;
  profileId: string;
  dayKcal: number;
  rows: NutrientTableRow[];
  aboveMaxRows: string[];
  invalidPercentages: InvalidPercentage[];
  warnings: string[];
  obesity?: ObesityReference & { note: string };
  ration?: { label: string; note: string };
  validated: boolean;
}
