// The formula prescription of a menu's supplementation: one procedure writes
// the prescription, its items and the diet snapshot together, once per id the
// client chose, for a veterinarian or administrator of the patient's clinic.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startServer, clinicOwner, signUp, uniqueEmail } from './helpers.mjs';

let server;
let a; // owner of clinic A
let b; // owner of clinic B
let patientA;
let patientA2;
let menuA;
before(async () => {
  server = await startServer();
  a = await clinicOwner(server, 'Clínica A');
  b = await clinicOwner(server, 'Clínica B');
  patientA = await newPatient(a, 'Rex');
  patientA2 = await newPatient(a, 'Mel');
  menuA = await newMenu(a, patientA);
});
after(() => server?.stop());

async function newPatient(owner, name) {
  const { data, error } = await owner.client.from('patients')
    .insert({ clinic_id: owner.clinicId, name, species: 'cao' }).select('id').single();
  assert.equal(error, null);
  return data.id;
}

async function newMenu(owner, patientId) {
  const { data, error } = await owner.client.from('menus')
    .insert({ clinic_id: owner.clinicId, patient_id: patientId, name: 'Cardápio 1' }).select('id').single();
  assert.equal(error, null);
  return data.id;
}

async function join(owner, role) {
  const member = await signUp(server, uniqueEmail(role));
  const invite = await owner.client.from('clinic_invites').insert({ clinic_id: owner.clinicId, email: member.email, role });
  assert.equal(invite.error, null);
  assert.equal((await member.client.rpc('accept_invites')).data, 1);
  return member;
}

const ITEMS = [
  { name: 'Cálcio (elementar, manipulado)', quantity: 1.5, unit: 'mg', administration: '', formula: 1 },
  { name: 'Lisina (manipulado, proporção ideal)', quantity: 250, unit: 'mg', formula: 1 },
];
const snapshot = (menuId) => ({
  v: 1, menuId, at: '2026-12-14T10:00:00.000Z',
  rows: [{ code: 'calcio', name: 'Cálcio', unit: 'mg', diet: 800, max: 2500 }, { code: 'zinco', name: 'Zinco', unit: 'mg', diet: 10, max: null }],
});
const args = (id, extra = {}) => ({
  p_id: id, p_patient_id: patientA, p_issued_on: '2026-12-14', p_menu_id: menuA,
  p_items: ITEMS, p_diet_snapshot: snapshot(menuA), ...extra,
});

const prescriptionsOf = async (owner, patientId) => (await owner.client.from('prescriptions')
  .select('id,clinic_id,patient_id,issued_on,single_formula,formula_dosage,source_menu_id,diet_snapshot')
  .eq('patient_id', patientId)).data;
const itemsOf = async (owner, id) => (await owner.client.from('prescription_items')
  .select('position,name,quantity,unit,administration,formula,free_text').eq('prescription_id', id).order('position')).data;

test('the prescription, its items and the diet snapshot are written together', async () => {
  const id = randomUUID();
  const r = await a.client.rpc('create_supplement_prescription', args(id));
  assert.equal(r.error, null);
  assert.deepEqual(r.data, { id, created: true });
  const [row] = (await prescriptionsOf(a, patientA)).filter((p) => p.id === id);
  assert.deepEqual(row, {
    id, clinic_id: a.clinicId, patient_id: patientA, issued_on: '2026-12-14', single_formula: true,
    formula_dosage: 'Administrar 1 dose ao dia', source_menu_id: menuA, diet_snapshot: snapshot(menuA),
  });
  assert.deepEqual(await itemsOf(a, id), [
    { position: 0, name: 'Cálcio (elementar, manipulado)', quantity: 1.5, unit: 'mg', administration: '', formula: 1, free_text: false },
    { position: 1, name: 'Lisina (manipulado, proporção ideal)', quantity: 250, unit: 'mg', administration: '', formula: 1, free_text: false },
  ]);
});

test('a repeated call, even many at once, leaves exactly one prescription', async () => {
  const patient = await newPatient(a, 'Duplo');
  const menu = await newMenu(a, patient);
  const id = randomUUID();
  const call = () => a.client.rpc('create_supplement_prescription',
    args(id, { p_patient_id: patient, p_menu_id: menu, p_diet_snapshot: snapshot(menu) }));
  const first = await call();
  assert.deepEqual(first.data, { id, created: true });
  const again = await call();
  assert.deepEqual(again.data, { id, created: false });
  const burst = await Promise.all(Array.from({ length: 6 }, call));
  for (const r of burst) {
    // A racing call either finds the prescription or is refused; none makes a second one.
    if (r.error === null) assert.deepEqual(r.data, { id, created: false });
  }
  assert.equal((await prescriptionsOf(a, patient)).length, 1);
  assert.equal((await itemsOf(a, id)).length, ITEMS.length);
});

test('a refused call leaves nothing, and the same id then works', async () => {
  const patient = await newPatient(a, 'Falha');
  const id = randomUUID();
  const bad = [...ITEMS, { name: 'Zinco (elementar, manipulado)', quantity: -3, unit: 'mg' }];
  const r = await a.client.rpc('create_supplement_prescription', args(id, { p_patient_id: patient, p_menu_id: null, p_diet_snapshot: null, p_items: bad }));
  assert.match(r.error?.message ?? '', /Quantidade inválida no item "Zinco/);
  assert.deepEqual(await prescriptionsOf(a, patient), []);
  assert.deepEqual(await itemsOf(a, id), []);
  const ok = await a.client.rpc('create_supplement_prescription', args(id, { p_patient_id: patient, p_menu_id: null, p_diet_snapshot: null }));
  assert.deepEqual(ok.data, { id, created: true });
  assert.equal((await prescriptionsOf(a, patient)).length, 1);
});

test('bad items, dates and snapshots are refused before anything is written', async () => {
  const cases = [
    ['no items', { p_items: [] }, /pelo menos um item/],
    ['items that are not a list', { p_items: ITEMS[0] }, /pelo menos um item/],
    ['a dose of zero', { p_items: [{ ...ITEMS[0], quantity: 0 }] }, /Quantidade inválida/],
    ['a dose as text', { p_items: [{ ...ITEMS[0], quantity: '0.500' }] }, /Quantidade inválida/],
    ['a nameless item', { p_items: [{ quantity: 1, unit: 'mg' }] }, /precisa de um nome/],
    ['an item without unit', { p_items: [{ name: 'X', quantity: 1 }] }, /Unidade inválida/],
    ['a formula number that is not whole', { p_items: [{ ...ITEMS[0], formula: 1.5 }] }, /Fórmula inválida/],
    ['an unknown item field', { p_items: [{ ...ITEMS[0], prescription_id: randomUUID() }] }, /does not exist/],
    ['an impossible date', { p_issued_on: '2026-02-30' }, /.+/],
    ['no date', { p_issued_on: null }, /data do receituário/],
    ['a snapshot of another menu', { p_diet_snapshot: snapshot(randomUUID()) }, /outro cardápio/],
    ['a snapshot with an unknown nutrient', { p_diet_snapshot: { v: 1, rows: [{ code: 'calcium' }] } }, /retrato da dieta/],
    ['a snapshot of another version', { p_diet_snapshot: { v: 2, rows: [] } }, /retrato da dieta/],
    ['a menu of another patient', { p_patient_id: patientA2 }, /não pertence a este paciente/],
    ['an id that is not a UUID', { p_id: 'x' }, /uuid/],
  ];
  for (const [what, extra, message] of cases) {
    const id = randomUUID();
    const r = await a.client.rpc('create_supplement_prescription', args(id, extra));
    assert.match(r.error?.message ?? '', message, what);
    assert.deepEqual(await itemsOf(a, id), [], what);
    assert.equal((await a.client.from('prescriptions').select('id').eq('id', id)).data?.length ?? 0, 0, what);
  }
});

test('only a veterinarian or administrator of the patient\'s clinic creates one', async () => {
  const vet = await join(a, 'veterinario');
  const aux = await join(a, 'auxiliar');
  const before = (await prescriptionsOf(a, patientA)).length;

  const byAux = await aux.client.rpc('create_supplement_prescription', args(randomUUID()));
  assert.equal(byAux.status, 403);
  assert.match(byAux.error.message, /só leitura/);

  // Another clinic's patient and menu are refused, whatever ids are sent.
  const byB = await b.client.rpc('create_supplement_prescription', args(randomUUID()));
  assert.match(byB.error?.message ?? '', /Paciente não encontrado nesta clínica/);
  const patientB = await newPatient(b, 'Bidu');
  const menuOfA = await b.client.rpc('create_supplement_prescription', args(randomUUID(), { p_patient_id: patientB }));
  assert.match(menuOfA.error?.message ?? '', /Cardápio não encontrado nesta clínica/);
  assert.equal((await prescriptionsOf(a, patientA)).length, before);

  // Reusing the id of A's prescription from clinic B does not reach it.
  const id = randomUUID();
  assert.equal((await vet.client.rpc('create_supplement_prescription', args(id))).error, null);
  const taken = await b.client.rpc('create_supplement_prescription',
    args(id, { p_patient_id: patientB, p_menu_id: null, p_diet_snapshot: null }));
  assert.equal(taken.status, 403);
  assert.equal((await prescriptionsOf(a, patientA)).length, before + 1);
  assert.deepEqual(await prescriptionsOf(b, patientB), []);

  const anonymous = await server.client().rpc('create_supplement_prescription', args(randomUUID()));
  assert.notEqual(anonymous.error, null);
});

test('through the table endpoint only an editor writes prescriptions', async () => {
  const patient = await newPatient(a, 'Tabela');
  const aux = await join(a, 'auxiliar');
  const vet = await join(a, 'veterinario');
  const row = (id) => ({ id, clinic_id: a.clinicId, patient_id: patient, issued_on: '2026-12-14' });

  const auxId = randomUUID();
  const byAux = await aux.client.from('prescriptions').insert(row(auxId));
  assert.notEqual(byAux.error, null);
  assert.equal(byAux.status, 403);
  assert.deepEqual(await prescriptionsOf(a, patient), []);

  const vetId = randomUUID();
  assert.equal((await vet.client.from('prescriptions').insert(row(vetId))).error, null);
  assert.equal((await a.client.from('prescriptions').insert(row(randomUUID()))).error, null);

  // The assistant reads them but changes none; the vet's change holds.
  assert.equal((await aux.client.from('prescriptions').select('id').eq('id', vetId)).data.length, 1);
  const auxEdit = await aux.client.from('prescriptions').update({ title: 'Trocado' }).eq('id', vetId).select('id');
  assert.deepEqual(auxEdit.error === null ? auxEdit.data : [], []);
  assert.deepEqual((await a.client.from('prescriptions').select('title').eq('id', vetId)).data, [{ title: null }]);
  const vetEdit = await vet.client.from('prescriptions').update({ title: 'Fórmula' }).eq('id', vetId).select('title');
  assert.equal(vetEdit.error, null);
  assert.deepEqual(vetEdit.data, [{ title: 'Fórmula' }]);
  assert.equal((await prescriptionsOf(a, patient)).length, 2);
});
