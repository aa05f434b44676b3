// The menu computation facade over the real engine: the portion in its two
// ways, the energy split with the target's precedence, the ration-only
// comparison of a mixed menu and the product composition, with the refusals'
// texts as the engine words them.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import {
  CalculationInputError,
  composeMenu,
  energyDistribution,
  loadCompositions,
  loadEngine,
  menuPortion,
  productComposition,
  rationOnlyComparison,
} from './index';

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, 'generated/engine.wasm')),
  });
  loadCompositions([
    { id: 'm-racao', per100g: { proteina: 25, gordura_total: 10, carboidrato: 40, calcio: 1000 } },
    { id: 'm-frango', per100g: { proteina: 30, gordura_total: 5, calcio: 10, umidade: 65 } },
  ]);
});

describe('menuPortion', () => {
  it.each([
    // fixed portion: scale = portion / total, whatever the target
    [
      { totalGrams: 400, energyKcal: 600, mealsPerDay: 2, portionGrams: 300, targetKcal: 900 },
      { mode: 'fixa', scale: 0.75, gramsPerDay: 300, gramsPerMeal: 150, kcalPerDay: 450 },
    ],
    // energy target: scale = target / energy
    [
      { totalGrams: 400, energyKcal: 600, mealsPerDay: 3, targetKcal: 900 },
      { mode: 'meta', scale: 1.5, gramsPerDay: 600, gramsPerMeal: 200, kcalPerDay: 900 },
    ],
  ])('%o', (input, expected) => {
    expect(menuPortion(input)).toEqual(expected);
  });

  it('is null without a portion or a target, and words the refusals', () => {
    expect(menuPortion({ totalGrams: 400, energyKcal: 600, mealsPerDay: 2 })).toBeNull();
    expect(menuPortion({ totalGrams: 0, energyKcal: 0, mealsPerDay: 2, portionGrams: 100 })).toBe(
      null,
    );
    expect(() =>
      menuPortion({ totalGrams: 400, energyKcal: 600, mealsPerDay: 0, targetKcal: 500 }),
    ).toThrow(new CalculationInputError('Número de refeições inválido.'));
    expect(() =>
      menuPortion({ totalGrams: 400, energyKcal: 600, mealsPerDay: 2, portionGrams: -5 }),
    ).toThrow('A porção diária deve ser maior que zero.');
  });
});

describe('energyDistribution', () => {
  const totals = { proteina: 25, gordura_total: 10, carboidrato: 40 };
  // padrão: 100 + 90 + 160 = 350 kcal
  it('takes the custom target before the pathology and judges each share', () => {
    const d = energyDistribution({
      totals,
      energyKcal: 350,
      atwater: 'padrao',
      customDistribution: {
        proteina: { min: 30 },
        gordura_total: { max: 20 },
        carboidrato: {},
      },
      pathology: { protein_pct_min: 10 },
    });
    expect(d.targetSource).toBe('personalizado');
    const [p, f, c] = d.shares;
    expect(p).toMatchObject({ code: 'proteina', status: 'abaixo', range: { min: 30 } });
    expect(p.percent).toBeCloseTo((100 / 350) * 100, 10);
    expect(f).toMatchObject({ code: 'gordura_total', status: 'acima', label: 'Acima' });
    expect(c).toMatchObject({ code: 'carboidrato', status: 'sem_referencia' });
  });

  it('uses the pathology columns without a custom target; refuses a menu without energy', () => {
    const d = energyDistribution({
      totals,
      energyKcal: 350,
      atwater: 'padrao',
      pathology: { protein_pct_min: 20, protein_pct_max: 40 },
    });
    expect(d.targetSource).toBe('patologia');
    expect(d.shares[0]).toMatchObject({ status: 'adequado', range: { min: 20, max: 40 } });
    expect(energyDistribution({ totals, energyKcal: 350, atwater: 'padrao' }).targetSource).toBe(
      'nenhum',
    );
    expect(() => energyDistribution({ totals: {}, energyKcal: 0, atwater: 'padrao' })).toThrow(
      'O cardápio não tem energia.',
    );
  });
});

describe('rationOnlyComparison', () => {
  const menu = {
    id: 'mx',
    patientId: 'p1',
    items: [
      { foodId: 'm-racao', grams: 100 },
      { foodId: 'm-frango', grams: 100 },
    ],
  };
  const rationMenu = { id: 'mx', patientId: 'p1', items: [{ foodId: 'm-racao', grams: 100 }] };

  it('scales the rações to the day of the whole menu', () => {
    const whole = composeMenu('p1', menu, { atwater: 'padrao' });
    const r = rationOnlyComparison({
      patientId: 'p1',
      menu,
      rationMenu,
      atwater: 'padrao',
      dayEnergyKcal: 700,
    });
    // rações: 100 + 90 + 160 = 350 kcal per 100 g
    expect(r.rationEnergyKcal).toBeCloseTo(350, 10);
    expect(r.scale).toBeCloseTo(2, 12);
    expect(r.gramsPerDay).toBeCloseTo(200, 10);
    expect(r.totals.calcio).toBeCloseTo(2000, 8);
    expect(r.sharePct).toBeCloseTo((350 / whole.energyKcal) * 100, 10);
  });

  it('refuses rações of another patient and rações without energy', () => {
    expect(() =>
      rationOnlyComparison({
        patientId: 'p1',
        menu,
        rationMenu: { ...rationMenu, patientId: 'p2' },
        atwater: 'padrao',
      }),
    ).toThrow('Ração e cardápio de pacientes diferentes.');
    expect(() =>
      rationOnlyComparison({
        patientId: 'p1',
        menu,
        rationMenu: { ...rationMenu, items: [{ foodId: 'm-sem', grams: 10 }] },
        atwater: 'padrao',
      }),
    ).toThrow(
      'A ração do cardápio não tem energia (proteína, gordura e carboidrato sem cadastro).',
    );
  });
});

describe('productComposition', () => {
  it('gives the recipe per 100 g with its Atwater energy as "energia"', () => {
    const product = productComposition(
      'p1',
      {
        id: 'x',
        patientId: 'p1',
        items: [
          { foodId: 'm-racao', grams: 100 },
          { foodId: 'm-frango', grams: 300 },
        ],
      },
      'padrao',
    );
    // (25 + 90) / 4 g protein per 100 g; energy (350 + 3 × 165) / 4
    expect(product.proteina).toBeCloseTo(28.75, 10);
    expect(product.energia).toBeCloseTo((350 + 3 * 165) / 4, 10);
    expect(product.carboidrato).toBeCloseTo(10, 10);
  });
});
