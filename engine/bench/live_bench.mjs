// The menu editor's keystroke and the food search, side by side in one Node
// process: the engine's live path through the interface facade (app/src/calc,
// boundary included) against plain JavaScript implementations of the same
// work written here, plus the JSON dispatcher for reference. Ratios are what
// count (the machine is shared); run on demand: make bench-engine.
import { performance } from 'node:perf_hooks';
import { composeMapsInJs, loadFacade, median, syntheticFoods } from './common.mjs';

const { index: calc, engine } = await loadFacade();
const { callEngine } = engine;

// ---- a 30-food menu over all 111 nutrients ----

const catalogue = callEngine('nutrientCatalogue', {}).nutrients;
const codes = catalogue.map((n) => n.code);
const unitOf = Object.fromEntries(catalogue.map((n) => [n.code, n.unit]));
const foods = {};
const items = [];
for (let f = 0; f < 30; f++) {
  const per100g = {};
  codes.forEach((code, n) => (per100g[code] = 1 + ((f * 7 + n * 3) % 50) + 0.125 * (n % 3)));
  foods[`f${f}`] = { id: `f${f}`, name: '', per100g };
  items.push({ foodId: `f${f}`, grams: 10 + f + 0.5 });
}
calc.loadCompositions(foods);
const menu = { id: 'm1', patientId: 'p1', items };

// The same composition as a JavaScript developer would write it: object maps
// keyed by nutrient code, one pass per food, the derived maps from the totals.
function composeInJs(patientId, menu, store, atwater = 'modificado') {
  const maps = composeMapsInJs(menu, store, unitOf, atwater === 'padrao' ? [4, 9, 4] : [3.5, 8.5, 3.5]);
  const { totalGrams, totals, energyKcal, dryMatterGrams, hasMoisture } = maps;
  const { per1000kcal, dryMatterPercent, per100gAsFed, per100gDryMatter } = maps;
  const missingFoods = [];
  const foodsWithoutMoisture = [];
  const noData = [];
  const negative = [];
  const approximate = [];
  const once = (list, id) => list.includes(id) || list.push(id);
  for (const { foodId } of menu.items) if (!store[foodId]) once(missingFoods, foodId);
  let ash = 0;
  let ok = false;
  for (const { foodId, grams } of menu.items) {
    const food = store[foodId];
    if (!food) continue;
    const v = (code) => (Number.isFinite(food.per100g[code]) ? food.per100g[code] : undefined);
    if (grams > 0 && hasMoisture && v('umidade') === undefined) once(foodsWithoutMoisture, foodId);
    if (!(grams > 0)) continue;
    let a = v('materia_mineral');
    if (a === undefined) {
      if (v('umidade') === undefined || v('proteina') === undefined || v('gordura_total') === undefined) {
        once(noData, foodId);
        continue;
      }
      if (v('carboidrato') === undefined) once(approximate, foodId);
      a = 100 - v('umidade') - v('proteina') - v('gordura_total') - (v('carboidrato') ?? 0) - (v('fibra_total') ?? 0);
      if (a < -1e-9) {
        once(negative, foodId);
        a = 0;
      }
    }
    ok = true;
    ash += (grams * a) / 100;
  }
  return {
    patientId, menuId: menu.id, totalGrams, totals, energyKcal, atwater, dryMatterGrams, hasMoisture,
    per1000kcal, dryMatterPercent, per100gAsFed, per100gDryMatter,
    mineralMatter: ok
      ? { ok, noData, grams: Math.round(ash * 1e9) / 1e9, negative, approximate }
      : { ok, noData },
    missingFoods, foodsWithoutMoisture,
  };
}

// Same figures first (the peer is a fair one), then the timings.
const live = calc.composeMenu('p1', menu);
const peer = composeInJs('p1', menu, Object.fromEntries(Object.entries(foods).map(([k, v]) => [k, v])));
for (const code of codes) {
  for (const map of ['totals', 'per1000kcal', 'per100gAsFed', 'per100gDryMatter', 'dryMatterPercent']) {
    if (!Object.is(live[map].get(code), peer[map][code])) throw new Error(`peer differs: ${map}.${code}`);
  }
}
const jsonArgs = { patientId: 'p1', menu };
const liveUs = median(() => calc.composeMenu('p1', menu));
const peerUs = median(() => composeInJs('p1', menu, foods));
const jsonUs = median(() => callEngine('composeMenu', jsonArgs));
const row = (label, us, base) =>
  console.log(`${label.padEnd(58)} ${us.toFixed(2).padStart(9)} µs  ${(base / us).toFixed(1).padStart(6)}×`);
console.log('composition of a 30-food menu over 111 nutrients (median of 5; × = JavaScript peer / row)');
row('  plain JavaScript (object maps by code)', peerUs, peerUs);
row('  engine, live path through the facade (boundary included)', liveUs, peerUs);
row('  engine, JSON dispatcher (build, write, parse the answer)', jsonUs, peerUs);

// ---- food search over 20,000 foods, typed letter by letter ----

const rows = syntheticFoods(20000);
calc.loadFoodIndex('bench:pt', rows, { lang: 'pt' });

// The naive filter a JavaScript developer would write: fold accents and case
// once per row at load, then per keystroke keep the rows containing every
// word of the query, sorted by name (localeCompare, pt-BR), the first 60.
const fold = (s) => s.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
const folded = rows.map((r) => ({ row: r, key: fold(r.name) }));
const collator = new Intl.Collator('pt-BR');
function searchInJs(query) {
  const words = fold(query).split(/\s+/).filter(Boolean);
  if (words.length === 0) return [];
  const hits = folded.filter((f) => words.every((w) => f.key.includes(w)));
  hits.sort((a, b) => collator.compare(a.row.name, b.row.name));
  return hits.slice(0, 60).map((f) => f.row);
}

const typed = 'frango cozido';
const prefixes = [];
for (let i = 1; i <= typed.length; i++) prefixes.push(typed.slice(0, i));
function perKeystroke(search) {
  const samples = [];
  for (let round = 0; round < 30; round++) {
    for (const q of prefixes) {
      const start = performance.now();
      search(q);
      samples.push(performance.now() - start);
    }
  }
  samples.sort((a, b) => a - b);
  const at = (p) => samples[Math.min(samples.length - 1, Math.floor(p * samples.length))];
  const total = samples.reduce((a, b) => a + b, 0);
  return { p50: at(0.5), p95: at(0.95), mean: total / samples.length };
}
for (let i = 0; i < 3; i++) for (const q of prefixes) (calc.searchFoods('bench:pt', q), searchInJs(q), callEngine('searchFoods', { indexId: 'bench:pt', query: q }));
const sLive = perKeystroke((q) => calc.searchFoods('bench:pt', q));
const sPeer = perKeystroke(searchInJs);
const sJson = perKeystroke((q) => callEngine('searchFoods', { indexId: 'bench:pt', query: q }));
console.log(`\nfood search, 20,000 foods, "${typed}" typed letter by letter (${prefixes.length} keystrokes × 30; ms; × = peer mean / row mean)`);
const srow = (label, s) =>
  console.log(`${label.padEnd(58)} p50 ${s.p50.toFixed(3)}  p95 ${s.p95.toFixed(3)}  mean ${s.mean.toFixed(3)}  ${(sPeer.mean / s.mean).toFixed(1)}×`);
srow('  naive JavaScript filter (fold, every word, sort by name)', sPeer);
srow('  engine, live path through the facade (hits as positions)', sLive);
srow('  engine, JSON dispatcher', sJson);
for (const q of ['f', 'fr']) {
  const us = median(() => calc.searchFoods('bench:pt', q));
  console.log(`  engine live, "${q}": ${(us / 1000).toFixed(3)} ms; JavaScript peer ${(median(() => searchInJs(q)) / 1000).toFixed(3)} ms`);
}
