// Weight change and time to the ideal weight, with the engine's messages.
// Kept beside the weight card until the engine's body-composition module
// offers them through calc; the card and the report call only these two.
import { CalculationInputError, type Species } from '../../calc';

export interface WeightChange {
  patientId: string;
  kg: number;
  pct: number;
}

export function weightChange(patientId: string, earlierKg: number, laterKg: number): WeightChange {
  if (!patientId) throw new CalculationInputError('Variação de peso sem paciente.');
  if (!(earlierKg > 0) || !(laterKg > 0)) {
    throw new CalculationInputError('Peso inválido para calcular a variação.');
  }
  return {
    patientId,
    kg: laterKg - earlierKg,
    pct: ((laterKg - earlierKg) / earlierKg) * 100,
  };
}

export interface TimeToIdeal {
  patientId: string;
  currentKg: number;
  idealKg: number;
  toLoseKg: number;
  rateMin: number;
  rateMax: number;
  weeksFast: number;
  weeksSlow: number;
  currentRate: number | null;
  weeksAtCurrentRate: number | null;
  validated: false;
}

/** Fraction of body weight lost per week, slowest and fastest recommended. */
const LOSS_RATES: Record<Species, [number, number]> = {
  cao: [0.01, 0.02],
  gato: [0.005, 0.01],
};

const DAY_MS = 86_400_000;

function dayNumber(iso: string): number | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso);
  if (!m) return null;
  const ms = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return Number.isFinite(ms) ? Math.round(ms / DAY_MS) : null;
}

const weeksAt = (current: number, ideal: number, rate: number) =>
  Math.log(ideal / current) / Math.log(1 - rate);

/** The present weekly rate of loss from the history, or null. */
export function presentLossRate(history: readonly { date: string; kg: number }[]): number | null {
  const entries = history
    .map((h) => ({ day: dayNumber(h.date), kg: h.kg }))
    .filter((h): h is { day: number; kg: number } => h.day !== null && h.kg > 0)
    .sort((a, b) => a.day - b.day);
  if (entries.length < 2) return null;
  const newest = entries[entries.length - 1]!;
  const reference = entries.find((e) => {
    const before = newest.day - e.day;
    return before >= 14 && before <= 90;
  });
  if (!reference) return null;
  const w = (newest.day - reference.day) / 7;
  if (newest.kg < reference.kg && w > 0) return 1 - (newest.kg / reference.kg) ** (1 / w);
  return null;
}

export function timeToIdealWeight(
  patient: { id: string; species: Species; currentWeightKg: number; idealWeightKg: number | null },
  history: readonly { date: string; kg: number }[],
): TimeToIdeal | null {
  if (!patient.id) {
    throw new CalculationInputError('Tempo até o peso ideal: paciente sem identificação.');
  }
  const current = patient.currentWeightKg;
  if (!(current > 0)) {
    throw new CalculationInputError('Tempo até o peso ideal: peso atual inválido.');
  }
  const ideal = patient.idealWeightKg;
  if (ideal === null || !(ideal > 0) || current <= 1.01 * ideal) return null;
  const [rateMin, rateMax] = LOSS_RATES[patient.species];
  const currentRate = presentLossRate(history);
  return {
    patientId: patient.id,
    currentKg: current,
    idealKg: ideal,
    toLoseKg: current - ideal,
    rateMin,
    rateMax,
    weeksFast: weeksAt(current, ideal, rateMax),
    weeksSlow: weeksAt(current, ideal, rateMin),
    currentRate,
    weeksAtCurrentRate:
      currentRate !== null && currentRate > 0 ? weeksAt(current, ideal, currentRate) : null,
    validated: false,
  };
}
