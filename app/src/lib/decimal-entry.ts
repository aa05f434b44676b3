// How every typed number is read: "4,3", "4.3" and "4,3 kg" are 4.3,
// "4.300" is 4300 (Brazilian thousands), a blank is no value.

const THOUSANDS = /^[+-]?\d{1,3}(\.\d{3})+(,\d*)?$/;
// Plain decimal text only: no hexadecimal, exponent or "Infinity" slips in.
const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)$/;

export function parseDecimal(text: string | null | undefined): number | null {
  if (text === null || text === undefined) return null;
  let s = String(text).trim().replace(/\s+/g, '');
  s = s.replace(/(kg|g|ml)$/i, '');
  if (THOUSANDS.test(s)) s = s.replace(/\./g, '');
  s = s.replace(',', '.');
  if (s === '' || !DECIMAL.test(s)) return null;
  const value = Number(s);
  return Number.isFinite(value) ? value : null;
}
