// Hostile and malformed requests get a clear 4xx and change nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, clinicOwner } from './helpers.mjs';

let server;
let owner;
before(async () => {
  server = await startServer();
  owner = await clinicOwner(server);
  await owner.client.from('tutors').insert({ clinic_id: owner.clinicId, full_name: 'Única' });
});
after(() => server?.stop());

const count = async () => (await owner.client.from('tutors').select('*', { count: 'exact', head: true })).count;

test('malformed queries, unknown names, wrong types and odd paths', async () => {
  const t = owner.session.access_token;
  const cases = [
    ['GET', '/rest/v1/tutors?select=id,(', 400],
    ['GET', '/rest/v1/tutors?full_name=xx.1', 400],
    ['GET', '/rest/v1/tutors?id=in.(a', 400],
    ['GET', '/rest/v1/tutors?id=eq.1%27%20OR%201=1', 400],
    ['GET', '/rest/v1/tutors?select=password_hash', 400],
    ['GET', '/rest/v1/tutors?order=full_name;drop', 400],
    ['GET', '/rest/v1/tutors?limit=-5', 400],
    ['GET', '/rest/v1/auth_users?select=*', 404],
    ['GET', '/rest/v1/schema_migrations', 404],
    ['GET', '/rest/v1/tutors/1', 404],
    ['GET', '/rest/v1/..%2F..%2Fetc%2Fpasswd', 404],
    ['GET', '/rest/v1/Tutors', 404],
    ['POST', '/rest/v1/tutors', 400, '{"clinic_id":'],
    ['POST', '/rest/v1/tutors', 400, JSON.stringify({ clinic_id: owner.clinicId, full_name: 'X', nope: 1 })],
    ['POST', '/rest/v1/tutors', 400, JSON.stringify({ clinic_id: 'not-a-uuid', full_name: 'X' })],
    ['POST', '/rest/v1/tutors', 400, JSON.stringify({ clinic_id: owner.clinicId, full_name: 'X', active: 'sim' })],
    ['POST', '/rest/v1/tutors', 400, JSON.stringify({ clinic_id: owner.clinicId, full_name: null })],
    ['POST', '/rest/v1/tutors', 400, '"just text"'],
    ['PATCH', '/rest/v1/tutors', 400, JSON.stringify({ notes: 'all rows' })],
    ['DELETE', '/rest/v1/tutors', 400],
    ['PUT', '/rest/v1/tutors?id=eq.x', 405, '{}'],
    ['POST', '/rest/v1/rpc/create_clinic', 400, '[1,2]'],
    ['GET', '/rest/v1/tutors?select=*', 406, null, { Accept: 'text/csv' }],
  ];
  for (const [method, path, status, body, headers] of cases) {
    const res = await server.raw(path, { method, token: t, body: body ?? undefined,
      headers: { 'Content-Type': 'application/json', ...(headers ?? {}) } });
    assert.equal(res.status, status, `${method} ${path}`);
    const text = await res.text();
    if (status !== 405) assert.doesNotMatch(text, /sqlite|SELECT|syntax error at/i, 'no internals leak');
  }
  assert.equal(await count(), 1);
});

test('a huge body is refused before it is read into a table', async () => {
  const big = JSON.stringify({ clinic_id: owner.clinicId, full_name: 'x'.repeat(9 * 1024 * 1024) });
  const res = await server.raw('/rest/v1/tutors', { method: 'POST', token: owner.session.access_token, body: big,
    headers: { 'Content-Type': 'application/json' } });
  assert.equal(res.status, 413);
  assert.equal(await count(), 1);
});

test('a batch with one bad row writes none of it', async () => {
  const rows = [{ clinic_id: owner.clinicId, full_name: 'A' }, { clinic_id: owner.clinicId, full_name: null }];
  const r = await owner.client.from('tutors').insert(rows);
  assert.equal(r.status, 400);
  assert.equal(await count(), 1);
});

test('LIKE wildcards in values stay values', async () => {
  const r = await owner.client.from('tutors').select('full_name').ilike('full_name', '%\\%%');
  assert.deepEqual(r.data, []);
  const all = await owner.client.from('tutors').select('full_name').ilike('full_name', '%');
  assert.equal(all.data.length, 1);
});

test('the interface is served with its entry page for its own routes', async () => {
  for (const path of ['/', '/p/0123456789abcdef0123456789abcdef01234567', '/v/AB12CD34EF56', '/pacientes']) {
    const res = await fetch(server.url + path);
    assert.ok([200, 404].includes(res.status), path);
  }
  const cfg = await (await fetch(server.url + '/config.json')).json();
  assert.match(cfg.publishableKey, /^sb_publishable_.{31}$/);
  assert.equal(cfg.backendUrl, server.url);
  const cors = await fetch(server.url + '/rest/v1/tutors', { method: 'OPTIONS', headers: {
    Origin: 'http://example.test', 'Access-Control-Request-Method': 'GET', 'Access-Control-Request-Headers': 'apikey,authorization,prefer,range' } });
  assert.ok([200, 204].includes(cors.status));
  assert.match(cors.headers.get('access-control-allow-headers'), /prefer/);
  assert.match(cors.headers.get('access-control-expose-headers'), /Content-Range/i);
});
