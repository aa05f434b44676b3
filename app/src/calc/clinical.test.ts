// Guidelines, specialties, requirement tables and adequacy through the facade
// over the real WebAssembly engine: every golden case of these calls gives
// the golden answer through its typed function (so the facade forwards each
// argument under the right name), and one menu goes from composition through
// merged guidelines to the nutrient table.
import { beforeAll, describe, expect, it } from 'vitest';
import { encode, engineModule } from './engine';
import { menuAdequacyJson } from './clinical';
// @ts-expect-error the golden runners' comparison is plain JavaScript
import { difference, expectedAnswer } from '../../../engine/wasm/golden.mjs';
import {
  CalculationInputError,
  NutrientMap,
  bringForward,
  chooseRequirementTable,
  composeMenu,
  distributionSuggestion,
  evaluateMenu,
  guideline,
  guidelines,
  loadCompositions,
  menuAdequacy,
  mergeGuidelines,
  nutrientTable,
  obesityReference,
  patientFitsSpecialty,
  specialties,
  specialtyGroups,
  specialtyNameMatches,
  suggestsRaise,
  userSpecialties,
  type MenuComposition,
  type MenuEvaluation,
} from './index';
import { goldenCases, loadEngineFromDisk } from './testing/golden-cases';

beforeAll(loadEngineFromDisk);

const golden = { cases: goldenCases('golden_clinical.json') };

// A golden composition record as the facade's MenuComposition.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
function composition(raw: Record<string, any>): MenuComposition {
  const map = (key: string) => NutrientMap.fromRecord(raw[key] ?? {});
  return {
    ...raw,
    totals: map('totals'),
    per1000kcal: map('per1000kcal'),
    dryMatterPercent: map('dryMatterPercent'),
    per100gAsFed: map('per100gAsFed'),
    per100gDryMatter: map('per100gDryMatter'),
  } as MenuComposition;
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any
const facade: Record<string, (a: Record<string, any>) => unknown> = {
  guidelines: (a) => guidelines(a.species, a.lang),
  guideline: (a) => guideline(a.code, a.lang),
  mergeGuidelines: (a) =>
    mergeGuidelines(a.patientId, a.species, a.table, a.diseases, {
      applied: a.applied,
      lang: a.lang,
    }),
  suggestsRaise: (a) => suggestsRaise(a.valuePer1000kcal, a.change),
  distributionSuggestion: (a) => distributionSuggestion(a.species, a.diseases, a.lang),
  specialties: () => specialties(),
  userSpecialties: (a) => userSpecialties(a.stored),
  specialtyGroups: (a) => specialtyGroups(a.codes),
  specialtyNameMatches: (a) => specialtyNameMatches(a.name, a.codes),
  bringForward: (a) => bringForward(a.items, a.codes, a.nameKey),
  patientFitsSpecialty: (a) => patientFitsSpecialty(a.patient, a.code, a.today),
  chooseRequirementTable: (a) =>
    chooseRequirementTable(a.tables, a.species, a.lifeStage, a.storedId, a.condition),
  evaluateMenu: (a) =>
    evaluateMenu(composition(a.composition), a.table, { changes: a.changes, dayKcal: a.dayKcal }),
  obesityReference: (a) =>
    obesityReference(a.species, a.energyFactor, a.energySource, a.idealWeightKg),
  nutrientTable: (a) =>
    nutrientTable(a.evaluation as MenuEvaluation, composition(a.composition), a.dayKcal, {
      percentages: a.percentages,
      partial: a.partial,
      obesity: a.obesity,
      rationOnly: a.rationOnly,
      rationName: a.rationName,
    }),
};

describe('the golden clinical cases through the facade', () => {
  const cases = golden.cases.filter((c) => c.call in facade);
  it('covers every call of these modules', () => {
    expect(new Set(cases.map((c) => c.call))).toEqual(new Set(Object.keys(facade)));
  });
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const run = () => facade[c.call](c.args);
    if (c.error) {
      const kind = c.error.kind === 'CalculationInputError' ? CalculationInputError : Error;
      expect(run).toThrow(kind);
      expect(run).toThrow(c.error.message);
      return;
    }
    // Non-finite numbers travel as text in the golden file, as numbers here;
    // numbers agree as the golden runners require (pow may differ by an ulp).
    const got = { ok: JSON.parse(encode({ v: run() })).v as unknown };
    expect(difference(expectedAnswer(c), got)).toBe('');
  });
});

describe('a menu from composition to the nutrient table', () => {
  it('merged guidelines raise the minima that the evaluation and the table use', () => {
    loadCompositions([
      {
        id: 'frango',
        per100g: {
          umidade: 70,
          proteina: 25,
          gordura_total: 5,
          sodio: 60,
          fosforo: 200,
          calcio: 15,
        },
      },
      {
        id: 'arroz',
        per100g: { umidade: 68, proteina: 2.5, carboidrato: 28, sodio: 1, fosforo: 40, calcio: 4 },
      },
    ]);
    const menu = composeMenu('p1', {
      patientId: 'p1',
      id: 'm1',
      items: [
        { foodId: 'frango', grams: 300 },
        { foodId: 'arroz', grams: 200 },
        { foodId: 'sumiu', grams: 10 },
      ],
    });
    const table = {
      id: 'fediaf',
      name: 'Cão adulto',
      per1000kcal: {
        sodio: { min: 200 },
        fosforo: { min: 500, max: 4000 },
        calcio: { min: 1250, max: 6250 },
        zinco: { min: 18 },
      },
    };
    const merged = mergeGuidelines('p1', 'cao', table, ['cao_drc_2', 'cao_cardio_leve'], {
      applied: 'all',
    });
    expect(merged.profile.name).toBe('Cão adulto · IRIS 2 + Cardio leve');
    expect(merged.profile.per1000kcal.sodio).toEqual({ min: 500, max: 500 });

    const day = 1200;
    const evaluation = evaluateMenu(menu, merged.profile, {
      changes: merged.changes,
      dayKcal: day,
    });
    const check = (code: string) => evaluation.checks.find((c) => c.code === code)!;
    const per1000 = menu.per1000kcal.get('sodio')!;
    expect(per1000).toBeCloseTo(((0.6 * 300 + 0.01 * 200) / menu.energyKcal) * 1000, 9);
    expect(check('sodio').status).toBe(per1000 < 500 ? 'abaixo' : 'acima');
    expect(check('zinco').status).toBe('sem_dado');
    expect(evaluation.missingData).toContain('zinco');
    expect(evaluation.missingData).toEqual(
      evaluation.checks.filter((c) => c.status === 'sem_dado').map((c) => c.code),
    );
    expect(check('calcio')).toMatchObject({ status: 'abaixo', min: 1250 });
    expect(check('calcio').gapPerDay!.amount).toBe(
      ((1250 - check('calcio').valuePer1000kcal) * day) / 1000,
    );

    const t = nutrientTable(evaluation, menu, day, {
      percentages: { all: 10, nutrients: { calcio: 20 } },
    });
    const row = (code: string) => t.rows.find((r) => r.code === code)!;
    expect(row('calcio').pct).toBe(20);
    expect(row('calcio').targetPerDay).toBe(1250 * (day / 1000) * 1.2);
    expect(row('fosforo').pct).toBe(10);
    expect(row('zinco').menuPerDay).toBeUndefined();
    expect(() => nutrientTable(evaluation, { ...menu, patientId: 'p2' }, day)).toThrow(
      'Avaliação e cardápio de pacientes diferentes.',
    );
  });
});

describe('the live path of adequacy', () => {
  it("gives the JSON calls' records to the bit, statuses included", () => {
    loadCompositions([
      {
        id: 'frango',
        per100g: {
          umidade: 70.3,
          proteina: 21.9,
          gordura_total: 12.2,
          sodio: 60.1,
          fosforo: 200.7,
          calcio: 15,
          fibra_total: 0.4,
        },
      },
      {
        id: 'arroz',
        per100g: {
          umidade: 12,
          proteina: 7.3,
          carboidrato: 77.9,
          sodio: 1,
          fosforo: 40,
          calcio: 4,
          fibra_total: 2.2,
          fibra_soluvel: 0.3,
        },
      },
      { id: 'seco', per100g: { proteina: 80.7, gordura_total: 9.1, calcio: 1234.5, zinco: 3.3 } },
    ]);
    const table = {
      id: 'fediaf',
      name: 'Cão adulto',
      per1000kcal: {
        proteina: { min: 45 },
        calcio: { min: 1250, max: 6250 },
        fosforo: { min: 1000, max: 4000 },
        sodio: { min: 200 },
        zinco: { min: 18, max: 0.5 },
        fibra_total: { max: 0.01 },
        magnesio: { min: 180 },
      },
    };
    const merged = mergeGuidelines('p', 'cao', table, ['cao_drc_2', 'cao_cardio_leve'], {
      applied: 'all',
    });
    const settings = [
      { table, options: { dayKcal: 1200 } },
      {
        table: merged.profile,
        options: {
          changes: merged.changes,
          dayKcal: 987.65,
          nutrientTable: {
            percentages: {
              all: 10,
              groups: { minerais: 25 },
              nutrients: { calcio: 900, sodio: 6000 },
            },
            partial: ['fosforo'],
            obesity: { factor: 95, referenceKcal: 534.2242589308316, label: 'Mín. fator 95' },
          },
        },
      },
      {
        table: merged.profile,
        options: {
          changes: merged.changes,
          dayKcal: 1500,
          atwater: 'padrao' as const,
          nutrientTable: { percentages: { fiberDryMatter: 5 } },
        },
      },
    ];
    const menus = [
      [
        ['frango', 300],
        ['arroz', 120.5],
        ['sumiu', 10],
      ],
      [['seco', 100]],
      [
        ['frango', 1e-3],
        ['arroz', 1e6],
      ],
      [
        ['frango', 250],
        ['seco', 12.25],
      ],
    ] as const;
    // The engine's answer count is poisoned before each call and read after
    // it, so that a silent fall back to the JSON calls cannot pass for the
    // live path (offset: live.h's AdequacyAnswer, doubles first).
    const e = engineModule();
    const size = NutrientMap.fromRecord({}).values.length;
    const countAt = () => (e._zelvana_adequacy_answer() + 8 * (6 + 18 * size)) / 4;
    let answered = 0;
    let live = 0;
    for (const { table: t, options } of settings) {
      for (const lines of menus) {
        const menu = {
          id: 'm',
          patientId: 'p',
          items: lines.map(([foodId, grams]) => ({ foodId, grams })),
        };
        let want: ReturnType<typeof menuAdequacyJson> | Error;
        try {
          want = menuAdequacyJson('p', menu, t, options);
        } catch (error) {
          want = error as Error;
        }
        if (want instanceof Error) {
          expect(() => menuAdequacy('p', menu, t, options)).toThrow(want.message);
          continue;
        }
        e.HEAP32[countAt()] = -7;
        const got = menuAdequacy('p', menu, t, options);
        if (e.HEAP32[countAt()] === got.evaluation.checks.length) answered++;
        expect(got.evaluation).toEqual(want.evaluation);
        expect(got.table).toEqual(want.table);
        expect(got.composition.per1000kcal.toRecord()).toEqual(
          want.composition.per1000kcal.toRecord(),
        );
        live++;
      }
    }
    expect(live).toBeGreaterThan(8);
    expect(answered).toBe(live);
    // The statuses the cases were chosen for.
    const options = settings[1].options;
    const got = menuAdequacy(
      'p',
      {
        id: 'm',
        patientId: 'p',
        items: [
          { foodId: 'frango', grams: 300 },
          { foodId: 'seco', grams: 12.25 },
        ],
      },
      merged.profile,
      options,
    );
    const statuses = new Set(got.evaluation.checks.map((c) => c.status));
    expect(statuses).toContain('sem_dado');
    expect(statuses).toContain('acima');
    expect(got.evaluation.checks.some((c) => c.min !== undefined && c.max !== undefined)).toBe(
      true,
    );
    expect(got.table!.aboveMaxRows.length).toBeGreaterThan(0);
    expect(got.table!.warnings.length).toBeGreaterThan(0);
    expect(got.table!.invalidPercentages.map((i) => i.key)).toEqual(['sodio']);
  });
});
