// What the menu's result cards show beyond the composition, through the
// engine: the day's water balance, the nutrient ratios with their reference
// ranges, the calcium-to-phosphorus check and the predicted urine pH. The
// engine words every status text; these only restore the numbers the JSON
// boundary carries as tagged strings.
import { callEngine, num, withNumbers } from './engine';
import type { FoodCompositionInput } from './diet';
import type { Atwater, LifeStage, MenuForComputation, NutrientAmounts, Species } from './types';

/** The water the day's food brings and what is left to offer (ml). */
export interface MenuWater {
  /** The day differs from the recipe by more than 0.5 %: show the recipe's water too. */
  showRecipeWater: boolean;
  needMlPerDay?: number;
  /** Moisture of the day's portion (1 g = 1 ml); absent without moisture data or portion. */
  foodWaterMl?: number;
  recipeWaterMl?: number;
  /** max(0, need − food water); absent when either is unknown. */
  offerMlPerDay?: number;
}

export interface MenuWaterInput {
  needMlPerDay?: number;
  /** The recipe's moisture total (g); absent when no food has moisture data. */
  moistureGrams?: number;
  /** Day ÷ recipe; absent without a portion. */
  scale?: number;
}

export type RatioKey =
  'calcio_fosforo' | 'potassio_sodio' | 'zinco_cobre' | 'omega6_omega3' | 'epa_dha';

/** A ratio's reference range; `suggestion` ranges only advise (Ômega 6:3). */
export interface RatioRange {
  min: number;
  max: number;
  target: number;
  source: string;
  suggestion: boolean;
  validated: boolean;
  /** "Faixa usada: {a}:1 a {b}:1 (a validar)." or "Sugestão: até {b}:1 (a validar).". */
  text: string;
}

export interface MenuRatio {
  key: RatioKey;
  label: string;
  numerator: string;
  denominator: string;
  /** Present when both totals exist and the denominator is above 0. */
  value?: number;
  /** "1,20 : 1", or for a missing ratio "sem dado" / "{n} = 0". */
  text: string;
  reason?: 'sem_dado' | 'zero';
  /** The nutrient whose total is missing or 0. */
  missing?: string;
  hint?: string;
  range?: RatioRange;
  status?: 'ok' | 'baixa' | 'alta';
  /** "Fora da faixa de {a}:1 a {b}:1." when the status is not ok. */
  outOfRange?: string;
}

export interface CalciumPhosphorusCheck {
  ratio: number;
  status: 'ok' | 'baixa' | 'alta';
  /** Phosphorus × the range's target (mg). */
  calciumForTarget: number;
  range: RatioRange;
  /** "Ca:P baixa ({r}:1)" / "Ca:P alta ({r}:1)" when out of range. */
  flag?: string;
  hint?: string;
}

export interface UrinePh {
  status: 'ok' | 'sem_umidade' | 'sem_dado';
  validated: boolean;
  message?: string;
  /** Nutrients without data (status sem_dado). */
  missing?: string[];
  /** Base excess, mmol/kg of dry matter. */
  eb?: number;
  ph?: number;
  /** The pH with two decimals and a decimal comma. */
  phText?: string;
  gPerKgDm?: Record<string, number>;
  chlorideMg?: { intrinsic: number; registered: number };
  /** Some food lacks one of the nutrients (chloride aside). */
  estimate?: boolean;
  estimateMissing?: string[];
  /** Past the parabola's peak the pH falls again: read with care. */
  ebAbovePeak?: boolean;
}

export interface UrinePhOptions {
  atwater?: Atwater;
  /** Compositions for this call only, instead of the engine's store. */
  compositions?: FoodCompositionInput[] | Record<string, FoodCompositionInput>;
}

const RANGE_NUMBERS = ['min', 'max', 'target'] as const;
const rangeOf = (raw: unknown): RatioRange => withNumbers<RatioRange>(raw, RANGE_NUMBERS);
const plain = (totals: NutrientAmounts | Record<string, number>): Record<string, number> =>
  typeof (totals as NutrientAmounts).toRecord === 'function'
    ? (totals as NutrientAmounts).toRecord()
    : (totals as Record<string, number>);
const numbersOf = (raw: Record<string, unknown>): Record<string, number> =>
  Object.fromEntries(Object.entries(raw).map(([k, v]) => [k, num(v)]));

/** The day's water balance ("a porção do dia traz …", "Oferecer … ml de água por dia"). */
export function menuWater(input: MenuWaterInput): MenuWater {
  return withNumbers<MenuWater>(callEngine('menuWater', input), [
    'needMlPerDay',
    'foodWaterMl',
    'recipeWaterMl',
    'offerMlPerDay',
  ]);
}

/** The five ratios in their fixed order (Ca:P, K:Na, Zn:Cu, Ômega 6:3, EPA:DHA). */
export function menuRatios(
  totals: NutrientAmounts | Record<string, number>,
  species: Species,
  lifeStage: LifeStage | 'neonato',
): MenuRatio[] {
  const raw = callEngine('menuRatios', { totals: plain(totals), species, lifeStage }) as unknown[];
  return raw.map((item) => {
    const r = withNumbers<MenuRatio>(item, ['value']);
    return r.range ? { ...r, range: rangeOf(r.range) } : r;
  });
}

/** Ca:P of per-day amounts (mg); null when either is missing, calcium < 0 or phosphorus ≤ 0. */
export function calciumPhosphorusCheck(
  calciumMg: number | null | undefined,
  phosphorusMg: number | null | undefined,
  species: Species,
  lifeStage: LifeStage | 'neonato',
): CalciumPhosphorusCheck | null {
  const raw = callEngine('calciumPhosphorusCheck', {
    calciumMg: calciumMg ?? undefined,
    phosphorusMg: phosphorusMg ?? undefined,
    species,
    lifeStage,
  });
  if (raw === null) return null;
  const r = withNumbers<CalciumPhosphorusCheck>(raw, ['ratio', 'calciumForTarget']);
  return { ...r, range: rangeOf(r.range) };
}

/**
 * The predicted urine pH of the menu; null for species other than dogs and
 * cats. Refuses a menu of another patient ("Cardápio de outro paciente.").
 */
export function urinePh(
  patientId: string,
  species: string,
  menu: MenuForComputation,
  options: UrinePhOptions = {},
): UrinePh | null {
  const raw = callEngine('urinePh', {
    patientId,
    species,
    menu,
    atwater: options.atwater,
    compositions: options.compositions,
  }) as Record<string, unknown> | null;
  if (raw === null) return null;
  const r = withNumbers<UrinePh>(raw, ['eb', 'ph']);
  if (raw.gPerKgDm) r.gPerKgDm = numbersOf(raw.gPerKgDm as Record<string, unknown>);
  if (raw.chlorideMg) {
    const c = raw.chlorideMg as Record<string, unknown>;
    r.chlorideMg = { intrinsic: num(c.intrinsic), registered: num(c.registered) };
  }
  return r;
}

/** A nutrient of the catalogue as the result cards list it. */
export interface CatalogueNutrient {
  code: string;
  name: string;
  unit: string;
  group: string;
  sortKey: number;
}

export interface CatalogueGroup {
  code: string;
  label: string;
}

let catalogue: { nutrients: CatalogueNutrient[]; groups: CatalogueGroup[] } | undefined;

/** The nutrient catalogue in its display order, with its groups (read once). */
export function catalogueNutrients(): {
  nutrients: readonly CatalogueNutrient[];
  groups: readonly CatalogueGroup[];
} {
  if (!catalogue) {
    const raw = callEngine('nutrientCatalogue', {}) as {
      nutrients: CatalogueNutrient[];
      groups: CatalogueGroup[];
    };
    const nutrients = raw.nutrients
      .map((n) => ({
        code: n.code,
        name: n.name,
        unit: n.unit,
        group: n.group,
        sortKey: n.sortKey,
      }))
      .sort((a, b) => a.sortKey - b.sortKey);
    catalogue = { nutrients, groups: raw.groups.map((g) => ({ code: g.code, label: g.label })) };
  }
  return catalogue;
}
