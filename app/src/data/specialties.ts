// The fixed catalogue of clinical specialties and the pure rules over it.
// A user's choice (a list of codes kept in profiles.specialties) only brings
// matching pathologies and patients forward; it never hides anything.
import { mark } from '../lib/translate';

export interface Specialty {
  code: string;
  /** Portuguese, shown through t(). */
  label: string;
  /** Disease-guideline groups that belong to the specialty (may be empty). */
  groups: readonly string[];
  /** Tested against a pathology or disease name, ignoring case. */
  match: RegExp;
}

/** In display order. */
export const SPECIALTIES: readonly Specialty[] = [
  {
    code: 'renal',
    label: mark('Renal'),
    groups: ['Doença renal (DRC)'],
    match: /renal|\bdrc\b|iris|fósforo|fosforo/i,
  },
  {
    code: 'urinario',
    label: mark('Trato urinário'),
    groups: ['Urolitíase'],
    match: /urin|uról|urol|cistit|estruvita|oxalato|urato|pandora/i,
  },
  {
    code: 'dermato',
    label: mark('Dermatologia'),
    groups: ['Dermatologia'],
    match: /dermat|atopia|alerg|hipersensib|piodermit|alopecia|demodic|pelo|pêlo|otite|esporotric/i,
  },
  {
    code: 'endocrino',
    label: mark('Endocrinologia'),
    groups: ['Endocrinopatias'],
    match: /diabet|insulín|insulin|tireo|adreno|addison|cushing|lipem|lipidem/i,
  },
  {
    code: 'gastro',
    label: mark('Gastroenterologia'),
    groups: ['Trato digestório', 'Pâncreas'],
    match:
      /gastr|colit|intestin|disbiose|linfangiect|pancrea|\bipe\b|constipa|giard|hipocloridria|gases|esofag/i,
  },
  {
    code: 'figado',
    label: mark('Fígado'),
    groups: ['Fígado'],
    match: /hepát|hepat|colang|lipidose|shunt|biliar|cirrose|esteatose|vesícula/i,
  },
  { code: 'cardio', label: mark('Cardiologia'), groups: ['Cardiopatias'], match: /cardi/i },
  {
    code: 'onco',
    label: mark('Oncologia'),
    groups: ['Oncologia'],
    match:
      /câncer|cancer|carcinom|linfoma|sarcom|mastocit|melanom|neoplas|tumor|glioblast|hemangio|adenocarc/i,
  },
  {
    code: 'neuro',
    label: mark('Neurologia'),
    groups: ['Neurologia'],
    match: /neuro|epileps|cognitiv|cinomose|mielopat|encefalopat|ansiedade/i,
  },
  {
    code: 'obesidade',
    label: mark('Obesidade'),
    groups: ['Endocrinopatias'],
    match: /obesid|resistência insulínica|lipem/i,
  },
  {
    code: 'felinos',
    label: mark('Felinos'),
    groups: [],
    match: /felin|gat[oa]s?\b|fiv|felv|\bpif\b|lipidose|pandora|rinotraque/i,
  },
  {
    code: 'filhotes',
    label: mark('Filhotes e reprodução'),
    groups: [],
    match: /filhote|crescimento|gesta|lacta|pseudociese/i,
  },
  {
    code: 'idosos',
    label: mark('Idosos'),
    groups: ['Neurologia'],
    match: /idos|longevid|sarcopen|cognitiv|artrose|catarata/i,
  },
  {
    code: 'esporte',
    label: mark('Cães de esporte e trabalho'),
    groups: [],
    match: /trabalho|velocidade|atividade física|performance|mitocond/i,
  },
  {
    code: 'intensivo',
    label: mark('Internação e paciente crítico'),
    groups: [],
    match: /intern|crític|critic|cicatriza/i,
  },
];

const BY_CODE = new Map(SPECIALTIES.map((s) => [s.code, s]));

/** The specialty of a code, or undefined for a code outside the catalogue. */
export function specialtyOf(code: string): Specialty | undefined {
  return BY_CODE.get(code);
}

/**
 * The codes of a stored value: only catalogue codes, in stored order, each
 * once; anything that is not a list gives an empty list.
 */
export function readSpecialties(stored: unknown): string[] {
  if (!Array.isArray(stored)) return [];
  const out: string[] = [];
  for (const code of stored) {
    if (typeof code === 'string' && BY_CODE.has(code) && !out.includes(code)) out.push(code);
  }
  return out;
}

/** The whole list after ticking (on) or clearing (off) one code, never with a repeat. */
export function withSpecialty(codes: readonly string[], code: string, on: boolean): string[] {
  const rest = [...new Set(codes)].filter((c) => c !== code);
  return on ? [...rest, code] : rest;
}

/** The union of the guideline groups of the codes; unknown codes add nothing. */
export function groupsOf(codes: readonly string[]): Set<string> {
  const groups = new Set<string>();
  for (const code of codes) for (const g of BY_CODE.get(code)?.groups ?? []) groups.add(g);
  return groups;
}

/** Whether the name belongs to at least one of the codes' specialties. */
export function nameMatches(name: string, codes: readonly string[]): boolean {
  return codes.some((code) => BY_CODE.get(code)?.match.test(name) ?? false);
}

/** Items whose name matches first, then the others, each group in its original order. */
export function bringForward<T>(
  items: readonly T[],
  codes: readonly string[],
  nameOf: (item: T) => string,
): T[] {
  if (codes.length === 0) return [...items];
  const first: T[] = [];
  const rest: T[] = [];
  for (const item of items) (nameMatches(nameOf(item), codes) ? first : rest).push(item);
  return [...first, ...rest];
}
