// The shared catalogue seed (data/foods) is loaded into a new database and
// offered read-only to every clinic, beside each clinic's own foods.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';
import { startServer, clinicOwner, dbKind } from './helpers.mjs';

const seedDir = fileURLToPath(new URL('../../../data/foods', import.meta.url));
const seedRows = (file) => readFileSync(`${seedDir}/${file}`, 'utf8').trim().split('\n').length - 1;

let server;
before(async () => {
  server = await startServer({ args: ['--seed', seedDir] });
});
after(() => server?.stop());

test('every base food and composition row of the seed is in the database', async () => {
  const sb = (await clinicOwner(server)).client;
  const foods = await sb.from('foods').select('id', { count: 'exact', head: true }).is('clinic_id', null);
  // The same expectation on SQLite and on PostgreSQL makes the two equal.
  assert.equal(foods.count, seedRows('foods.csv'));
  assert.ok(foods.count >= 897);
  const rows = await sb.from('food_nutrients').select('food_id', { count: 'exact', head: true });
  assert.equal(rows.count, seedRows('food_nutrients.csv'));
  const factors = await sb.from('food_cooking_factors').select('food_id', { count: 'exact', head: true });
  assert.equal(factors.count, seedRows('food_cooking_factors.csv'));
});

// Every composition row, in one order, read through the API.
async function allCompositionRows(sb) {
  const rows = [];
  for (let from = 0; ; from += 10000) {
    const { data, error } = await sb.from('food_nutrients').select('food_id,nutrient_code,amount_per_100g')
      .order('food_id').order('nutrient_code').range(from, from + 9999);
    assert.equal(error, null);
    rows.push(...data);
    if (data.length < 10000) return rows;
  }
}

test('SQLite and PostgreSQL hold the same base foods and the same composition values', { skip: dbKind !== 'postgres' }, async () => {
  const sqlite = await startServer({ args: ['--seed', seedDir], db: 'sqlite' });
  try {
    const onPostgres = (await clinicOwner(server)).client;
    const onSqlite = (await clinicOwner(sqlite)).client;
    const baseFoods = async (sb) => (await sb.from('foods').select('id,name,name_es,food_table').is('clinic_id', null)
      .order('id').range(0, 9999)).data;
    assert.deepEqual(await baseFoods(onPostgres), await baseFoods(onSqlite));
    const [a, b] = [await allCompositionRows(onPostgres), await allCompositionRows(onSqlite)];
    assert.equal(a.length, seedRows('food_nutrients.csv'));
    assert.deepEqual(a, b);
  } finally {
    await sqlite.stop();
  }
});

test('base foods, compositions and cooking factors are shared and read-only', async () => {
  const sb = (await clinicOwner(server)).client;
  const rice = await sb.from('foods').select('id,name,name_es,active,food_nutrients(nutrient_code,amount_per_100g)')
    .eq('id', '9dd7124c-a1f5-5eef-96ad-e6a0148b3b10').single();
  assert.equal(rice.data.name, 'Arroz, integral, cozido');
  assert.equal(rice.data.active, true);
  assert.ok(rice.data.food_nutrients.some((n) => n.nutrient_code === 'energia' && Math.abs(n.amount_per_100g - 123.534893) < 1e-9));
  const change = await sb.from('foods').update({ name: 'mudado' }).eq('id', rice.data.id).select('id');
  assert.deepEqual(change.data, []);
  const add = await sb.from('food_nutrients').insert({ food_id: rice.data.id, nutrient_code: 'x', amount_per_100g: 1 });
  assert.equal(add.status, 403);
  const factors = await sb.from('food_cooking_factors').select('fcy').eq('food_id', rice.data.id);
  assert.equal(factors.error, null);
});

test('a clinic sees the base foods and its own; another clinic sees only the base foods', async () => {
  const a = await clinicOwner(server, 'Clínica A');
  const b = await clinicOwner(server, 'Clínica B');
  const own = await a.client.from('foods').insert({ clinic_id: a.clinicId, name: 'Ração caseira da casa' }).select('id').single();
  assert.equal(own.error, null);
  await a.client.rpc('save_food_nutrients', { p_food_id: own.data.id, p_values: { proteina: '20' } });

  const base = seedRows('foods.csv');
  const seenByA = await a.client.from('foods').select('id', { count: 'exact', head: true });
  const seenByB = await b.client.from('foods').select('id', { count: 'exact', head: true });
  assert.equal(seenByA.count, base + 1);
  assert.equal(seenByB.count, base);
  assert.deepEqual((await b.client.from('foods').select('id').eq('id', own.data.id)).data, []);
  assert.deepEqual((await b.client.from('food_nutrients').select('nutrient_code').eq('food_id', own.data.id)).data, []);
  assert.equal((await a.client.from('food_nutrients').select('nutrient_code').eq('food_id', own.data.id)).data.length, 1);
});

test('foods read in pages ordered by name and id are neither skipped nor repeated', async () => {
  const o = await clinicOwner(server, 'Clínica Páginas');
  // Many foods with one name: an order by name alone leaves their order to chance.
  const rows = [];
  for (let i = 0; i < 23; i++) rows.push({ clinic_id: o.clinicId, name: i % 3 ? 'Ração caseira' : `Ração ${i}` });
  const made = await o.client.from('foods').insert(rows).select('id');
  assert.equal(made.data.length, rows.length);

  const readAll = async (pageSize, filter) => {
    const ids = [];
    for (let from = 0; ; from += pageSize) {
      let q = o.client.from('foods').select('id,name').eq('active', true);
      if (filter) q = filter(q);
      const { data, error } = await q.order('name').order('id').range(from, from + pageSize - 1);
      assert.equal(error, null);
      ids.push(...data.map((r) => r.id));
      if (data.length < pageSize) return ids;
    }
  };
  const own = await readAll(4, (q) => q.eq('clinic_id', o.clinicId));
  assert.equal(own.length, rows.length);
  assert.equal(new Set(own).size, rows.length);
  assert.deepEqual(new Set(own), new Set(made.data.map((r) => r.id)));

  const everything = await readAll(1000);
  assert.equal(everything.length, seedRows('foods.csv') + rows.length);
  assert.equal(new Set(everything).size, everything.length);
});
