// Sign-ins that must end, tokens that must be refused and passwords that
// must be refused, beyond the happy paths of auth.test.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startServer, uniqueEmail, PASSWORD, signUp, signToken } from './helpers.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.stop());

const NEW_PASSWORD = 'OutraSenha2026!';

async function signIn(email, password) {
  const client = server.client();
  const { data, error } = await client.auth.signInWithPassword({ email, password });
  assert.equal(error, null);
  return { client, session: data.session };
}

/** Status and code of a table read made with an access token. */
async function read(token) {
  const res = await server.raw('/rest/v1/patients?select=id', { token });
  return [res.status, res.status === 200 ? null : (await res.json()).code];
}

async function refreshes(session) {
  const { error } = await server.client().auth.refreshSession({ refresh_token: session.refresh_token });
  return error === null;
}

test('a new password ends the other sign-ins of the account and keeps the one that set it', async () => {
  const { email } = await signUp(server);
  const other = await signIn(email, PASSWORD);
  const here = await signIn(email, PASSWORD);
  assert.deepEqual(await read(other.session.access_token), [200, null]);

  assert.equal((await here.client.auth.updateUser({ password: NEW_PASSWORD })).error, null);
  assert.deepEqual(await read(other.session.access_token), [401, 'PGRST301'], 'the other access token is refused');
  assert.equal(await refreshes(other.session), false, 'and its refresh token');
  assert.deepEqual(await read(here.session.access_token), [200, null], 'the sign-in that changed it stays');
  assert.equal((await here.client.auth.getUser()).error, null);
  assert.equal(await refreshes(here.session), true);
  // A change of the metadata alone ends nothing.
  const third = await signIn(email, NEW_PASSWORD);
  const fourth = await signIn(email, NEW_PASSWORD);
  assert.equal((await third.client.auth.updateUser({ data: { full_name: 'Ana' } })).error, null);
  assert.deepEqual(await read(fourth.session.access_token), [200, null]);
});

test('a password set after a recovery link ends the sign-ins a thief may hold', async () => {
  const { email } = await signUp(server);
  const stolen = await signIn(email, PASSWORD);
  await server.client().auth.resetPasswordForEmail(email);
  const mail = server.outbox().find((m) => m.includes(`To: ${email}`));
  const link = mail.match(/(http:\/\/\S+\/auth\/v1\/verify\?\S+)/)[1];
  const location = (await fetch(link, { redirect: 'manual' })).headers.get('location');
  const hash = new URLSearchParams(location.split('#')[1]);
  const recovered = server.client();
  await recovered.auth.setSession({ access_token: hash.get('access_token'), refresh_token: hash.get('refresh_token') });
  assert.equal((await recovered.auth.updateUser({ password: NEW_PASSWORD })).error, null);
  assert.deepEqual(await read(stolen.session.access_token), [401, 'PGRST301']);
  assert.equal(await refreshes(stolen.session), false);
  assert.deepEqual(await read(hash.get('access_token')), [200, null]);
});

test('a validly signed token with claims of the wrong type is refused as invalid', async () => {
  const u = await signUp(server);
  const good = {
    sub: u.user.id, session_id: JSON.parse(Buffer.from(u.session.access_token.split('.')[1], 'base64url')).session_id,
    exp: Math.floor(Date.now() / 1000) + 600, role: 'authenticated', aud: 'authenticated',
  };
  assert.deepEqual(await read(signToken(server.jwtKey, good)), [200, null], 'the fixture token itself is good');
  const cases = [
    { exp: 'never' }, { exp: null }, { exp: { at: 1 } }, { sub: 5 }, { sub: null }, { sub: [u.user.id] },
    { session_id: 5 }, { session_id: { id: randomUUID() } },
  ];
  for (const change of cases) {
    const token = signToken(server.jwtKey, { ...good, ...change });
    assert.deepEqual(await read(token), [401, 'PGRST301'], JSON.stringify(change));
    const user = await server.raw('/auth/v1/user', { token });
    assert.equal(user.status, 401, `auth: ${JSON.stringify(change)}`);
  }
});

test('common passwords are refused by their letters; strong ones pass', async () => {
  const weak = ['Password1', '12345678Aa', 'Dragon2024', '2024Dragon', 'Monkey2020', 'Letmein123', 'Abcdef9137', 'Qwertyui1'];
  for (const password of weak) {
    const r = await server.client().auth.signUp({ email: uniqueEmail('weak'), password });
    assert.equal(r.error?.code, 'weak_password', password);
    assert.match(r.error.message, /^Password is known to be weak and easy to guess, please choose a different one\.$/, password);
  }
  for (const password of [PASSWORD, 'Rex2019!', 'NovaSenha2026', 'Xk9#mP2$vLq', 'Zq1234Wp']) {
    const r = await server.client().auth.signUp({ email: uniqueEmail('strong'), password });
    assert.equal(r.error, null, password);
  }
  const u = await signUp(server);
  const change = await u.client.auth.updateUser({ password: 'Password2026' });
  assert.equal(change.error?.code, 'weak_password', 'a password change follows the same policy');
});
