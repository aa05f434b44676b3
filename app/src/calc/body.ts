// Body composition, weight goals and the body assessment's helpers through
// the engine: body fat from tape measurements, ideal weight at a target fat,
// fat class, weight change, time to the ideal weight, ideal weight from the
// body condition score or the breed, and the overall muscle grade.
import { callEngine, num, withNumbers } from './engine';
import type { Language, Species } from './types';

export type Sex = 'femea' | 'macho';
export type FatClass = 'abaixo' | 'ideal' | 'acima' | 'obeso';
export type MuscleGrade = 'normal' | 'leve' | 'moderado' | 'grave';
export type MuscleRegion = 'temporal' | 'escapula' | 'lombar' | 'pelvico';

/** Tape measurements in cm; the dog's formula needs the pelvic circumference and the sex, the cat's the chest. */
export interface BodyMeasurements {
  patientId: string;
  species: Species;
  sex?: Sex | null;
  thoracicCm?: number | null;
  pelvicCm?: number | null;
  hockPatellaCm?: number | null;
}

export interface BodyFatResult {
  patientId: string;
  bodyFatPct: number;
  formula: string;
  validated: boolean;
}

export interface WeightChangeResult {
  patientId: string;
  kg: number;
  pct: number;
}

export interface TimeToIdealResult {
  patientId: string;
  currentKg: number;
  idealKg: number;
  toLoseKg: number;
  rateMin: number;
  rateMax: number;
  weeksFast: number;
  weeksSlow: number;
  currentRate?: number;
  weeksAtCurrentRate?: number;
  validated: boolean;
}

export interface ScoreIdealWeight {
  idealKg: number;
  changePercent: number;
  source: string;
  validated: boolean;
}

export interface BreedWeights {
  name: string;
  femaleKg?: number | null;
  maleKg?: number | null;
}

export interface BreedIdealWeight {
  idealKg: number;
  rangeKg?: { min: number; max: number };
  source: string;
  validated: boolean;
}

const absent = <T>(v: T | null | undefined): T | undefined => (v === null ? undefined : v);

/** Body fat in percent; throws CalculationInputError with the reason (missing measure, no sex, impossible result). */
export function bodyFat(m: BodyMeasurements, lang?: Language): BodyFatResult {
  const raw = callEngine('bodyFat', {
    patientId: m.patientId,
    species: m.species,
    sex: absent(m.sex),
    thoracicCm: absent(m.thoracicCm),
    pelvicCm: absent(m.pelvicCm),
    hockPatellaCm: absent(m.hockPatellaCm),
    lang,
  });
  return withNumbers<BodyFatResult>(raw, ['bodyFatPct']);
}

/** kg at a target fat percentage (default 20). */
export function idealWeightAtFat(weightKg: number, fatPct: number, targetPct?: number): number {
  return num(callEngine('idealWeightAtFat', { weightKg, fatPct, targetPct }));
}

/** kg of lean mass: weight × (1 − fat/100). */
export function leanMass(weightKg: number, fatPct: number): number {
  return num(callEngine('leanMass', { weightKg, fatPct }));
}

export function fatClass(fatPct: number): FatClass {
  return callEngine('fatClass', { fatPct }) as FatClass;
}

export function weightChange(
  patientId: string,
  earlierKg: number,
  laterKg: number,
): WeightChangeResult {
  return withNumbers<WeightChangeResult>(
    callEngine('weightChange', { patientId, earlierKg, laterKg }),
    ['kg', 'pct'],
  );
}

/** Weeks to the ideal weight at the recommended rates (and the present one); null when there is nothing to lose. */
export function timeToIdeal(
  patient: {
    id: string;
    species: Species;
    currentWeightKg?: number | null;
    idealWeightKg?: number | null;
  },
  history: { date: string; kg: number | null }[],
): TimeToIdealResult | null {
  const raw = callEngine('timeToIdeal', {
    patient: {
      id: patient.id,
      species: patient.species,
      currentWeightKg: absent(patient.currentWeightKg),
      idealWeightKg: absent(patient.idealWeightKg),
    },
    history: history.map((h) => ({ date: h.date, kg: absent(h.kg) })),
  });
  return raw === null
    ? null
    : withNumbers<TimeToIdealResult>(raw, [
        'currentKg',
        'idealKg',
        'toLoseKg',
        'rateMin',
        'rateMax',
        'weeksFast',
        'weeksSlow',
        'currentRate',
        'weeksAtCurrentRate',
      ]);
}

/** Ideal weight from the body condition score (1 to 9) and the clinic's table of changes. */
export function idealWeightFromScore(
  currentKg: number | null | undefined,
  score: number | null | undefined,
  lang?: Language,
): ScoreIdealWeight {
  const raw = callEngine('idealWeightFromScore', {
    currentKg: absent(currentKg),
    score: absent(score),
    lang,
  });
  return withNumbers<ScoreIdealWeight>(raw, ['idealKg', 'changePercent']);
}

/** "+33%", "−16%"…; null for 4 and 5 (and anything but 1 to 9). */
export function scoreChangeLabel(score: number | null | undefined): string | null {
  return callEngine('scoreChangeLabel', { score: absent(score) }) as string | null;
}

/** Expected adult weight from the breed's weights and the sex; null when the breed has none. */
export function idealWeightFromBreed(
  breed: BreedWeights,
  sex?: Sex | null,
  lang?: Language,
): BreedIdealWeight | null {
  const raw = callEngine('idealWeightFromBreed', {
    breed: { name: breed.name, femaleKg: absent(breed.femaleKg), maleKg: absent(breed.maleKg) },
    sex: absent(sex),
    lang,
  });
  if (raw === null) return null;
  const r = withNumbers<BreedIdealWeight>(raw, ['idealKg']);
  return r.rangeKg ? { ...r, rangeKg: withNumbers(r.rangeKg, ['min', 'max']) } : r;
}

/** The worst grade among the assessed regions, or null. */
export function overallMuscleGrade(
  regions: Partial<Record<MuscleRegion, MuscleGrade | null>>,
): MuscleGrade | null {
  return callEngine('overallMuscleGrade', { regions }) as MuscleGrade | null;
}
