// The onboarding record against a real zelvana-server.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { signUp, startServer, type RealServer } from './testing/real-server';
import {
  clearOnboardingCache,
  loadOnboarding,
  mergeOnboarding,
  onboardingState,
  onOnboardingChange,
  parseOnboarding,
  updateOnboarding,
} from './onboarding';

vi.setConfig({ testTimeout: 30000, hookTimeout: 60000 });

let server: RealServer;

beforeAll(async () => {
  server = await startServer();
});
afterAll(async () => {
  await server?.stop();
});
beforeEach(() => clearOnboardingCache());

const stored = (userId: string) =>
  JSON.parse(
    server.sql(`SELECT onboarding FROM profiles WHERE user_id = '${userId}'`).trim() || 'null',
  );

describe('merging', () => {
  it('merges tours and closed announcements key by key, flags as given', () => {
    const record = {
      tours: { pacientes: true as const },
      notices: { a: true as const },
      dismissed: true,
    };
    expect(mergeOnboarding(record, { tours: { cardapio_v2: true } })).toEqual({
      tours: { pacientes: true, cardapio_v2: true },
      notices: { a: true },
      dismissed: true,
    });
    expect(mergeOnboarding(record, { notices: { b: true }, guideHidden: true })).toEqual({
      tours: { pacientes: true },
      notices: { a: true, b: true },
      dismissed: true,
      guideHidden: true,
    });
    expect(mergeOnboarding({}, { printed: true })).toEqual({ printed: true });
  });

  it('reads malformed stored values as not set', () => {
    expect(parseOnboarding(null)).toEqual({});
    expect(parseOnboarding('x')).toEqual({});
    expect(parseOnboarding({ tours: ['pacientes'], dismissed: 'yes', printed: true })).toEqual({
      printed: true,
    });
    expect(parseOnboarding({ tours: { pacientes: true, paciente: 1 } })).toEqual({
      tours: { pacientes: true },
    });
  });
});

describe('the kept record', () => {
  it('is read once, merges tours key by key, notifies and writes the whole record back', async () => {
    const user = await signUp(server, ['Clínica Aurora']);
    server.sql(
      `UPDATE profiles SET onboarding = '{"tours":{"pacientes":true},"guideHidden":true}' WHERE user_id = '${user.userId}'`,
    );
    await loadOnboarding(user.client, user.userId);
    expect(onboardingState(user.userId)).toEqual({
      status: 'ready',
      record: { tours: { pacientes: true }, guideHidden: true },
    });

    const seen: unknown[] = [];
    const stop = onOnboardingChange(() => seen.push(onboardingState(user.userId)));
    await updateOnboarding(user.client, user.userId, { tours: { cardapio_v2: true } });
    await updateOnboarding(user.client, user.userId, { notices: { 'a-1': true } });
    stop();
    expect(seen).toHaveLength(2);
    expect(stored(user.userId)).toEqual({
      tours: { pacientes: true, cardapio_v2: true },
      guideHidden: true,
      notices: { 'a-1': true },
    });

    // Kept for the page: a change stored elsewhere is not read again.
    server.sql(`UPDATE profiles SET onboarding = '{}' WHERE user_id = '${user.userId}'`);
    await loadOnboarding(user.client, user.userId);
    expect(onboardingState(user.userId)).toMatchObject({
      record: { tours: { pacientes: true, cardapio_v2: true } },
    });
  });

  it('a failed write is ignored and the kept record keeps the change', async () => {
    let failWrites = false;
    const user = await signUp(server, ['Clínica Norte'], {
      network: (input, init) =>
        failWrites && init?.method === 'PATCH'
          ? Promise.reject(new TypeError('Failed to fetch'))
          : fetch(input, init),
    });
    await loadOnboarding(user.client, user.userId);
    failWrites = true;
    await expect(
      updateOnboarding(user.client, user.userId, { dismissed: true }),
    ).resolves.toBeUndefined();
    expect(onboardingState(user.userId)).toEqual({ status: 'ready', record: { dismissed: true } });
    expect(stored(user.userId)).toBeNull();
    // The next change that gets through carries the earlier one too.
    failWrites = false;
    await updateOnboarding(user.client, user.userId, { tours: { paciente: true } });
    expect(stored(user.userId)).toEqual({ dismissed: true, tours: { paciente: true } });
  });

  it('a failed read leaves it unknown and nothing is written over the stored record', async () => {
    let offline = true;
    const user = await signUp(server, ['Clínica Sul'], {
      network: (input, init) =>
        offline && String(input).includes('/profiles')
          ? Promise.reject(new TypeError('Failed to fetch'))
          : fetch(input, init),
    });
    server.sql(
      `UPDATE profiles SET onboarding = '{"tours":{"pacientes":true}}' WHERE user_id = '${user.userId}'`,
    );
    await loadOnboarding(user.client, user.userId);
    expect(onboardingState(user.userId)).toEqual({ status: 'failed' });
    await updateOnboarding(user.client, user.userId, { printed: true });
    expect(stored(user.userId)).toEqual({ tours: { pacientes: true } });
    // The next request reads again.
    offline = false;
    await updateOnboarding(user.client, user.userId, { printed: true });
    expect(stored(user.userId)).toEqual({ tours: { pacientes: true }, printed: true });
  });
});
