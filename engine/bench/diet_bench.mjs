// Food index, search and menu composition through the WebAssembly engine
// under Node, as the interface calls them: JSON text in, JSON text out.
// Run on demand (make bench-engine), or with the folder of another build:
//   node engine/bench/diet_bench.mjs [folder with engine.mjs and engine.wasm]
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { syntheticFoods } from './common.mjs';

const ROOT = resolve(import.meta.dirname, '../..');
const folder = resolve(process.argv[2] ?? resolve(ROOT, 'app/src/calc/generated'));
const { default: create } = await import(resolve(folder, 'engine.mjs'));
const module = await create({ wasmBinary: await readFile(resolve(folder, 'engine.wasm')) });

function call(name, args) {
  const json = JSON.stringify(args);
  const nameBytes = module.lengthBytesUTF8(name) + 1;
  const argsBytes = module.lengthBytesUTF8(json) + 1;
  const namePtr = module._malloc(nameBytes);
  const argsPtr = module._malloc(argsBytes);
  try {
    module.stringToUTF8(name, namePtr, nameBytes);
    module.stringToUTF8(json, argsPtr, argsBytes);
    const answer = JSON.parse(module.UTF8ToString(module._zelvana_call(namePtr, argsPtr)));
    if (answer.error) throw new Error(`${name}: ${answer.error.message}`);
    return answer.ok;
  } finally {
    module._free(namePtr);
    module._free(argsPtr);
  }
}


// Wall time and the process's CPU time of each run: on a busy machine the
// CPU time is the steadier figure.
function median(label, runs, unit = 'ms') {
  const digits = unit === 'ms' ? 2 : 3;
  const wall = runs.map((r) => r.wall).sort((a, b) => a - b);
  const cpu = runs.map((r) => r.cpu).sort((a, b) => a - b);
  const mid = Math.floor(runs.length / 2);
  console.log(
    `${label}: median wall ${wall[mid].toFixed(digits)} ${unit}, CPU ${cpu[mid].toFixed(digits)} ${unit} (min wall ${wall[0].toFixed(digits)})`,
  );
}

function time(f, repeat = 1) {
  const cpuStart = process.cpuUsage();
  const start = performance.now();
  for (let i = 0; i < repeat; i++) f();
  const wall = (performance.now() - start) / repeat;
  const used = process.cpuUsage(cpuStart);
  return { wall, cpu: (used.user + used.system) / 1000 / repeat };
}

const foods = syntheticFoods(20000);
const columns = {};
for (const key of ['id', 'name', 'kind', 'food_table']) columns[key] = foods.map((f) => f[key]);
for (const [form, args] of [['rows', { foods }], ['columns', { columns }]]) {
  for (const lang of ['pt', 'es']) {
    const runs = [];
    const texts = [];
    for (let r = 0; r < 7; r++) {
      texts.push(time(() => JSON.stringify(args)));
      runs.push(time(() => call('loadFoodIndex', { indexId: `bench:${lang}`, lang, ...args })));
    }
    median(`loadFoodIndex, 20,000 foods as ${form} (${lang}; JSON included)`, runs);
    median(`  of which JSON.stringify of the ${form}`, texts);
  }
}
// The index alone: the same payload sent to a call that parses it and
// refuses the argument it does not declare, subtracted from the load.
function parseOnly(name, args) {
  try {
    call(name, args);
  } catch (e) {
    if (String(e.message).includes('Argumento desconhecido')) return;
    throw e;
  }
  throw new Error(`${name} took an undeclared argument`);
}
{
  const runs = [];
  for (let r = 0; r < 7; r++) {
    const load = time(() => call('loadFoodIndex', { indexId: 'bench:pt', lang: 'pt', columns }));
    const parsed = time(() => parseOnly('dropFoodIndex', { indexId: 'nenhum', columns }));
    runs.push({ wall: load.wall - parsed.wall, cpu: load.cpu - parsed.cpu });
  }
  median('  of which reading the rows and building the index (columns, pt)', runs);
}

for (const [label, query] of [['typical two words', 'frango cozido'], ['one letter', 'f'],
  ['approximate', 'frango cozido quiabo'], ['table filter', 'arroz']]) {
  const args = { indexId: 'bench:pt', query, table: label === 'table filter' ? 'zelvana' : 'todas' };
  for (let i = 0; i < 50; i++) call('searchFoods', args);
  const runs = [];
  for (let r = 0; r < 7; r++) {
    runs.push(time(() => call('searchFoods', args), 100));
  }
  median(`searchFoods, ${label} ("${query}"), 20,000 foods`, runs, 'ms');
}

// A 30-food menu: compositions loaded once, then only the recipe per call.
const catalogue = call('nutrientCatalogue', {}).nutrients.map((n) => n.code);
const compositions = {};
const items = [];
for (let f = 0; f < 30; f++) {
  const per100g = {};
  catalogue.forEach((code, n) => { per100g[code] = 1 + ((f * 7 + n * 3) % 50); });
  compositions[`f${f}`] = { id: `f${f}`, name: '', per100g };
  items.push({ foodId: `f${f}`, grams: 10 + f });
}
call('loadCompositions', { compositions });
const menuArgs = { patientId: 'p1', menu: { id: 'm1', patientId: 'p1', items } };
for (let i = 0; i < 200; i++) call('composeMenu', menuArgs);
const runs = [];
for (let r = 0; r < 7; r++) {
  runs.push(time(() => call('composeMenu', menuArgs), 500));
}
median('composeMenu, 30 foods x 111 nutrients (recipe only; JSON included)', runs, 'ms');
