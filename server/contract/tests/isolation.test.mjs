// Tenant isolation, driven by a table of every clinic-owned table the
// interface writes: a member of clinic Y neither reads, changes, deletes nor
// embeds rows of clinic X, nor writes shared rows; "auxiliar" cannot delete.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startServer, clinicOwner, signUp, uniqueEmail } from './helpers.mjs';

const today = '2026-03-05';
// table → row factory (ctx has clinicId, patientId, foodId) and a column to update.
const TABLES = {
  tutors: [(c) => ({ full_name: 'Tutor' }), 'notes'],
  patients: [(c) => ({ name: 'Rex', species: 'cao' }), 'notes'],
  patient_weights: [(c) => ({ patient_id: c.patientId, measured_on: today, weight_kg: 10 }), 'body_score'],
  anamneses: [(c) => ({ patient_id: c.patientId, done_on: today }), 'notes'],
  exams: [(c) => ({ patient_id: c.patientId, exam_on: today, description: 'Hemograma' }), 'notes'],
  exam_results: [(c) => ({ patient_id: c.patientId, exam_on: today, analyte: 'ureia', value: '40' }), 'value'],
  exam_requests: [(c) => ({ patient_id: c.patientId, requested_on: today }), 'indication'],
  patient_documents: [(c) => ({ patient_id: c.patientId, kind: 'livre', title: 'Doc', body: 'x', issued_on: today }), 'title'],
  clinic_note_templates: [(c) => ({ kind: 'orientacao', name: 'Modelo', body: 'x' }), 'name'],
  patient_vaccines: [(c) => ({ patient_id: c.patientId, vaccine: 'v10', applied_on: today }), null],
  appointments: [(c) => ({ patient_id: c.patientId, starts_at: '2026-03-05T13:00:00Z', kind: 'Consulta' }), null],
  patient_followups: [(c) => ({ patient_id: c.patientId, reason: 'sem_retorno', action: 'contatado' }), null],
  assessments: [(c) => ({ patient_id: c.patientId, assessed_on: today, body_score: 5 }), 'notes'],
  prescriptions: [(c) => ({ patient_id: c.patientId, issued_on: today }), 'title'],
  prescription_templates: [(c) => ({ name: 'Modelo' }), null],
  menus: [(c) => ({ patient_id: c.patientId, name: 'Cardápio 1' }), 'notes'],
  food_plans: [(c) => ({ patient_id: c.patientId, name: 'Plano 1' }), 'notes'],
  product_submissions: [(c) => ({ name: 'Ração X' }), 'vet_note'],
  clinic_food_labels: [(c) => ({ food_id: c.foodId, tutor_name: 'Arroz' }), 'tutor_name', 'food_id'],
  tutor_links: [(c) => ({ patient_id: c.patientId, kind: 'cardapio', source_id: randomUUID(), title: 'T' }), 'revoked_at'],
  foods: [(c) => ({ name: 'FRANGO, COZIDO' }), 'name'],
  nutraceuticals: [(c) => ({ name: 'Ômega 3' }), 'notes'],
  pathologies: [(c) => ({ name: 'DRC' }), 'name'],
};
const NO_DELETE = new Set(['patient_followups', 'tutor_links', 'foods', 'nutraceuticals']);
const updateValue = (column) => (column === 'revoked_at' ? new Date().toISOString() : column === 'body_score' ? 4 : 'mudado');

let server;
let x; // owner of clinic X
let y; // owner of clinic Y
let aux; // "auxiliar" member of clinic X
const rows = {}; // table → row of clinic X

async function context(owner) {
  const sb = owner.client;
  const { data: p } = await sb.from('patients').insert({ clinic_id: owner.clinicId, name: 'Base', species: 'gato' }).select('id').single();
  const { data: f } = await sb.from('foods').insert({ clinic_id: owner.clinicId, name: 'ARROZ' }).select('id').single();
  return { clinicId: owner.clinicId, patientId: p.id, foodId: f.id };
}

before(async () => {
  server = await startServer();
  x = await clinicOwner(server, 'Clínica X');
  y = await clinicOwner(server, 'Clínica Y');
  x.ctx = await context(x);
  y.ctx = await context(y);
  aux = await signUp(server, uniqueEmail('aux'));
  await x.client.from('clinic_invites').insert({ clinic_id: x.clinicId, email: aux.email, role: 'auxiliar' });
  assert.equal((await aux.client.rpc('accept_invites')).data, 1);
  for (const [table, [make]] of Object.entries(TABLES)) {
    const { data, error } = await x.client.from(table).insert({ clinic_id: x.clinicId, ...make(x.ctx) }).select('*').single();
    assert.equal(error, null, `${table}: ${error?.message}`);
    rows[table] = data;
  }
});
after(() => server?.stop());

const keyFilter = (table, row) => {
  const key = TABLES[table][2] ?? 'id';
  return (q) => q.eq(key, row[key]).eq('clinic_id', row.clinic_id);
};

for (const table of Object.keys(TABLES)) {
  test(`${table}: another clinic cannot read, change, delete or write into clinic X`, async () => {
    const row = rows[table];
    const filter = keyFilter(table, row);
    const sb = y.client;
    const read = await filter(sb.from(table).select('*'));
    assert.deepEqual(read.data, [], 'read');
    const all = await sb.from(table).select('clinic_id');
    assert.ok(all.data.every((r) => r.clinic_id !== x.clinicId), 'unfiltered read');
    const column = TABLES[table][1];
    if (column) {
      const up = await filter(sb.from(table).update({ [column]: updateValue(column) })).select();
      assert.deepEqual(up.data ?? [], [], 'update');
    }
    const del = await filter(sb.from(table).delete()).select();
    assert.deepEqual(del.data ?? [], [], 'delete');
    const still = await filter(x.client.from(table).select('*'));
    assert.equal(still.data.length, 1, 'row intact');
    const insert = await sb.from(table).insert({ clinic_id: x.clinicId, ...TABLES[table][0](x.ctx) });
    assert.equal(insert.status, 403, 'insert into clinic X');
    assert.match(insert.error.message, /row-level security/);
    if (column) {
      // Moving one's own row into clinic X is refused too.
      const own = await sb.from(table).insert({ clinic_id: y.clinicId, ...TABLES[table][0](y.ctx) }).select('*').single();
      assert.equal(own.error, null);
      const key = TABLES[table][2] ?? 'id';
      const move = await sb.from(table).update({ clinic_id: x.clinicId }).eq(key, own.data[key]).eq('clinic_id', y.clinicId);
      assert.equal(move.status, 403, 'move into clinic X');
    }
  });
}

test('rows never point at another clinic\'s rows', async () => {
  const p = await y.client.from('patients').insert({ clinic_id: y.clinicId, name: 'Intruso', species: 'cao', tutor_id: rows.tutors.id });
  assert.equal(p.status, 409);
  assert.equal(p.error.code, '23503');
  const w = await y.client.from('patient_weights').insert({ clinic_id: y.clinicId, patient_id: rows.patients.id, measured_on: today, weight_kg: 3 });
  assert.equal(w.error.code, '23503');
  const label = await y.client.from('clinic_food_labels').insert({ clinic_id: y.clinicId, food_id: x.ctx.foodId, tutor_name: 'x' });
  assert.equal(label.error.code, '23503', 'another clinic\'s food');
  const { data: own } = await y.client.from('patients').insert({ clinic_id: y.clinicId, name: 'Próprio', species: 'cao' }).select('id').single();
  const moved = await y.client.from('patients').update({ tutor_id: rows.tutors.id }).eq('id', own.id).eq('clinic_id', y.clinicId).select('id');
  assert.deepEqual(moved.data, [], 'an update cannot point there either');
});

test('embedding never reaches rows of another clinic', async () => {
  const inner = await y.client.from('patients').select('id, tutors!inner(id)').eq('clinic_id', y.clinicId);
  assert.deepEqual(inner.data, []);
  const children = await y.client.from('tutors').select('id, patients(id)').eq('clinic_id', y.clinicId);
  assert.ok(children.data.every((t) => t.patients.every((c) => c.id !== rows.patients.id)));
  const members = await y.client.from('clinic_members').select('user_id, profiles(full_name)').eq('clinic_id', x.clinicId);
  assert.deepEqual(members.data, []);
  const profile = await y.client.from('profiles').select('user_id').eq('user_id', x.user.id);
  assert.deepEqual(profile.data, [], 'profiles of strangers stay hidden');
});

test('shared catalogue rows are readable and never written by clinics', async () => {
  const shared = await y.client.from('foods').insert({ clinic_id: null, name: 'BASE' });
  assert.equal(shared.status, 403);
  const sharedPatho = await y.client.from('pathologies').insert({ name: 'Sem clínica' });
  assert.equal(sharedPatho.status, 403);
  const breeds = await y.client.from('breeds').insert({ clinic_id: y.clinicId, name: 'SRD', species: 'cao' });
  assert.equal(breeds.status, 403, 'catalogue tables the interface does not write');
  const items = await y.client.from('menu_items').insert({ clinic_id: y.clinicId, menu_id: randomUUID(), food_id: y.ctx.foodId, position: 0 });
  assert.equal(items.status, 403, 'child lists go through their procedure');
});

test('the auxiliar role reads and cannot delete or share', async () => {
  const sb = aux.client;
  const read = await sb.from('patients').select('id').eq('id', rows.patients.id);
  assert.equal(read.data.length, 1);
  for (const table of Object.keys(TABLES)) {
    if (NO_DELETE.has(table)) continue;
    const del = await keyFilter(table, rows[table])(sb.from(table).delete()).select();
    assert.deepEqual(del.data ?? [], [], `${table}: auxiliar delete`);
  }
  const share = await sb.from('tutor_links').insert({ clinic_id: x.clinicId, patient_id: x.ctx.patientId, kind: 'cardapio', title: 'x' });
  assert.equal(share.status, 403, 'auxiliar cannot share');
  const team = await sb.from('clinic_members').update({ role: 'admin' }).eq('user_id', aux.user.id).eq('clinic_id', x.clinicId).select();
  assert.deepEqual(team.data, [], 'only an admin changes roles');
  const vet = await x.client.from('patients').delete().eq('id', x.ctx.patientId).eq('clinic_id', x.clinicId).select('id');
  assert.equal(vet.data.length, 1, 'the admin can');
});

test('server-set columns of a link are the server\'s', async () => {
  const link = rows.tutor_links;
  assert.match(link.token, /^[0-9a-f]{40}$/);
  assert.equal(link.created_by, x.user.id);
  assert.ok(link.expires_at > new Date(Date.now() + 179 * 86400000).toISOString());
  const forged = await x.client.from('tutor_links').insert({ clinic_id: x.clinicId, patient_id: rows.patients.id, kind: 'cardapio', token: 'a'.repeat(40) })
    .select('id,token').single();
  assert.notEqual(forged.data.token, 'a'.repeat(40));
  const rewrite = await x.client.from('tutor_links').update({ html: '<p>outro</p>' }).eq('id', forged.data.id).eq('clinic_id', x.clinicId);
  assert.equal(rewrite.status, 403, 'what a link shows is fixed; it can only be revoked');
  const revoke = await x.client.from('tutor_links').update({ revoked_at: new Date().toISOString() }).eq('id', forged.data.id)
    .eq('clinic_id', x.clinicId).select('revoked_at').single();
  assert.match(revoke.data.revoked_at, /\+00:00$/);
});
