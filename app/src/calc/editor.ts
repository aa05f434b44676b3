// The menu editor's rules through the engine: roundings, the energy-target
// mode a menu opens in, the quantity tools, water and food restrictions.
// Typed text is read before it gets here (lib/decimal-entry.ts).
import { callEngine, num, withNumbers } from './engine';
import { CalculationInputError } from './errors';
import { defaultOldSystemCoefficient, energyRequirement } from './index';
import type { PatientProfile, Species, WeightBasis } from './types';

export type EnergyMode = 'situacao' | 'legado' | 'ner' | 'manual';

/** The energy-target fields of a stored menu. */
export interface StoredEnergy {
  /** Absent on menus saved before the mode was stored. */
  energyMode?: EnergyMode | null;
  energyFactor?: number | null;
  targetKcal?: number | null;
  weightBasis?: string | null;
  weightUsedKg?: number | null;
}

/** The patient's situation formula (an energy result without an old-system coefficient). */
export interface Situation {
  maintenanceKcal: number;
  factor: number;
  source: string;
}

export interface EnergyOnOpen {
  mode: EnergyMode;
  /** As the factor field shows it ("1,60", "95"). */
  factorText: string;
  weightBasis: WeightBasis | 'meta';
  /** Basis "meta" only. */
  targetWeightKg?: number;
  targetKcal?: number;
  /** The target was filled in on opening (with `message`). */
  dirty: boolean;
  message?: string;
  /** A stored target the situation formula no longer gives: offered, never applied. */
  offer?: { targetKcal: number; message: string };
}

/** One recipe line as the quantity tools see it. */
export interface EditorLine {
  grams: number;
  /** Protein × P + fat × F + carbohydrate × C of the food per 100 g. */
  kcalPer100g?: number;
  /** Kind suplemento: held by "Easy" when it has a quantity. */
  supplement?: boolean;
  /** Whether "Arredondar" print-rounds this food (default true). */
  round?: boolean;
}

/** What a quantity tool does to the recipe. */
export interface ToolResult {
  /** New grams of every line, in order. */
  grams: number[];
  /** The recipe total as the day (0.01 g), when the tool makes the recipe the day. */
  portionGrams?: number;
  recipeAsDay: boolean;
  totalGrams: number;
  kcal: number;
  message: string;
  /** Ask this first; apply the result only on a yes. */
  confirm?: string;
}

export interface WaterNeedInput {
  rule: 'peso' | 'calorias';
  species: Species;
  /** The newest weight record; absent without one (never the 1 kg stand-in). */
  weightKg?: number;
  mlPerKg?: number;
  mlPerKcal?: number;
  dayKcal?: number;
  foodWaterMl?: number;
}

export interface WaterNeed {
  needMl?: number;
  offerMl?: number;
  missing?: 'sem_peso' | 'sem_energia';
  message?: string;
}

const toolOf = (raw: unknown): ToolResult => {
  const r = withNumbers<ToolResult>(raw, ['portionGrams', 'totalGrams', 'kcal']);
  return { ...r, grams: (r.grams as unknown[]).map(num) };
};

const present = <T>(value: T | null | undefined): T | undefined => value ?? undefined;

/** Scaling rounding: what every tool that multiplies quantities applies. */
export function scalingRound(grams: number): number {
  return num(callEngine('scalingRound', { grams }));
}

/** Print rounding ("Arredondar"): 12.34 → 12, 3.456 → 3.5, 0.1234 → 0.12. */
export function printRound(grams: number): number {
  return num(callEngine('printRound', { grams }));
}

/**
 * The patient's situation formula, when the energy requirement comes from one
 * (not from an old-system coefficient) and can be computed.
 */
export function situationOf(profile: PatientProfile | null): Situation | undefined {
  if (!profile) return undefined;
  try {
    const r = energyRequirement(profile);
    if (r.energyFactor !== undefined) return undefined;
    return { maintenanceKcal: r.maintenanceKcal, factor: r.factor, source: r.factorSource };
  } catch (e) {
    if (e instanceof CalculationInputError) return undefined;
    throw e;
  }
}

/**
 * The energy-target mode a menu opens in. The stored mode wins; a menu saved
 * before the mode was stored is inferred from its factor. A stored target is
 * never replaced: a different figure of the situation formula is `offer`.
 */
export function energyModeOnOpen(
  menu: StoredEnergy,
  profile: PatientProfile | null,
  options: { situation?: Situation; defaultCoefficient?: number } = {},
): EnergyOnOpen {
  const situation = options.situation ?? situationOf(profile);
  const defaultCoefficient =
    options.defaultCoefficient ?? (profile ? defaultOldSystemCoefficient(profile).factor : 95);
  const raw = callEngine('energyModeOnOpen', {
    menu: {
      energyMode: present(menu.energyMode),
      energyFactor: present(menu.energyFactor),
      targetKcal: present(menu.targetKcal),
      weightBasis: present(menu.weightBasis),
      weightUsedKg: present(menu.weightUsedKg),
    },
    situation,
    defaultCoefficient,
  });
  const r = withNumbers<EnergyOnOpen>(raw, ['targetWeightKg', 'targetKcal']);
  return r.offer ? { ...r, offer: withNumbers(r.offer, ['targetKcal']) } : r;
}

/** "Easy": scale all but the supplements with a quantity to the target. */
export function easyAdjust(lines: EditorLine[], targetKcal: number | null | undefined): ToolResult {
  return toolOf(callEngine('easyAdjust', { lines, targetKcal: present(targetKcal) }));
}

/** "Arredondar": the day's quantities, print-rounded where marked; the recipe becomes the day. */
export function roundForPrint(
  lines: EditorLine[],
  scale: number | null | undefined,
  targetKcal: number | null | undefined,
): ToolResult {
  return toolOf(
    callEngine('roundForPrint', { lines, scale: present(scale), targetKcal: present(targetKcal) }),
  );
}

/** Percentages (one per line, null for none) to grams meeting the target. */
export function percentToGrams(
  lines: EditorLine[],
  percentages: (number | null)[],
  targetKcal: number | null | undefined,
): ToolResult {
  return toolOf(
    callEngine('percentToGrams', { lines, percentages, targetKcal: present(targetKcal) }),
  );
}

/** A new total weight, same proportions ("Receita de 1 kg", "Outro peso total"). */
export function totalWeight(
  lines: EditorLine[],
  totalGrams: number | null | undefined,
): ToolResult {
  return toolOf(callEngine('totalWeight', { lines, totalGrams: present(totalGrams) }));
}

/** The portion KPI: null clears the fixed portion. */
export function dailyPortion(
  lines: EditorLine[],
  portionGrams: number | null | undefined,
  targetKcal: number | null | undefined,
): ToolResult {
  return toolOf(
    callEngine('dailyPortion', {
      lines,
      portionGrams: present(portionGrams),
      targetKcal: present(targetKcal),
    }),
  );
}

/** The day's water need; by weight without a weight record, `missing: "sem_peso"`. */
export function waterNeed(input: WaterNeedInput): WaterNeed {
  return withNumbers<WaterNeed>(callEngine('waterNeed', input), ['needMl', 'offerMl']);
}

/** A restriction list typed as text, as it is stored. */
export function splitRestrictions(text: string): string[] {
  return callEngine('splitRestrictions', { text }) as string[];
}

/** The patient's restrictions a food name hits ("ovo" hits "OVOS COZIDOS", not "TOVO"). */
export function restrictionHits(foodName: string, restrictions: readonly string[]): string[] {
  return callEngine('restrictionHits', { foodName, restrictions }) as string[];
}
