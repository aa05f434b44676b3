// PostgREST request forms as the interface sends them through supabase-js.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startServer, clinicOwner, signToken } from './helpers.mjs';

let server;
let owner;
let patients;

before(async () => {
  server = await startServer();
  owner = await clinicOwner(server, 'Clínica Alfa');
  const sb = owner.client;
  const { data: tutor, error } = await sb.from('tutors').insert({ clinic_id: owner.clinicId, full_name: 'Maria' })
    .select('id').single();
  assert.equal(error, null);
  const rows = ['Bidu', 'Amora', 'Cacau', 'Duque'].map((name, i) => ({
    clinic_id: owner.clinicId, tutor_id: i < 2 ? tutor.id : null, name, species: i % 2 ? 'gato' : 'cao',
    ideal_weight_kg: i === 3 ? null : 4 + i,
  }));
  const inserted = await sb.from('patients').insert(rows).select('id,name');
  assert.equal(inserted.error, null);
  patients = Object.fromEntries(inserted.data.map((p) => [p.name, p.id]));
});
after(() => server?.stop());

test('select with embedded parent, children, filters, order and exact count', async () => {
  const sb = owner.client;
  const read = await sb.from('patients').select('id,name,tutors(full_name)', { count: 'exact' })
    .eq('clinic_id', owner.clinicId).eq('active', true).order('name');
  assert.equal(read.error, null);
  assert.deepEqual(read.data.map((p) => p.name), ['Amora', 'Bidu', 'Cacau', 'Duque']);
  assert.equal(read.count, 4);
  assert.deepEqual(read.data[0].tutors, { full_name: 'Maria' });
  assert.equal(read.data[2].tutors, null);

  const tutors = await sb.from('tutors').select('full_name,patients(name)').eq('clinic_id', owner.clinicId)
    .order('name', { referencedTable: 'patients' });
  assert.deepEqual(tutors.data, [{ full_name: 'Maria', patients: [{ name: 'Amora' }, { name: 'Bidu' }] }]);

  const cases = [
    [(q) => q.neq('name', 'Bidu'), ['Amora', 'Cacau', 'Duque']],
    [(q) => q.in('name', ['Bidu', 'Duque', 'Nobody']), ['Bidu', 'Duque']],
    [(q) => q.is('ideal_weight_kg', null), ['Duque']],
    [(q) => q.not('ideal_weight_kg', 'is', null), ['Amora', 'Bidu', 'Cacau']],
    [(q) => q.gt('ideal_weight_kg', 5), ['Cacau']],
    [(q) => q.gte('ideal_weight_kg', 5), ['Amora', 'Cacau']],
    [(q) => q.lt('ideal_weight_kg', 5), ['Bidu']],
    [(q) => q.lte('ideal_weight_kg', 5), ['Amora', 'Bidu']],
    [(q) => q.ilike('name', '%CA%'), ['Cacau']],
    [(q) => q.like('name', 'B%'), ['Bidu']],
    [(q) => q.like('name', 'b%'), []],
    [(q) => q.or('name.eq.Bidu,species.eq.gato'), ['Amora', 'Bidu', 'Duque']],
  ];
  for (const [filter, expected] of cases) {
    const { data, error } = await filter(sb.from('patients').select('name').eq('clinic_id', owner.clinicId)).order('name');
    assert.equal(error, null);
    assert.deepEqual(data.map((p) => p.name), expected, filter.toString());
  }
});

test('ilike folds accented capitals on both databases', async () => {
  const sb = owner.client;
  const { data: t } = await sb.from('tutors').insert({ clinic_id: owner.clinicId, full_name: 'ÁGATA Çelik Östlund' }).select('id').single();
  for (const pattern of ['%ágata%', '%çelik%', '%ÖSTLUND%', 'ágata çelik%']) {
    const r = await sb.from('tutors').select('id').eq('clinic_id', owner.clinicId).ilike('full_name', pattern);
    assert.deepEqual(r.data.map((x) => x.id), [t.id], pattern);
  }
  await sb.from('tutors').delete().eq('id', t.id);
});

test('multi-column order with null placement, limit, offset and Content-Range', async () => {
  const sb = owner.client;
  const q = () => sb.from('patients').select('name').eq('clinic_id', owner.clinicId);
  let r = await q().order('ideal_weight_kg', { ascending: false, nullsFirst: false }).order('name');
  assert.deepEqual(r.data.map((p) => p.name), ['Cacau', 'Amora', 'Bidu', 'Duque']);
  r = await q().order('ideal_weight_kg', { ascending: true, nullsFirst: true });
  assert.equal(r.data[0].name, 'Duque');
  r = await q().order('species').order('name', { ascending: false });
  assert.deepEqual(r.data.map((p) => p.name), ['Cacau', 'Bidu', 'Duque', 'Amora']);
  r = await q().order('name').range(1, 2);
  assert.deepEqual(r.data.map((p) => p.name), ['Bidu', 'Cacau']);
  r = await q().order('name').limit(1);
  assert.deepEqual(r.data.map((p) => p.name), ['Amora']);
  const head = await sb.from('patients').select('*', { count: 'exact', head: true }).eq('clinic_id', owner.clinicId);
  assert.equal(head.count, 4);
  assert.equal(head.data, null);
  const raw = await server.raw(`/rest/v1/patients?select=name&order=name&offset=2&limit=2&clinic_id=eq.${owner.clinicId}`,
    { token: owner.session.access_token, headers: { Prefer: 'count=exact' } });
  assert.equal(raw.headers.get('content-range'), '2-3/4');
  assert.deepEqual((await raw.json()).map((p) => p.name), ['Cacau', 'Duque']);
});

test('nulls sort where PostgREST puts them, whichever rule the database follows by itself', async () => {
  // Duque's weight is null; the server writes a nulls rule only where the
  // database's own order would differ, so every combination is checked.
  const cases = [
    ['ascending', { ascending: true }, ['Bidu', 'Amora', 'Cacau', 'Duque']],
    ['descending', { ascending: false }, ['Duque', 'Cacau', 'Amora', 'Bidu']],
    ['ascending, nulls first', { ascending: true, nullsFirst: true }, ['Duque', 'Bidu', 'Amora', 'Cacau']],
    ['ascending, nulls last', { ascending: true, nullsFirst: false }, ['Bidu', 'Amora', 'Cacau', 'Duque']],
    ['descending, nulls first', { ascending: false, nullsFirst: true }, ['Duque', 'Cacau', 'Amora', 'Bidu']],
    ['descending, nulls last', { ascending: false, nullsFirst: false }, ['Cacau', 'Amora', 'Bidu', 'Duque']],
  ];
  for (const [name, options, expected] of cases) {
    const r = await owner.client.from('patients').select('name').eq('clinic_id', owner.clinicId)
      .order('ideal_weight_kg', options).order('name');
    assert.equal(r.error, null, name);
    assert.deepEqual(r.data.map((p) => p.name), expected, name);
    const page = await owner.client.from('patients').select('name').eq('clinic_id', owner.clinicId)
      .order('ideal_weight_kg', options).order('name').range(0, 1);
    assert.deepEqual(page.data.map((p) => p.name), expected.slice(0, 2), `${name}, first page`);
    const embedded = await owner.client.from('clinics').select('patients(name)').eq('id', owner.clinicId)
      .order('ideal_weight_kg', { ...options, referencedTable: 'patients' })
      .order('name', { referencedTable: 'patients' }).single();
    assert.equal(embedded.error, null, name);
    assert.deepEqual(embedded.data.patients.map((p) => p.name), expected, `${name}, embedded`);
  }
});

test('single and maybe-single', async () => {
  const sb = owner.client;
  const one = await sb.from('patients').select('name').eq('id', patients.Bidu).single();
  assert.deepEqual(one.data, { name: 'Bidu' });
  const none = await sb.from('patients').select('name').eq('id', randomUUID()).single();
  assert.equal(none.status, 406);
  assert.equal(none.error.code, 'PGRST116');
  assert.match(none.error.message, /Cannot coerce the result to a single JSON object/);
  const many = await sb.from('patients').select('name').eq('clinic_id', owner.clinicId).single();
  assert.equal(many.error.code, 'PGRST116');
  const maybe = await sb.from('patients').select('name').eq('id', randomUUID()).maybeSingle();
  assert.equal(maybe.error, null);
  assert.equal(maybe.data, null);
});

test('insert with a client-chosen id; a repeated create is ignored as a duplicate', async () => {
  const sb = owner.client;
  const id = randomUUID();
  const row = { id, clinic_id: owner.clinicId, name: 'Offline', species: 'gato' };
  const first = await sb.from('patients').insert(row);
  assert.equal(first.status, 201);
  assert.equal(first.data, null);
  const again = await sb.from('patients').upsert(row, { ignoreDuplicates: true });
  assert.equal(again.error, null);
  const plain = await sb.from('patients').insert(row);
  assert.equal(plain.status, 409);
  assert.equal(plain.error.code, '23505');
  const read = await sb.from('patients').select('id,created_at').eq('id', id).single();
  assert.match(read.data.created_at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\+00:00$/);
  await sb.from('patients').delete().eq('id', id);
});

test('update answers the changed rows; delete answers the deleted ids', async () => {
  const sb = owner.client;
  const up = await sb.from('patients').update({ notes: 'Alérgico a frango' }).eq('id', patients.Cacau)
    .eq('clinic_id', owner.clinicId).select('id,notes');
  assert.deepEqual(up.data, [{ id: patients.Cacau, notes: 'Alérgico a frango' }]);
  const { data: w } = await sb.from('patient_weights').insert({
    clinic_id: owner.clinicId, patient_id: patients.Cacau, measured_on: '2026-01-02', weight_kg: 4.2, body_score: 5,
  }).select('id').single();
  const del = await sb.from('patient_weights').delete().eq('id', w.id).eq('clinic_id', owner.clinicId).select('id');
  assert.deepEqual(del.data, [{ id: w.id }]);
  const gone = await sb.from('patient_weights').delete().eq('id', w.id).eq('clinic_id', owner.clinicId).select('id');
  assert.deepEqual(gone.data, []);
});

test('upserts on the three named keys', async () => {
  const sb = owner.client;
  const { data: food } = await sb.from('foods').insert({ clinic_id: owner.clinicId, name: 'ARROZ, COZIDO' }).select('id').single();
  const { data: nutra } = await sb.from('nutraceuticals').insert({ clinic_id: owner.clinicId, name: 'Ômega 3' }).select('id').single();
  const { data: path } = await sb.from('pathologies').insert({ clinic_id: owner.clinicId, name: 'DRC' }).select('id').single();

  for (const featured of [true, false]) {
    const r = await sb.from('pathology_nutraceuticals')
      .upsert({ pathology_id: path.id, nutraceutical_id: nutra.id, featured }, { onConflict: 'pathology_id,nutraceutical_id' });
    assert.equal(r.error, null);
  }
  const links = await sb.from('pathology_nutraceuticals').select('featured').eq('pathology_id', path.id);
  assert.deepEqual(links.data, [{ featured: false }]);

  for (const name of ['Arroz', 'Arroz branco']) {
    const r = await sb.from('clinic_food_labels').upsert({ clinic_id: owner.clinicId, food_id: food.id, tutor_name: name });
    assert.equal(r.error, null);
  }
  const labels = await sb.from('clinic_food_labels').select('tutor_name,foods(name)').eq('clinic_id', owner.clinicId);
  assert.deepEqual(labels.data, [{ tutor_name: 'Arroz branco', foods: { name: 'ARROZ, COZIDO' } }]);

  // Two signatures: a PNG's signature and header chunk, then one differing byte.
  const head = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, ...new Array(17).fill(0)];
  const [first, second] = [1, 2].map((n) => `data:image/png;base64,${Buffer.from([...head, n]).toString('base64')}`);
  for (const png of [first, second]) {
    const r = await sb.from('vet_signatures').upsert({ user_id: owner.user.id, png, updated_at: new Date().toISOString() });
    assert.equal(r.error, null);
  }
  const sig = await sb.from('vet_signatures').select('png').eq('user_id', owner.user.id).single();
  assert.equal(sig.data.png, second);
});

test('inner parent embedding filters by the parent', async () => {
  const sb = owner.client;
  // Plan menus are written by their procedure; the inner parent is read
  // through the plan's own filter, as the interface does.
  const { data: plan } = await sb.from('food_plans').insert({ clinic_id: owner.clinicId, patient_id: patients.Bidu, name: 'Plano 1' }).select('id').single();
  const r = await sb.from('food_plans').select('id, food_plan_menus(position)').eq('id', plan.id).single();
  assert.deepEqual(r.data, { id: plan.id, food_plan_menus: [] });
  const inner = await sb.from('food_plan_menus').select('id, food_plans!inner(clinic_id,patient_id)')
    .eq('food_plans.clinic_id', owner.clinicId).eq('food_plans.patient_id', patients.Bidu);
  assert.equal(inner.error, null);
  assert.deepEqual(inner.data, []);
  const withInner = await sb.from('patients').select('name, tutors!inner(full_name)').eq('clinic_id', owner.clinicId)
    .eq('tutors.full_name', 'Maria').order('name');
  assert.deepEqual(withInner.data.map((p) => p.name), ['Amora', 'Bidu']);
});

test('error shapes the interface and the offline layer rely on', async () => {
  const sb = owner.client;
  const fk = await sb.from('patient_weights').insert({ clinic_id: owner.clinicId, patient_id: randomUUID(), measured_on: '2026-01-01', weight_kg: 3 });
  assert.equal(fk.status, 409);
  assert.equal(fk.error.code, '23503');
  const weight = await sb.from('patient_weights').insert({ clinic_id: owner.clinicId, patient_id: patients.Bidu, measured_on: '2026-01-01', weight_kg: 0 });
  assert.equal(weight.status, 400);
  assert.match(weight.error.message, /weight_kg_check/);
  const score = await sb.from('patient_weights').insert({ clinic_id: owner.clinicId, patient_id: patients.Bidu, measured_on: '2026-01-01', weight_kg: 3, body_score: 10 });
  assert.match(score.error.message, /body_score_check/);
  const column = await sb.from('patients').select('nope');
  assert.equal(column.status, 400);
  assert.equal(column.error.code, '42703');
  const table = await sb.from('nope').select('*');
  assert.equal(table.status, 404);
  const rls = await sb.from('patients').insert({ clinic_id: randomUUID(), name: 'X', species: 'cao' });
  assert.equal(rls.status, 403);
  assert.match(rls.error.message, /new row violates row-level security policy/);

  const expired = signToken(server.jwtKey, {
    sub: owner.user.id, exp: Math.floor(Date.now() / 1000) - 10, session_id: owner.session.user && randomUUID(), role: 'authenticated',
  });
  const res = await server.raw('/rest/v1/patients?select=id', { token: expired });
  assert.equal(res.status, 401);
  const body = await res.text();
  assert.match(body, /JWT expired/);
  assert.match(body, /PGRST303/);
  const forged = signToken('not-the-key', { sub: owner.user.id, exp: Math.floor(Date.now() / 1000) + 60 });
  assert.equal((await server.raw('/rest/v1/patients?select=id', { token: forged })).status, 401);
});

test('concurrent writes all land (no busy-database failures)', async () => {
  const sb = owner.client;
  const writes = Array.from({ length: 40 }, (_, i) => sb.from('tutors').insert({ clinic_id: owner.clinicId, full_name: `Paralelo ${i}` }));
  const results = await Promise.all(writes);
  assert.deepEqual(results.map((r) => r.status), Array(40).fill(201));
  const { count } = await sb.from('tutors').select('*', { count: 'exact', head: true }).like('full_name', 'Paralelo %');
  assert.equal(count, 40);
});
