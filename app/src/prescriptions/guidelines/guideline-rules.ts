// Rules of the guidelines page: the remembered species, the accent-free
// search and the grouping of the entries into one card per topic.
import type { Bounds, Guideline, Species } from '../../calc/types';
import { formatNumber } from '../../lib/format-number';

/** One entry of the page as read from the `guidelines` table (texts in the page's language). */
export interface GuidelineEntry {
  id: string;
  /** The topic in Portuguese: the guideline group it belongs to. */
  group: string;
  topic: string;
  title: string;
  items: string[];
  position: number;
  source: string;
}

/** The entries of one topic, in position order. */
export interface GuidelineTopic {
  /** The topic in Portuguese (the guideline group). */
  group: string;
  /** The topic as shown. */
  topic: string;
  entries: GuidelineEntry[];
}

export const SPECIES_KEY = 'zv-diretrizes';

/** The remembered species: "gato" means cats; anything else (or nothing) means dogs. */
export function speciesFromStored(stored: string | null | undefined): Species {
  return stored === 'gato' ? 'gato' : 'cao';
}

export function readStoredSpecies(): Species {
  try {
    return speciesFromStored(globalThis.localStorage?.getItem(SPECIES_KEY));
  } catch {
    // Storage refused: dogs, as on a first visit.
    return 'cao';
  }
}

export function storeSpecies(species: Species): void {
  try {
    localStorage.setItem(SPECIES_KEY, species);
  } catch {
    // Without storage the choice lasts until the page is left.
  }
}

/** Lower case without accents: "Fósforo" → "fosforo". */
export function foldText(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();
}

/** The folded words of a search text; none for a blank text. */
export function searchWords(query: string): string[] {
  return foldText(query)
    .split(/\s+/)
    .filter((w) => w !== '');
}

/** Whether every word occurs in the entry's topic, title or items (a blank search keeps all). */
export function entryMatches(entry: GuidelineEntry, words: readonly string[]): boolean {
  if (words.length === 0) return true;
  const haystack = foldText([entry.topic, entry.title, ...entry.items].join(' '));
  return words.every((w) => haystack.includes(w));
}

/**
 * The entries that pass the search, one group per topic; topics in the order
 * of their first entry by position, entries by position.
 */
export function groupByTopic(
  entries: readonly GuidelineEntry[],
  words: readonly string[] = [],
): GuidelineTopic[] {
  const sorted = [...entries].sort((a, b) => a.position - b.position);
  const groups = new Map<string, GuidelineEntry[]>();
  for (const entry of sorted) {
    if (!entryMatches(entry, words)) continue;
    const list = groups.get(entry.group);
    if (list) list.push(entry);
    else groups.set(entry.group, [entry]);
  }
  return [...groups].map(([group, list]) => ({ group, topic: list[0].topic, entries: list }));
}

/** "30–33", "38", "≤ 15", "≥ 65" (Brazilian numbers); empty without bounds. */
export function boundsText(b: Bounds | undefined): string {
  const min = b?.min;
  const max = b?.max;
  if (min !== undefined && max !== undefined) {
    return min === max ? formatNumber(min) : `${formatNumber(min)}–${formatNumber(max)}`;
  }
  if (min !== undefined) return `≥ ${formatNumber(min)}`;
  if (max !== undefined) return `≤ ${formatNumber(max)}`;
  return '';
}

/** The targets of one guideline as the page lists them. */
export interface GuidelineTargets {
  code: string;
  name: string;
  /** Protein, fat and carbohydrate in percent of the calories ("30–33"), when the guideline has them. */
  distribution: { protein: string; fat: string; carbohydrate: string } | null;
  notes: string[];
}

/**
 * The engine's guidelines of one group that carry targets or a calorie
 * distribution (registry-only conditions have neither). `groupOf` gives each
 * guideline's group in Portuguese, the key the page entries are grouped by.
 */
export function targetsOfGroup(
  all: readonly Guideline[],
  group: string,
  groupOf: (g: Guideline) => string = (g) => g.group,
): GuidelineTargets[] {
  return all
    .filter((g) => groupOf(g) === group && !g.registryOnly)
    .map((g) => ({
      code: g.code,
      name: g.name,
      distribution: g.distribution
        ? {
            protein: boundsText(g.distribution.proteina),
            fat: boundsText(g.distribution.gordura_total),
            carbohydrate: boundsText(g.distribution.carboidrato),
          }
        : null,
      notes: Object.values(g.targets)
        .map((target) => target.note)
        .filter((note) => note.trim() !== ''),
    }))
    .filter((g) => g.distribution !== null || g.notes.length > 0);
}

/** A stored `items` value as a list of texts (anything else in it is left out). */
export function itemTexts(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((v): v is string => typeof v === 'string' && v.trim() !== '');
}

/**
 * Whether a read failed because the table is not there yet (a new backend
 * still loading its content): the message names the table or the schema cache.
 */
export function isTableMissing(error: unknown): boolean {
  const e = error as { message?: unknown; code?: unknown } | null;
  const message = typeof e?.message === 'string' ? e.message : String(error ?? '');
  // A refused permission names the table too, but is a sign-in matter.
  if (/permission denied/i.test(message)) return false;
  return /\bguidelines\b|schema cache/i.test(message) || e?.code === '42P01';
}
