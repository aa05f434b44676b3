// The recipe facade over the real engine: the golden cost cases give the
// golden answer through menuCost, and a food's energy agrees whether it is
// read from its amounts or from the compositions the engine holds.
import { beforeAll, describe, expect, it } from 'vitest';
import {
  dropCompositions,
  dropFoodIndex,
  foodKcal,
  indexTables,
  loadCompositions,
  loadFoodIndex,
  menuCost,
} from './index';
import { goldenCases, loadEngineFromDisk } from './testing/golden-cases';

beforeAll(loadEngineFromDisk);

describe('menuCost', () => {
  const cases = goldenCases('golden_diet.json').filter((c) => c.call === 'menuCost');

  it('has golden cases to follow', () => expect(cases.length).toBeGreaterThan(0));
  for (const c of cases) {
    it(c.name, () => {
      const items = c.args.items as { grams: number; pricePer100g?: number }[];
      expect(menuCost(items, c.args.scale, c.args.days ?? 1)).toEqual(c.ok);
    });
  }

  it('a missing scale is the recipe; unpriced and zero-priced lines cost nothing', () => {
    const lines = [{ grams: 150, pricePer100g: 4 }, { grams: 90 }, { grams: 10, pricePer100g: 0 }];
    expect(menuCost(lines, null, 10)).toEqual({ perDay: 6, forDays: 60, perRecipe: true });
    expect(menuCost(lines, 2, 10)).toEqual({ perDay: 12, forDays: 120, perRecipe: false });
  });
});

describe('foodKcal', () => {
  const per100g = { proteina: 20, gordura_total: 10, carboidrato: 5 };

  it.each([
    ['padrao', 20 * 4 + 10 * 9 + 5 * 4],
    ['modificado', 20 * 3.5 + 10 * 8.5 + 5 * 3.5],
  ] as const)('Atwater %s', (atwater, kcal) => {
    expect(foodKcal({ per100g }, atwater)?.kcalPer100g).toBeCloseTo(kcal, 10);
    expect(foodKcal({ per100g }, atwater, 250)?.kcal).toBeCloseTo(kcal * 2.5, 10);
  });

  it('reads a held composition by id, and null for an unknown food', () => {
    loadCompositions([{ id: 'recipe-test-food', per100g }]);
    try {
      expect(foodKcal({ foodId: 'recipe-test-food' }, 'padrao')).toEqual({ kcalPer100g: 190 });
      expect(foodKcal({ foodId: 'no-such-food' }, 'padrao')).toBeNull();
    } finally {
      dropCompositions(['recipe-test-food']);
    }
  });

  it('a food without macronutrient data has no energy', () => {
    expect(foodKcal({ per100g: { calcio: 100 } }, 'padrao', 100)).toEqual({
      kcalPer100g: 0,
      kcal: 0,
    });
  });
});

describe('indexTables', () => {
  it('offers zelvana first, then the tables of the base foods', () => {
    loadFoodIndex('recipe-tables-test', [
      { id: 'a', name: 'ARROZ', kind: 'alimento', food_table: 'usda' },
      { id: 'b', name: 'FEIJÃO', kind: 'alimento', food_table: 'taco' },
      { id: 'c', name: 'RAÇÃO X', kind: 'racao', food_table: 'peru' },
      { id: 'd', name: 'BOLO DA CLÍNICA', kind: 'alimento', food_table: 'tbca', clinic_id: 'c1' },
    ]);
    try {
      expect(indexTables('recipe-tables-test')).toEqual(['zelvana', 'taco', 'usda']);
    } finally {
      dropFoodIndex('recipe-tables-test');
    }
  });
});
