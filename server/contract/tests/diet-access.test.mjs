// Who reaches the diet tables through /rest/v1, and how far: a row stays in
// the clinic it was made in (and a base food stays a base food), so no update
// or upsert leaves menus, items or labels pointing at another clinic's rows;
// an upsert never rewrites what the server set when the row was made; and a
// clinic reads neither the items nor the compositions of another clinic.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, clinicOwner, signUp } from './helpers.mjs';

let server;
let a; // owner of clinic A, also a veterinarian of clinic B
let b; // owner of clinic B
let editor; // owner of the content team's clinic, with the food editor flag
let baseFood; // a base food made by the editor
before(async () => {
  server = await startServer();
  a = await clinicOwner(server, 'Clínica A');
  b = await clinicOwner(server, 'Clínica B');
  await b.client.from('clinic_invites').insert({ clinic_id: b.clinicId, email: a.email, role: 'veterinario' });
  assert.equal((await a.client.rpc('accept_invites')).data, 1);
  editor = await clinicOwner(server, 'Equipe de conteúdo');
  server.grant('food_editor', editor.email);
  const base = await editor.client.from('foods').insert({ clinic_id: null, name: 'Base compartilhada' }).select('id').single();
  assert.equal(base.error, null);
  baseFood = base.data.id;
});
after(() => server?.stop());

async function insert(owner, table, row, columns = 'id') {
  const { data, error } = await owner.client.from(table).insert(row).select(columns).single();
  assert.equal(error, null, `${table}: ${error?.message}`);
  return data;
}

test('a row stays in its clinic: an update or upsert that would move it changes nothing', async () => {
  const sb = a.client;
  const food = (await insert(a, 'foods', { clinic_id: a.clinicId, name: 'Patê da clínica A' })).id;
  const menu = (await insert(a, 'menus', { clinic_id: a.clinicId, name: 'Cardápio A' })).id;
  assert.equal((await sb.rpc('save_menu_items', { p_menu_id: menu, p_items: [{ food_id: food, grams: 100 }] })).error, null);
  await insert(a, 'clinic_food_labels', { clinic_id: a.clinicId, food_id: food, tutor_name: 'Patê' }, 'food_id');

  // A member of both clinics moving A's rows into B would leave A's menu and
  // label pointing at a food that A's other members cannot see, and B's
  // label pointing at A's food.
  const moves = [
    ['a food, by update', sb.from('foods').update({ clinic_id: b.clinicId }).eq('id', food).select('id')],
    ['a food, by upsert', sb.from('foods').upsert({ id: food, clinic_id: b.clinicId, name: 'Patê movido' }).select('id')],
    ['a menu, by update', sb.from('menus').update({ clinic_id: b.clinicId }).eq('id', menu).eq('clinic_id', a.clinicId).select('id')],
    ['a label, by update', sb.from('clinic_food_labels').update({ clinic_id: b.clinicId })
      .eq('food_id', food).eq('clinic_id', a.clinicId).select('food_id')],
    ['a menu, by an upsert from B', b.client.from('menus').upsert({ id: menu, clinic_id: b.clinicId, name: 'Tomado' }).select('id')],
  ];
  for (const [what, request] of moves) {
    const r = await request;
    assert.equal(r.error, null, what);
    assert.deepEqual(r.data, [], what);
  }
  // Without the food editor flag a clinic food never becomes a base food.
  const toBase = await sb.from('foods').update({ clinic_id: null }).eq('id', food).select('id');
  assert.equal(toBase.status, 403);

  assert.deepEqual((await sb.from('foods').select('clinic_id,name').eq('id', food).single()).data,
    { clinic_id: a.clinicId, name: 'Patê da clínica A' });
  assert.deepEqual((await sb.from('menus').select('clinic_id,name').eq('id', menu).single()).data,
    { clinic_id: a.clinicId, name: 'Cardápio A' });
  assert.deepEqual((await sb.from('clinic_food_labels').select('clinic_id').eq('food_id', food)).data,
    [{ clinic_id: a.clinicId }]);
  assert.deepEqual((await b.client.from('foods').select('id').eq('id', food)).data, [], 'B never sees the food');

  // Writing a row with the clinic it already has goes on working.
  const same = await sb.from('foods').update({ clinic_id: a.clinicId, name: 'Patê caseiro' }).eq('id', food)
    .eq('clinic_id', a.clinicId).select('name');
  assert.deepEqual(same.data, [{ name: 'Patê caseiro' }]);
  const upsert = await sb.from('foods').upsert({ id: food, clinic_id: a.clinicId, name: 'Patê da casa' }).select('name');
  assert.deepEqual(upsert.data, [{ name: 'Patê da casa' }]);
});

test('a food editor edits base foods in place: a base food never turns into a clinic food, nor the reverse', async () => {
  const sb = editor.client;
  const own = (await insert(editor, 'foods', { clinic_id: editor.clinicId, name: 'Da equipe' })).id;
  const moves = [
    ['base food into the clinic, by update', sb.from('foods').update({ clinic_id: editor.clinicId }).eq('id', baseFood).select('id')],
    ['base food into the clinic, by upsert', sb.from('foods').upsert({ id: baseFood, clinic_id: editor.clinicId, name: 'Capturada' }).select('id')],
    ['clinic food into the base, by update', sb.from('foods').update({ clinic_id: null }).eq('id', own).select('id')],
  ];
  for (const [what, request] of moves) {
    const r = await request;
    assert.equal(r.error, null, what);
    assert.deepEqual(r.data, [], what);
  }
  // Every clinic still reads the base food; the team's own food stays the team's.
  assert.deepEqual((await b.client.from('foods').select('name').eq('id', baseFood)).data, [{ name: 'Base compartilhada' }]);
  assert.deepEqual((await b.client.from('foods').select('id').eq('id', own)).data, []);
  // Editing a base food where its clinic is empty works, by update and by upsert.
  const renamed = await sb.from('foods').update({ name: 'Base renomeada' }).eq('id', baseFood).is('clinic_id', null).select('name');
  assert.deepEqual(renamed.data, [{ name: 'Base renomeada' }]);
  const upserted = await sb.from('foods').upsert({ id: baseFood, clinic_id: null, name: 'Base compartilhada' }).select('name');
  assert.deepEqual(upserted.data, [{ name: 'Base compartilhada' }]);
});

test('an upsert keeps what the server set when the row was made', async () => {
  const vet = await signUp(server);
  await a.client.from('clinic_invites').insert({ clinic_id: a.clinicId, email: vet.email, role: 'veterinario' });
  assert.equal((await vet.client.rpc('accept_invites')).data, 1);
  const patient = (await insert(a, 'patients', { clinic_id: a.clinicId, name: 'Rex', species: 'cao' })).id;
  const menu = (await insert(a, 'menus', { clinic_id: a.clinicId, patient_id: patient, name: 'Cardápio do Rex' })).id;

  // What a tutor link shows, its token, expiry and author are fixed when it is made.
  const link = await insert(a, 'tutor_links', {
    clinic_id: a.clinicId, patient_id: patient, kind: 'cardapio', source_id: menu, title: 'Cardápio do Rex', html: '<p>dieta</p>',
  }, '*');
  const over = await vet.client.from('tutor_links').upsert({
    id: link.id, clinic_id: a.clinicId, patient_id: patient, kind: 'receita', source_id: patient, title: 'Outro', html: '<p>trocado</p>',
  });
  assert.equal(over.error, null);
  const now = (await a.client.from('tutor_links').select('*').eq('id', link.id).single()).data;
  for (const column of ['token', 'created_by', 'expires_at', 'created_at', 'patient_id', 'kind', 'source_id', 'title', 'html']) {
    assert.deepEqual(now[column], link[column], column);
  }

  // A menu is never made shared by a clinic, and records its last editor.
  const upserted = await vet.client.from('menus').upsert({ id: menu, clinic_id: a.clinicId, name: 'Cardápio 2', shared: true, updated_by: a.user.id })
    .select('name,shared,updated_by').single();
  assert.deepEqual(upserted.data, { name: 'Cardápio 2', shared: false, updated_by: vet.user.id });
  const template = await vet.client.from('menus').insert({ clinic_id: a.clinicId, name: 'Modelo', is_template: true, shared: true, updated_by: a.user.id })
    .select('shared,updated_by').single();
  assert.deepEqual(template.data, { shared: false, updated_by: vet.user.id });
});

test('another clinic reads neither the items nor the compositions of a clinic, directly or embedded', async () => {
  const food = (await insert(a, 'foods', { clinic_id: a.clinicId, name: 'Sopa da clínica A' })).id;
  const base = (await insert(editor, 'foods', { clinic_id: null, name: 'Base do cardápio' })).id;
  assert.equal((await a.client.rpc('save_food_nutrients', { p_food_id: food, p_values: { proteina: '3' } })).error, null);
  const menu = (await insert(a, 'menus', { clinic_id: a.clinicId, name: 'Cardápio secreto' })).id;
  const saved = await a.client.rpc('save_menu_items', {
    p_menu_id: menu, p_items: [{ food_id: food, grams: 50 }, { food_id: base, grams: 70, price_per_100g: 2 }],
  });
  assert.equal(saved.error, null);
  const reads = [
    ['items', b.client.from('menu_items').select('*').eq('menu_id', menu)],
    ['composition', b.client.from('food_nutrients').select('*').eq('food_id', food)],
    ['menu with items', b.client.from('menus').select('id,menu_items(food_id)').eq('id', menu)],
    ['items of a base food', b.client.from('foods').select('id,menu_items(menu_id,grams)').eq('id', base)],
    ['items with their foods', b.client.from('menu_items').select('id,foods!inner(id,food_nutrients(amount_per_100g))').eq('food_id', food)],
  ];
  for (const [what, request] of reads) {
    const r = await request;
    assert.equal(r.error, null, what);
    const rows = what === 'items of a base food' ? r.data.flatMap((f) => f.menu_items) : r.data;
    assert.deepEqual(rows, [], what);
  }
  // The clinic itself reads them all.
  const own = await a.client.from('menus').select('menu_items(grams,foods(name,food_nutrients(nutrient_code)))').eq('id', menu).single();
  assert.equal(own.data.menu_items.length, 2);
});

test('whole pages of compositions and items, as bulk readers ask for them, hold no other clinic rows', async () => {
  const own = (await insert(a, 'foods', { clinic_id: a.clinicId, name: 'Caldo da clínica A' })).id;
  assert.equal((await a.client.rpc('save_food_nutrients', { p_food_id: own, p_values: { proteina: '5', sodio: '40' } })).error, null);
  assert.equal((await editor.client.rpc('save_food_nutrients', { p_food_id: baseFood, p_values: { proteina: '7' } })).error, null);
  const menu = (await insert(a, 'menus', { clinic_id: a.clinicId, name: 'Cardápio da página' })).id;
  assert.equal((await a.client.rpc('save_menu_items', { p_menu_id: menu, p_items: [{ food_id: own, grams: 30 }] })).error, null);

  const page = (owner, table) => owner.client.from(table).select('*', { count: 'exact' })
    .order(table === 'food_nutrients' ? 'food_id' : 'id').order(table === 'food_nutrients' ? 'nutrient_code' : 'position')
    .range(0, 999);
  const outside = await page(b, 'food_nutrients');
  assert.equal(outside.error, null);
  assert.ok(outside.data.some((r) => r.food_id === baseFood), 'base compositions are read by every clinic');
  assert.deepEqual(outside.data.filter((r) => r.food_id === own), []);
  assert.equal(outside.count, outside.data.length);
  const items = await page(b, 'menu_items');
  assert.equal(items.error, null);
  assert.deepEqual(items.data.filter((r) => r.menu_id === menu || r.food_id === own), []);
  assert.equal(items.count, items.data.length);

  // The clinic itself reads its own rows in the same pages.
  const inside = await page(a, 'food_nutrients');
  assert.deepEqual(inside.data.filter((r) => r.food_id === own).map((r) => r.nutrient_code).sort(), ['proteina', 'sodio']);
  assert.ok((await page(a, 'menu_items')).data.some((r) => r.menu_id === menu));
});
