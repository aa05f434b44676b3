// The editor's state rules with the real engine: the state a stored menu
// opens in (the energy offer, recipe-as-day, the stored columns read back),
// how changes mark the menu dirty and move a recipe-as-day portion, and what
// a save writes or refuses.
import { beforeAll, describe, expect, it } from 'vitest';
import { energyRequirement, situationOf, type PatientProfile } from '../../calc';
import { loadEngineFromDisk } from '../../calc/testing/golden-cases';
import type { EditorState } from './editor-model';
import { applyChange, openMenu, readForSave } from './editor-state';
import {
  editorData,
  itemRows,
  loadFixtureFoods,
  menuRow,
  patientRow,
  weightRow,
} from './testing/fixture';

beforeAll(loadEngineFromDisk);

const adult: PatientProfile = {
  id: 'fx-patient',
  species: 'cao',
  lifeStage: 'adulto',
  currentWeightKg: 12,
};

function opened(
  over = {},
  items = itemRows([
    ['fx-frango', 150, 3.5],
    ['fx-arroz', 100.25, null],
  ]),
) {
  return openMenu({
    menu: menuRow(over),
    items,
    profile: adult,
    requirementProfileId: 'fx-table',
  });
}

describe('opening a stored menu', () => {
  it('reads the lines in position order and the stored columns back as typed texts', () => {
    const items = itemRows([
      ['fx-frango', 150, 3.5],
      ['fx-arroz', 100.25, null],
    ]).reverse();
    const { state, notice, energyOffer } = openMenu({
      menu: menuRow({
        water_ml_per_kcal: 1.4,
        water_ml_per_kg: 55,
        custom_distribution: {
          proteina: { min: 25, max: 35 },
          gordura_total: {},
          carboidrato: { max: 40 },
        },
        supplement_pcts: {
          all: 10,
          groups: { minerais: '20' },
          nutrients: { calcio: 15.5 },
          fiberDm: '4',
          equimolar: true,
        },
        disease_applied: ['zinco', 'calcio'],
        atwater: 'modificado',
        days: 30,
      }),
      items,
      profile: adult,
      requirementProfileId: 'fx-table',
    });
    expect(state.lines.map((l) => [l.foodId, l.gramsText, l.priceText])).toEqual([
      ['fx-frango', '150', '3,5'],
      ['fx-arroz', '100,25', ''],
    ]);
    expect(new Set(state.lines.map((l) => l.key)).size).toBe(2);
    expect(state).toMatchObject({
      atwater: 'modificado',
      waterRule: 'kcal',
      waterMlPerKcalText: '1,4',
      waterMlPerKgText: '55',
      daysText: '30',
      showPrices: true,
      dirty: false,
      recipeAsDay: false,
      customDistribution: {
        proteina: { min: 25, max: 35 },
        gordura_total: {},
        carboidrato: { max: 40 },
      },
      supplementPcts: {
        all: '10',
        groups: { minerais: '20' },
        nutrients: { calcio: '15,5' },
        fiberDm: '4',
        equimolar: true,
      },
      diseaseApplied: ['zinco', 'calcio'],
      energy: { mode: 'manual', targetText: '700' },
    });
    expect(notice).toBeUndefined();
    expect(energyOffer).toBeUndefined();
  });

  it.each([
    [250.25, true],
    [250.7, true],
    [250.8, false],
    [null, false],
  ])('portion %s g against a 250,25 g recipe: recipe-as-day %s', (portion, asDay) => {
    const { state } = opened({ portion_grams: portion });
    expect(state.recipeAsDay).toBe(asDay);
    expect(state.portionGrams).toBe(portion);
  });

  it('offers the situation formula beside a stale stored target and never replaces it', () => {
    const puppy: PatientProfile = {
      id: 'fx-patient',
      species: 'cao',
      lifeStage: 'filhote',
      currentWeightKg: 6,
      ageMonths: 4,
      idealWeightKg: 20,
    };
    const formula = energyRequirement(puppy);
    const result = openMenu({
      menu: menuRow({ energy_mode: null, energy_factor: 1.8, target_kcal: 100 }),
      items: [],
      profile: puppy,
      situation: situationOf(puppy),
      requirementProfileId: 'fx-table',
    });
    expect(result.state.energy.mode).toBe('situacao');
    expect(result.state.energy.targetText).toBe('100');
    expect(result.state.dirty).toBe(false);
    expect(result.energyOffer?.targetKcal).toBe(Math.round(formula.maintenanceKcal));
    expect(result.energyOffer?.message).toContain(formula.factorSource);
  });

  it('a requirement table chosen again marks the menu dirty', () => {
    const result = openMenu({
      menu: menuRow({ requirement_profile_id: 'old-table' }),
      items: [],
      profile: adult,
      requirementProfileId: 'fx-table',
    });
    expect(result.requirementTableChanged).toBe(true);
    expect(result.state).toMatchObject({ dirty: true, requirementProfileId: 'fx-table' });
  });
});

describe('applying a change', () => {
  const base = (): EditorState => opened({ portion_grams: 250.25 }).state;

  it('marks dirty except for view flags', () => {
    expect(applyChange(base(), { showPrices: false, percentMode: true }).dirty).toBe(false);
    expect(applyChange(base(), { notes: 'x' }).dirty).toBe(true);
    expect(applyChange(base(), (s) => ({ mealsPerDay: s.mealsPerDay + 1 })).mealsPerDay).toBe(3);
  });

  it('moves a recipe-as-day portion with the recipe total, to 0.01 g', () => {
    const s = base();
    const typed = applyChange(s, {
      lines: s.lines.map((l, i) => (i === 0 ? { ...l, gramsText: '200,004' } : l)),
    });
    expect(typed.portionGrams).toBe(300.25);
    // A change below 0.01 g leaves the portion where it was.
    const tiny = applyChange(typed, {
      lines: typed.lines.map((l, i) => (i === 0 ? { ...l, gramsText: '200,008' } : l)),
    });
    expect(tiny.portionGrams).toBe(300.25);
    // A tool that sets the portion itself is kept as it set it.
    expect(applyChange(s, { lines: [...s.lines], portionGrams: 123 }).portionGrams).toBe(123);
    // Without recipe-as-day the fixed portion stays.
    const fixed = applyChange({ ...s, recipeAsDay: false }, { lines: s.lines.slice(0, 1) });
    expect(fixed.portionGrams).toBe(250.25);
  });
});

describe('reading for a save', () => {
  const data = () => {
    const d = editorData({ latestWeight: weightRow(12) });
    return { ...d, foods: loadFixtureFoods() };
  };

  it.each([
    [
      '',
      '',
      'grams',
      'Falta a quantidade de "Frango, peito, cozido" (o campo está vazio). Digite os gramas ou remova o alimento no ×.',
    ],
    [
      '2,5x',
      '',
      'grams',
      'Quantidade inválida em "Frango, peito, cozido": "2,5x". Use só números, ex.: 2 ou 2,5.',
    ],
    [
      '-3',
      '',
      'grams',
      'Quantidade inválida em "Frango, peito, cozido": "-3". Use só números, ex.: 2 ou 2,5.',
    ],
    [
      '10',
      'abc',
      'price',
      'Preço inválido em "Frango, peito, cozido": "abc". Use só números, ex.: 12,50, ou deixe vazio.',
    ],
  ])('grams "%s", price "%s" → refused on the %s field', (grams, price, field, message) => {
    const s = opened().state;
    const state = {
      ...s,
      lines: s.lines.map((l, i) => (i === 0 ? { ...l, gramsText: grams, priceText: price } : l)),
    };
    const r = readForSave(state, data());
    expect(r).toMatchObject({ ok: false, field, message, lineKey: s.lines[0].key });
  });

  it('refuses a blank name', () => {
    expect(readForSave({ ...opened().state, name: '   ' }, data())).toMatchObject({
      ok: false,
      field: 'name',
      message: 'Dê um nome ao cardápio.',
    });
  });

  it('writes every parameter, the lines in screen order with "2,5" as 2.5', () => {
    const s = opened().state;
    const state: EditorState = {
      ...s,
      name: '  Frango e arroz  ',
      lines: [{ ...s.lines[1], gramsText: '2,5', priceText: 'R$ 1,20' }, s.lines[0]],
      energy: {
        mode: 'legado',
        factorText: '130,00',
        basis: 'meta',
        targetWeightText: '10,5',
        targetText: '731,4',
      },
      waterRule: 'kcal',
      waterMlPerKcalText: '',
      waterMlPerKgText: '0',
      daysText: '900',
      diseaseApplied: ['zinco', 'calcio'],
      portionGrams: 0,
      notes: '',
    };
    const r = readForSave(state, data());
    if (!r.ok) throw new Error(r.message);
    expect(r.items).toEqual([
      { food_id: 'fx-arroz', grams: 2.5, price_per_100g: 1.2 },
      { food_id: 'fx-frango', grams: 150, price_per_100g: 3.5 },
    ]);
    expect(r.parameters).toEqual({
      name: 'Frango e arroz',
      atwater: 'padrao',
      meals_per_day: 2,
      target_kcal: 731,
      energy_mode: 'legado',
      energy_factor: 130,
      weight_basis: 'meta',
      weight_used_kg: 10.5,
      pathology_id: null,
      requirement_profile_id: 'fx-table',
      custom_distribution: null,
      protocol: null,
      disease_applied: ['calcio', 'zinco'],
      supplement_pcts: null,
      portion_grams: null,
      days: 365,
      water_ml_per_kg: null,
      water_ml_per_kcal: 1.5,
      notes: null,
    });
  });

  it.each([
    // mode, basis, ideal weight, latest weight → factor, basis, weight written
    ['manual', 'ideal', 9, 12, null, null, null],
    ['ner', 'ideal', 9, 12, 1.6, 'ideal', 9],
    ['ner', 'ideal', null, 12, 1.6, 'ideal', 12],
    ['ner', 'atual', 9, 12, 1.6, 'atual', 12],
    ['ner', 'atual', 9, null, 1.6, 'atual', null],
  ] as const)(
    'mode %s basis %s (ideal %s, weight %s)',
    (mode, basis, ideal, weight, factor, wb, used) => {
      const s = opened().state;
      const d = {
        ...data(),
        patient: patientRow({ ideal_weight_kg: ideal }),
        latestWeight: weight === null ? null : weightRow(weight),
      };
      const r = readForSave({ ...s, energy: { ...s.energy, mode, basis, factorText: '1,6' } }, d);
      if (!r.ok) throw new Error(r.message);
      expect([
        r.parameters.energy_factor,
        r.parameters.weight_basis,
        r.parameters.weight_used_kg,
      ]).toEqual([factor, wb, used]);
    },
  );

  it('a cat by calories without a typed value gets 1,3 ml per kcal', () => {
    const d = { ...data(), patient: patientRow({ species: 'gato' }) };
    const r = readForSave({ ...opened().state, waterRule: 'kcal', waterMlPerKcalText: '' }, d);
    expect(r.ok && r.parameters.water_ml_per_kcal).toBe(1.3);
  });
});
