// Reads a whole ordered query in pages of 1000 rows, up to 20,000 rows.
export const PAGE_ROWS = 1000;
export const MAX_ROWS = 20000;

export interface BulkResult<T> {
  rows: T[];
  /** The first failure; the rows read before it are kept. */
  error: unknown;
  /** The cap was reached: there may be more rows than these. */
  truncated: boolean;
}

interface PageAnswer<T> {
  data: T[] | null;
  error: unknown;
}

/**
 * `page(from, to)` asks for rows from..to (inclusive) of a query whose order
 * ends in a unique column, e.g. `(a, b) => q.order('name').order('id').range(a, b)`.
 */
export async function bulkRead<T>(
  page: (from: number, to: number) => PromiseLike<PageAnswer<T>>,
  maxRows = MAX_ROWS,
): Promise<BulkResult<T>> {
  const rows: T[] = [];
  for (let from = 0; from < maxRows; from += PAGE_ROWS) {
    const { data, error } = await page(from, from + PAGE_ROWS - 1);
    if (error) return { rows, error, truncated: false };
    const got = data ?? [];
    rows.push(...got);
    if (got.length < PAGE_ROWS) return { rows, error: null, truncated: false };
  }
  return { rows, error: null, truncated: true };
}
