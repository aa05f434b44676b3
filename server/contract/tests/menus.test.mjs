// The menu editor's procedures: a menu saved whole with its items, copies,
// templates, commercial products and template deletion, each in one
// transaction, with the clinic, the role and the values checked here.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { startServer, clinicOwner, signUp } from './helpers.mjs';

const seedDir = fileURLToPath(new URL('../../../data/foods', import.meta.url));
// Base foods of the seed (TACO).
const CHICKEN = '2d7e0930-2482-51e0-874c-a15e9859cc9a'; // Frango, peito, sem pele, cozido
const RICE = 'df96ae10-9074-5848-a4de-b105ba27505e'; // Arroz, tipo 1, cozido

let server;
let a; // owner of clinic A
let b; // owner of clinic B
let aux; // assistant ("auxiliar") of clinic A
let patientA;
let patientB;
before(async () => {
  server = await startServer({ args: ['--seed', seedDir] });
  a = await clinicOwner(server, 'Clínica A');
  b = await clinicOwner(server, 'Clínica B');
  aux = await signUp(server);
  await a.client.from('clinic_invites').insert({ clinic_id: a.clinicId, email: aux.email, role: 'auxiliar' });
  assert.equal((await aux.client.rpc('accept_invites')).data, 1);
  patientA = await insert(a, 'patients', { clinic_id: a.clinicId, name: 'Thor', species: 'cao' });
  patientB = await insert(b, 'patients', { clinic_id: b.clinicId, name: 'Mia', species: 'gato' });
});
after(() => server?.stop());

async function insert(owner, table, row) {
  const { data, error } = await owner.client.from(table).insert(row).select('id').single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data.id;
}

// Every parameter the editor saves, none left to chance.
const PARAMETERS = {
  name: 'Frango com arroz',
  atwater: 'modificado',
  meals_per_day: 3,
  target_kcal: 612,
  energy_mode: 'legado',
  energy_factor: 110,
  weight_basis: 'meta',
  weight_used_kg: 8.25,
  pathology_id: null,
  requirement_profile_id: null,
  custom_distribution: { proteina: { min: 25, max: 30 }, gordura_total: { max: 40 } },
  protocol: 'cardio_c',
  disease_applied: ['sodio', 'calcio'],
  supplement_pcts: { all: 10, nutrients: { calcio: 20 } },
  portion_grams: 350.5,
  days: 30,
  water_ml_per_kg: 65,
  water_ml_per_kcal: null,
  notes: 'Dividir em 3 refeições.',
};
const ITEMS = [
  { food_id: RICE, grams: 120, price_per_100g: 1.2 },
  { food_id: CHICKEN, grams: 200.5, price_per_100g: null },
  { food_id: RICE, grams: 0, price_per_100g: 0 },
];

const save = (owner, menuId, menu = PARAMETERS, items = ITEMS, patient = patientA) =>
  owner.client.rpc('save_menu', { p_menu_id: menuId, p_clinic: owner.clinicId, p_patient: patient, p_menu: menu, p_items: items });

async function readMenu(owner, id) {
  const { data, error } = await owner.client.from('menus').select('*').eq('id', id).maybeSingle();
  assert.equal(error, null);
  return data;
}
const readItems = async (owner, menuId) => (await owner.client.from('menu_items')
  .select('food_id,grams,price_per_100g').eq('menu_id', menuId).order('position')).data;

async function savedMenu(owner = a, items = ITEMS) {
  const id = randomUUID();
  const r = await save(owner, id, PARAMETERS, items);
  assert.equal(r.error, null, r.error?.message);
  return id;
}

test('save_menu round-trips every parameter and the line order, and a retry changes nothing', async () => {
  const id = randomUUID();
  const first = await save(a, id);
  assert.equal(first.error, null, first.error?.message);
  assert.equal(first.data.id, id);
  const row = await readMenu(a, id);
  for (const [key, value] of Object.entries(PARAMETERS)) {
    const want = key === 'disease_applied' ? ['calcio', 'sodio'] : value; // stored sorted
    assert.deepEqual(row[key], want, key);
  }
  assert.equal(row.clinic_id, a.clinicId);
  assert.equal(row.patient_id, patientA);
  assert.equal(row.is_template, false);
  assert.deepEqual(await readItems(a, id), ITEMS);

  // The same call again (a retry after a lost answer) updates the same row.
  assert.equal((await save(a, id)).error, null);
  const { count } = await a.client.from('menus').select('id', { count: 'exact', head: true }).eq('id', id);
  assert.equal(count, 1);
  assert.deepEqual(await readItems(a, id), ITEMS);

  // A later save replaces parameters and items together; typed target mode
  // stores no factor, basis or weight.
  const manual = { ...PARAMETERS, energy_mode: 'manual', name: '  Só frango ', disease_applied: null };
  assert.equal((await save(a, id, manual, [{ food_id: CHICKEN, grams: 250 }])).error, null);
  const after = await readMenu(a, id);
  assert.equal(after.name, 'Só frango');
  assert.deepEqual([after.energy_mode, after.energy_factor, after.weight_basis, after.weight_used_kg],
    ['manual', null, null, null]);
  assert.deepEqual(after.disease_applied, []);
  assert.deepEqual(await readItems(a, id), [{ food_id: CHICKEN, grams: 250, price_per_100g: null }]);
});

test('a refused save leaves the stored menu and its items as they were', async () => {
  const id = await savedMenu();
  const before = await readMenu(a, id);
  const cases = [
    ['an invalid item after valid ones', PARAMETERS, [{ food_id: CHICKEN, grams: 10 }, { food_id: RICE, grams: -1 }], /Quantidade inválida/],
    ['an unreadable price', PARAMETERS, [{ food_id: CHICKEN, grams: 10, price_per_100g: 'dez' }], /Preço inválido/],
    ['a blank name', { ...PARAMETERS, name: '  ' }, ITEMS, /Dê um nome ao cardápio/],
    ['seven meals', { ...PARAMETERS, meals_per_day: 7 }, ITEMS, /Refeições por dia/],
    ['a parameter left out', (({ notes, ...rest }) => rest)(PARAMETERS), ITEMS, /Falta o parâmetro do cardápio: notes/],
    ['no item list', PARAMETERS, undefined, /lista de alimentos/],
  ];
  for (const [what, menu, items, message] of cases) {
    const r = await a.client.rpc('save_menu', { p_menu_id: id, p_clinic: a.clinicId, p_patient: patientA, p_menu: menu, p_items: items });
    assert.notEqual(r.error, null, what);
    assert.match(r.error.message, message, what);
    assert.deepEqual(await readMenu(a, id), before, what);
    assert.deepEqual(await readItems(a, id), ITEMS, what);
  }
  // A new menu whose items fail is not created at all.
  const fresh = randomUUID();
  const r = await save(a, fresh, PARAMETERS, [{ food_id: randomUUID(), grams: 10 }]);
  assert.match(r.error.message, /não está disponível nesta clínica/);
  assert.equal(await readMenu(a, fresh), null);
});

test('another clinic, another patient and the assistant role are refused', async () => {
  const id = await savedMenu();
  const before = await readMenu(a, id);
  // B writing A's menu, even naming its own clinic.
  assert.match((await save(b, id, PARAMETERS, ITEMS, patientB)).error.message, /não encontrado nesta clínica/);
  // A new menu for another clinic's patient.
  assert.match((await save(a, randomUUID(), PARAMETERS, ITEMS, patientB)).error.message, /Paciente não encontrado/);
  // A's menu saved under another patient id.
  const other = await insert(a, 'patients', { clinic_id: a.clinicId, name: 'Bidu', species: 'cao' });
  assert.match((await save(a, id, PARAMETERS, ITEMS, other)).error.message, /não pertence a este paciente/);
  // The assistant reads but never changes.
  const auxClient = { client: aux.client, clinicId: a.clinicId };
  assert.notEqual((await save(auxClient, id)).error, null);
  assert.notEqual((await save(auxClient, randomUUID())).error, null);
  for (const [name, args] of [
    ['duplicate_menu', { p_menu_id: id }],
    ['save_menu_template', { p_menu_id: id, p_name: 'Modelo' }],
    ['create_commercial_product', { p_menu_id: id, p_name: 'Produto' }],
  ]) {
    assert.notEqual((await aux.client.rpc(name, args)).error, null, `auxiliar ${name}`);
    assert.notEqual((await b.client.rpc(name, args)).error, null, `other clinic ${name}`);
  }
  assert.deepEqual(await readMenu(a, id), before);
  const { count } = await a.client.from('menus').select('id', { count: 'exact', head: true }).eq('clinic_id', a.clinicId);
  const { count: foods } = await a.client.from('foods').select('id', { count: 'exact', head: true }).eq('clinic_id', a.clinicId);
  assert.equal(foods, 0);
  assert.ok(count >= 1);
});

test('duplicate_menu copies the row and its items, once per chosen id, never an empty copy', async () => {
  const id = await savedMenu();
  const copyId = randomUUID();
  const first = await a.client.rpc('duplicate_menu', { p_menu_id: id, p_new_id: copyId });
  assert.equal(first.error, null, first.error?.message);
  assert.deepEqual(first.data, { id: copyId, name: 'Frango com arroz (cópia)' });
  const copy = await readMenu(a, copyId);
  const source = await readMenu(a, id);
  for (const key of Object.keys(PARAMETERS)) {
    if (key !== 'name') assert.deepEqual(copy[key], source[key], key);
  }
  assert.equal(copy.patient_id, patientA);
  assert.equal(copy.copied_from_menu_id, id);
  assert.deepEqual(await readItems(a, copyId), ITEMS);
  // A retry with the same id answers the same copy.
  assert.deepEqual((await a.client.rpc('duplicate_menu', { p_menu_id: id, p_new_id: copyId })).data, first.data);
  const { count } = await a.client.from('menus').select('id', { count: 'exact', head: true }).eq('copied_from_menu_id', id);
  assert.equal(count, 1);
  // An id already used by another menu is refused.
  assert.match((await a.client.rpc('duplicate_menu', { p_menu_id: id, p_new_id: id })).error.message, /outro cardápio/);

  const empty = await savedMenu(a, []);
  const r = await a.client.rpc('duplicate_menu', { p_menu_id: empty });
  assert.match(r.error.message, /não tem alimentos/);
});

test('a template keeps the recipe but not the patient, and only its clinic deletes it', async () => {
  const id = await savedMenu();
  const made = await a.client.rpc('save_menu_template', { p_menu_id: id, p_name: '  Renal fase 1 com frango ' });
  assert.equal(made.error, null, made.error?.message);
  const template = await readMenu(a, made.data.id);
  assert.equal(template.name, 'Renal fase 1 com frango');
  assert.deepEqual([template.is_template, template.patient_id, template.target_kcal, template.energy_factor],
    [true, null, null, null]);
  assert.deepEqual([template.portion_grams, template.meals_per_day, template.notes], [350.5, 3, 'Dividir em 3 refeições.']);
  assert.deepEqual(await readItems(a, made.data.id), ITEMS);
  assert.match((await a.client.rpc('save_menu_template', { p_menu_id: id, p_name: ' ' })).error.message, /Dê um nome ao modelo/);

  // A menu made from it keeps its copy when the template goes.
  const fromTemplate = randomUUID();
  assert.equal((await save(a, fromTemplate)).error, null);
  await a.client.from('menus').update({ copied_from_menu_id: made.data.id }).eq('id', fromTemplate);

  // Not a patient's menu, not by the assistant, not by another clinic.
  assert.match((await a.client.rpc('template_delete', { p_menu: id })).error.message, /não é um modelo/);
  assert.notEqual((await aux.client.rpc('template_delete', { p_menu: made.data.id })).error, null);
  assert.match((await b.client.rpc('template_delete', { p_menu: made.data.id })).error.message, /não encontrado/);
  assert.notEqual(await readMenu(a, made.data.id), null);

  assert.equal((await a.client.rpc('template_delete', { p_menu: made.data.id })).error, null);
  assert.equal(await readMenu(a, made.data.id), null);
  assert.deepEqual(await readItems(a, made.data.id), []);
  const kept = await readMenu(a, fromTemplate);
  assert.equal(kept.copied_from_menu_id, null);
  assert.deepEqual(await readItems(a, fromTemplate), ITEMS);
});

test('a commercial product stores the composition the server computes from the stored recipe', async () => {
  const id = await savedMenu(a, [{ food_id: CHICKEN, grams: 100 }, { food_id: RICE, grams: 100 }]);
  const composition = async (food) => Object.fromEntries((await a.client.from('food_nutrients')
    .select('nutrient_code,amount_per_100g').eq('food_id', food)).data.map((r) => [r.nutrient_code, r.amount_per_100g]));
  const chicken = await composition(CHICKEN);
  const rice = await composition(RICE);

  const made = await a.client.rpc('create_commercial_product', {
    p_menu_id: id, p_name: 'Frango com arroz congelado', p_nutrients: { proteina: 99 },
  });
  assert.equal(made.error, null, made.error?.message);
  const food = (await a.client.from('foods').select('name,clinic_id,product_menu_id').eq('id', made.data.id).single()).data;
  assert.deepEqual(food, { name: 'Frango com arroz congelado', clinic_id: a.clinicId, product_menu_id: id });
  const product = await composition(made.data.id);
  // Half of each food per 100 g; the client's figure is ignored.
  const protein = (chicken.proteina + rice.proteina) / 2;
  assert.ok(Math.abs(product.proteina - protein) < 1e-9, `${product.proteina} vs ${protein}`);
  const fat = (chicken.gordura_total + rice.gordura_total) / 2;
  assert.ok(Math.abs(product.gordura_total - fat) < 1e-9);

  const zero = await savedMenu(a, [{ food_id: CHICKEN, grams: 0 }]);
  const r = await a.client.rpc('create_commercial_product', { p_menu_id: zero, p_name: 'Vazio' });
  assert.match(r.error.message, /Coloque as quantidades/);
});
