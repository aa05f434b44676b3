// Menus and their items, and food compositions: child lists replaced whole
// through save_menu_items and save_food_nutrients.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { startServer, clinicOwner } from './helpers.mjs';

const seedDir = fileURLToPath(new URL('../../../data/foods', import.meta.url));
// Base foods of the seed (TACO).
const CHICKEN = '2d7e0930-2482-51e0-874c-a15e9859cc9a'; // Frango, peito, sem pele, cozido
const RICE = 'df96ae10-9074-5848-a4de-b105ba27505e'; // Arroz, tipo 1, cozido

let server;
let a; // owner of clinic A
let b; // owner of clinic B
before(async () => {
  server = await startServer({ args: ['--seed', seedDir] });
  a = await clinicOwner(server, 'Clínica A');
  b = await clinicOwner(server, 'Clínica B');
});
after(() => server?.stop());

async function newMenu(owner, fields = {}) {
  const { data, error } = await owner.client.from('menus')
    .insert({ clinic_id: owner.clinicId, name: 'Cardápio 1', ...fields }).select('id').single();
  assert.equal(error, null);
  return data.id;
}

async function newFood(owner, name = 'Ração caseira') {
  const { data, error } = await owner.client.from('foods').insert({ clinic_id: owner.clinicId, name }).select('id').single();
  assert.equal(error, null);
  return data.id;
}

const readItems = async (owner, menuId) => (await owner.client.from('menu_items')
  .select('food_id,grams,position,price_per_100g,clinic_id').eq('menu_id', menuId).order('position')).data;

const readComposition = async (owner, foodId) => Object.fromEntries((await owner.client.from('food_nutrients')
  .select('nutrient_code,amount_per_100g').eq('food_id', foodId)).data.map((r) => [r.nutrient_code, r.amount_per_100g]));

test('menu items are written in list order from position 0, the same food allowed twice', async () => {
  const menuId = await newMenu(a);
  const own = await newFood(a);
  const saved = await a.client.rpc('save_menu_items', {
    p_menu_id: menuId,
    p_items: [
      { food_id: CHICKEN, grams: 200, price_per_100g: 3.5 },
      { food_id: RICE, grams: '100', price_per_100g: null },
      { food_id: own, grams: 12.25 },
      { food_id: CHICKEN, grams: 0, price_per_100g: '0' },
    ],
  });
  assert.equal(saved.error, null);
  assert.deepEqual(await readItems(a, menuId), [
    { food_id: CHICKEN, grams: 200, position: 0, price_per_100g: 3.5, clinic_id: a.clinicId },
    { food_id: RICE, grams: 100, position: 1, price_per_100g: null, clinic_id: a.clinicId },
    { food_id: own, grams: 12.25, position: 2, price_per_100g: null, clinic_id: a.clinicId },
    { food_id: CHICKEN, grams: 0, position: 3, price_per_100g: 0, clinic_id: a.clinicId },
  ]);
  // The menu reads back with its items and their foods through embedding.
  const menu = await a.client.from('menus').select('name,menu_items(position,foods(name))').eq('id', menuId).single();
  assert.deepEqual(menu.data.menu_items.sort((x, y) => x.position - y.position).map((i) => i.foods.name),
    ['Frango, peito, sem pele, cozido', 'Arroz, tipo 1, cozido', 'Ração caseira', 'Frango, peito, sem pele, cozido']);

  // A new list replaces the old one whole; an empty list leaves none.
  await a.client.rpc('save_menu_items', { p_menu_id: menuId, p_items: [{ food_id: RICE, grams: 80 }] });
  assert.deepEqual((await readItems(a, menuId)).map((i) => [i.food_id, i.grams, i.position]), [[RICE, 80, 0]]);
  await a.client.rpc('save_menu_items', { p_menu_id: menuId, p_items: [] });
  assert.deepEqual(await readItems(a, menuId), []);
});

test('a refused save leaves the items as they were', async () => {
  const menuId = await newMenu(a);
  const before = [{ food_id: CHICKEN, grams: 150 }, { food_id: RICE, grams: 90 }];
  await a.client.rpc('save_menu_items', { p_menu_id: menuId, p_items: before });
  const kept = await readItems(a, menuId);
  const foodOfB = await newFood(b, 'Ração da clínica B');
  const cases = [
    ['another clinic\'s food', a, { p_items: [{ food_id: foodOfB, grams: 10 }] }, /não está disponível nesta clínica/],
    ['an unknown food', a, { p_items: [{ food_id: '00000000-0000-4000-8000-000000000000', grams: 10 }] }, /não está disponível/],
    ['negative grams', a, { p_items: [{ food_id: RICE, grams: -1 }] }, /Quantidade inválida/],
    ['grams that are not a number', a, { p_items: [{ food_id: RICE, grams: '2,5' }] }, /Quantidade inválida/],
    ['missing grams', a, { p_items: [{ food_id: RICE }] }, /Falta a quantidade/],
    ['a negative price', a, { p_items: [{ food_id: RICE, grams: 5, price_per_100g: -2 }] }, /Preço inválido/],
    ['a food id that is not a UUID', a, { p_items: [{ food_id: 'arroz', grams: 5 }] }, /food_id válido/],
    ['items that are not a list', a, { p_items: { food_id: RICE, grams: 5 } }, /inválida/],
    ['no list at all', a, {}, /inválida/],
    ['an unknown item field', a, { p_items: [{ food_id: RICE, grams: 5, clinic_id: b.clinicId }] }, /does not exist/],
    ['a menu of another clinic', b, { p_items: [{ food_id: RICE, grams: 5 }] }, /row-level security/],
  ];
  for (const [what, caller, args, message] of cases) {
    const r = await caller.client.rpc('save_menu_items', { p_menu_id: menuId, ...args });
    assert.match(r.error?.message ?? '', message, what);
    assert.deepEqual(await readItems(a, menuId), kept, what);
  }
  // Items are never written directly, only through the procedure.
  const direct = await a.client.from('menu_items').insert({ menu_id: menuId, clinic_id: a.clinicId, food_id: RICE, grams: 1, position: 9 });
  assert.equal(direct.status, 403);
  const notMenu = await a.client.rpc('save_menu_items', { p_menu_id: 'x', p_items: [] });
  assert.equal(notMenu.error.code, '22P02');
});

test('saves of one menu at the same time end with exactly one of the lists', async () => {
  const menuId = await newMenu(a);
  // Long lists keep each transaction open long enough for the saves to overlap.
  const lists = Array.from({ length: 8 }, (_, n) =>
    Array.from({ length: 150 + n }, (_, i) => ({ food_id: i % 2 ? RICE : CHICKEN, grams: n * 1000 + i })));
  const results = await Promise.all(lists.map((items) => a.client.rpc('save_menu_items', { p_menu_id: menuId, p_items: items })));
  for (const r of results) assert.equal(r.error, null);
  const items = (await readItems(a, menuId)).map((i) => ({ food_id: i.food_id, grams: i.grams }));
  assert.ok(lists.some((l) => JSON.stringify(l) === JSON.stringify(items)), JSON.stringify(items));
});

test('a menu records who changed it last, whatever the client sends', async () => {
  const member = await clinicOwner(server, 'Outra');
  // A second member of clinic A, through an invitation.
  await a.client.from('clinic_invites').insert({ clinic_id: a.clinicId, email: member.email, role: 'veterinario' });
  assert.equal((await member.client.rpc('accept_invites')).data, 1);
  const menuId = await newMenu(a);
  const by = async () => (await a.client.from('menus').select('updated_by').eq('id', menuId).single()).data.updated_by;
  assert.equal(await by(), a.user.id);
  const changed = await member.client.from('menus').update({ name: 'Cardápio 2' }).eq('id', menuId).select('id');
  assert.equal(changed.data.length, 1);
  assert.equal(await by(), member.user.id);
  // Server-maintained columns keep the server's value whatever the body says.
  await member.client.from('menus').update({ updated_by: a.user.id, notes: 'x' }).eq('id', menuId);
  assert.equal(await by(), member.user.id);
});

test('a composition is replaced whole: a code left out has no data afterwards', async () => {
  const food = await newFood(a, 'Patê caseiro');
  const first = await a.client.rpc('save_food_nutrients', {
    p_food_id: food,
    p_values: { proteina: '12.5', umidade: '70', energia: 151.25, calcio: '0', gordura_total: null, fibra_total: '' },
  });
  assert.equal(first.error, null);
  assert.deepEqual(await readComposition(a, food), { proteina: 12.5, umidade: 70, energia: 151.25, calcio: 0 });
  await a.client.rpc('save_food_nutrients', { p_food_id: food, p_values: { proteina: '13' } });
  assert.deepEqual(await readComposition(a, food), { proteina: 13 });
  await a.client.rpc('save_food_nutrients', { p_food_id: food, p_values: {} });
  assert.deepEqual(await readComposition(a, food), {});
});

test('a refused composition leaves the stored one as it was', async () => {
  const food = await newFood(a, 'Caldo caseiro');
  await a.client.rpc('save_food_nutrients', { p_food_id: food, p_values: { proteina: '4', sodio: '120' } });
  const cases = [
    ['an unknown nutrient', a, food, { proteina: '5', vitamina_x: '1' }, /Nutriente desconhecido: vitamina_x/],
    ['a negative amount', a, food, { proteina: '-5' }, /Valor inválido para proteina/],
    ['an amount that is not a number', a, food, { proteina: 'muito' }, /Valor inválido para proteina/],
    ['values that are not an object', a, food, ['proteina'], /inválida/],
    ['no values at all', a, food, undefined, /inválida/],
    ['a food of another clinic', b, food, { proteina: '5' }, /row-level security/],
    ['a base food, without the food editor flag', a, RICE, { proteina: '5' }, /row-level security/],
  ];
  for (const [what, caller, foodId, values, message] of cases) {
    const r = await caller.client.rpc('save_food_nutrients', { p_food_id: foodId, p_values: values });
    assert.match(r.error?.message ?? '', message, what);
  }
  assert.deepEqual(await readComposition(a, food), { proteina: 4, sodio: 120 });
  assert.ok((await readComposition(a, RICE)).proteina > 2);
});

test('a food editor may replace the composition of a base food', async () => {
  const editor = await clinicOwner(server, 'Equipe de conteúdo');
  server.grant('food_editor', editor.email);
  assert.equal((await editor.client.rpc('am_food_editor')).data, true);
  const base = await editor.client.from('foods').insert({ clinic_id: null, name: 'Base de teste' }).select('id').single();
  assert.equal(base.error, null);
  const r = await editor.client.rpc('save_food_nutrients', { p_food_id: base.data.id, p_values: { proteina: '9.75' } });
  assert.equal(r.error, null);
  // Every clinic reads the new base composition.
  assert.deepEqual(await readComposition(b, base.data.id), { proteina: 9.75 });
  server.grant('food_editor', editor.email, false);
  assert.equal((await editor.client.rpc('am_food_editor')).data, false);
});

// The evaluation reads the patient's guideline codes and the menu's applied
// nutrients; both are lists kept as given, and a new patient has none.
test('a patient keeps its disease codes and a menu the nutrients whose guideline targets it applies', async () => {
  const sb = a.client;
  const { data: patient, error } = await sb.from('patients')
    .insert({ clinic_id: a.clinicId, name: 'Thor', species: 'cao' }).select('id,diseases').single();
  assert.equal(error, null);
  assert.deepEqual(patient.diseases, []);
  const diseases = ['cao_drc_2', 'cao_cardio_leve'];
  const updated = await sb.from('patients').update({ diseases }).eq('id', patient.id).select('diseases').single();
  assert.equal(updated.error, null);
  assert.deepEqual(updated.data.diseases, diseases);
  const menuId = await newMenu(a, { patient_id: patient.id, disease_applied: ['fosforo', 'sodio'] });
  const menu = await sb.from('menus').select('disease_applied,patients(diseases)').eq('id', menuId).single();
  assert.equal(menu.error, null);
  assert.deepEqual(menu.data.disease_applied, ['fosforo', 'sodio']);
  assert.deepEqual(menu.data.patients.diseases, diseases);
  // Another clinic neither reads nor changes them.
  const foreign = await b.client.from('patients').update({ diseases: [] }).eq('id', patient.id).select('id');
  assert.deepEqual(foreign.data, []);
  const again = await sb.from('patients').select('diseases').eq('id', patient.id).single();
  assert.deepEqual(again.data.diseases, diseases);
});
