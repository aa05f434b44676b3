// The terms-of-use registration: its version, the form's rules and the
// digest of the contract text the person saw.
import { mark } from '../lib/translate';
import { isValidCpfOrCnpj } from './tax-id';

/** The contract version the person accepts; a new version asks again. */
export const TERMS_VERSION = '2026-11-16';

export interface Contract {
  title: string;
  sections: { title: string; paragraphs: string[] }[];
}

/** Countries of the form, in the order shown. */
export const COUNTRIES: readonly { code: string; label: string }[] = [
  { code: 'BR', label: 'Brasil' },
  { code: 'PE', label: 'Perú' },
  { code: 'CL', label: 'Chile' },
  { code: 'CO', label: 'Colombia' },
  { code: 'MX', label: 'México' },
  { code: 'AR', label: 'Argentina' },
  { code: 'EC', label: 'Ecuador' },
  { code: 'BO', label: 'Bolivia' },
  { code: 'PY', label: 'Paraguay' },
  { code: 'UY', label: 'Uruguay' },
  { code: 'VE', label: 'Venezuela' },
  { code: 'CR', label: 'Costa Rica' },
  { code: 'PT', label: 'Portugal' },
  { code: 'ZZ', label: mark('Outro país') },
];

/** The 27 federative units of Brazil. */
export const BRAZILIAN_STATES: readonly string[] = [
  'AC',
  'AL',
  'AM',
  'AP',
  'BA',
  'CE',
  'DF',
  'ES',
  'GO',
  'MA',
  'MG',
  'MS',
  'MT',
  'PA',
  'PB',
  'PE',
  'PI',
  'PR',
  'RJ',
  'RN',
  'RO',
  'RR',
  'RS',
  'SC',
  'SE',
  'SP',
  'TO',
];

export interface TermsForm {
  country: string;
  fullName: string;
  document: string;
  crmv: string;
  phone: string;
  cep: string;
  address: string;
  city: string;
  state: string;
  accepted: boolean;
}

const digitCount = (text: string) => text.replace(/\D/g, '').length;

/** The first problem of the form (a Portuguese message), or null when it may be sent. */
export function termsFormProblem(f: TermsForm): string | null {
  const brazil = f.country === 'BR';
  if (f.country === '') return mark('Escolha o país.');
  if (f.fullName.trim().length < 3) return mark('Preencha o nome completo ou a razão social.');
  if (brazil && !isValidCpfOrCnpj(f.document))
    return mark('CPF ou CNPJ inválido. Confira os números.');
  if (!brazil && f.document.trim().length < 3) return mark('Preencha o documento.');
  const phoneDigits = digitCount(f.phone);
  if (phoneDigits < (brazil ? 10 : 8) || phoneDigits > 15)
    return mark('Preencha o telefone com DDD.');
  if (brazil && digitCount(f.cep) !== 8) return mark('O CEP precisa ter 8 números.');
  if (f.address.trim().length < 3) return mark('Preencha o endereço.');
  if (f.city.trim().length < 2) return mark('Preencha a cidade.');
  if (f.state.trim() === '') {
    return brazil ? mark('Escolha o estado (UF).') : mark('Preencha o estado ou a região.');
  }
  if (!f.accepted) return mark('Para continuar, marque que leu e aceita o contrato.');
  return null;
}

/** The text that is digested: the title, then each section's title and paragraphs, one per line. */
export function contractPlainText(contract: Contract): string {
  return [contract.title, ...contract.sections.flatMap((s) => [s.title, ...s.paragraphs])].join(
    '\n',
  );
}

/** SHA-256 of the contract's UTF-8 text, in lower-case hexadecimal. */
export async function contractSha256(contract: Contract): Promise<string> {
  const bytes = new TextEncoder().encode(contractPlainText(contract));
  const digest = await crypto.subtle.digest('SHA-256', bytes);
  return [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
}
