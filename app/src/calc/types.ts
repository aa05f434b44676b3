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
