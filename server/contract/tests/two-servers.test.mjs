// Several servers on one PostgreSQL database, as behind a load balancer: with
// the same key files, each accepts the others' tokens, refresh tokens and
// signed links, and the sign-in limits are counted once for all of them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { createClient } from '@supabase/supabase-js';
import { bin, createDatabase, dbKind, realtime, startServer, uniqueEmail, PASSWORD } from './helpers.mjs';

const skip = dbKind === 'postgres' ? false : 'several servers share a PostgreSQL database';
const PER_IP = 6;
let a;
let b;

before(async () => {
  if (skip) return;
  const keys = mkdtempSync(join(process.env.ZELVANA_TEST_WORK ?? '/tmp', 'keys-'));
  execFileSync(bin, ['--new-keys', join(keys, 'k')]);
  const databaseUrl = createDatabase();
  const args = [
    '--signing-key-file', join(keys, 'k', 'jwt-signing.key'),
    '--signed-url-key-file', join(keys, 'k', 'signed-url.key'),
    '--publishable-key-file', join(keys, 'k', 'publishable.key'),
    // The tests stand in for the proxy: they name the client's address.
    '--trusted-proxy', '127.0.0.1',
    '--signin-per-ip', String(PER_IP),
  ];
  a = await startServer({ db: 'postgres', databaseUrl, args });
  b = await startServer({ db: 'postgres', databaseUrl, args });
});
after(async () => {
  await a?.stop();
  await b?.stop();
});

/** One supabase-js client whose requests go to whichever server `use` names. */
function clientAcross(servers) {
  let current = servers[0];
  const route = (input) => {
    const url = new URL(typeof input === 'string' || input instanceof URL ? input : input.url);
    const target = new URL(current.url);
    url.protocol = target.protocol;
    url.host = target.host;
    return url.toString();
  };
  const client = createClient(servers[0].url, servers[0].key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    global: { fetch: (input, init) => fetch(route(input), init) },
    ...realtime,
  });
  return { client, use: (server) => { current = server; } };
}

test('the servers publish one key', { skip }, () => {
  assert.equal(a.key, b.key);
  assert.match(a.key, /^sb_publishable_/);
});

test('one client across two servers: sign in on one, work on the other, refresh on the first', { skip }, async () => {
  const email = uniqueEmail('two');
  const { client, use } = clientAcross([a, b]);
  use(a);
  assert.equal((await client.auth.signUp({ email, password: PASSWORD })).error, null);
  const signIn = await client.auth.signInWithPassword({ email, password: PASSWORD });
  assert.equal(signIn.error, null);

  use(b);
  const { data: clinicId, error: clinicError } = await client.rpc('create_clinic', {
    p_clinic_name: 'Duas', p_full_name: 'Dra. Ana', p_crmv: null,
  });
  assert.equal(clinicError, null);
  const inserted = await client.from('tutors').insert({ clinic_id: clinicId, full_name: 'Maria' }).select().single();
  assert.equal(inserted.error, null);

  use(a);
  const read = await client.from('tutors').select('id, full_name').eq('clinic_id', clinicId);
  assert.equal(read.error, null);
  assert.deepEqual(read.data, [{ id: inserted.data.id, full_name: 'Maria' }]);
  const oldRefresh = signIn.data.session.refresh_token;
  const refreshed = await client.auth.refreshSession();
  assert.equal(refreshed.error, null);
  assert.notEqual(refreshed.data.session.refresh_token, oldRefresh);

  // The renewed token works on the other server.
  use(b);
  const user = await client.auth.getUser();
  assert.equal(user.error, null);
  assert.equal(user.data.user.email, email);

  // A signed link made by one server is served by the other.
  const bytes = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 7, 7, 7]);
  const path = `${clinicId}/p1/foto.png`;
  use(a);
  assert.equal((await client.storage.from('fotos').upload(path, new Blob([bytes], { type: 'image/png' }))).error, null);
  const signed = await client.storage.from('fotos').createSignedUrl(path, 60);
  assert.equal(signed.error, null);
  const onB = new URL(signed.data.signedUrl);
  onB.host = new URL(b.url).host;
  const served = await fetch(onB);
  assert.equal(served.status, 200);
  assert.deepEqual(new Uint8Array(await served.arrayBuffer()), bytes);
  use(b);
  const signedByB = await client.storage.from('fotos').createSignedUrl(path, 60);
  const onA = new URL(signedByB.data.signedUrl);
  onA.host = new URL(a.url).host;
  assert.equal((await fetch(onA)).status, 200);
  // A tampered link is refused by either.
  onA.searchParams.set('token', onA.searchParams.get('token').slice(0, -2) + 'xx');
  assert.equal((await fetch(onA)).status >= 400, true);

  // Signing out on one ends the session on both.
  const token = (await client.auth.getSession()).data.session.access_token;
  assert.equal((await client.auth.signOut()).error, null);
  const afterOut = await a.raw('/rest/v1/tutors?select=id', { token });
  assert.equal(afterOut.status, 401);
});

async function wrongSignIn(server, ip, email = uniqueEmail('limit')) {
  const res = await fetch(`${server.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: server.key, 'content-type': 'application/json', 'x-forwarded-for': `198.51.100.250, ${ip}` },
    body: JSON.stringify({ email, password: 'Errada123x' }),
  });
  await res.text();
  return res.status;
}

test('the sign-in limit per address is counted once for both servers', { skip }, async () => {
  const ip = '203.0.113.7';
  const statuses = [];
  for (let i = 0; i < PER_IP + 2; i += 1) statuses.push(await wrongSignIn(i % 2 ? b : a, ip));
  assert.deepEqual(statuses, [...Array(PER_IP).fill(400), 429, 429]);
  // Another client behind the same proxy is not held back, on either server.
  assert.equal(await wrongSignIn(a, '203.0.113.8'), 400);
  assert.equal(await wrongSignIn(b, '203.0.113.8'), 400);
});

test('the sign-in limit per e-mail address is counted once for both servers', { skip }, async () => {
  const email = uniqueEmail('victim');
  const statuses = [];
  // A new client address each time: only the e-mail's own limit (10) applies.
  for (let i = 0; i < 11; i += 1) statuses.push(await wrongSignIn(i % 2 ? b : a, `192.0.2.${i + 1}`, email));
  assert.deepEqual(statuses, [...Array(10).fill(400), 429]);
});
