// The facade over the real WebAssembly engine (built by `make engine-wasm`):
// types, typed errors and the non-finite number encoding across the boundary.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { readAnswer } from './engine';
import {
  CalculationInputError,
  PatientMismatchError,
  buildProfile,
  commaNumber,
  defaultOldSystemCoefficient,
  energyRequirement,
  loadEngine,
  positiveNumberCheck,
  sourceForDisplay,
  waterByWeight,
  waterToOffer,
  weaningStage,
  type EnergyResult,
  type PatientProfile,
} from './index';

interface GoldenCase {
  name: string;
  call: string;
  args: { profile?: PatientProfile };
  ok?: EnergyResult;
  error?: { kind: string; message: string };
}

const golden = JSON.parse(
  readFileSync(resolve(import.meta.dirname, '../../../engine/testdata/golden.json'), 'utf8'),
) as { cases: GoldenCase[] };

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, 'generated/engine.wasm')),
  });
});

describe('energyRequirement through the facade', () => {
  const cases = golden.cases.filter((c) => c.call === 'energyRequirement' && c.args.profile);
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const profile = c.args.profile as PatientProfile;
    if (c.error) {
      const kind = c.error.kind === 'CalculationInputError' ? CalculationInputError : Error;
      expect(() => energyRequirement(profile)).toThrow(kind);
      expect(() => energyRequirement(profile)).toThrow(c.error.message);
      return;
    }
    const want = c.ok as EnergyResult;
    const got = energyRequirement(profile);
    expect(Object.keys(got).sort()).toEqual(Object.keys(want).sort());
    for (const [key, value] of Object.entries(want)) {
      const actual = got[key as keyof EnergyResult];
      if (typeof value === 'number') expect(actual as number).toBeCloseTo(value, 9);
      else expect(actual).toEqual(value);
    }
  });
});

describe('errors', () => {
  it('rethrows CalculationInputError with the message unchanged', () => {
    let caught: unknown;
    try {
      positiveNumberCheck(0, 'Peso atual');
    } catch (error) {
      caught = error;
    }
    expect(caught).toBeInstanceOf(CalculationInputError);
    expect((caught as Error).message).toBe(
      'Peso atual deve ser um número maior que zero (recebido: 0).',
    );
  });

  it('maps each error kind of an answer to its class', () => {
    const answer = (kind: string) => JSON.stringify({ error: { kind, message: 'm' } });
    expect(() => readAnswer(answer('PatientMismatchError'))).toThrow(PatientMismatchError);
    expect(() => readAnswer(answer('CalculationInputError'))).toThrow(CalculationInputError);
    let plain: unknown;
    try {
      readAnswer(answer('Error'));
    } catch (error) {
      plain = error;
    }
    expect(plain).toBeInstanceOf(Error);
    expect(plain).not.toBeInstanceOf(CalculationInputError);
    expect(plain).not.toBeInstanceOf(PatientMismatchError);
  });
});

describe('values across the boundary', () => {
  it('sends NaN and absent values as JavaScript would print them', () => {
    expect(() => positiveNumberCheck(NaN, 'Peso')).toThrow('(recebido: NaN).');
    expect(() => positiveNumberCheck(undefined, 'Peso')).toThrow('(recebido: undefined).');
    expect(() => positiveNumberCheck(-Infinity, 'Peso')).toThrow('(recebido: -Infinity).');
  });

  it('brings back non-finite numbers as numbers and texts as texts', () => {
    expect(waterByWeight(1e200, 1e200)).toBe(Infinity);
    expect(commaNumber(NaN)).toBe('NaN');
    expect(commaNumber(Infinity)).toBe('Infinity');
  });

  it('keeps absent fields absent and none as null', () => {
    const profile = buildProfile(
      { id: 'p1', species: 'cao', lifeStage: 'adulto', birthDate: null, condition: '' },
      12,
      '2024-04-30',
    );
    expect(profile).toEqual({ id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 12 });
    expect(
      buildProfile({ id: 'p1', species: 'cao', lifeStage: 'adulto' }, null, '2024-04-30'),
    ).toBe(null);
    expect(waterToOffer(600, undefined)).toBe(null);
    expect(weaningStage(57)).toBe(null);
    expect(defaultOldSystemCoefficient(profile as PatientProfile)).toEqual({
      factor: 95,
      fromActivity: false,
    });
  });

  it('translates formula texts for Spanish only', () => {
    const text = 'Cão adulto: 95 × peso^0,75 (sistema antigo)';
    expect(sourceForDisplay(text, 'pt')).toBe(text);
    expect(sourceForDisplay(text, 'es')).toBe('Perro adulto: 95 × peso^0,75 (sistema anterior)');
  });
});
