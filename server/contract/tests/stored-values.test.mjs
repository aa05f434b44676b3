// Values at the edges of what both databases store alike: whole numbers
// beyond a bigint, bytes that are not UTF-8, NUL characters, instants whose
// zone shift leaves years 1-9999; and storage removals that are refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, clinicOwner } from './helpers.mjs';

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 5, 6, 7, 8]);
let server;
let owner;
let patientId;
before(async () => {
  server = await startServer();
  owner = await clinicOwner(server);
  const { data } = await owner.client.from('patients').insert({ clinic_id: owner.clinicId, name: 'Rex', species: 'cao' }).select('id').single();
  patientId = data.id;
});
after(() => server?.stop());

const post = (table, text) => server.raw(`/rest/v1/${table}`, {
  method: 'POST', token: owner.session.access_token, body: text,
  headers: { 'Content-Type': 'application/json', Prefer: 'return=representation' },
});
const appointment = (fields) => `{"clinic_id":"${owner.clinicId}","patient_id":"${patientId}","starts_at":"2026-03-05T13:00:00Z"${fields}}`;
const count = async (table) => (await owner.client.from(table).select('*', { count: 'exact', head: true })).count;

test('whole numbers outside a bigint are refused, the largest one is kept exactly', async () => {
  const before = await count('appointments');
  for (const value of ['18446744073709551615', '9223372036854775808', '"18446744073709551615"', '-9223372036854775809',
    '"-9223372036854775809"', '1e300']) {
    const res = await post('appointments', appointment(`,"duration_min":${value}`));
    assert.equal(res.status, 400, value);
    assert.equal((await res.json()).code, '22003', value);
  }
  const filter = await server.raw('/rest/v1/appointments?select=id&duration_min=eq.18446744073709551615', { token: owner.session.access_token });
  assert.equal(filter.status, 400);
  assert.equal((await filter.json()).code, '22003');
  assert.equal(await count('appointments'), before, 'nothing stored');
  const max = await post('appointments', appointment(',"duration_min":9223372036854775807'));
  assert.equal(max.status, 201);
  assert.match(await max.text(), /"duration_min":9223372036854775807[,}]/);
});

test('text that is not UTF-8 or holds a NUL is refused the same way on both databases', async () => {
  const t = owner.session.access_token;
  const before = await count('tutors');
  for (const query of ['full_name=eq.%C3%28', 'full_name=eq.a%00b', 'full_name=like.%ED%A0%80*', 'or=(full_name.eq.%FF)']) {
    const res = await server.raw(`/rest/v1/tutors?select=id&${query}`, { token: t });
    assert.equal(res.status, 400, query);
    assert.equal((await res.json()).code, '22021', query);
  }
  const nulText = await owner.client.from('tutors').insert({ clinic_id: owner.clinicId, full_name: 'Ana\u0000Maria' });
  assert.equal(nulText.status, 400);
  assert.equal(nulText.error.code, '22021');
  const nulJson = await owner.client.from('patients').insert({ clinic_id: owner.clinicId, name: 'Tom', species: 'gato', drugs: [{ name: 'x\u0000' }] });
  assert.equal(nulJson.status, 400);
  assert.equal(await count('tutors'), before);
  const name = 'Conceição Ñandú 🐶';
  const kept = await owner.client.from('tutors').insert({ clinic_id: owner.clinicId, full_name: name }).select('full_name').single();
  assert.equal(kept.data.full_name, name, 'well-formed text of any script is kept whole');
  const found = await owner.client.from('tutors').select('full_name').eq('full_name', name);
  assert.equal(found.data.length, 1);

  for (const segment of ['%C3%28.png', 'a%00b.png', '%FF%FE.png']) {
    const path = `/storage/v1/object/fotos/${owner.clinicId}/${segment}`;
    const up = await server.raw(path, { method: 'POST', token: t, body: PNG, headers: { 'Content-Type': 'image/png' } });
    assert.equal(up.status, 400, `upload ${segment}`);
    const down = await server.raw(path, { token: t });
    assert.equal(down.status, 400, `download ${segment}`);
  }
});

test('instants that the zone shift carries out of years 1-9999 are refused', async () => {
  for (const starts of ['9999-12-31T23:30:00-01:00', '0001-01-01T00:30:00+01:00']) {
    const r = await owner.client.from('appointments').insert({ clinic_id: owner.clinicId, patient_id: patientId, starts_at: starts });
    assert.equal(r.status, 400, starts);
    assert.equal(r.error.code, '22007', starts);
  }
  const edge = await owner.client.from('appointments').insert({ clinic_id: owner.clinicId, patient_id: patientId, starts_at: '9999-12-31T22:00:00-01:00' })
    .select('starts_at').single();
  assert.equal(edge.data.starts_at, '9999-12-31T23:00:00.000000+00:00');
});

test('a refused removal keeps every file it named', async () => {
  const bucket = owner.client.storage.from('fotos');
  const path = `${owner.clinicId}/fotos/kept-${Date.now()}.png`;
  assert.equal((await bucket.upload(path, new Blob([PNG], { type: 'image/png' }))).error, null);
  const refused = await bucket.remove([path, `${owner.clinicId}/../escape.png`]);
  assert.ok(refused.error, 'an invalid path refuses the whole removal');
  const download = await bucket.download(path);
  assert.equal(download.error, null, 'the first file is still there');
  assert.deepEqual(new Uint8Array(await download.data.arrayBuffer()), PNG);
  const removed = await bucket.remove([path]);
  assert.deepEqual(removed.data.map((o) => o.name), [path]);
  assert.ok((await bucket.download(path)).error);
  assert.equal((await bucket.upload(path, new Blob([PNG], { type: 'image/png' }))).error, null, 'the name can be used again');
  assert.equal((await bucket.download(path)).error, null);
});

test('a page whose values change kind from row to row reads back as stored, small or streamed', async () => {
  const notes = ['Observação com "aspas", \\ barra e\nlinha nova', null, 'x', '', 'Conceição Ñandú 🐶', 'texto comum ascii'];
  const weights = [3.5, null, 12, 0.125, 1e20, null];
  const rows = Array.from({ length: 260 }, (_, i) => ({
    clinic_id: owner.clinicId, name: `Página ${String(i).padStart(3, '0')}`, species: i % 2 ? 'gato' : 'cao',
    notes: notes[i % notes.length], ideal_weight_kg: weights[i % weights.length],
    food_restrictions: i % 3 ? ['frango', `item ${i}`] : [],
  }));
  assert.equal((await owner.client.from('patients').insert(rows)).error, null);
  const read = (limit) => owner.client.from('patients').select('name,species,notes,ideal_weight_kg,food_restrictions')
    .like('name', 'Página *').order('name').limit(limit);
  const expected = rows.map(({ clinic_id: _, ...kept }) => kept);
  const streamed = await read(1000);
  assert.equal(streamed.error, null);
  assert.deepEqual(streamed.data, expected, 'more rows than a page written whole');
  const small = await read(7);
  assert.deepEqual(small.data, expected.slice(0, 7));
});
