import { describe, expect, it } from 'vitest';
import { isValidCpfOrCnpj } from './tax-id';

describe('isValidCpfOrCnpj', () => {
  it.each([
    // Valid CPFs, bare and punctuated (one with a check digit from a remainder below 2).
    ['529.982.247-25', true],
    ['52998224725', true],
    ['111.444.777-35', true],
    ['000.000.001-91', true],
    // Valid CNPJs, bare and with dots, slash and dash.
    ['11.222.333/0001-81', true],
    ['11222333000181', true],
    ['04.252.011/0001-10', true],
    // One wrong check digit, either one.
    ['529.982.247-24', false],
    ['529.982.247-35', false],
    ['11.222.333/0001-80', false],
    ['11.222.333/0001-91', false],
    // Repeated digits pass the arithmetic but are refused.
    ['111.111.111-11', false],
    ['000.000.000-00', false],
    ['99999999999999', false],
    // Wrong lengths.
    ['', false],
    ['5299822472', false],
    ['529982247250', false],
    ['1122233300018', false],
    ['112223330001811', false],
    ['abc', false],
  ])('%s → %s', (typed, valid) => {
    expect(isValidCpfOrCnpj(typed)).toBe(valid);
  });
});
