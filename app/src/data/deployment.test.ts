import { describe, expect, it, vi } from 'vitest';

const GOOD = {
  backendUrl: 'http://127.0.0.1:8787',
  publishableKey: 'sb_publishable_x',
  publicWebAddress: 'https://clinica.example.org',
};

async function load(answer: () => Promise<Response>) {
  vi.resetModules();
  const { loadDeploymentSettings, deploymentSettings } = await import('./deployment');
  const fetchImpl = vi.fn(answer) as unknown as typeof fetch;
  const result = await loadDeploymentSettings(fetchImpl);
  return { result, kept: deploymentSettings(), fetchImpl };
}

describe('deployment settings', () => {
  it('reads /config.json without the cache and keeps the answer', async () => {
    const { result, kept, fetchImpl } = await load(async () => Response.json(GOOD));
    expect(result).toEqual(GOOD);
    expect(kept).toEqual(GOOD);
    expect(fetchImpl).toHaveBeenCalledWith('/config.json', { cache: 'no-store' });
  });

  it.each([
    [
      'a 503 from a host whose backend did not start',
      async () => new Response('', { status: 503 }),
    ],
    [
      'the entry page instead of JSON',
      async () => new Response('<!doctype html>', { status: 200 }),
    ],
    ['a missing key', async () => Response.json({ ...GOOD, publishableKey: '' })],
    [
      'a backend address that is not http',
      async () => Response.json({ ...GOOD, backendUrl: 'javascript:alert(1)' }),
    ],
    ['a network failure', async () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('answers nothing for %s', async (_name, answer) => {
    const { result, kept } = await load(answer);
    expect(result).toBeUndefined();
    expect(kept).toBeUndefined();
  });
});
