// How the time to the ideal weight reads in the weight box and the body card.
import type { TimeToIdealResult } from '../../calc';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';

/** Whole weeks, at least 1. */
export const wholeWeeks = (weeks: number) => Math.max(1, Math.round(weeks));

/** "1 semana", "11 semanas", "22 semanas (cerca de 5 meses)". */
export function weeksText(weeks: number): string {
  const n = wholeWeeks(weeks);
  const base = n === 1 ? t('1 semana') : t('{n} semanas', { n });
  return n >= 8 ? `${base} ${t('(cerca de {m} meses)', { m: formatNumber(n / 4.345, 0) })}` : base;
}

/** "{a} a {b}, perdendo {p1}% a {p2}% do peso por semana". */
export function timeToIdealText(r: TimeToIdealResult): string {
  return t('{a} a {b}, perdendo {p1}% a {p2}% do peso por semana', {
    a: wholeWeeks(r.weeksFast),
    b: weeksText(r.weeksSlow),
    p1: formatNumber(r.rateMin * 100, 1),
    p2: formatNumber(r.rateMax * 100, 1),
  });
}

/** "No ritmo atual ({p}% por semana): {w}.", or null without a present rate of loss. */
export function presentRateText(r: TimeToIdealResult): string | null {
  if (r.currentRate === undefined || r.weeksAtCurrentRate === undefined) return null;
  return t('No ritmo atual ({p}% por semana): {w}.', {
    p: formatNumber(r.currentRate * 100, 1),
    w: weeksText(r.weeksAtCurrentRate),
  });
}

/** "+0,30 kg (+7,5%)", "-1,20 kg (-6%)". */
export function weightChangeText(kg: number, pct: number): string {
  const sign = kg > 0 ? '+' : '';
  return `${sign}${formatNumber(kg, 2)} kg (${sign}${formatNumber(pct, 1)}%)`;
}
