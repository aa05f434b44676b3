// Body composition through the facade over the real WebAssembly engine: every
// golden case of these calls gives the golden answer through its typed
// function, and absent database values (null) stay absent.
import { beforeAll, describe, expect, it } from 'vitest';
import { encode } from './engine';
// @ts-expect-error the golden runners' comparison is plain JavaScript
import { difference, expectedAnswer } from '../../../engine/wasm/golden.mjs';
import {
  CalculationInputError,
  bodyFat,
  fatClass,
  idealWeightAtFat,
  idealWeightFromBreed,
  idealWeightFromScore,
  leanMass,
  overallMuscleGrade,
  scoreChangeLabel,
  timeToIdeal,
  weightChange,
} from './index';
import { goldenCases, loadEngineFromDisk } from './testing/golden-cases';

beforeAll(loadEngineFromDisk);

const golden = { cases: goldenCases('golden_body.json') };

// eslint-disable-next-line @typescript-eslint/no-explicit-any
const facade: Record<string, (a: Record<string, any>) => unknown> = {
  bodyFat: (a) => {
    const { lang, ...m } = a;
    return bodyFat(m as Parameters<typeof bodyFat>[0], lang);
  },
  idealWeightAtFat: (a) => idealWeightAtFat(a.weightKg, a.fatPct, a.targetPct),
  leanMass: (a) => leanMass(a.weightKg, a.fatPct),
  fatClass: (a) => fatClass(a.fatPct),
  weightChange: (a) => weightChange(a.patientId, a.earlierKg, a.laterKg),
  timeToIdeal: (a) => timeToIdeal(a.patient, a.history),
  idealWeightFromScore: (a) => idealWeightFromScore(a.currentKg, a.score, a.lang),
  scoreChangeLabel: (a) => scoreChangeLabel(a.score),
  idealWeightFromBreed: (a) => idealWeightFromBreed(a.breed, a.sex, a.lang),
  overallMuscleGrade: (a) => overallMuscleGrade(a.regions),
};

describe('the golden body cases through the facade', () => {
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

describe('database rows as they come', () => {
  it('null columns are absent, never zero', () => {
    // A patient row with no sex and a measurement left empty.
    expect(() =>
      bodyFat({ patientId: 'p', species: 'cao', sex: null, pelvicCm: 60, hockPatellaCm: 30 }),
    ).toThrow('Para cães, a fórmula depende do sexo. Informe o sexo do paciente.');
    expect(() =>
      bodyFat({ patientId: 'p', species: 'gato', thoracicCm: null, hockPatellaCm: 12 }),
    ).toThrow('Informe a circunferência torácica (cm).');
    expect(
      timeToIdeal({ id: 'p', species: 'cao', currentWeightKg: 20, idealWeightKg: null }, []),
    ).toBeNull();
    expect(idealWeightFromBreed({ name: 'SRD', femaleKg: null, maleKg: null }, null)).toBeNull();
    expect(() => idealWeightFromScore(20, null)).toThrow(
      'O escore corporal vai de 1 a 9 (recebido: undefined).',
    );
  });
  it('a weighing without weight is skipped in the present rate', () => {
    const r = timeToIdeal({ id: 'p', species: 'cao', currentWeightKg: 18.8, idealWeightKg: 16 }, [
      { date: '2024-01-01', kg: 20 },
      { date: '2024-02-01', kg: null },
      { date: '2024-03-01', kg: 18.8 },
    ]);
    expect(r?.currentRate).toBeCloseTo(0.0072, 4);
    expect(r?.weeksAtCurrentRate).toBeGreaterThan(0);
  });
});
