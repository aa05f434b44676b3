// The result cards' calls through the facade over the real WebAssembly
// engine: every golden case of water, ratios, Ca:P and urine pH gives the
// golden answer through its typed function, numbers come back as numbers
// (NaN and infinities included), and the store path equals the inline one.
import { beforeAll, describe, expect, it } from 'vitest';
// @ts-expect-error the golden runners' comparison is plain JavaScript
import { difference, expectedAnswer } from '../../../engine/wasm/golden.mjs';
import {
  calciumPhosphorusCheck,
  catalogueNutrients,
  composeMenu,
  dropCompositions,
  loadCompositions,
  menuRatios,
  menuWater,
  urinePh,
} from './index';
import { goldenCases, loadEngineFromDisk } from './testing/golden-cases';

beforeAll(loadEngineFromDisk);

const CALLS = ['menuWater', 'menuRatios', 'calciumPhosphorusCheck', 'urinePh'];
const cases = goldenCases('golden_diet.json').filter((c) => CALLS.includes(c.call));

// eslint-disable-next-line @typescript-eslint/no-explicit-any
const facade: Record<string, (a: Record<string, any>) => unknown> = {
  menuWater: (a) => menuWater(a),
  menuRatios: (a) => menuRatios(a.totals, a.species, a.lifeStage),
  calciumPhosphorusCheck: (a) =>
    calciumPhosphorusCheck(a.calciumMg, a.phosphorusMg, a.species, a.lifeStage),
  urinePh: (a) =>
    urinePh(a.patientId, a.species, a.menu, {
      atwater: a.atwater,
      compositions: a.compositions,
    }),
};

describe('the golden result-card cases through the facade', () => {
  it('has cases of every wrapped call', () => {
    expect(new Set(cases.map((c) => c.call))).toEqual(new Set(CALLS));
  });
  for (const c of cases) {
    it(c.name, () => {
      let answer: unknown;
      try {
        answer = { ok: facade[c.call]!(c.args) };
      } catch (e) {
        const error = e as Error;
        answer = { error: { kind: error.name, message: error.message } };
      }
      expect(difference(expectedAnswer(c), answer)).toBe('');
    });
  }
});

const phFood = {
  id: 'ph',
  name: 'ph',
  per100g: {
    umidade: 50,
    proteina: 20,
    gordura_total: 10,
    carboidrato: 15,
    calcio: 500,
    magnesio: 50,
    sodio: 200,
    potassio: 300,
    fosforo: 400,
    metionina: 400,
    cistina: 200,
    cloro: 100,
  },
};
const phMenu = { id: 'm1', patientId: 'p1', items: [{ foodId: 'ph', grams: 200 }] };

describe('the typed answers', () => {
  it('ratios take the composition totals as they come from composeMenu', () => {
    const composition = composeMenu('p1', phMenu, { compositions: { ph: phFood } });
    const ratios = menuRatios(composition.totals, 'gato', 'filhote');
    expect(ratios.map((r) => r.key)).toEqual([
      'calcio_fosforo',
      'potassio_sodio',
      'zinco_cobre',
      'omega6_omega3',
      'epa_dha',
    ]);
    // Ca 1000 : P 800 = 1.25, inside a growing cat's 1 to 1.5.
    expect(ratios[0]).toMatchObject({ value: 1.25, text: '1,25 : 1', status: 'ok' });
    expect(typeof ratios[0].range!.max).toBe('number');
    // No food has zinc: no ratio, and the reason says which total is missing.
    expect(ratios[2]).toMatchObject({ reason: 'sem_dado', missing: 'zinco' });
    expect(ratios[2].value).toBeUndefined();
    // EPA:DHA has no reference range.
    expect(ratios[4].range).toBeUndefined();
  });

  it('a ratio out of range carries its status and the engine text', () => {
    const [caP] = menuRatios({ calcio: 500, fosforo: 1000 }, 'cao', 'adulto');
    expect(caP).toMatchObject({
      value: 0.5,
      status: 'baixa',
      outOfRange: 'Fora da faixa de 1:1 a 2:1.',
    });
  });

  it('water keeps numbers, and is silent on food water without a portion', () => {
    expect(menuWater({ needMlPerDay: 480, moistureGrams: 100, scale: 2 })).toEqual({
      showRecipeWater: true,
      needMlPerDay: 480,
      foodWaterMl: 200,
      recipeWaterMl: 100,
      offerMlPerDay: 280,
    });
    const noPortion = menuWater({ needMlPerDay: 480, moistureGrams: 100 });
    expect(noPortion.offerMlPerDay).toBeUndefined();
    expect(menuWater({ needMlPerDay: 100, moistureGrams: 300, scale: 1 }).offerMlPerDay).toBe(0);
  });

  it('Ca:P check is absent without phosphorus and numeric otherwise', () => {
    expect(calciumPhosphorusCheck(100, undefined, 'cao', 'adulto')).toBeNull();
    expect(calciumPhosphorusCheck(null, 100, 'cao', 'adulto')).toBeNull();
    const check = calciumPhosphorusCheck(2100, 1000, 'cao', 'adulto')!;
    expect(check).toMatchObject({ status: 'alta', flag: 'Ca:P alta (2,1:1)' });
    expect(check.calciumForTarget).toBe(1300);
  });

  it('urine pH reads the engine store when no compositions are given', () => {
    loadCompositions([phFood]);
    try {
      const held = urinePh('p1', 'cao', phMenu, { atwater: 'padrao' })!;
      const inline = urinePh('p1', 'cao', phMenu, {
        atwater: 'padrao',
        compositions: [phFood],
      })!;
      expect(held).toEqual(inline);
      expect(held.phText).toBe('6,38');
      expect(held.chlorideMg).toEqual({ intrinsic: 460, registered: 200 });
      expect(typeof held.gPerKgDm!.calcio).toBe('number');
    } finally {
      dropCompositions(['ph']);
    }
  });

  it('urine pH has no answer for another species', () => {
    expect(urinePh('p1', 'exotico', phMenu, { compositions: [phFood] })).toBeNull();
  });
});

describe('the catalogue for the composition card', () => {
  it('lists every nutrient grouped in display order with its group', () => {
    const { nutrients, groups } = catalogueNutrients();
    expect(nutrients).toHaveLength(111);
    const groupOrder = groups.map((g) => g.code);
    const positions = nutrients.map((n) => groupOrder.indexOf(n.group));
    expect(positions).toEqual([...positions].sort((a, b) => a - b));
    // Fat comes under lipídios, after the general rows, though it is 4th in the catalogue.
    expect(nutrients.findIndex((n) => n.code === 'gordura_total')).toBeGreaterThan(
      nutrients.findIndex((n) => n.code === 'materia_mineral'),
    );
  });
});
