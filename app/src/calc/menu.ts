// The menu computation records the editor shows besides the composition:
// the day's portion, the energy split between protein, fat and carbohydrate,
// the ration-only comparison of a mixed menu and a recipe's composition as a
// product. Each throws CalculationInputError with the text shown as it stands.
import { callEngine, num, withNumbers } from './engine';
import { NutrientMap } from './diet';
import type { Atwater, Bounds, Distribution, MenuForComputation, RationOnly } from './types';

export interface MenuPortion {
  mode: 'fixa' | 'meta';
  /** Day ÷ recipe. */
  scale: number;
  gramsPerDay: number;
  gramsPerMeal: number;
  kcalPerDay: number;
}

export interface MenuPortionInput {
  totalGrams: number;
  energyKcal: number;
  mealsPerDay: number;
  /** A fixed daily portion (g); it wins over the target when the recipe has grams. */
  portionGrams?: number | null;
  targetKcal?: number | null;
}

/** The day's portion: fixed, by the energy target, or null when neither applies. */
export function menuPortion(input: MenuPortionInput): MenuPortion | null {
  const raw = callEngine('menuPortion', {
    totalGrams: input.totalGrams,
    energyKcal: input.energyKcal,
    mealsPerDay: input.mealsPerDay,
    portionGrams: input.portionGrams ?? undefined,
    targetKcal: input.targetKcal ?? undefined,
  });
  return raw === null
    ? null
    : withNumbers<MenuPortion>(raw, ['scale', 'gramsPerDay', 'gramsPerMeal', 'kcalPerDay']);
}

/** The pathology columns a distribution target is read from. */
export interface PathologyDistribution {
  protein_pct_min?: number | null;
  protein_pct_max?: number | null;
  fat_pct_min?: number | null;
  fat_pct_max?: number | null;
  carb_pct_min?: number | null;
  carb_pct_max?: number | null;
}

export type MacroCode = 'proteina' | 'gordura_total' | 'carboidrato';

export interface MacroShareResult {
  code: MacroCode;
  status: 'adequado' | 'abaixo' | 'acima' | 'sem_referencia' | 'sem_dado';
  label: string;
  percent?: number;
  range?: Bounds;
}

export interface EnergyDistributionResult {
  /** "personalizado", "patologia" or "nenhum". */
  targetSource: string;
  shares: MacroShareResult[];
}

export interface EnergyDistributionInput {
  /** The composition's totals (code → amount). */
  totals: NutrientMap | Record<string, number>;
  energyKcal: number;
  atwater: Atwater;
  /** Wins over the pathology. */
  customDistribution?: Partial<Distribution> | null;
  pathology?: PathologyDistribution | null;
}

const recordOf = (values: NutrientMap | Record<string, number>) =>
  values instanceof NutrientMap ? values.toRecord() : values;

/** Each macronutrient's share of the energy judged against the target in force. */
export function energyDistribution(input: EnergyDistributionInput): EnergyDistributionResult {
  const raw = callEngine('energyDistribution', {
    totals: recordOf(input.totals),
    energyKcal: input.energyKcal,
    atwater: input.atwater,
    customDistribution: input.customDistribution ?? undefined,
    pathology: input.pathology ?? undefined,
  }) as EnergyDistributionResult;
  return {
    targetSource: raw.targetSource,
    shares: raw.shares.map((s) => {
      const share = withNumbers<MacroShareResult>(s, ['percent']);
      return s.range ? { ...share, range: withNumbers<Bounds>(s.range, ['min', 'max']) } : share;
    }),
  };
}

export interface RationOnlyComparison extends RationOnly {
  scale: number;
  rationEnergyKcal: number;
  validated: boolean;
}

export interface RationOnlyInput {
  patientId: string;
  menu: MenuForComputation;
  /** The same menu with its rações only. */
  rationMenu: MenuForComputation;
  atwater: Atwater;
  /** The day's energy of the whole menu (its recipe energy when absent). */
  dayEnergyKcal?: number;
}

/** What the rações alone would give for the same day's energy (foods from the engine's store). */
export function rationOnlyComparison(input: RationOnlyInput): RationOnlyComparison {
  const raw = callEngine('rationOnlyComparison', {
    patientId: input.patientId,
    menu: input.menu,
    rationMenu: input.rationMenu,
    atwater: input.atwater,
    dayEnergyKcal: input.dayEnergyKcal,
  }) as Record<string, unknown>;
  const out = withNumbers<RationOnlyComparison>(raw, [
    'scale',
    'gramsPerDay',
    'sharePct',
    'rationEnergyKcal',
    'dayEnergyKcal',
  ]);
  const totals: Record<string, number> = {};
  for (const [code, value] of Object.entries(raw.totals as Record<string, unknown>))
    totals[code] = num(value);
  return { ...out, totals };
}

/** The recipe per 100 g as a product would store it, with its Atwater energy as "energia". */
export function productComposition(
  patientId: string,
  menu: MenuForComputation,
  atwater: Atwater,
): Record<string, number> {
  const raw = callEngine('productComposition', { patientId, menu, atwater }) as Record<
    string,
    unknown
  >;
  const out: Record<string, number> = {};
  for (const [code, value] of Object.entries(raw)) out[code] = num(value);
  return out;
}
