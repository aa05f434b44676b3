// The menu editor's rules through the facade over the real WebAssembly
// engine: every golden case gives the golden answer through its typed
// function (so each argument reaches the engine under the right name), and
// the energy mode is worked out from a real patient profile.
import { beforeAll, describe, expect, it } from 'vitest';
// @ts-expect-error the golden runners' comparison is plain JavaScript
import { difference, expectedAnswer } from '../../../engine/wasm/golden.mjs';
import {
  CalculationInputError,
  easyAdjust,
  energyModeOnOpen,
  energyRequirement,
  dailyPortion,
  percentToGrams,
  printRound,
  restrictionHits,
  roundForPrint,
  scalingRound,
  situationOf,
  splitRestrictions,
  totalWeight,
  waterNeed,
  type PatientProfile,
} from './index';
import { goldenCases, loadEngineFromDisk } from './testing/golden-cases';

beforeAll(loadEngineFromDisk);

const golden = { cases: goldenCases('golden_editor.json') };

// eslint-disable-next-line @typescript-eslint/no-explicit-any
const facade: Record<string, (a: Record<string, any>) => unknown> = {
  scalingRound: (a) => scalingRound(a.grams),
  printRound: (a) => printRound(a.grams),
  energyModeOnOpen: (a) =>
    energyModeOnOpen(a.menu, null, {
      situation: a.situation,
      defaultCoefficient: a.defaultCoefficient,
    }),
  easyAdjust: (a) => easyAdjust(a.lines, a.targetKcal),
  roundForPrint: (a) => roundForPrint(a.lines, a.scale, a.targetKcal),
  percentToGrams: (a) => percentToGrams(a.lines, a.percentages, a.targetKcal),
  totalWeight: (a) => totalWeight(a.lines, a.totalGrams),
  dailyPortion: (a) => dailyPortion(a.lines, a.portionGrams, a.targetKcal),
  waterNeed: (a) => waterNeed(a as Parameters<typeof waterNeed>[0]),
  splitRestrictions: (a) => splitRestrictions(a.text),
  restrictionHits: (a) => restrictionHits(a.foodName, a.restrictions),
};

describe('the golden editor cases through the facade', () => {
  it('covers every call of the module', () => {
    expect(new Set(golden.cases.map((c) => c.call))).toEqual(new Set(Object.keys(facade)));
  });
  for (const c of golden.cases) {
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

describe('energy mode from a patient profile', () => {
  const puppy: PatientProfile = {
    id: 'p1',
    species: 'cao',
    lifeStage: 'filhote',
    currentWeightKg: 6,
    ageMonths: 4,
    idealWeightKg: 20,
  };
  const adult: PatientProfile = {
    id: 'p2',
    species: 'cao',
    lifeStage: 'adulto',
    currentWeightKg: 10,
  };

  it('offers the growth formula beside a stale stored target instead of replacing it', () => {
    const formula = energyRequirement(puppy);
    expect(formula.energyFactor).toBeUndefined();
    const opened = energyModeOnOpen({ energyFactor: 1.8, targetKcal: 100 }, puppy);
    expect(opened.mode).toBe('situacao');
    expect(opened.targetKcal).toBe(100);
    expect(opened.dirty).toBe(false);
    expect(opened.offer?.targetKcal).toBe(Math.round(formula.maintenanceKcal));
    expect(opened.offer?.message).toContain(formula.factorSource);
  });

  it('an old-system patient has no situation formula; 130 opens in legado', () => {
    expect(situationOf(adult)).toBeUndefined();
    expect(situationOf(null)).toBeUndefined();
    const opened = energyModeOnOpen({ energyFactor: 130, targetKcal: 731 }, adult);
    expect(opened).toMatchObject({ mode: 'legado', factorText: '130,00', targetKcal: 731 });
    // Without a factor or a target, the default coefficient of the patient.
    expect(energyModeOnOpen({}, adult).factorText).toBe('95');
  });

  it('tool errors are calculation errors with the editor text', () => {
    expect(() => easyAdjust([{ grams: 100, kcalPer100g: 100 }], null)).toThrow(
      CalculationInputError,
    );
    expect(() => totalWeight([{ grams: 0 }], 500)).toThrow(
      'O cardápio ainda não tem quantidades para ajustar.',
    );
  });
});
