// Rules of the guidelines page: the remembered species, the accent-free
// search and the grouping of the entries into one card per topic.
import type { Species } from '../../calc/types';

/** One entry of the page as read from the `guidelines` table (texts in the page's language). */
export interface GuidelineEntry {
  id: string;
  topic: string;
  title: string;
  items: string[];
  position: number;
  source: string;
}

/** The entries of one topic, in position order. */
export interface GuidelineTopic {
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
    const list = groups.get(entry.topic);
    if (list) list.push(entry);
    else groups.set(entry.topic, [entry]);
  }
  return [...groups].map(([topic, list]) => ({ topic, entries: list }));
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
