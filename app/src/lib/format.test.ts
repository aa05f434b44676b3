import { describe, expect, it } from 'vitest';
import { autoDecimals, formatAuto, formatGrams, formatNumber, roundAuto } from './format-number';
import { formatDate, formatTime, todayIso } from './format-date';
import { initLanguage } from './translate';
import { parseDecimal } from './decimal-entry';

describe('formatNumber', () => {
  it.each([
    [1234.5, 1, '1.234,5'],
    [1234.56, 1, '1.234,6'],
    [2.5, 3, '2,5'],
    [2, 1, '2'],
    [1000000, 0, '1.000.000'],
    [0.125, 2, '0,13'],
    [-3.14159, 2, '-3,14'],
    [-0.04, 1, '0'],
    [null, 1, '—'],
    [undefined, 1, '—'],
    [NaN, 1, '—'],
    [Infinity, 1, '—'],
  ])('%s with %s decimals → %s', (v, d, text) => {
    expect(formatNumber(v, d)).toBe(text);
  });

  it('keeps the Brazilian format in Spanish', () => {
    initLanguage('es', 'es');
    expect(formatNumber(1234.5)).toBe('1.234,5');
    expect(formatDate('2026-03-05')).toBe('05/03/2026');
    initLanguage('pt', 'pt-BR');
  });
});

describe('automatic decimals', () => {
  it.each([
    [1234.567, 0, '1.235'],
    [10, 0, '10'],
    [9.99, 1, '10'],
    [1.25, 1, '1,3'],
    [0.5, 2, '0,5'],
    [0.1, 2, '0,1'],
    [0, 2, '0'],
    [0.05, 4, '0,05'],
    [0.01, 4, '0,01'],
    [0.0999, 4, '0,0999'],
    [0.001, 5, '0,001'],
    [0.0005, 6, '0,0005'],
    [0.00000012, 6, '0'],
    [-0.05, 4, '-0,05'],
    [-25.4, 0, '-25'],
  ])('%s → %s decimals, %s', (v, decimals, text) => {
    expect(autoDecimals(v)).toBe(decimals);
    expect(formatAuto(v)).toBe(text);
  });

  it('rounds a stored value with the same decimals', () => {
    expect(roundAuto(0.123456)).toBe(0.12);
    expect(roundAuto(0.0123456)).toBe(0.0123);
    expect(roundAuto(1.25)).toBe(1.3);
    expect(roundAuto(-1.25)).toBe(-1.3);
    expect(roundAuto(1234.5)).toBe(1235);
    expect(formatAuto(null)).toBe('—');
  });
});

describe('grams', () => {
  it.each([
    [12.3456, '12,35'],
    [1, '1'],
    [0, '0'],
    [0.003, '0,003'],
    [0.1234567, '0,123457'],
    [-0.5, '-0,5'],
    [null, '—'],
  ])('%s g → %s', (v, text) => {
    expect(formatGrams(v)).toBe(text);
  });
});

describe('dates and times', () => {
  it.each([
    ['2026-03-05', '05/03/2026'],
    ['2026-03-05T23:59:00-03:00', '05/03/2026'],
    ['0099-1-5', '0099-1-5'],
    [null, '—'],
    ['', '—'],
  ])('%s → %s', (iso, text) => {
    expect(formatDate(iso)).toBe(text);
  });

  it('today is the local calendar date; times are hours and minutes', () => {
    expect(todayIso(new Date(2026, 0, 9, 23, 30))).toBe('2026-01-09');
    expect(formatTime(new Date(2026, 0, 9, 7, 5))).toBe('07:05');
    expect(formatTime(new Date(NaN))).toBe('—');
  });
});

describe('decimal entry', () => {
  it.each([
    ['4,3', 4.3],
    ['4.3', 4.3],
    ['4,3 kg', 4.3],
    [' 4,3KG ', 4.3],
    ['250 g', 250],
    ['120ml', 120],
    ['4.300', 4300],
    ['1.234.567,89', 1234567.89],
    ['12.000', 12000],
    ['1 234,5', 1234.5],
    ['-2,5', -2.5],
    ['0', 0],
    ['', null],
    ['   ', null],
    ['kg', null],
    ['abc', null],
    ['1,2,3', null],
    ['0x10', null],
    ['Infinity', null],
    ['1e3', null],
    [null, null],
  ])('%j → %s', (text, value) => {
    expect(parseDecimal(text)).toBe(value);
  });
});
