// The weight history's rules: its order, the checks of a new entry, the
// variation and week texts and the figures of the evolution chart.
import { weightPlausibility, type Species } from '../../calc';
import { parseDecimal } from '../../lib/decimal-entry';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';
import { weightChange, type TimeToIdealResult as TimeToIdeal } from '../../calc';

export interface WeightEntry {
  id: string;
  patient_id: string;
  measured_on: string;
  weight_kg: number;
  body_score: number | null;
  created_at?: string | null;
}

/**
 * Newest first; on the same day the entry created later comes first. Rows of
 * another patient are dropped.
 */
export function orderWeights<W extends WeightEntry>(rows: readonly W[], patientId: string): W[] {
  return rows
    .filter((w) => w.patient_id === patientId)
    .slice()
    .sort((a, b) => {
      if (a.measured_on !== b.measured_on) return a.measured_on < b.measured_on ? 1 : -1;
      const ca = a.created_at ?? '';
      const cb = b.created_at ?? '';
      return ca === cb ? 0 : ca < cb ? 1 : -1;
    });
}

export interface WeightEntryInput {
  species: Species;
  weightText: string;
  scoreText: string;
  date: string;
  today: string;
}

export type WeightEntryCheck =
  | { ok: true; weightKg: number; bodyScore: number | null; date: string }
  | { ok: false; message: string };

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** A real calendar day in ISO form (no 2026-02-30). */
export function isIsoDate(text: string): boolean {
  const m = ISO_DATE.exec(text);
  if (!m) return false;
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return d.toISOString().slice(0, 10) === text;
}

/** The checks of a new weight, in order; the first failure is the message. */
export function checkWeightEntry(input: WeightEntryInput): WeightEntryCheck {
  const weightKg = parseDecimal(input.weightText);
  if (weightKg === null || !(weightKg > 0)) {
    return { ok: false, message: t('Informe um peso maior que zero.') };
  }
  const implausible = weightPlausibility(input.species, weightKg);
  if (implausible) {
    const e = input.species === 'gato' ? t('um gato') : t('um cão');
    const w = formatNumber(weightKg, 2);
    const message =
      implausible.asGramsKg !== undefined
        ? t('{w} kg não é possível para {e}. Parece estar em gramas: digite {k} (em kg).', {
            w,
            e,
            k: formatNumber(implausible.asGramsKg, 2),
          })
        : t(
            '{w} kg não é possível para {e} (máximo {m} kg). Digite o peso em kg, com vírgula: ex. 4,3.',
            { w, e, m: formatNumber(implausible.max, 2) },
          );
    return { ok: false, message };
  }
  let bodyScore: number | null = null;
  const scoreText = input.scoreText.trim();
  if (scoreText !== '') {
    const digits = /^\d+/.exec(scoreText);
    const score = digits ? Number(digits[0]) : NaN;
    if (!(score >= 1 && score <= 9)) {
      return { ok: false, message: t('O escore corporal vai de 1 a 9.') };
    }
    bodyScore = score;
  }
  if (!isIsoDate(input.date)) {
    return { ok: false, message: t('Informe a data da pesagem.') };
  }
  if (input.date > input.today) {
    return { ok: false, message: t('A data não pode estar no futuro.') };
  }
  return { ok: true, weightKg, bodyScore, date: input.date };
}

const signed = (v: number, decimals: number) => {
  const text = formatNumber(v, decimals);
  return v > 0 && text !== '0' ? `+${text}` : text;
};

/** "+0,35 kg (+2,1%)" from the earlier to the later weight; empty when it cannot be computed. */
export function variationText(patientId: string, earlierKg: number, laterKg: number): string {
  try {
    const change = weightChange(patientId, earlierKg, laterKg);
    return `${signed(change.kg, 2)} kg (${signed(change.pct, 1)}%)`;
  } catch {
    return '';
  }
}

/** A week count rounded, at least 1: "1 semana", "{n} semanas". */
export function roundedWeeks(weeks: number): number {
  return Math.max(1, Math.round(weeks));
}

export function weekText(weeks: number): string {
  const n = roundedWeeks(weeks);
  return n === 1 ? t('1 semana') : t('{n} semanas', { n });
}

/** The week text followed, from 8 weeks on, by " (cerca de {m} meses)". */
export function weekTextWithMonths(weeks: number): string {
  const n = roundedWeeks(weeks);
  const text = weekText(weeks);
  if (n < 8) return text;
  return `${text} ${t('(cerca de {m} meses)', { m: formatNumber(n / 4.345, 0) })}`;
}

/** "{a} a {b}, perdendo {p1}% a {p2}% do peso por semana" */
export function timeToIdealText(result: TimeToIdeal): string {
  return t('{a} a {b}, perdendo {p1}% a {p2}% do peso por semana', {
    a: roundedWeeks(result.weeksFast),
    b: weekTextWithMonths(result.weeksSlow),
    p1: formatNumber(result.rateMin * 100, 1),
    p2: formatNumber(result.rateMax * 100, 1),
  });
}

// ---- evolution chart ----

export interface ChartScale {
  /** Lowest and highest value of the widened range. */
  low: number;
  high: number;
  /** The three grid values: lowest, middle, highest. */
  ticks: [number, number, number];
}

/**
 * The vertical range: all weights and the ideal weight, widened at both ends
 * by 15% of its height, and by at least 0.2 kg.
 */
export function chartScale(weightsKg: readonly number[], idealKg: number | null): ChartScale {
  const values = idealKg && idealKg > 0 ? [...weightsKg, idealKg] : [...weightsKg];
  const min = Math.min(...values);
  const max = Math.max(...values);
  const pad = Math.max((max - min) * 0.15, 0.2);
  const low = min - pad;
  const high = max + pad;
  return { low, high, ticks: [low, (low + high) / 2, high] };
}

/** Milliseconds since the epoch of an ISO day (UTC midnight). */
export function dayTime(iso: string): number {
  return Date.parse(`${iso.slice(0, 10)}T00:00:00Z`);
}

export interface ChartPoint {
  date: string;
  kg: number;
  time: number;
}

/** The weighings in date order (oldest first; on one day, the earlier created first). */
export function chartPoints(ordered: readonly WeightEntry[]): ChartPoint[] {
  return ordered
    .slice()
    .reverse()
    .map((w) => ({ date: w.measured_on, kg: w.weight_kg, time: dayTime(w.measured_on) }));
}

// ---- exam trend ----

/** An exam value as a number: "<0,5" is 0.5, "1.234,5" is 1234.5; text such as "negativo" is none. */
export function examNumber(value: string | null | undefined): number | null {
  if (value === null || value === undefined) return null;
  let s = value.replace(/[<>≤≥~\s]/g, '');
  if (/^[+-]?\d{1,3}(\.\d{3})+(,\d+)?$/.test(s)) s = s.replace(/\./g, '');
  s = s.replace(',', '.');
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(s)) return null;
  const n = Number(s);
  return Number.isFinite(n) ? n : null;
}

/** "↑", "↓", "=" comparing the last numeric value with the one before; "" with fewer than two. */
export function examTrend(values: readonly (string | null | undefined)[]): string {
  const numbers = values.map(examNumber).filter((n): n is number => n !== null);
  if (numbers.length < 2) return '';
  const last = numbers[numbers.length - 1]!;
  const before = numbers[numbers.length - 2]!;
  return last > before ? '↑' : last < before ? '↓' : '=';
}

// ---- age text: the patient record's own ----

export { ageText } from '../patients/patient-rules';

// ---- exam table of the report ----

export interface ExamResultRow {
  exam_on: string;
  analyte: string;
  value: string | null;
  unit: string | null;
}

/** Analytes in the order they first appear by exam date (results come oldest first). */
export function examAnalytes(results: readonly ExamResultRow[]): string[] {
  const seen: string[] = [];
  for (const r of results) if (!seen.includes(r.analyte)) seen.push(r.analyte);
  return seen;
}

export interface ExamTableRow {
  analyte: string;
  unit: string | null;
  /** One value per date of `dates`; null where the analyte has none that day. */
  values: (string | null)[];
  trend: string;
}

/** Dates (ascending) of the chosen analytes' results and one row per chosen analyte. */
export function examTable(
  results: readonly ExamResultRow[],
  chosen: readonly string[],
): { dates: string[]; rows: ExamTableRow[] } {
  const picked = results.filter((r) => chosen.includes(r.analyte));
  const dates = [...new Set(picked.map((r) => r.exam_on))].sort();
  const rows = examAnalytes(picked).map((analyte) => {
    const own = picked.filter((r) => r.analyte === analyte);
    // The later row of a day wins: it is the corrected one.
    const values = dates.map((d) => {
      const day = own.filter((r) => r.exam_on === d);
      return day.length ? (day[day.length - 1]!.value ?? null) : null;
    });
    const unit = own.find((r) => r.unit)?.unit ?? null;
    return { analyte, unit, values, trend: examTrend(values) };
  });
  return { dates, rows };
}
