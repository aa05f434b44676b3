// Brazilian taxpayer numbers: CPF (people, 11 digits) and CNPJ (companies,
// 14 digits), each ending in two check digits.

/** One check digit: weighted sum modulo 11; a remainder below 2 gives 0. */
function checkDigit(digits: readonly number[], weights: readonly number[]): number {
  let sum = 0;
  for (let i = 0; i < weights.length; i++) sum += digits[i]! * weights[i]!;
  const rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

const CPF_FIRST = [10, 9, 8, 7, 6, 5, 4, 3, 2];
const CPF_SECOND = [11, 10, 9, 8, 7, 6, 5, 4, 3, 2];
const CNPJ_FIRST = [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
const CNPJ_SECOND = [6, ...CNPJ_FIRST];

function checksOut(digits: number[], first: number[], second: number[]): boolean {
  const n = first.length;
  return checkDigit(digits, first) === digits[n] && checkDigit(digits, second) === digits[n + 1];
}

/**
 * Whether a typed CPF or CNPJ is a valid number. Punctuation is ignored;
 * numbers made of one repeated digit pass the arithmetic but are never issued.
 */
export function isValidCpfOrCnpj(typed: string): boolean {
  const digits = [...typed.replace(/\D/g, '')].map(Number);
  if (digits.length !== 11 && digits.length !== 14) return false;
  if (digits.every((d) => d === digits[0])) return false;
  return digits.length === 11
    ? checksOut(digits, CPF_FIRST, CPF_SECOND)
    : checksOut(digits, CNPJ_FIRST, CNPJ_SECOND);
}
