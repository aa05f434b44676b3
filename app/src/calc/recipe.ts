// The recipe's own figures through the engine: the energy of one food and
// what the menu costs with the prices typed per 100 g.
import { callEngine, num, withNumbers } from './engine';
import type { Atwater } from './types';

export interface FoodKcal {
  /** Protein × P + fat × F + carbohydrate × C per 100 g; a value without data counts nothing. */
  kcalPer100g: number;
  /** Of the given grams, when grams were given. */
  kcal?: number;
}

/**
 * A food's energy: from its amounts per 100 g, or (by id) from the
 * compositions the engine holds; null for a food the engine does not know.
 */
export function foodKcal(
  food: { per100g: Readonly<Record<string, number>> } | { foodId: string },
  atwater: Atwater,
  grams?: number,
): FoodKcal | null {
  const raw = callEngine('foodKcal', { ...food, atwater, grams });
  return raw === null ? null : withNumbers<FoodKcal>(raw, ['kcalPer100g', 'kcal']);
}

export interface PricedLine {
  grams: number;
  /** Currency per 100 g; absent or not positive counts nothing. */
  pricePer100g?: number;
}

export interface MenuCost {
  perDay: number;
  /** perDay × days. */
  forDays: number;
  /** Without a portion the cost is of the recipe ("(receita)"). */
  perRecipe: boolean;
}

/** The cost per day (the recipe × the portion's scale) and for the menu's days. */
export function menuCost(
  lines: readonly PricedLine[],
  scale: number | null | undefined,
  days: number,
): MenuCost {
  const raw = callEngine('menuCost', {
    items: lines.map((l) => ({ grams: l.grams, pricePer100g: l.pricePer100g })),
    scale: scale ?? undefined,
    days,
  }) as { perDay: unknown; forDays: unknown; perRecipe: boolean };
  return { perDay: num(raw.perDay), forDays: num(raw.forDays), perRecipe: raw.perRecipe };
}

/** The composition tables a loaded index offers: zelvana first, then the others alphabetically. */
export function indexTables(indexId: string): string[] {
  return (callEngine('foodTables', { indexId }) as { tables: string[] }).tables;
}
