// The outer step of the request pipeline: a request refused because its
// access token expired is repeated once with a freshly renewed token.

/** Obtains a fresh access token by a forced renewal; null when that fails. */
export type Renew = () => Promise<string | null>;

const EXPIRED = /JWT expired|PGRST303|invalid JWT/i;

/**
 * Wraps `next` (the offline layer, or the network). Concurrent expiries share
 * one renewal; a failed renewal hands back the first 401 unchanged.
 */
export function withRenewal(next: typeof fetch, renew: Renew): typeof fetch {
  let inFlight: Promise<string | null> | null = null;

  const renewOnce = (): Promise<string | null> => {
    if (!inFlight) {
      inFlight = renew()
        .catch(() => null)
        .finally(() => {
          inFlight = null;
        });
    }
    return inFlight;
  };

  return async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    // A Request's body can be read only once: keep a copy for the repeat.
    const original = input instanceof Request ? input.clone() : input;
    const response = await next(input, init);
    const url = input instanceof Request ? input.url : String(input);
    if (response.status !== 401 || url.includes('/auth/v1/')) return response;

    let body = '';
    try {
      body = await response.clone().text();
    } catch {
      // An unreadable body counts as empty.
    }
    if (!EXPIRED.test(body)) return response;

    const token = await renewOnce();
    if (!token) return response;

    const headers = new Headers(
      init?.headers ?? (original instanceof Request ? original.headers : undefined),
    );
    headers.set('Authorization', `Bearer ${token}`);
    return next(original, { ...init, headers });
  };
}
