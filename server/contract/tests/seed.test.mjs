// The shared catalogue seed (data/foods) is loaded into a new database and
// offered read-only to every clinic.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';
import { startServer, clinicOwner } from './helpers.mjs';

const seedDir = fileURLToPath(new URL('../../../data/foods', import.meta.url));
let server;
before(async () => {
  server = await startServer({ args: ['--seed', seedDir] });
});
after(() => server?.stop());

test('base foods, compositions and cooking factors are shared and read-only', async () => {
  const expected = readFileSync(`${seedDir}/foods.csv`, 'utf8').trim().split('\n').length - 1;
  const o = await clinicOwner(server);
  const sb = o.client;
  const foods = await sb.from('foods').select('id', { count: 'exact', head: true }).is('clinic_id', null);
  assert.equal(foods.count, expected);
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
