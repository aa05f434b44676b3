// Catalogue rows carry Spanish twins ("name_es"); in Spanish a read asks for
// them too and shows the twin when it has something in it.
import { language, type Language } from '../lib/translate';

/** The select list with each translatable column's "_es" twin added in Spanish. */
export function localizedSelect(
  columns: string,
  translatable: readonly string[],
  lang: Language = language(),
): string {
  if (lang !== 'es' || translatable.length === 0) return columns;
  return [columns, ...translatable.map((c) => `${c}_es`)].join(',');
}

function present(value: unknown): boolean {
  if (value === null || value === undefined) return false;
  if (typeof value === 'string') return value.trim() !== '';
  if (Array.isArray(value)) return value.length > 0;
  return true;
}

/** The row with each translatable column replaced by its twin when present and not blank. */
export function localizeRow<T extends object>(
  row: T,
  translatable: readonly string[],
  lang: Language = language(),
): T {
  if (lang !== 'es') return row;
  const out = { ...row } as Record<string, unknown>;
  for (const column of translatable) {
    const twin = out[`${column}_es`];
    if (present(twin)) out[column] = twin;
  }
  return out as T;
}

export function localizeRows<T extends object>(
  rows: T[],
  translatable: readonly string[],
  lang: Language = language(),
): T[] {
  return lang === 'es' ? rows.map((r) => localizeRow(r, translatable, lang)) : rows;
}
