import { describe, expect, it } from 'vitest';
import {
  bringForward,
  groupsOf,
  nameMatches,
  readSpecialties,
  SPECIALTIES,
  withSpecialty,
} from './specialties';

describe('the specialty catalogue', () => {
  it('has fifteen specialties with distinct codes, in display order', () => {
    const codes = SPECIALTIES.map((s) => s.code);
    expect(codes).toEqual([
      'renal',
      'urinario',
      'dermato',
      'endocrino',
      'gastro',
      'figado',
      'cardio',
      'onco',
      'neuro',
      'obesidade',
      'felinos',
      'filhotes',
      'idosos',
      'esporte',
      'intensivo',
    ]);
  });
});

describe('readSpecialties', () => {
  it.each([
    ['keeps catalogue codes and drops unknown ones', ['renal', 'xyz'], ['renal']],
    ['keeps the stored order', ['onco', 'renal'], ['onco', 'renal']],
    ['reads a repeated code once', ['renal', 'renal', 'cardio'], ['renal', 'cardio']],
    ['ignores values that are not codes', ['renal', 3, null, { a: 1 }], ['renal']],
    ['gives [] for no value', null, []],
    ['gives [] for a value that is not a list', 'renal', []],
  ])('%s', (_name, stored, expected) => {
    expect(readSpecialties(stored)).toEqual(expected);
  });
});

describe('withSpecialty (the whole list written after one change)', () => {
  it.each([
    ['ticking adds at the end', ['renal'], 'onco', true, ['renal', 'onco']],
    [
      'ticking an already ticked code does not repeat it',
      ['renal', 'onco'],
      'renal',
      true,
      ['onco', 'renal'],
    ],
    ['clearing removes every copy', ['renal', 'onco', 'renal'], 'renal', false, ['onco']],
    ['clearing an absent code changes nothing', ['onco'], 'renal', false, ['onco']],
    [
      'a list with repeats comes out without them',
      ['onco', 'onco'],
      'cardio',
      true,
      ['onco', 'cardio'],
    ],
  ])('%s', (_name, codes, code, on, expected) => {
    const out = withSpecialty(codes, code, on);
    expect(out).toEqual(expected);
    expect(new Set(out).size).toBe(out.length);
  });
});

describe('matching names and groups', () => {
  it('matches names ignoring case, anywhere, and only for the given codes', () => {
    expect(nameMatches('Doença Renal Crônica', ['renal'])).toBe(true);
    expect(nameMatches('DRC estágio 2', ['renal'])).toBe(true);
    // \bdrc\b: not inside another word.
    expect(nameMatches('Hidrcx', ['renal'])).toBe(false);
    expect(nameMatches('HEPATOPATIA', ['figado'])).toBe(true);
    expect(nameMatches('Doença renal', ['cardio'])).toBe(false);
    expect(nameMatches('Doença renal', ['xyz'])).toBe(false);
    expect(nameMatches('Gatos idosos', ['felinos'])).toBe(true);
  });

  it('unites the guideline groups of the codes; unknown codes add nothing', () => {
    expect([...groupsOf(['gastro', 'xyz', 'felinos'])]).toEqual(['Trato digestório', 'Pâncreas']);
    expect([...groupsOf(['endocrino', 'obesidade'])]).toEqual(['Endocrinopatias']);
  });

  it('brings matching items forward keeping each group in its order', () => {
    const items = ['A otite', 'B renal', 'C cardiopatia', 'D fósforo alto'];
    expect(bringForward(items, ['renal'], (s) => s)).toEqual([
      'B renal',
      'D fósforo alto',
      'A otite',
      'C cardiopatia',
    ]);
    expect(bringForward(items, [], (s) => s)).toEqual(items);
  });
});
