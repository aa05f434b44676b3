import { describe, expect, it, vi } from 'vitest';
import { withRenewal } from './renewal';

const BASE = 'http://127.0.0.1:1';

/** A stand-in network: a token "old" is expired, "new" is accepted. */
function network(body401 = '{"code":"PGRST303","message":"JWT expired"}') {
  const seen: { url: string; method: string; auth: string | null; body: string | null }[] = [];
  const fetchImpl = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const request = new Request(input, init);
    const auth = request.headers.get('Authorization');
    seen.push({
      url: request.url,
      method: request.method,
      auth,
      body: request.body ? await request.text() : null,
    });
    if (auth === 'Bearer new') return new Response('[{"ok":1}]', { status: 200 });
    return new Response(body401, { status: 401 });
  }) as unknown as typeof fetch;
  return { fetchImpl, seen };
}

describe('token renewal wrapper', () => {
  it('two requests expiring together cause one renewal and both repeat with the new token', async () => {
    const { fetchImpl, seen } = network();
    let release!: (token: string) => void;
    const renew = vi.fn(() => new Promise<string | null>((ok) => (release = ok)));
    const f = withRenewal(fetchImpl, renew);
    const headers = {
      Authorization: 'Bearer old',
      apikey: 'k',
      'Content-Type': 'application/json',
    };
    const a = f(`${BASE}/rest/v1/patients?select=id`, { headers });
    const b = f(`${BASE}/rest/v1/rpc/save_menu_items`, {
      method: 'POST',
      headers,
      body: '{"p_menu_id":"m"}',
    });
    await vi.waitFor(() => expect(renew).toHaveBeenCalled());
    await new Promise((ok) => setTimeout(ok, 10));
    release('new');
    const [ra, rb] = await Promise.all([a, b]);
    expect(renew).toHaveBeenCalledOnce();
    expect([ra.status, rb.status]).toEqual([200, 200]);
    const repeats = seen.filter((s) => s.auth === 'Bearer new');
    expect(repeats.map((s) => [s.method, s.url, s.body])).toEqual(
      expect.arrayContaining([
        ['GET', `${BASE}/rest/v1/patients?select=id`, null],
        ['POST', `${BASE}/rest/v1/rpc/save_menu_items`, '{"p_menu_id":"m"}'],
      ]),
    );
    expect(seen).toHaveLength(4);

    // The shared renewal is dropped once done: a later expiry renews again.
    renew.mockImplementation(async () => 'new');
    expect((await f(`${BASE}/rest/v1/foods`, { headers })).status).toBe(200);
    expect(renew).toHaveBeenCalledTimes(2);
  });

  it('repeats a Request object with its method, body and other headers', async () => {
    const { fetchImpl, seen } = network('{"message":"invalid JWT: unable to parse"}');
    const f = withRenewal(fetchImpl, async () => 'new');
    const request = new Request(`${BASE}/rest/v1/tutors`, {
      method: 'PATCH',
      headers: { Authorization: 'Bearer old', apikey: 'k', Prefer: 'return=representation' },
      body: '{"full_name":"Ana"}',
    });
    expect((await f(request)).status).toBe(200);
    expect(seen[1]).toMatchObject({
      method: 'PATCH',
      auth: 'Bearer new',
      body: '{"full_name":"Ana"}',
    });
  });

  it.each([
    ['the authentication service', `${BASE}/auth/v1/token?grant_type=refresh_token`, 'JWT expired'],
    [
      'a row-level security refusal',
      `${BASE}/rest/v1/patients`,
      'new row violates row-level security policy',
    ],
    ['an empty body', `${BASE}/rest/v1/patients`, ''],
  ])('a 401 from %s comes back unchanged, without renewal', async (_, url, body) => {
    const { fetchImpl, seen } = network(body);
    const renew = vi.fn(async () => 'new');
    const response = await withRenewal(fetchImpl, renew)(url, {
      headers: { Authorization: 'Bearer old' },
    });
    expect(response.status).toBe(401);
    expect(await response.text()).toBe(body);
    expect(renew).not.toHaveBeenCalled();
    expect(seen).toHaveLength(1);
  });

  it.each([
    ['no token', async () => null],
    ['a thrown failure', async () => Promise.reject(new Error('refresh token revoked'))],
  ])('a failed renewal (%s) returns the first 401, body intact', async (_, renew) => {
    const { fetchImpl, seen } = network();
    const response = await withRenewal(fetchImpl, renew)(`${BASE}/rest/v1/foods`, {
      headers: { Authorization: 'Bearer old' },
    });
    expect(response.status).toBe(401);
    expect(await response.json()).toEqual({ code: 'PGRST303', message: 'JWT expired' });
    expect(seen).toHaveLength(1);
  });

  it('other statuses pass through untouched', async () => {
    const fetchImpl = vi.fn(async () => new Response('JWT expired', { status: 403 }));
    const renew = vi.fn(async () => 'new');
    const response = await withRenewal(fetchImpl as unknown as typeof fetch, renew)(`${BASE}/x`);
    expect(response.status).toBe(403);
    expect(renew).not.toHaveBeenCalled();
  });
});
