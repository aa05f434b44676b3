// The small rules of patients and tutors that screens share: age text,
// birth-or-age entry, weight plausibility messages, food restrictions,
// ideal-weight suggestions, the breed hint and the list filter.
import { formatDate } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';

export type Species = 'cao' | 'gato';
export type Sex = 'femea' | 'macho';
export type LifeStage = 'adulto' | 'filhote';
export type Condition = 'gestante' | 'lactante' | 'obeso' | 'castrado' | 'exotico';
export type BreedSize = 'pequena' | 'media' | 'grande' | 'gigante';

export const SPECIES_LABELS: Record<Species, string> = { cao: 'Cão', gato: 'Gato' };
export const SEX_LABELS: Record<Sex, string> = { femea: 'Fêmea', macho: 'Macho' };
export const LIFE_STAGE_LABELS: Record<LifeStage, string> = {
  adulto: 'Adulto',
  filhote: 'Filhote',
};
/** In the order the form offers them. */
export const CONDITION_LABELS: Record<Condition, string> = {
  gestante: 'Gestante',
  lactante: 'Lactante',
  obeso: 'Obeso(a)',
  castrado: 'Castrado(a)',
  exotico: 'Exótico',
};
export const SIZE_LABELS: Record<BreedSize, string> = {
  pequena: 'Pequeno',
  media: 'Médio',
  grande: 'Grande',
  gigante: 'Gigante',
};

/** Accents removed, lower case. */
export function fold(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();
}

// ---- calendar dates (civil days, no time zones) ----

interface Ymd {
  y: number;
  m: number;
  d: number;
}

function parseIso(iso: string | null | undefined): Ymd | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso ?? '');
  if (!match) return null;
  const date = { y: Number(match[1]), m: Number(match[2]), d: Number(match[3]) };
  return isRealDate(date) ? date : null;
}

function daysInMonth(y: number, m: number): number {
  return new Date(Date.UTC(y, m, 0)).getUTCDate();
}

function isRealDate({ y, m, d }: Ymd): boolean {
  return m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

const pad = (n: number, w = 2) => String(n).padStart(w, '0');
function iso({ y, m, d }: Ymd): string {
  return `${pad(y, 4)}-${pad(m)}-${pad(d)}`;
}

function dayNumber({ y, m, d }: Ymd): number {
  return Date.UTC(y, m - 1, d) / 86_400_000;
}

/** Whole calendar months from birth to today; null for none or a future date. */
export function wholeMonths(birth: string | null | undefined, today: string): number | null {
  const b = parseIso(birth);
  const n = parseIso(today);
  if (!b || !n) return null;
  const months = (n.y - b.y) * 12 + (n.m - b.m) - (n.d < b.d ? 1 : 0);
  return months < 0 ? null : months;
}

export function wholeDays(birth: string | null | undefined, today: string): number | null {
  const b = parseIso(birth);
  const n = parseIso(today);
  if (!b || !n) return null;
  const days = dayNumber(n) - dayNumber(b);
  return days < 0 ? null : days;
}

/** "3 anos e 2 meses", "5 meses", "12 dias"; "idade não informada" without a usable date. */
export function ageText(birth: string | null | undefined, today: string): string {
  const months = wholeMonths(birth, today);
  if (months === null) return t('idade não informada');
  if (months < 1) {
    const days = wholeDays(birth, today);
    if (days === null) return t('menos de 1 mês');
    return days === 1 ? t('1 dia') : t('{n} dias', { n: days });
  }
  if (months < 24) return months === 1 ? t('1 mês') : t('{n} meses', { n: months });
  const years = Math.floor(months / 12);
  const rest = months % 12;
  if (rest === 0) return t('{y} anos', { y: years });
  if (rest === 1) return t('{y} anos e 1 mês', { y: years });
  return t('{y} anos e {r} meses', { y: years, r: rest });
}

// ---- birth-or-age entry ----

export interface ParsedBirth {
  date: string;
  approximate: boolean;
}

function fullYear(twoDigits: number, today: Ymd): number {
  return twoDigits > today.y % 100 ? 1900 + twoDigits : 2000 + twoDigits;
}

function minusMonths(date: Ymd, months: number): Ymd {
  const total = date.y * 12 + (date.m - 1) - months;
  const y = Math.floor(total / 12);
  const m = (total % 12) + 1;
  return { y, m, d: Math.min(date.d, daysInMonth(y, m)) };
}

function minusDays(date: Ymd, days: number): Ymd {
  const t0 = new Date(Date.UTC(date.y, date.m - 1, date.d - days));
  return { y: t0.getUTCFullYear(), m: t0.getUTCMonth() + 1, d: t0.getUTCDate() };
}

/** A date the entry may produce: real, not in the future, at most 40 years back. */
function acceptable(date: Ymd, today: Ymd): boolean {
  return isRealDate(date) && dayNumber(date) <= dayNumber(today) && date.y >= today.y - 40;
}

const AGE_UNITS = /(\d+)\s*(anos|ano|a|meses|mes|m|dias|dia|d)\b/g;

/**
 * Reads the birth field: an exact date, a month and year, a year, or an age
 * ("8 anos e 4 meses"). Null when the text is not understood or the date is
 * impossible (future, more than 40 years back, not a real day).
 */
export function parseBirthOrAge(text: string, todayIso: string): ParsedBirth | null {
  const today = parseIso(todayIso);
  if (!today) return null;
  const s = fold(text).trim().replace(/\s+/g, ' ');
  if (s === '') return null;
  const exact = (date: Ymd) =>
    acceptable(date, today) ? { date: iso(date), approximate: false } : null;
  const approx = (date: Ymd) =>
    acceptable(date, today) ? { date: iso(date), approximate: true } : null;
  let m: RegExpExecArray | null;

  if ((m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(s))) {
    return exact({ y: +m[1], m: +m[2], d: +m[3] });
  }
  if ((m = /^(\d{2})(\d{2})(\d{4})$/.exec(s))) return exact({ y: +m[3], m: +m[2], d: +m[1] });
  if ((m = /^(\d{2})(\d{2})(\d{2})$/.exec(s))) {
    return exact({ y: fullYear(+m[3], today), m: +m[2], d: +m[1] });
  }
  if ((m = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})$/.exec(s))) {
    const y = m[3].length === 2 ? fullYear(+m[3], today) : +m[3];
    return exact({ y, m: +m[2], d: +m[1] });
  }
  if ((m = /^(\d{1,2})[/.-](\d{4})$/.exec(s))) {
    const y = +m[2];
    const month = +m[1];
    if (month < 1 || month > 12) return null;
    return approx({ y, m: month, d: y === today.y && month === today.m ? 1 : 15 });
  }
  if ((m = /^(\d{4})$/.exec(s))) {
    const y = +m[1];
    return approx(y === today.y ? { y, m: 1, d: 1 } : { y, m: 7, d: 1 });
  }
  // An age: it must start with the numbers and their unit.
  const firstUnit = /(anos|ano|a|meses|mes|m|dias|dia|d)\b/.exec(s);
  if (!firstUnit || !/^[\d\s,ey]*$/.test(s.slice(0, firstUnit.index)) || !/^\d/.test(s)) {
    return null;
  }
  let years = 0;
  let months = 0;
  let days = 0;
  let found = false;
  for (const part of s.matchAll(AGE_UNITS)) {
    const n = Number(part[1]);
    const unit = part[2];
    found = true;
    if (unit.startsWith('a')) years += n;
    else if (unit.startsWith('m')) months += n;
    else days += n;
  }
  if (!found || years + months + days === 0) return null;
  return approx(minusDays(minusMonths(today, years * 12 + months), days));
}

/**
 * While only digits and slashes are typed (and the text grows), slashes are
 * put in: "1005" → "10/05", "100520" → "10/05/20"; "2018" stays.
 */
export function withSlashes(previous: string, next: string): string {
  if (next.length <= previous.length || !/^[\d/]*$/.test(next)) return next;
  const digits = next.replace(/\//g, '');
  if (digits.length > 8) return next;
  const startsYear = /^(19|20)/.test(digits);
  if (startsYear && digits.length < 5) return next;
  if (!startsYear && (digits.length < 3 || Number(digits.slice(0, 2)) > 31)) return next;
  if (digits.length <= 4) return `${digits.slice(0, 2)}/${digits.slice(2)}`;
  const slashAt = next.indexOf('/');
  if ((slashAt !== -1 && slashAt !== 2) || Number(digits.slice(2, 4)) > 12) return next;
  return `${digits.slice(0, 2)}/${digits.slice(2, 4)}/${digits.slice(4)}`;
}

/** The line under the birth field. */
export function birthHint(parsed: ParsedBirth | null, today: string): string {
  if (!parsed)
    return t('Não sabe a data? Escreva só a idade: 3 anos, 8 anos e 4 meses ou 6 meses.');
  const when = parsed.approximate
    ? t('Data aproximada: {d}', { d: formatDate(parsed.date) })
    : formatDate(parsed.date);
  return `${when} · ${ageText(parsed.date, today)}`;
}

// ---- weights ----

/** Largest plausible body weight, kg. */
export const MAX_WEIGHT_KG: Record<Species, number> = { gato: 20, cao: 120 };

/** None when plausible; else the maximum and, when it reads as grams, the kg it likely meant. */
export function implausibleWeight(
  species: Species,
  kg: number,
): { max: number; asGramsKg?: number } | null {
  const max = MAX_WEIGHT_KG[species];
  if (!(kg > max)) return null;
  const grams = kg / 1000;
  return grams > 0.05 && grams <= max ? { max, asGramsKg: grams } : { max };
}

/** The form's refusal of a weight a dog or cat cannot have, with the grams reading when there is one. */
export function implausibleWeightMessage(species: Species, kg: number): string | null {
  const bad = implausibleWeight(species, kg);
  if (!bad) return null;
  const base = t('Peso em kg, com vírgula (ex.: 4,3). {w} kg não é possível.', {
    w: formatNumber(kg, 3),
  });
  if (bad.asGramsKg === undefined) return base;
  return `${base} ${t('Parece estar em gramas: digite {k} (em kg).', { k: formatNumber(bad.asGramsKg, 3) })}`;
}

// ---- food restrictions ----

function normalizedRestriction(text: string): string {
  return fold(text)
    .replace(/[^a-z0-9]+/g, ' ')
    .trim();
}

export const MAX_RESTRICTIONS = 40;

/** The typed restrictions: split, trimmed, deduplicated, each cut to 60 characters. */
export function parseRestrictions(text: string): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const raw of text.split(/[,;\n\r]+/)) {
    const piece = raw.trim().replace(/\s+/g, ' ');
    if (piece === '') continue;
    const key = normalizedRestriction(piece);
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(piece.slice(0, 60));
  }
  return out;
}

// ---- breeds and ideal-weight suggestions ----

export interface BreedRow {
  id: string;
  name: string;
  species: Species;
  size: BreedSize | null;
  adult_weight_female_kg: number | null;
  adult_weight_male_kg: number | null;
  adult_weight_male_min_kg: number | null;
  adult_weight_male_max_kg: number | null;
  adult_weight_female_min_kg: number | null;
  adult_weight_female_max_kg: number | null;
  weight_source: string | null;
  weight_review_status: string | null;
  active: boolean;
}

function rangeText(min: number | null, max: number | null): string | null {
  if (min === null || max === null) return null;
  return min === max
    ? `${formatNumber(min, 1)} kg`
    : `${formatNumber(min, 1)} a ${formatNumber(max, 1)} kg`;
}

/** The reference line under the breed field; null when there is nothing to say. */
export function breedHint(breed: BreedRow | null): string | null {
  if (!breed || breed.weight_review_status === 'recusado') return null;
  const male = rangeText(breed.adult_weight_male_min_kg, breed.adult_weight_male_max_kg);
  const female = rangeText(breed.adult_weight_female_min_kg, breed.adult_weight_female_max_kg);
  if (!male && !female) {
    if (breed.adult_weight_female_kg === null && breed.adult_weight_male_kg === null) return null;
    return t('Peso adulto de referência: fêmea {f} kg · macho {m} kg', {
      f: formatNumber(breed.adult_weight_female_kg, 1),
      m: formatNumber(breed.adult_weight_male_kg, 1),
    });
  }
  let text =
    male === female
      ? t('Peso adulto da raça: {r}', { r: male ?? '—' })
      : t('Peso adulto da raça: macho {m} · fêmea {f}', { m: male ?? '—', f: female ?? '—' });
  if (breed.weight_review_status !== 'publicado') text += t(' (a validar)');
  if (breed.weight_source) text += ` · ${t('Fonte:')} ${breed.weight_source}`;
  return text;
}

/** Percent change from the current to the ideal weight by body score (1 to 9). */
const SCORE_CHANGE = [33, 22, 12, 0, 0, -16, -28, -37.5, -45];

const commaNumber = (n: number) => String(n).replace('.', ',');

export interface Suggestion {
  label: string;
  kg: number;
}

export interface SuggestionInput {
  species: Species | null;
  lifeStage: LifeStage;
  sex: Sex | null;
  currentKg: number | null;
  score: number | null;
  breed: BreedRow | null;
}

/** "Pelo ECC" for adults with a weight and a score; "Pela raça" for young patients with a breed. */
export function idealWeightSuggestions(input: SuggestionInput): Suggestion[] {
  const out: Suggestion[] = [];
  const { currentKg, score, lifeStage, breed, sex } = input;
  if (
    currentKg !== null &&
    currentKg > 0 &&
    score !== null &&
    Number.isInteger(score) &&
    score >= 1 &&
    score <= 9 &&
    lifeStage !== 'filhote'
  ) {
    const change = SCORE_CHANGE[score - 1];
    const source =
      change === 0
        ? `ECC ${score}/9: peso adequado`
        : `ECC ${score}/9: ${change > 0 ? '+' : '−'}${commaNumber(Math.abs(change))}% sobre o peso atual (tabela do Prof. Tavro)`;
    out.push({
      label: t('Pelo ECC: {s} ({kg} kg hoje)', { s: source, kg: formatNumber(currentKg, 2) }),
      kg: currentKg * (1 + change / 100),
    });
  }
  if (breed && lifeStage === 'filhote' && breed.weight_review_status !== 'recusado') {
    const f = breed.adult_weight_female_kg;
    const m = breed.adult_weight_male_kg;
    let pick: { kg: number; source: string; range?: [number, number] } | null = null;
    if (sex === 'femea' && f !== null) pick = { kg: f, source: `${breed.name}, fêmea adulta` };
    else if (sex === 'macho' && m !== null) pick = { kg: m, source: `${breed.name}, macho adulto` };
    else if (f !== null && m !== null) {
      pick = {
        kg: (f + m) / 2,
        source: `${breed.name}, adulto (fêmea a macho)`,
        range: [Math.min(f, m), Math.max(f, m)],
      };
    } else if (f !== null || m !== null) {
      pick = { kg: (f ?? m) as number, source: `${breed.name}, adulto` };
    }
    if (pick) {
      out.push({
        label: pick.range
          ? t('Pela raça: {s} ({min} a {max} kg)', {
              s: pick.source,
              min: formatNumber(pick.range[0], 1),
              max: formatNumber(pick.range[1], 1),
            })
          : t('Pela raça: {s}', { s: pick.source }),
        kg: pick.kg,
      });
    }
  }
  return out;
}

// ---- patient list ----

export interface ListRow {
  id: string;
  name: string;
  tutorName: string | null;
  breedName: string | null;
}

/** Every word of the query must occur in the patient, tutor or breed name. */
export function matchesSearch(row: ListRow, query: string): boolean {
  const words = fold(query).split(/\s+/).filter(Boolean);
  if (words.length === 0) return true;
  const text = fold([row.name, row.tutorName ?? '', row.breedName ?? ''].join(' '));
  return words.every((w) => text.includes(w));
}

const collator = new Intl.Collator('pt-BR');

/** "recentes": newest activity first, patients without activity last, ties by name. */
export function byRecentActivity<T extends ListRow>(rows: T[], lastAt: Map<string, string>): T[] {
  if (lastAt.size === 0) return rows;
  return [...rows].sort((a, b) => {
    const x = lastAt.get(a.id);
    const y = lastAt.get(b.id);
    if (x && y && x !== y) return x < y ? 1 : -1;
    if (x && !y) return -1;
    if (!x && y) return 1;
    return collator.compare(a.name, b.name);
  });
}

/** Fewer than 12 whole months: "filhote"; otherwise "adulto". */
export function suggestLifeStage(birth: string, today: string): LifeStage {
  const months = wholeMonths(birth, today);
  return months !== null && months < 12 ? 'filhote' : 'adulto';
}

/** The chooser's typed text as a name filter: characters the filter syntax reads become spaces. */
export function chooserPattern(text: string): string {
  return text.replace(/[%_,()]/g, ' ').trim();
}
