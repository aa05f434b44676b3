// The menu editor's keystroke with adequacy, side by side in one Node
// process: compose a 30-food menu, evaluate it against the seeded FEDIAF
// adult-dog table with two disease guidelines merged and applied, and build
// its nutrient table. The engine's live path through the interface facade
// (boundary included) against a plain JavaScript implementation of the same
// step written here, plus the JSON calls for reference. Ratios are what count
// (the machine is shared); run on demand: make bench-engine.
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { composeMapsInJs, loadFacade, median } from './common.mjs';

const ROOT = resolve(import.meta.dirname, '../..');
const { index: calc, engine, clinical } = await loadFacade();
const { callEngine } = engine;
const { menuAdequacyJson } = clinical;

// ---- the reference data, read once (as an interface would) ----

const catalogue = callEngine('nutrientCatalogue', {});
const nutrients = catalogue.nutrients;
const codes = nutrients.map((n) => n.code);
const byCode = Object.fromEntries(nutrients.map((n) => [n.code, n]));
const groupRank = Object.fromEntries(catalogue.evaluationGroups.map((g, i) => [g.code, i]));

// The seeded FEDIAF table for adult dogs (95 kcal/kg^0.75), as stored.
const SEEDED = 'c968311d-d93f-50f1-9581-2895c2f4e3f9';
const values = (await readFile(resolve(ROOT, 'data/requirements/requirement_values.csv'), 'utf8'))
  .split('\n')
  .slice(1)
  .map((line) => line.split(','))
  .filter((f) => f[0] === SEEDED)
  .map(([, code, min, max]) => ({
    nutrient_code: code,
    min_per_1000kcal: min === '' ? null : Number(min),
    max_per_1000kcal: max === '' ? null : Number(max),
  }));
const seeded = { id: SEEDED, name: 'FEDIAF 2025 — Cão adulto', values };
const merged = calc.mergeGuidelines('p1', 'cao', seeded, ['cao_drc_2', 'cao_cardio_leve'], {
  applied: 'all',
});
const table = merged.profile;
const changes = merged.changes;
const dayKcal = 1234.5;
const percentages = { all: 10 };

// ---- a 30-food menu over all nutrients (the foods of live_bench.mjs) ----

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

// ---- the same step in plain JavaScript ----
// As a JavaScript developer would write it: object maps keyed by nutrient
// code; the composition the engine's way (one pass per food, the derived maps
// from the totals); the evaluation over the table's rows in catalogue order;
// the nutrient table per check, then the unlisted fibre, omega and biotin
// rows, composites reduced by their parts, sorted by group and position.

const unitOf = Object.fromEntries(nutrients.map((n) => [n.code, n.unit]));
const composeInJs = (menu, store) => composeMapsInJs(menu, store, unitOf);

const RATIOS = [
  ['calcio_fosforo', 'calcio', 'fosforo'],
  ['potassio_sodio', 'potassio', 'sodio'],
  ['zinco_cobre', 'zinco', 'cobre'],
  ['omega6_omega3', 'omega6_total', 'omega3_total'],
  ['epa_dha', 'omega3_epa', 'omega3_dha'],
];

function evaluateInJs(c, table, changes, dayKcal) {
  const rows = table.per1000kcal;
  const applied = {};
  for (const change of changes) if (change.applied) applied[change.code] = change;
  const checks = [];
  for (const code of codes) {
    const bounds = rows[code];
    if (!bounds) continue;
    if ((code === 'ag_linoleico' && rows.omega6_la) || (code === 'ag_araquidico' && rows.omega6_aa)) continue;
    const v = c.per1000kcal[code] ?? 0;
    const { min, max } = bounds;
    let status;
    if (c.totals[code] === undefined) status = 'sem_dado';
    else if (min === undefined && max === undefined) status = 'sem_referencia';
    else if (min !== undefined && v < min) status = 'abaixo';
    else if (max !== undefined && v > max) status = 'acima';
    else status = 'adequado';
    const check = { code, valuePer1000kcal: v, status, min, max, meetsTableMinimum: false };
    if (min !== undefined && min > 0) check.percentOfMin = (v / min) * 100;
    const change = applied[code];
    if (change && status === 'abaixo') {
      const from = change.from.min;
      const to = change.to.min;
      if (from !== undefined && to !== undefined && to > from && from <= v && v < to) {
        check.meetsTableMinimum = true;
        check.tableMin = from;
      }
    }
    if (dayKcal > 0) {
      if (status === 'abaixo') check.gapPerDay = { kind: 'falta', amount: ((min - v) * dayKcal) / 1000 };
      else if (status === 'acima') check.gapPerDay = { kind: 'passa', amount: ((v - max) * dayKcal) / 1000 };
    }
    checks.push(check);
  }
  const ratios = {};
  for (const [key, a, b] of RATIOS) {
    const x = c.totals[a];
    const y = c.totals[b];
    if (x !== undefined && y !== undefined && y > 0) ratios[key] = x / y;
  }
  return { checks, ratios };
}

const sub0 = (a, b) => (a === undefined || b === undefined ? undefined : Math.max(0, a - b));

function displayNumber(x) {
  const a = Math.abs(x);
  let fixed = x.toFixed(a < 10 ? 2 : a < 100 ? 1 : 0);
  if (fixed.includes('.')) fixed = fixed.replace(/0+$/, '').replace(/\.$/, '');
  if (fixed === '-0') fixed = '0';
  const [whole, decimals] = fixed.split('.');
  const sign = whole.startsWith('-') ? '-' : '';
  const digits = whole.replace('-', '').replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  return sign + digits + (decimals ? `,${decimals}` : '');
}

function nutrientTableInJs(evaluation, c, dayKcal, percentages) {
  const r = dayKcal / 1000;
  const inRange = (p) => Number.isFinite(p) && p >= -100 && p <= 5000;
  const all = percentages.all !== undefined && inRange(percentages.all) ? percentages.all : undefined;
  const groups = percentages.groups ?? {};
  const own = percentages.nutrients ?? {};
  const rows = [];
  const checked = new Set();
  const baseRow = (code, status) => {
    const row = { code, group: byCode[code].evaluationGroup, status };
    const v = c.per1000kcal[code];
    if (v !== undefined && status !== 'sem_dado') row.menuPerDay = v * r;
    row.dmPercent = c.dryMatterPercent[code];
    return row;
  };
  for (const check of evaluation.checks) {
    checked.add(check.code);
    const row = baseRow(check.code, check.status);
    if (check.status === 'sem_dado') row.menuPerDay = undefined;
    else if (row.menuPerDay === undefined) row.menuPerDay = check.valuePer1000kcal * r;
    row.hasRequirement = check.min !== undefined || check.max !== undefined;
    row.meetsTableMinimum = check.meetsTableMinimum;
    if (check.min !== undefined) row.minPerDay = check.min * r;
    if (check.max !== undefined) row.maxPerDay = check.max * r;
    row.deficitPerDay = sub0(row.minPerDay, row.menuPerDay);
    row.excessPerDay = sub0(row.menuPerDay, row.maxPerDay);
    if (row.minPerDay !== undefined) {
      const g = groups[row.group];
      row.pct = inRange(own[check.code]) ? own[check.code] : inRange(g) ? g : all ?? 0;
      row.targetPerDay = row.minPerDay * (1 + row.pct / 100);
    }
    row.supplementPerDay = sub0(row.targetPerDay, row.menuPerDay);
    row.restrictPerDay = sub0(row.menuPerDay, row.maxPerDay);
    rows.push(row);
  }
  for (const n of nutrients) {
    if (checked.has(n.code) || c.per1000kcal[n.code] === undefined) continue;
    if (n.group === 'fibras' || n.group === 'omegas' || n.code === 'biotina') rows.push(baseRow(n.code, 'sem_exigencia'));
  }
  for (const row of rows)
    row.aboveMax = row.targetPerDay !== undefined && row.maxPerDay !== undefined && row.targetPerDay > row.maxPerDay * 1.0005;
  const rowOf = Object.fromEntries(rows.map((row) => [row.code, row]));
  for (const composite of catalogue.composites) {
    const row = rowOf[composite.code];
    if (!row || row.supplementPerDay === undefined) continue;
    let parts = 0;
    for (const part of composite.parts) parts += rowOf[part]?.supplementPerDay ?? 0;
    if (parts > 0) row.supplementPerDay = Math.max(0, row.supplementPerDay - parts);
  }
  const rank = (row) => groupRank[row.group] ?? catalogue.evaluationGroups.length;
  rows.sort((a, b) => rank(a) - rank(b) || byCode[a.code].position - byCode[b.code].position);
  const above = rows
    .filter((row) => row.aboveMax)
    .map((row) => `${byCode[row.code].name} ${displayNumber(row.targetPerDay)} ${byCode[row.code].unit} (máx. ${displayNumber(row.maxPerDay)})`);
  const warnings = above.length
    ? [`Com a % marcada, a meta passa do máximo (limite legal/nutricional da FEDIAF): ${above.join(', ')}. Confira antes de prescrever.`]
    : [];
  return { rows, warnings };
}

function stepInJs() {
  const c = composeInJs(menu, foods);
  const evaluation = evaluateInJs(c, table, changes, dayKcal);
  return { composition: c, evaluation, table: nutrientTableInJs(evaluation, c, dayKcal, percentages) };
}

const options = { changes, dayKcal, nutrientTable: { percentages } };
const stepLive = () => calc.menuAdequacy('p1', menu, table, options);
const stepJson = () => menuAdequacyJson('p1', menu, table, options);

// ---- same answers first (the peer is a fair one), then the timings ----

const live = stepLive();
const json = stepJson();
const peer = stepInJs();
const same = (what, a, b) => {
  if (!Object.is(a, b)) throw new Error(`${what}: ${a} vs ${b}`);
};
const CHECK_KEYS = ['code', 'status', 'valuePer1000kcal', 'min', 'max', 'percentOfMin', 'meetsTableMinimum', 'tableMin'];
const ROW_KEYS = ['code', 'status', 'group', 'hasRequirement', 'aboveMax', 'meetsTableMinimum', 'minPerDay', 'maxPerDay',
  'menuPerDay', 'deficitPerDay', 'excessPerDay', 'pct', 'targetPerDay', 'supplementPerDay', 'restrictPerDay', 'dmPercent'];
same('checks', live.evaluation.checks.length, peer.evaluation.checks.length);
live.evaluation.checks.forEach((check, i) => {
  const p = peer.evaluation.checks[i];
  for (const key of CHECK_KEYS) same(`check ${check.code}.${key}`, check[key], p[key]);
  same(`gap ${check.code}`, check.gapPerDay?.amount, p.gapPerDay?.amount);
});
for (const [key, value] of Object.entries(live.evaluation.ratios)) same(`ratio ${key}`, value, peer.evaluation.ratios[key]);
same('rows', live.table.rows.length, peer.table.rows.length);
live.table.rows.forEach((row, i) => {
  for (const key of ROW_KEYS) same(`row ${row.code}.${key}`, row[key] ?? false, peer.table.rows[i][key] ?? false);
});
same('warnings', JSON.stringify(live.table.warnings), JSON.stringify(peer.table.warnings));
if (!isDeepStrictEqual(live.table, json.table) || !isDeepStrictEqual(live.evaluation, json.evaluation))
  throw new Error('the live path and the JSON calls differ');
const statuses = {};
for (const check of live.evaluation.checks) statuses[check.status] = (statuses[check.status] ?? 0) + 1;

const peerUs = median(stepInJs);
const liveUs = median(stepLive);
const jsonUs = median(stepJson);
const row = (label, us) =>
  console.log(`${label.padEnd(62)} ${us.toFixed(2).padStart(9)} µs  ${(peerUs / us).toFixed(1).padStart(6)}×`);
console.log(
  `compose + evaluate + nutrient table, 30 foods × ${codes.length} nutrients, seeded FEDIAF adult-dog table ` +
    `(${values.length} rows) + cao_drc_2 + cao_cardio_leve applied (${changes.length} changes); ` +
    `${live.evaluation.checks.length} checks ${JSON.stringify(statuses)}, ${live.table.rows.length} rows, ` +
    `${live.table.aboveMaxRows.length} above max (median of 5; × = JavaScript peer / row)`,
);
row('  plain JavaScript (object maps by code)', peerUs);
row('  engine, live path through the facade (boundary included)', liveUs);
row('  engine, JSON calls (composeMenu, evaluateMenu, nutrientTable)', jsonUs);
