// The weight history's rules against the real engine (plausibility).
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadEngine, timeToIdeal } from '../../calc';
import {
  ageText,
  chartScale,
  checkWeightEntry,
  examTable,
  examTrend,
  orderWeights,
  variationText,
  weekTextWithMonths,
  type WeightEntry,
} from './weight-rules';

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, '../../calc/generated/engine.wasm')),
  });
});

const TODAY = '2026-12-14';
const entry = (over: Partial<Parameters<typeof checkWeightEntry>[0]>) =>
  checkWeightEntry({
    species: 'cao',
    weightText: '',
    scoreText: '',
    date: TODAY,
    today: TODAY,
    ...over,
  });

describe('weight entry', () => {
  it.each([
    [{ weightText: '' }, 'Informe um peso maior que zero.'],
    [{ weightText: '0' }, 'Informe um peso maior que zero.'],
    [{ weightText: 'abc' }, 'Informe um peso maior que zero.'],
    [
      { weightText: '4300' },
      '4.300 kg não é possível para um cão. Parece estar em gramas: digite 4,3 (em kg).',
    ],
    [
      { species: 'gato' as const, weightText: '4.300' },
      '4.300 kg não é possível para um gato. Parece estar em gramas: digite 4,3 (em kg).',
    ],
    // Below 50 kg as grams there is no grams reading: the maximum is named.
    [
      { species: 'gato' as const, weightText: '45' },
      '45 kg não é possível para um gato (máximo 20 kg). Digite o peso em kg, com vírgula: ex. 4,3.',
    ],
    [{ weightText: '10', scoreText: '0' }, 'O escore corporal vai de 1 a 9.'],
    [{ weightText: '10', scoreText: '12' }, 'O escore corporal vai de 1 a 9.'],
    [{ weightText: '10', scoreText: 'seis' }, 'O escore corporal vai de 1 a 9.'],
    [{ weightText: '10', date: '2026-12-15' }, 'A data não pode estar no futuro.'],
    [{ weightText: '10', date: '2026-02-30' }, 'Informe a data da pesagem.'],
    // The order of the checks: the weight first, the date last.
    [{ weightText: '0', scoreText: '12', date: '2027-01-01' }, 'Informe um peso maior que zero.'],
  ])('%o is refused with its message', (input, message) => {
    expect(entry(input)).toEqual({ ok: false, message });
  });

  it('reads "4,3 kg", a score "7,5" as 7, and keeps a past date', () => {
    expect(entry({ weightText: '4,3 kg', scoreText: '7,5', date: '2026-01-02' })).toEqual({
      ok: true,
      weightKg: 4.3,
      bodyScore: 7,
      date: '2026-01-02',
    });
    expect(entry({ weightText: '120' })).toMatchObject({
      ok: true,
      weightKg: 120,
      bodyScore: null,
    });
  });
});

describe('history order', () => {
  const w = (
    id: string,
    measured_on: string,
    created_at: string,
    patient_id = 'p',
  ): WeightEntry => ({
    id,
    patient_id,
    measured_on,
    created_at,
    weight_kg: 10,
    body_score: null,
  });
  it('newest day first, the later created first on one day, other patients dropped', () => {
    const rows = [
      w('a', '2026-01-01', '2026-01-01T10:00:00Z'),
      w('b', '2026-03-01', '2026-03-01T08:00:00Z'),
      w('c', '2026-03-01', '2026-03-01T09:00:00Z'),
      w('x', '2026-06-01', '2026-06-01T09:00:00Z', 'other'),
    ];
    expect(orderWeights(rows, 'p').map((r) => r.id)).toEqual(['c', 'b', 'a']);
  });
});

describe('texts', () => {
  it.each([
    [16.65, 17, '+0,35 kg (+2,1%)'],
    [20, 18.5, '-1,5 kg (-7,5%)'],
    [10, 10, '0 kg (0%)'],
    [0, 10, ''],
  ])('variation %d → %d is "%s"', (a, b, text) => {
    expect(variationText('p', a, b)).toBe(text);
  });

  it('a variation without a patient is empty', () => {
    expect(variationText('', 10, 11)).toBe('');
  });

  it.each([
    [0.2, '1 semana'],
    [1.4, '1 semana'],
    [7.4, '7 semanas'],
    [11, '11 semanas (cerca de 3 meses)'],
    [22.2, '22 semanas (cerca de 5 meses)'],
  ])('%d weeks read "%s"', (weeks, text) => {
    expect(weekTextWithMonths(weeks)).toBe(text);
  });

  it.each([
    [null, 'idade não informada'],
    ['2027-01-01', 'idade não informada'],
    ['2026-12-13', '1 dia'],
    ['2026-11-20', '24 dias'],
    ['2026-11-14', '1 mês'],
    ['2025-12-15', '11 meses'],
    ['2024-12-14', '2 anos'],
    ['2023-11-14', '3 anos e 1 mês'],
    ['2020-05-10', '6 anos e 7 meses'],
  ])('born %s: "%s"', (birth, text) => {
    expect(ageText(birth, TODAY)).toBe(text);
  });
});

describe('time to the ideal weight', () => {
  const dog = (current: number, ideal: number | null) => ({
    id: 'p',
    species: 'cao' as const,
    currentWeightKg: current,
    idealWeightKg: ideal,
  });
  it('dog 20 kg, ideal 16 kg: 11 to 22 weeks', () => {
    const r = timeToIdeal(dog(20, 16), [])!;
    expect(r.weeksFast).toBeCloseTo(11.05, 2);
    expect(r.weeksSlow).toBeCloseTo(22.2, 1);
    expect(r.currentRate).toBeUndefined();
  });
  it('none at 1.01 × the ideal weight or without one', () => {
    expect(timeToIdeal(dog(16.16, 16), [])).toBeNull();
    expect(timeToIdeal(dog(20, null), [])).toBeNull();
  });
  it('refuses a missing current weight with its message', () => {
    expect(() => timeToIdeal(dog(0, 16), [])).toThrow(
      'Tempo até o peso ideal: peso atual inválido.',
    );
  });
  it('present rate from 60 days of history; none for weighings 10 days apart', () => {
    const rate = timeToIdeal(dog(18.8, 16), [
      { date: '2026-10-15', kg: 20 },
      { date: '2026-12-14', kg: 18.8 },
    ])!.currentRate;
    expect(rate! * 100).toBeCloseTo(0.72, 2);
    expect(
      timeToIdeal(dog(18.8, 16), [
        { date: '2026-12-04', kg: 20 },
        { date: '2026-12-14', kg: 18.8 },
      ])!.currentRate,
    ).toBeUndefined();
  });
});

describe('chart and exams', () => {
  it('all weights equal still span 0.4 kg; the ideal widens the range', () => {
    expect(chartScale([5, 5, 5], null)).toMatchObject({ low: 4.8, high: 5.2 });
    const s = chartScale([10, 12], 8);
    expect(s.low).toBeCloseTo(7.4);
    expect(s.high).toBeCloseTo(12.6);
    expect(s.ticks[1]).toBeCloseTo(10);
  });

  it.each([
    [['1', '2'], '↑'],
    [['<0,5', '0,4'], '↓'],
    [['1.234,5', '1234,5'], '='],
    [['negativo', '3'], ''],
    [['2', 'negativo', '1'], '↓'],
  ])('trend of %o is "%s"', (values, trend) => {
    expect(examTrend(values)).toBe(trend);
  });

  it('a table of the chosen analytes over their dates', () => {
    const results = [
      { exam_on: '2026-01-10', analyte: 'Ureia', value: '40', unit: 'mg/dL' },
      { exam_on: '2026-01-10', analyte: 'ALT', value: '80', unit: null },
      { exam_on: '2026-03-10', analyte: 'Ureia', value: '55', unit: 'mg/dL' },
      { exam_on: '2026-05-01', analyte: 'ALT', value: '60', unit: null },
    ];
    expect(examTable(results, ['Ureia'])).toEqual({
      dates: ['2026-01-10', '2026-03-10'],
      rows: [{ analyte: 'Ureia', unit: 'mg/dL', values: ['40', '55'], trend: '↑' }],
    });
    expect(examTable(results, ['ALT', 'Ureia']).dates).toHaveLength(3);
  });
});
