// Amino acids, fine adjustment and supplementation through the facade over
// the real WebAssembly engine: every golden case of these calls gives the
// golden answer through its typed function, and one menu goes from its
// composition through the nutrient table to the solver and the formula.
import { beforeAll, describe, expect, it } from 'vitest';
import { encode } from './engine';
// @ts-expect-error the golden runners' comparison is plain JavaScript
import { difference, expectedAnswer } from '../../../engine/wasm/golden.mjs';
import {
  CalculationInputError,
  composeMenu,
  evaluateMenu,
  idealProteinBalance,
  loadCompositions,
  nutrientTable,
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
} from './index';
import { goldenCases, loadEngineFromDisk } from './testing/golden-cases';

beforeAll(loadEngineFromDisk);

const golden = { cases: goldenCases('golden_supplement.json') };

// eslint-disable-next-line @typescript-eslint/no-explicit-any
const facade: Record<string, (a: any) => unknown> = {
  idealProteinBalance,
  proteinCheck,
  solveAdjustment,
  spreadChange,
  previewQuantityChange,
  solveMultiTarget,
  rankFoodsByNutrient,
  rankFoodsForTargets,
  suggestQuantity,
  roundDose,
  readDose,
  readPercentage,
  supplementFormula,
};

describe('the golden supplement cases through the facade', () => {
  it('covers every call of the module', () => {
    expect(new Set(golden.cases.map((c) => c.call))).toEqual(new Set(Object.keys(facade)));
  });
  it.each(golden.cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const run = () => facade[c.call](c.args);
    if (c.error) {
      const kind = c.error.kind === 'CalculationInputError' ? CalculationInputError : Error;
      expect(run).toThrow(kind);
      expect(run).toThrow(c.error.message);
      return;
    }
    const got = { ok: JSON.parse(encode({ v: run() })).v as unknown };
    expect(difference(expectedAnswer(c), got)).toBe('');
  });
});

describe('a menu from its nutrient table to the formula', () => {
  it('the solver brings calcium to its target and the formula doses what is missing', () => {
    loadCompositions([
      {
        id: 'frango',
        per100g: { umidade: 70, proteina: 25, gordura_total: 5, calcio: 15, fosforo: 200 },
      },
      {
        id: 'arroz',
        per100g: { umidade: 68, proteina: 2.5, carboidrato: 28, calcio: 4, fosforo: 40 },
      },
      { id: 'carbonato', per100g: { calcio: 40000 } },
    ]);
    const menu = {
      id: 'm1',
      patientId: 'p1',
      items: [
        { foodId: 'frango', grams: 300 },
        { foodId: 'carbonato', grams: 0.2 },
        { foodId: 'arroz', grams: 200 },
        { foodId: 'carbonato', grams: 0.1 },
      ],
    };
    const composition = composeMenu('p1', menu, { atwater: 'padrao' });
    const table = {
      id: 't',
      name: 'Cão adulto',
      per1000kcal: { calcio: { min: 1250, max: 6250 }, fosforo: { min: 1500, max: 4000 } },
    };
    const day = composition.energyKcal;
    const evaluation = evaluateMenu(composition, table, { dayKcal: day });
    const rows = nutrientTable(evaluation, composition, day).rows;
    const calcium = rows.find((r) => r.code === 'calcio')!;
    expect(calcium.status).toBe('abaixo');

    // The richest food first, each food once with all its grams.
    const ranked = rankFoodsByNutrient({ menu, code: 'calcio' });
    expect(ranked.map((f) => [f.foodId, f.gramsInMenu])).toEqual([
      ['carbonato', 0.30000000000000004],
      ['frango', 300],
      ['arroz', 200],
    ]);

    const solved = solveAdjustment({
      totals: composition.totals.toRecord(),
      energyKcal: composition.energyKcal,
      code: 'calcio',
      targetPer1000kcal: 1250,
      foodId: 'carbonato',
      atwater: 'padrao',
      lines: [0.2, 0.1],
    });
    expect(solved.ok).toBe(true);
    if (!solved.ok) return;
    expect(solved.resultPer1000kcal).toBeCloseTo(1250, 9);
    // The whole addition goes to the first line of the food.
    expect(solved.lines).toEqual([0.2 + solved.addGrams, 0.1]);

    const formula = supplementFormula({
      rows,
      species: 'cao',
      lifeStage: 'adulto',
      settings: { doses: { fosforo: '0.500' } },
      menuId: 'm1',
      at: '2026-12-14T10:00:00Z',
    });
    const item = formula.items.find((i) => i.code === 'calcio')!;
    expect(item).toMatchObject({ name: 'Cálcio (elementar, manipulado)', unit: 'mg', formula: 1 });
    expect(item.quantity).toBe(roundDose({ value: calcium.supplementPerDay! }));
    // "0.500" is half a milligram, never 500, and says how it was read.
    const phosphorus = formula.rows.find((r) => r.code === 'fosforo')!;
    expect(phosphorus.dose).toBe(0.5);
    expect(phosphorus.typedDose).toMatchObject({ how: 'ponto_decimal', message: 'Lido como 0,5.' });
    expect(formula.snapshot.rows.map((r) => r.code)).toEqual(['calcio', 'fosforo']);
    expect(formula.canPrescribe).toBe(true);
  });

  it('reads typed values the safe way', () => {
    expect(readDose({ text: '1.000' })).toMatchObject({
      value: 1,
      ambiguous: true,
      alternative: 1000,
    });
    expect(readPercentage({ text: '−20' })).toBe(-20);
    expect(() => spreadChange({ lines: [1], deltaGrams: Number.NaN })).toThrow(
      'Informe os gramas.',
    );
  });
});
