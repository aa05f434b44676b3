// The calculation engine, typed. Load it once with loadEngine() before the
// first screen renders; every other function is synchronous and either
// returns plain records or throws CalculationInputError, PatientMismatchError
// or an Error whose message is shown as it stands.
import { callEngine, num, withNumbers } from './engine';
import type {
  ActivityLevel,
  DefaultCoefficient,
  EnergyResult,
  ImplausibleWeight,
  Language,
  LifeStage,
  MilkVolumes,
  NeonatalEnergy,
  OldSystemEnergy,
  PatientProfile,
  PatientRecord,
  Species,
  StomachCapacity,
  WeaningStage,
  WeightBasis,
} from './types';

export { loadEngine, type LoadEngineOptions } from './engine';
export { CalculationInputError, PatientMismatchError } from './errors';
export type * from './types';

const PROFILE_NUMBERS = [
  'currentWeightKg',
  'idealWeightKg',
  'pregnantWeek',
  'lactationWeek',
  'litterSize',
  'activityFactor',
] as const;
const ENERGY_NUMBERS = [
  'weightUsedKg',
  'restingKcal',
  'factor',
  'maintenanceKcal',
  'energyFactor',
  'exponent',
] as const;

const pair = (raw: unknown): [number, number] => {
  const [a, b] = raw as unknown[];
  return [num(a), num(b)];
};

// ---- patient clinical profile ----

/** The profile from the patient and its newest weight (kg); null without a weight (unless standBy). */
export function buildProfile(
  patient: PatientRecord,
  latestWeightKg: number | null | undefined,
  today: string,
  standBy = false,
): PatientProfile | null {
  const raw = callEngine('buildProfile', { patient, latestWeightKg, today, standBy });
  return raw === null ? null : withNumbers<PatientProfile>(raw, PROFILE_NUMBERS);
}

/** Returns the value when finite and above zero; else CalculationInputError "{label} deve ser…". */
export function positiveNumberCheck(value: number | undefined, label: string): number {
  return num(callEngine('positiveNumberCheck', { value, label }));
}

export function weightByBasis(profile: PatientProfile, basis: WeightBasis): number {
  return num(callEngine('weightByBasis', { profile, basis }));
}

export function wholeMonthsOfAge(
  birthDate: string | null | undefined,
  today: string,
): number | null {
  return callEngine('wholeMonthsOfAge', { birthDate, today }) as number | null;
}

export function wholeDaysOfAge(birthDate: string | null | undefined, today: string): number | null {
  return callEngine('wholeDaysOfAge', { birthDate, today }) as number | null;
}

export function suggestLifeStage(
  birthDate: string | null | undefined,
  today: string,
): LifeStage | null {
  return callEngine('suggestLifeStage', { birthDate, today }) as LifeStage | null;
}

/** null when plausible. */
export function weightPlausibility(species: Species, weightKg: number): ImplausibleWeight | null {
  const raw = callEngine('weightPlausibility', { species, weightKg });
  return raw === null ? null : withNumbers<ImplausibleWeight>(raw, ['max', 'asGramsKg']);
}

/** Shortest decimal text with a decimal comma: 3.25 → "3,25". */
export function commaNumber(value: number): string {
  return callEngine('commaNumber', { value }) as string;
}

// ---- energy ----

/** NER, kcal/day = 70 × weight^0.75. */
export function restingEnergy(weightKg: number): number {
  return num(callEngine('restingEnergy', { weightKg }));
}

/** "The" energy of a patient (NEM), by the decision order of its situation. */
export function energyRequirement(profile: PatientProfile): EnergyResult {
  return withNumbers<EnergyResult>(callEngine('energyRequirement', { profile }), ENERGY_NUMBERS);
}

export function oldSystemEnergy(
  profile: PatientProfile,
  coefficient: number,
  weightBasis: WeightBasis = 'atual',
): OldSystemEnergy {
  return withNumbers<OldSystemEnergy>(
    callEngine('oldSystemEnergy', { profile, coefficient, weightBasis }),
    ['weightUsedKg', 'exponent', 'factor', 'maintenanceKcal'],
  );
}

export function defaultOldSystemCoefficient(profile: PatientProfile): DefaultCoefficient {
  const raw = withNumbers<DefaultCoefficient>(
    callEngine('defaultOldSystemCoefficient', { profile }),
    ['factor'],
  );
  return raw.range ? { ...raw, range: pair(raw.range) } : raw;
}

export function activityLevels(species: Species): ActivityLevel[] {
  const raw = callEngine('activityLevels', { species }) as unknown[];
  return raw.map((level) => withNumbers<ActivityLevel>(level, ['value']));
}

export function neonatalEnergy(profile: PatientProfile): NeonatalEnergy {
  return withNumbers<NeonatalEnergy>(callEngine('neonatalEnergy', { profile }), [
    'weightUsedKg',
    'minKcal',
    'maxKcal',
    'maintenanceKcal',
  ]);
}

/** kcalPerMl defaults to 1.37 (the lesson's home-made replacer). */
export function neonatalMilkVolumes(profile: PatientProfile, kcalPerMl?: number): MilkVolumes {
  return withNumbers<MilkVolumes>(callEngine('neonatalMilkVolumes', { profile, kcalPerMl }), [
    'kcalPerMl',
    'mlPerDayMin',
    'mlPerDayMax',
    'mlPerFeedingMin',
    'mlPerFeedingMax',
  ]);
}

/** The weaning stage of a dog's age in days (0 to 56), or null. */
export function weaningStage(ageDays: number): WeaningStage | null {
  const raw = callEngine('weaningStage', { ageDays }) as WeaningStage | null;
  return raw && { ...raw, milkPct: pair(raw.milkPct), solidPct: pair(raw.solidPct) };
}

export function stomachCapacity(patientId: string, weightKg: number): StomachCapacity {
  return withNumbers<StomachCapacity>(callEngine('stomachCapacity', { patientId, weightKg }), [
    'ml',
  ]);
}

/** ml/day; mlPerKg defaults to 60. */
export function waterByWeight(weightKg: number, mlPerKg?: number): number {
  return num(callEngine('waterByWeight', { weightKg, mlPerKg }));
}

/** ml/day; mlPerKcal defaults to 1.5 (dog) or 1.3 (cat). */
export function waterByEnergy(kcal: number, species: Species, mlPerKcal?: number): number {
  return num(callEngine('waterByEnergy', { kcal, species, mlPerKcal }));
}

/** ml/day to offer besides the food's moisture, or null when an input is missing. */
export function waterToOffer(
  needMl: number | null | undefined,
  moistureG: number | null | undefined,
): number | null {
  const raw = callEngine('waterToOffer', { needMl, moistureG });
  return raw === null ? null : num(raw);
}

/** A formula text in the interface language. */
export function sourceForDisplay(text: string, lang: Language): string {
  return callEngine('sourceForDisplay', { text, lang }) as string;
}

// ---- diet formulation ----

export {
  NutrientMap,
  composeMenu,
  dropCompositions,
  dropFoodIndex,
  extendFoodIndex,
  loadCompositions,
  loadFoodIndex,
  searchFoods,
  type ComposeMenuOptions,
  type FoodCompositionInput,
} from './diet';

// ---- disease guidelines, specialties, requirement tables, adequacy ----

export {
  bringForward,
  chooseRequirementTable,
  distributionSuggestion,
  evaluateMenu,
  guideline,
  guidelines,
  menuAdequacy,
  mergeGuidelines,
  nutrientTable,
  obesityReference,
  patientFitsSpecialty,
  specialties,
  specialtyGroups,
  specialtyNameMatches,
  suggestsRaise,
  userSpecialties,
  type EvaluateMenuOptions,
  type MenuAdequacy,
  type MenuAdequacyOptions,
  type MergeGuidelinesOptions,
  type NutrientTableOptions,
} from './clinical';

// ---- body composition, weight goals, body assessment ----

export {
  bodyFat,
  fatClass,
  idealWeightAtFat,
  idealWeightFromBreed,
  idealWeightFromScore,
  leanMass,
  overallMuscleGrade,
  scoreChangeLabel,
  timeToIdeal,
  weightChange,
  type BodyFatResult,
  type BodyMeasurements,
  type BreedIdealWeight,
  type BreedWeights,
  type FatClass,
  type MuscleGrade,
  type MuscleRegion,
  type ScoreIdealWeight,
  type Sex,
  type TimeToIdealResult,
  type WeightChangeResult,
} from './body';
// ---- the menu editor's rules ----

export {
  easyAdjust,
  energyModeOnOpen,
  dailyPortion,
  percentToGrams,
  printRound,
  restrictionHits,
  roundForPrint,
  scalingRound,
  situationOf,
  splitRestrictions,
  totalWeight,
  waterNeed,
  type EditorLine,
  type EnergyMode,
  type EnergyOnOpen,
  type Situation,
  type StoredEnergy,
  type ToolResult,
  type WaterNeed,
  type WaterNeedInput,
} from './editor';
// ---- the menu's portion, energy split, ration-only comparison, product ----

export {
  energyDistribution,
  menuPortion,
  productComposition,
  rationOnlyComparison,
  type EnergyDistributionInput,
  type EnergyDistributionResult,
  type MacroCode,
  type MacroShareResult,
  type MenuPortion,
  type MenuPortionInput,
  type PathologyDistribution,
  type RationOnlyComparison,
  type RationOnlyInput,
} from './menu';

// ---- the recipe's energy per food and its cost ----

export {
  foodKcal,
  indexTables,
  menuCost,
  type FoodKcal,
  type MenuCost,
  type PricedLine,
} from './recipe';
// ---- amino acids, fine adjustment and supplementation ----

export {
  idealProteinBalance,
  previewQuantityChange,
  proteinCheck,
  rankFoodsByNutrient,
  rankFoodsForTargets,
  readDose,
  readPercentage,
  roundDose,
  solveAdjustment,
  solveMultiTarget,
  spreadChange,
  suggestQuantity,
  supplementFormula,
  type AdjustmentResult,
  type AdjustmentTarget,
  type DoseReading,
  type FoodOption,
  type MultiTargetResult,
  type PreviewResult,
  type ProteinBalance,
  type QuantitySuggestion,
  type SpreadResult,
  type SupplementFormula,
  type SupplementSettings,
} from './supplement';
