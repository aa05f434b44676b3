// Numbers as the clinic reads them, in both languages: decimal comma,
// thousands point, no trailing zeros, "—" for no value.

const formats = new Map<number, Intl.NumberFormat>();

function formatWith(decimals: number): Intl.NumberFormat {
  let format = formats.get(decimals);
  if (!format) {
    format = new Intl.NumberFormat('pt-BR', {
      minimumFractionDigits: 0,
      maximumFractionDigits: decimals,
      useGrouping: true,
    });
    formats.set(decimals, format);
  }
  return format;
}

/** Brazilian text with at most maxDecimals decimals; "—" when missing or not finite. */
export function formatNumber(v: number | null | undefined, maxDecimals = 1): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return '—';
  const decimals = Math.min(20, Math.max(0, Math.trunc(maxDecimals)));
  const text = formatWith(decimals).format(v);
  // A small negative that rounds away ("-0") is shown as plain zero.
  return /^-0(,0*)?$/.test(text) ? '0' : text;
}

/**
 * Decimals that keep a value readable: 0 from 10 up, 1 from 1 up, 2 from 0.1
 * up and for zero; below 0.1, two more than the leading zeros, at most 6
 * (0.05 → 4, 0.0005 → 6).
 */
export function autoDecimals(v: number): number {
  const a = Math.abs(v);
  if (!Number.isFinite(a)) return 0;
  if (a >= 10) return 0;
  if (a >= 1) return 1;
  if (a >= 0.1 || a === 0) return 2;
  // floor(log10 a) by comparison with exact powers of ten, not by libm.
  let exponent = -1;
  while (a < Number(`1e${exponent}`)) exponent--;
  return Math.min(6, 2 - exponent);
}

/** The value rounded to its automatic decimals (half away from zero). */
export function roundAuto(v: number): number {
  if (!Number.isFinite(v)) return v;
  const decimals = autoDecimals(v);
  const rounded = Number(`${Math.round(Number(`${Math.abs(v)}e${decimals}`))}e-${decimals}`);
  return v < 0 ? -rounded : rounded;
}

export function formatAuto(v: number | null | undefined): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return '—';
  return formatNumber(v, autoDecimals(v));
}

/** Grams: 2 decimals from 1 g up and for zero, 6 below 1 g, so 3 mg is not shown as 0. */
export function formatGrams(v: number | null | undefined): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return '—';
  const a = Math.abs(v);
  return formatNumber(v, a >= 1 || a === 0 ? 2 : 6);
}
