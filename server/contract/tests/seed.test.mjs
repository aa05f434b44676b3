// The shared catalogue seed (the data folder: foods, requirement tables,
// guideline texts, breeds) is loaded into a new database and offered read-only to
// every clinic, beside each clinic's own foods.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';
import { startServer, clinicOwner, dbKind } from './helpers.mjs';

const seedDir = fileURLToPath(new URL('../../../data', import.meta.url));
const seedFile = (file) => `${seedDir}/${file.startsWith('requirement') ? 'requirements'
  : file.startsWith('guidelines') ? 'guidelines' : file.startsWith('breeds') ? 'breeds' : 'foods'}/${file}`;
// Rows of a seed file (a quoted field may hold a line break, so count records).
const seedRows = (file) => readFileSync(seedFile(file), 'utf8').trim().split('\n')
  .filter((line) => /^[0-9a-f]{8}-/.test(line)).length;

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

test('the requirement tables and guideline texts of the seed are all in the database', async () => {
  const sb = (await clinicOwner(server)).client;
  // The same expectation on SQLite and on PostgreSQL makes the two equal.
  const profiles = await sb.from('requirement_profiles').select('id', { count: 'exact', head: true });
  assert.equal(profiles.count, seedRows('requirement_profiles.csv'));
  const values = await sb.from('requirement_values').select('profile_id', { count: 'exact', head: true });
  assert.equal(values.count, seedRows('requirement_values.csv'));
  assert.ok(values.count > 600);
  const cards = await sb.from('guidelines').select('id', { count: 'exact', head: true });
  assert.equal(cards.count, seedRows('guidelines.csv'));
});

test('a clinic reads the requirement tables of a species with their notes and values', async () => {
  const sb = (await clinicOwner(server)).client;
  const tables = await sb.from('requirement_profiles').select('id,name,name_es,life_stage,source,notes,notes_es')
    .eq('species', 'cao').eq('active', true).order('name').order('id');
  assert.equal(tables.error, null);
  const adult = tables.data.find((t) => t.name === 'FEDIAF 2025 — Cão adulto (95 kcal/kg^0,75)');
  assert.equal(adult.life_stage, 'adulto');
  assert.equal(adult.name_es, 'FEDIAF 2025 — Perro adulto (95 kcal/kg^0,75)');
  assert.match(adult.source, /^FEDIAF Nutritional Guidelines .* September 2025/);
  assert.match(adult.notes, /alimento úmido/);
  assert.match(adult.notes_es, /alimento húmedo/);
  assert.ok(tables.data.every((t) => ['adulto', 'filhote', 'reproducao'].includes(t.life_stage)));
  // The first adult table by name is the one a new adult's menu takes: never a gestation table.
  assert.equal(tables.data.find((t) => t.life_stage === 'adulto').name, 'AAFCO 2014 — Cão adulto (manutenção)');
  const rows = await sb.from('requirement_values').select('nutrient_code,min_per_1000kcal,max_per_1000kcal')
    .eq('profile_id', adult.id);
  const calcium = rows.data.find((r) => r.nutrient_code === 'calcio');
  assert.deepEqual(calcium, { nutrient_code: 'calcio', min_per_1000kcal: 1450, max_per_1000kcal: 6250 });
  const protein = rows.data.find((r) => r.nutrient_code === 'proteina');
  assert.equal(protein.max_per_1000kcal, null);
  assert.equal(rows.data.some((r) => r.nutrient_code === 'biotina'), false); // not established: no row
  const inactive = await sb.from('requirement_profiles').select('name').eq('active', false);
  assert.deepEqual(inactive.data.map((t) => t.name), ['NRC 2006 — Filhote de cão (crescimento; incompleta)']);
});

test('a clinic reads the guideline cards of a species in order, with items and source', async () => {
  const sb = (await clinicOwner(server)).client;
  const cards = await sb.from('guidelines').select('species,topic,topic_es,title,items,items_es,position,source')
    .eq('species', 'gato').order('position');
  assert.equal(cards.error, null);
  assert.deepEqual(cards.data.map((c) => c.position), cards.data.map((_, i) => i + 1));
  const renal = cards.data.find((c) => c.topic === 'Doença renal (DRC)');
  assert.equal(renal.topic_es, 'Enfermedad renal (ERC)');
  assert.ok(Array.isArray(renal.items) && renal.items.length === renal.items_es.length);
  assert.match(renal.source, /IRIS/);
});

test('requirement tables and guideline texts are read-only for every clinic role', async () => {
  const owner = await clinicOwner(server, 'Clínica Escrita');
  const sb = owner.client;
  const table = (await sb.from('requirement_profiles').select('id,name').eq('species', 'gato').limit(1).single()).data;
  const card = (await sb.from('guidelines').select('id,title').limit(1).single()).data;

  const attempts = [
    sb.from('requirement_profiles').insert({ name: 'Minha tabela', species: 'cao', clinic_id: owner.clinicId }),
    sb.from('requirement_profiles').insert({ name: 'Tabela base', species: 'cao' }),
    sb.from('requirement_values').insert({ profile_id: table.id, nutrient_code: 'zinco', min_per_1000kcal: 1 }),
    sb.from('guidelines').insert({ species: 'cao', topic: 'Fígado', title: 'Nova', position: 99 }),
  ];
  for (const attempt of attempts) {
    const { error, status } = await attempt;
    assert.ok(error, 'an insert into a shared table must fail');
    assert.ok(status === 403 || status === 401 || status === 405, `status ${status}`);
  }
  const changes = [
    sb.from('requirement_profiles').update({ name: 'mudado' }).eq('id', table.id).select('id'),
    sb.from('requirement_values').update({ min_per_1000kcal: 1 }).eq('profile_id', table.id).select('profile_id'),
    sb.from('guidelines').update({ title: 'mudado' }).eq('id', card.id).select('id'),
    sb.from('requirement_values').delete().eq('profile_id', table.id).select('profile_id'),
    sb.from('requirement_profiles').delete().eq('id', table.id).select('id'),
    sb.from('guidelines').delete().eq('id', card.id).select('id'),
  ];
  for (const change of changes) {
    const { data, error } = await change;
    assert.ok(error || data.length === 0, 'a change to a shared row must change nothing');
  }
  assert.equal((await sb.from('requirement_profiles').select('name').eq('id', table.id).single()).data.name, table.name);
  assert.equal((await sb.from('guidelines').select('title').eq('id', card.id).single()).data.title, card.title);
  const values = await sb.from('requirement_values').select('profile_id', { count: 'exact', head: true }).eq('profile_id', table.id);
  assert.ok(values.count > 30);
  assert.equal((await sb.from('requirement_values').select('min_per_1000kcal').eq('profile_id', table.id)
    .eq('min_per_1000kcal', 1)).data.length, 0);
});

test('SQLite and PostgreSQL hold the same requirement values and guideline texts', { skip: dbKind !== 'postgres' }, async () => {
  const sqlite = await startServer({ args: ['--seed', seedDir], db: 'sqlite' });
  try {
    const read = async (server) => {
      const sb = (await clinicOwner(server)).client;
      const values = (await sb.from('requirement_values').select('profile_id,nutrient_code,min_per_1000kcal,max_per_1000kcal')
        .order('profile_id').order('nutrient_code').range(0, 9999)).data;
      const profiles = (await sb.from('requirement_profiles').select('id,name,name_es,species,life_stage,source,active,notes,notes_es')
        .order('id')).data;
      const cards = (await sb.from('guidelines').select('*').order('species').order('position')).data;
      return { values, profiles, cards };
    };
    const [a, b] = [await read(server), await read(sqlite)];
    assert.equal(a.values.length, seedRows('requirement_values.csv'));
    assert.deepEqual(a, b);
  } finally {
    await sqlite.stop();
  }
});

// Breed rows of the seed file, by species (the file is ordered by species).
const seedBreeds = (species) => readFileSync(seedFile('breeds.csv'), 'utf8').trim().split('\n')
  .filter((line) => line.includes(`,${species},`)).length;

test('the breed catalogue is loaded whole, shared and read-only', async () => {
  const owner = await clinicOwner(server, 'Clínica Raças');
  const sb = owner.client;
  const all = await sb.from('breeds').select('id', { count: 'exact', head: true });
  assert.equal(all.count, seedRows('breeds.csv'));
  for (const species of ['cao', 'gato']) {
    const some = await sb.from('breeds').select('id', { count: 'exact', head: true }).eq('species', species);
    assert.equal(some.count, seedBreeds(species), species);
  }
  assert.ok(seedBreeds('cao') > 300 && seedBreeds('gato') > 20);
  const stamped = await sb.from('breeds').select('id', { count: 'exact', head: true })
    .is('clinic_id', null).eq('weight_review_status', 'em_validacao').eq('active', true);
  assert.equal(stamped.count, all.count);

  const insert = await sb.from('breeds').insert({ name: 'Raça nova', species: 'cao', clinic_id: owner.clinicId });
  assert.ok(insert.error, 'a clinic cannot add to the breed catalogue');
  const shepherd = (await sb.from('breeds').select('id,name').eq('name', 'Pastor Alemão').single()).data;
  const change = await sb.from('breeds').update({ adult_weight_male_kg: 1 }).eq('id', shepherd.id).select('id');
  assert.ok(change.error || change.data.length === 0);
  assert.equal((await sb.from('breeds').delete().eq('id', shepherd.id).select('id')).data?.length ?? 0, 0);
});

test('a breed with a published range carries it with its source; a breed without one has none', async () => {
  const sb = (await clinicOwner(server)).client;
  const columns = 'name,name_es,species,size,adult_weight_female_kg,adult_weight_male_kg,'
    + 'adult_weight_male_min_kg,adult_weight_male_max_kg,adult_weight_female_min_kg,adult_weight_female_max_kg,'
    + 'weight_source,weight_review_status';
  const shepherd = (await sb.from('breeds').select(columns).eq('species', 'cao').eq('name', 'Pastor Alemão').single()).data;
  assert.deepEqual(shepherd, {
    name: 'Pastor Alemão', name_es: 'Pastor alemán', species: 'cao', size: 'grande',
    adult_weight_female_kg: 27, adult_weight_male_kg: 35,
    adult_weight_male_min_kg: 30, adult_weight_male_max_kg: 40,
    adult_weight_female_min_kg: 22, adult_weight_female_max_kg: 32,
    weight_source: 'FCI standard No. 166 (EN), 23.12.2010', weight_review_status: 'em_validacao',
  });
  const beagle = (await sb.from('breeds').select(columns).eq('name', 'Beagle').single()).data;
  assert.deepEqual([beagle.size, beagle.adult_weight_female_kg, beagle.adult_weight_male_kg,
    beagle.adult_weight_male_min_kg, beagle.adult_weight_male_max_kg, beagle.adult_weight_female_min_kg,
    beagle.adult_weight_female_max_kg, beagle.weight_source], [null, null, null, null, null, null, null, null]);
  // A bound alone ("up to 3.2 kg") is a bound, not a reference weight.
  const yorkie = (await sb.from('breeds').select(columns).eq('name', 'Yorkshire Terrier').single()).data;
  assert.deepEqual([yorkie.adult_weight_male_kg, yorkie.adult_weight_male_min_kg, yorkie.adult_weight_male_max_kg],
    [null, null, 3.2]);
  const persian = (await sb.from('breeds').select(columns).eq('species', 'gato').eq('name', 'Persa').single()).data;
  assert.match(persian.weight_source, /Purina/);
  // The form lists the breeds of a species by name.
  const cats = await sb.from('breeds').select('name').eq('species', 'gato').order('name').order('id');
  assert.equal(cats.data.length, seedBreeds('gato'));
  assert.ok(!cats.data.some((b) => /SRD/.test(b.name)), 'mixed breed is the form\'s own choice, not a row');
});

test('SQLite and PostgreSQL hold the same breeds', { skip: dbKind !== 'postgres' }, async () => {
  const sqlite = await startServer({ args: ['--seed', seedDir], db: 'sqlite' });
  try {
    const read = async (s) => (await (await clinicOwner(s)).client.from('breeds').select('*').order('id')).data
      .map(({ created_at: _, ...row }) => row);
    const [a, b] = [await read(server), await read(sqlite)];
    assert.equal(a.length, seedRows('breeds.csv'));
    assert.deepEqual(a, b);
  } finally {
    await sqlite.stop();
  }
});
