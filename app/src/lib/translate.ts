// Translation keyed by the Portuguese text. The language is chosen once per
// page load; switching it stores the choice and reloads, so every text on
// screen is always in one language.

export type Language = 'pt' | 'es';

export const LANGUAGE_KEY = 'zv-lang';

let current: Language = 'pt';
let table = new Map<string, string>();
let reverse = new Map<string, string>();

/** The stored choice when valid, else Spanish for a browser set to Spanish, else Portuguese. */
export function chooseLanguage(
  stored: string | null | undefined,
  browserLanguage: string | null | undefined,
): Language {
  if (stored === 'pt' || stored === 'es') return stored;
  return /^es\b/i.test(browserLanguage ?? '') ? 'es' : 'pt';
}

function readStoredLanguage(): string | null {
  try {
    return globalThis.localStorage?.getItem(LANGUAGE_KEY) ?? null;
  } catch {
    // Storage refused (private mode, policy): the browser language decides.
    return null;
  }
}

/** Fixes this page's language from the stored choice and the browser, and sets the page's lang. */
export function initLanguage(
  stored: string | null = readStoredLanguage(),
  browserLanguage: string | undefined = globalThis.navigator?.language,
): Language {
  current = chooseLanguage(stored, browserLanguage);
  if (typeof document !== 'undefined') {
    document.documentElement.lang = current === 'es' ? 'es' : 'pt-BR';
  }
  return current;
}

export function language(): Language {
  return current;
}

/** Stores the choice and reloads the page, which then starts in that language. */
export function setLanguage(id: Language, reload: () => void = () => window.location.reload()) {
  try {
    localStorage.setItem(LANGUAGE_KEY, id);
  } catch {
    // Without storage the choice cannot outlive the reload; nothing else to do.
  }
  reload();
}

/**
 * Builds the translation table from the areas' Spanish parts; a later part
 * wins for the same key. The reverse table maps each Spanish text back.
 */
export function installTranslations(parts: Record<string, string>[]): void {
  table = new Map();
  for (const part of parts) {
    for (const [pt, es] of Object.entries(part)) table.set(pt, es);
  }
  reverse = new Map();
  for (const [pt, es] of table) reverse.set(es, pt);
}

function fill(text: string, values?: Record<string, string | number>): string {
  if (!values) return text;
  let out = text;
  for (const [name, value] of Object.entries(values)) {
    out = out.split(`{${name}}`).join(String(value));
  }
  return out;
}

/** The text in the page's language, with each given {name} replaced by its value. */
export function t(text: string, values?: Record<string, string | number>): string {
  const shown = current === 'es' ? (table.get(text) ?? text) : text;
  return fill(shown, values);
}

/** Marks a Portuguese text kept in a table or vocabulary; translated only when shown. */
export function mark(text: string): string {
  return text;
}

/** The Portuguese key of an already translated text (or the text itself). */
export function toPortuguese(text: string): string {
  return current === 'es' ? (reverse.get(text) ?? text) : text;
}

const PLACEHOLDER = /\{[^{}\s]+\}/g;

function placeholders(text: string): string {
  return [...new Set(text.match(PLACEHOLDER) ?? [])].sort().join(' ');
}

/** Entries whose Spanish text does not keep exactly the placeholders of its key. */
export function placeholderMismatches(
  parts: Record<string, string>[],
): { key: string; spanish: string }[] {
  const out: { key: string; spanish: string }[] = [];
  for (const part of parts) {
    for (const [key, spanish] of Object.entries(part)) {
      if (placeholders(key) !== placeholders(spanish)) out.push({ key, spanish });
    }
  }
  return out;
}

initLanguage();
