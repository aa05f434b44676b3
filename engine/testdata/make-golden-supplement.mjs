// Writes golden_supplement.json, the reference cases of the amino-acid
// balance, the fine adjustment and the supplementation formula, run by the
// native runner and the WebAssembly runner like golden.json. The solver, the
// balance and the dose rounding are recomputed here with JavaScript's own
// arithmetic, independently of the engine; texts are written out by hand.
// Edit the cases here, then run: node engine/testdata/make-golden-supplement.mjs
import { writeFileSync } from 'node:fs';
const cases = [];
const ok = (name, call, args, result, note) =>
  cases.push({ name, call, args, ok: result, ...(note ? { note } : {}) });
const err = (name, call, args, message, kind = 'CalculationInputError') =>
  cases.push({ name, call, args, error: { kind, message } });

// ---------------- the solver, as the rules state it ----------------
const ENERGY_MSG = 'O cardápio não tem energia.';
const TARGET_MSG = 'Informe o valor desejado por 1.000 kcal.';
const SEM_DADO = 'Este alimento não tem dado desse nutriente.';
const JA = 'O cardápio já chega a esse valor.';
const POOR =
  'Este alimento não tem o nutriente em quantidade suficiente para a energia que traz: escolha outro.';
const REMOVE_ALL =
  'Mesmo tirando todo este alimento, o cardápio continua acima: o nutriente vem de outros alimentos.';
// Atwater "padrao" 4 / 9 / 4.
const kcal = (f) => (f.proteina ?? 0) * 4 + (f.gordura_total ?? 0) * 9 + (f.carboidrato ?? 0) * 4;
function solve(T, E, v, k, t, g0 = 0) {
  if (v === undefined) return { ok: false, reason: 'sem_dado', message: SEM_DADO };
  const m = (T * 1000) / E;
  const p = v / 100 - (t * k) / 100000;
  const done = (x) => {
    const e = E + (x * k) / 100;
    return { ok: true, addGrams: x, resultPer1000kcal: e > 0 ? ((T + (x * v) / 100) * 1000) / e : 0 };
  };
  if (m >= t) {
    if (g0 > 0 && m > t * 1.005 && p > 0) {
      const x = ((t * E) / 1000 - T) / p;
      if (-x <= g0 + 0.000000001) return done(x);
      return { ok: false, reason: 'impossivel', message: REMOVE_ALL };
    }
    return { ok: false, reason: 'ja_atingido', message: JA };
  }
  if (p <= 0) return { ok: false, reason: 'impossivel', message: POOR };
  return done(((t * E) / 1000 - T) / p);
}

const CA_0 = { calcio: 36000 };
const CA_400 = { calcio: 36000, carboidrato: 100 };
const adjust = (extra) => ({ totals: { calcio: 800 }, energyKcal: 1000, code: 'calcio', targetPer1000kcal: 1000, atwater: 'padrao', ...extra });

ok('solver: 0 kcal food adds 0.5556 g', 'solveAdjustment', adjust({ per100g: CA_0 }),
  solve(800, 1000, 36000, 0, 1000), '+0.5556 g');
ok('solver: 400 kcal food adds 0.5618 g', 'solveAdjustment', adjust({ per100g: CA_400 }),
  solve(800, 1000, 36000, kcal(CA_400), 1000), 'p = 356 mg/g, +0.5618 g');
ok('solver: within 0.5 % above is already reached, nothing removed', 'solveAdjustment',
  adjust({ totals: { calcio: 1003 }, per100g: CA_400, lines: [10] }), solve(1003, 1000, 36000, 400, 1000, 10));
{
  const r = solve(1100, 1000, 36000, 400, 1000, 10);
  ok('solver: above with the food in the menu removes grams from its line', 'solveAdjustment',
    adjust({ totals: { calcio: 1100 }, per100g: CA_400, lines: [10] }),
    { ...r, lines: [10 + r.addGrams], remainingGrams: 10 + r.addGrams });
  // The food on two lines: the removal takes all of the first line, then the second.
  const first = 0.1;
  const second = 10;
  const rest = -r.addGrams - first;
  ok('solver: a removal larger than the chosen line goes on to the next line of the food',
    'solveAdjustment', adjust({ totals: { calcio: 1100 }, per100g: CA_400, lines: [first, second] }),
    { ...solve(1100, 1000, 36000, 400, 1000, first + second), lines: [0, second - rest], remainingGrams: first + second + r.addGrams });
}
ok('solver: even removing the whole food the menu stays above', 'solveAdjustment',
  adjust({ totals: { calcio: 1100 }, per100g: CA_400, lines: [0.1] }), solve(1100, 1000, 36000, 400, 1000, 0.1));
ok('solver: above without the food in the menu is already reached', 'solveAdjustment',
  adjust({ totals: { calcio: 1100 }, per100g: CA_400 }), solve(1100, 1000, 36000, 400, 1000, 0));
ok('solver: a food too poor for its energy', 'solveAdjustment',
  adjust({ per100g: { calcio: 100, carboidrato: 100 } }), solve(800, 1000, 100, 400, 1000));
ok('solver: a food without the nutrient', 'solveAdjustment', adjust({ per100g: { fosforo: 100 } }),
  solve(800, 1000, undefined, 0, 1000));
ok('solver: a menu without the nutrient counts it as 0', 'solveAdjustment',
  adjust({ totals: {}, per100g: CA_0 }), solve(0, 1000, 36000, 0, 1000));
err('solver: a menu without energy is refused, never "remove everything"', 'solveAdjustment',
  adjust({ energyKcal: 0, totals: { calcio: 500 }, per100g: CA_400, lines: [10] }), ENERGY_MSG);
err('solver: a target of 0 is refused', 'solveAdjustment', adjust({ targetPer1000kcal: 0, per100g: CA_0 }), TARGET_MSG);
err('solver: an absent target is refused', 'solveAdjustment',
  (({ targetPer1000kcal, ...rest }) => rest)(adjust({ per100g: CA_0 })), TARGET_MSG);
ok('solver: a target above the table maximum is flagged', 'solveAdjustment',
  adjust({ per100g: CA_0, maxPer1000kcal: 900 }), { ...solve(800, 1000, 36000, 0, 1000), targetAboveMax: true });
ok('solver: adjusting a mineral other than calcium with a mineral supplement warns', 'solveAdjustment',
  { totals: { fosforo: 800 }, energyKcal: 1000, code: 'fosforo', targetPer1000kcal: 1000, per100g: { fosforo: 20000 }, foodKind: 'suplemento' },
  { ...solve(800, 1000, 20000, 0, 1000),
    warning: 'Suplemento mineral: calcule a quantidade pelo cálcio, que é o elemento principal dele. Ajustar pelo Fósforo muda também todos os outros minerais e pode desajustar a dieta.' });
err('solver: an unknown nutrient is a caller fault', 'solveAdjustment',
  { ...adjust({ per100g: CA_0 }), code: 'calcium' }, 'Nutriente desconhecido: calcium', 'Error');

// ---------------- spreading a change over the lines ----------------
ok('spread: an addition goes to the first line', 'spreadChange', { lines: [3, 2], deltaGrams: 5 },
  { lines: [8, 2], appliedGrams: 5, shortGrams: 0, complete: true });
ok('spread: a removal empties the first line, then takes from the next', 'spreadChange',
  { lines: [3, 2], deltaGrams: -4 }, { lines: [0, 1], appliedGrams: -4, shortGrams: 0, complete: true });
ok('spread: a removal larger than every line reports what is short', 'spreadChange',
  { lines: [3, 2], deltaGrams: -7 }, { lines: [0, 0], appliedGrams: -5, shortGrams: 2, complete: false });
ok('spread: a food not yet in the menu gets a line', 'spreadChange', { lines: [], deltaGrams: 1.5 },
  { lines: [1.5], appliedGrams: 1.5, shortGrams: 0, complete: true });
err('spread: grams that are not a number are refused', 'spreadChange', { lines: [3], deltaGrams: 'NaN' }, 'Informe os gramas.');

// ---------------- preview ----------------
{
  const E = 1000, d = 10, f = { calcio: 36000, carboidrato: 100 }, k = kcal(f);
  const e = E + (d * k) / 100;
  ok('preview: values after a change, no value for a nutrient the food lacks', 'previewQuantityChange',
    { totals: { calcio: 800, zinco: 10 }, energyKcal: E, per100g: f, atwater: 'padrao', codes: ['calcio', 'zinco'], deltaGrams: d },
    { energyKcal: e, values: { calcio: ((800 + (d * 36000) / 100) * 1000) / e, zinco: null } });
  ok('preview: a zero change keeps a nutrient the food lacks', 'previewQuantityChange',
    { totals: { zinco: 10 }, energyKcal: E, per100g: f, atwater: 'padrao', codes: ['zinco'], deltaGrams: 0 },
    { energyKcal: E, values: { zinco: 10 } });
  const after = ((800 + (d * 36000) / 100) * 1000) / e;
  const caStatus = after > 2000 ? 'acima_maximo' : after >= 1000 * (1 - 0.000001) ? 'na_meta' : 'abaixo';
  ok('preview: statuses against targets', 'previewQuantityChange',
    { totals: { calcio: 800, zinco: 10 }, energyKcal: E, per100g: f, atwater: 'padrao', codes: [], deltaGrams: d,
      targets: [{ code: 'calcio', targetPer1000kcal: 1000, maxPer1000kcal: 2000 }, { code: 'zinco', targetPer1000kcal: 15 }] },
    { energyKcal: e, values: {},
      rows: [
        { code: 'calcio', beforePer1000kcal: 800, afterPer1000kcal: after, targetPer1000kcal: 1000, maxPer1000kcal: 2000, status: caStatus },
        { code: 'zinco', beforePer1000kcal: 10, targetPer1000kcal: 15, status: 'sem_dado' },
      ], reached: caStatus === 'na_meta' ? 1 : 0, total: 2 });
  err('preview: absent grams are refused', 'previewQuantityChange',
    { totals: {}, energyKcal: E, per100g: f, codes: ['calcio'] }, 'Informe os gramas.');
}

// ---------------- several targets ----------------
{
  // Two targets needing 2 g and 5 g of the same 0-kcal food.
  const food = { calcio: 100, fosforo: 100, magnesio: 100, sodio: 1000 };
  const totals = { calcio: 998, fosforo: 995, magnesio: 2000, sodio: 100 };
  const targets = [
    { code: 'calcio', targetPer1000kcal: 1000 },
    { code: 'fosforo', targetPer1000kcal: 1000 },
    { code: 'magnesio', targetPer1000kcal: 100 },
    { code: 'zinco', targetPer1000kcal: 15 },
    { code: 'sodio', targetPer1000kcal: 120, maxPer1000kcal: 130 },
  ];
  const singles = targets.map((t) => solve(totals[t.code] ?? 0, 1000, food[t.code], 0, t.targetPer1000kcal));
  const x = Math.max(0, ...singles.filter((s) => s.ok).map((s) => s.addGrams));
  const rows = targets.map((t, i) => {
    const before = ((totals[t.code] ?? 0) * 1000) / 1000;
    const row = { code: t.code, beforePer1000kcal: before, targetPer1000kcal: t.targetPer1000kcal };
    if (t.maxPer1000kcal !== undefined) row.maxPer1000kcal = t.maxPer1000kcal;
    if (food[t.code] === undefined) return { ...row, status: 'sem_dado' };
    const after = (((totals[t.code] ?? 0) + (x * food[t.code]) / 100) * 1000) / 1000;
    const status =
      t.maxPer1000kcal !== undefined && after > t.maxPer1000kcal ? 'acima_maximo'
        : after < t.targetPer1000kcal * (1 - 0.000001) ? 'abaixo'
          : singles[i].ok ? 'atingido' : 'ja_atingido';
    return { ...row, afterPer1000kcal: after, status };
  });
  const reached = rows.filter((r) => r.status === 'atingido' || r.status === 'ja_atingido').length;
  ok('multi: 2 g and 5 g give 5 g, both reached; lacking, already reached and above the maximum',
    'solveMultiTarget', { totals, energyKcal: 1000, per100g: food, targets },
    { addGrams: x, addedKcal: 0, reached, rows }, 'addGrams 5');
  err('multi: a menu without energy is refused', 'solveMultiTarget',
    { totals, energyKcal: 0, per100g: food, targets }, ENERGY_MSG);

  // Ranking the menu's foods for the same targets.
  const menu = { id: 'm1', patientId: 'p1', items: [
    { foodId: 'arroz', grams: 100 }, { foodId: 'sup', grams: 1 }, { foodId: 'sup', grams: 2 }, { foodId: 'semcad', grams: 5 } ] };
  const compositions = {
    arroz: { name: 'Arroz', per100g: { calcio: 10, fosforo: 40, carboidrato: 28 } },
    sup: { name: 'Suplemento', per100g: food },
  };
  const two = [targets[0], targets[1]];
  const multi = (f) => {
    const k = kcal(f);
    const s = two.map((t) => solve(totals[t.code], 1000, f[t.code], k, t.targetPer1000kcal));
    const add = Math.max(0, ...s.filter((r) => r.ok).map((r) => r.addGrams));
    const e = 1000 + (add * k) / 100;
    const rws = two.map((t, i) => {
      const after = ((totals[t.code] + (add * (f[t.code] ?? 0)) / 100) * 1000) / e;
      const row = { code: t.code, beforePer1000kcal: totals[t.code], targetPer1000kcal: t.targetPer1000kcal };
      if (f[t.code] === undefined) return { ...row, status: 'sem_dado' };
      const status = after < t.targetPer1000kcal * (1 - 0.000001) ? 'abaixo' : s[i].ok ? 'atingido' : 'ja_atingido';
      return { ...row, afterPer1000kcal: after, status };
    });
    return { addGrams: add, addedKcal: (add * k) / 100, reached: rws.filter((r) => r.status === 'atingido' || r.status === 'ja_atingido').length, rows: rws };
  };
  const options = [
    { ...multi(food), foodId: 'sup', name: 'Suplemento', gramsInMenu: 3, total: 2 },
    { ...multi(compositions.arroz.per100g), foodId: 'arroz', name: 'Arroz', gramsInMenu: 100, total: 2 },
    { ...multi({}), foodId: 'semcad', name: '', gramsInMenu: 5, total: 2 },
  ];
  ok('rank for targets: more targets reached first, then the smaller addition', 'rankFoodsForTargets',
    { totals, energyKcal: 1000, menu, targets: two, atwater: 'padrao', compositions }, options);
  ok('rank by nutrient: richest first, without data last, each food once', 'rankFoodsByNutrient',
    { menu, code: 'fosforo', compositions },
    [
      { foodId: 'sup', name: 'Suplemento', gramsInMenu: 3, valuePer100g: 100 },
      { foodId: 'arroz', name: 'Arroz', gramsInMenu: 100, valuePer100g: 40 },
      { foodId: 'semcad', name: '', gramsInMenu: 5 },
    ]);

  // The nutrient that sets the quantity: calcium when it is a target, ok and
  // pushes no target above its maximum.
  const supTargets = [
    { code: 'fosforo', targetPer1000kcal: 1000 },
    { code: 'calcio', targetPer1000kcal: 1000 },
  ];
  const caSol = solve(998, 1000, 100, 0, 1000, 3);
  const pSol = solve(995, 1000, 100, 0, 1000, 3);
  const choices = (multiGrams) => [
    { by: 'fosforo', label: 'Fósforo', ok: true, changeGrams: pSol.addGrams },
    { by: 'calcio', label: 'Cálcio (recomendado para suplemento mineral)', ok: true, changeGrams: caSol.addGrams },
    { by: 'multi', label: 'Que leva mais nutrientes à meta', ok: true, changeGrams: multiGrams },
  ];
  ok('suggested quantity: calcium first', 'suggestQuantity',
    { totals, energyKcal: 1000, per100g: food, gramsInMenu: 3, targets: supTargets },
    { by: 'calcio', changeGrams: caSol.addGrams, choices: choices(5) });
  // With a phosphorus maximum that calcium's 2 g would pass, the fewest grams win.
  const capped = [{ code: 'fosforo', targetPer1000kcal: 990, maxPer1000kcal: 996 }, { code: 'calcio', targetPer1000kcal: 1000 }];
  ok('suggested quantity: calcium passing a maximum gives way to the fewest grams', 'suggestQuantity',
    { totals, energyKcal: 1000, per100g: food, gramsInMenu: 3, targets: capped },
    { by: 'calcio', changeGrams: caSol.addGrams, choices: [
      { by: 'fosforo', label: 'Fósforo', ok: false, changeGrams: 0 },
      { by: 'calcio', label: 'Cálcio (recomendado para suplemento mineral)', ok: true, changeGrams: caSol.addGrams },
      { by: 'multi', label: 'Que leva mais nutrientes à meta', ok: true, changeGrams: 2 } ] },
    'phosphorus 995 + 2 = 997 > 996: calcium passes the maximum, so the fewest grams (calcium, the only ok one) wins');
}

// ---------------- amino acids ----------------
const DOG = [['lisina', 100], ['metionina_cistina', 64], ['triptofano', 22], ['arginina', 71], ['isoleucina', 57], ['leucina', 100], ['valina', 75], ['treonina', 67], ['histidina', 29], ['fenilalanina_tirosina', 100]];
const NAMES = { lisina: 'Lisina', metionina_cistina: 'Metionina + cistina', triptofano: 'Triptofano', arginina: 'Arginina', isoleucina: 'Isoleucina', leucina: 'Leucina', valina: 'Valina', treonina: 'Treonina', histidina: 'Histidina', fenilalanina_tirosina: 'Fenilalanina + tirosina' };
const roundDose = (v) => {
  if (!(v > 0)) return 0;
  const n = 10 ** Math.max(0, 2 - Math.floor(Math.log10(v)));
  return Math.round(v * n) / n;
};
function balance(table, amounts, minima = {}) {
  const rows = table.map(([code, proportion]) => ({ code, name: NAMES[code], proportion, current: amounts[code] }));
  const le = rows.map((r) => r.current / (r.proportion / 100));
  const top = Math.max(...le);
  const limiting = le.indexOf(top);
  const short = [];
  const out = rows.map((r, i) => {
    const final = (top * r.proportion) / 100;
    const row = { ...r, limiting: i === limiting, final, supplement: Math.max(0, final - r.current) };
    if (minima[r.code] !== undefined) {
      row.minimum = minima[r.code];
      row.reachesMinimum = final + 0.5 >= minima[r.code];
      if (!row.reachesMinimum) { row.shortBy = minima[r.code] - final; short.push(r.code); }
    }
    return row;
  });
  const items = out.filter((r) => r.supplement > 0.5).map((r) => ({ code: r.code, name: `${r.name} (manipulado, proporção ideal)`, quantity: roundDose(r.supplement), unit: 'mg' }));
  return { species: 'cao', rows: out, missing: [], shortOfMinimum: short, validated: false, lysineFinal: top, formulaItems: items };
}
const atShare = Object.fromEntries(DOG.map(([c, p]) => [c, p * 10]));
ok('balance: dog, methionine + cystine sets the lysine', 'idealProteinBalance',
  { species: 'cao', amounts: { ...atShare, metionina_cistina: 800 } }, balance(DOG, { ...atShare, metionina_cistina: 800 }),
  'lysineFinal 1250, lysine supplement 250, met+cys 0');
ok('balance: ties go to the first in table order (570/0.57 against 670/0.67)', 'idealProteinBalance',
  { species: 'cao', amounts: atShare }, balance(DOG, atShare));
{
  const parts = { ...atShare, metionina: 300, cistina: 200 };
  delete parts.metionina_cistina;
  const want = balance(DOG, { ...parts, metionina_cistina: 500 }, { lisina: 2000, valina: 100 });
  ok('balance: a composite from its parts, minima checked', 'idealProteinBalance',
    { species: 'cao', amounts: parts, minima: { lisina: 2000, valina: 100 } }, want);
}
{
  const noTrp = { ...atShare };
  delete noTrp.triptofano;
  ok('balance: without tryptophan there is no balance', 'idealProteinBalance', { species: 'cao', amounts: noTrp },
    { species: 'cao', missing: ['triptofano'], shortOfMinimum: [], validated: false,
      missingText: 'Sem dado de triptofano no cardápio: não dá para calcular a proporção.',
      rows: DOG.map(([code, proportion]) => ({ code, name: NAMES[code], proportion, limiting: false, ...(noTrp[code] !== undefined ? { current: noTrp[code] } : {}) })) });
}
err('balance: only dogs and cats', 'idealProteinBalance', { species: 'coelho', amounts: {} },
  'Proporção ideal de aminoácidos: só para cães e gatos.');
ok('protein: cat at 26.5 % is not low but near', 'proteinCheck', { species: 'gato', proteinPct: 26.5 }, { low: false, near: true, min: 25 });
ok('protein: dog at 20 % is low', 'proteinCheck', { species: 'cao', proteinPct: 20 }, { low: true, near: false, min: 23 });
ok('protein: another species has no check', 'proteinCheck', { species: 'coelho', proteinPct: 20 }, null);

// ---------------- doses and typed values ----------------
for (const v of [1234.5, 56.78, 0.01234, 999.5, 100, 0, -3]) {
  ok(`dose rounding: ${v}`, 'roundDose', { value: v }, roundDose(v));
}
const dose = (how, value, message = '', extra = {}) => ({ how, ambiguous: false, message, ...(value !== undefined ? { value } : {}), ...extra });
const INVALID = 'Dose inválida: use só algarismos e vírgula para os decimais (até 12 caracteres).';
for (const [text, want] of [
  ['0.500', dose('ponto_decimal', 0.5, 'Lido como 0,5.')],
  ['1.000', dose('ponto_decimal', 1, 'Lido como 1. Para 1000, digite sem o ponto.', { ambiguous: true, alternative: 1000 })],
  ['1,5', dose('virgula_decimal', 1.5, 'Lido como 1,5.')],
  ['1.000,5', dose('virgula_decimal', 1000.5, 'Lido como 1000,5.')],
  ['1.000.000', dose('pontos_de_milhar', 1000000, 'Lido como 1000000.')],
  ['12', dose('inteiro', 12)],
  ['', dose('vazio')],
  ['1,2,3', dose('invalido', undefined, INVALID)],
  ['12 mg', dose('invalido', undefined, INVALID)],
  ['1234567890123', dose('invalido', undefined, INVALID)],
]) {
  ok(`dose reading: "${text}"`, 'readDose', { text }, want);
}
for (const [text, want] of [['+50', 50], ['−20', -20], ['-20', -20], ['12,5', 12.5], ['1.000', 1000], ['4.3', 4.3], ['', null], ['abc', null]]) {
  ok(`percentage reading: "${text}"`, 'readPercentage', { text }, want);
}

// ---------------- the formula ----------------
{
  const rows = [
    { code: 'calcio', group: 'minerais', status: 'abaixo', minPerDay: 1000, maxPerDay: 2500, menuPerDay: 800, targetPerDay: 1000, supplementPerDay: 200, pct: 0 },
    { code: 'fosforo', group: 'minerais', status: 'adequado', minPerDay: 750, maxPerDay: 4000, menuPerDay: 900, targetPerDay: 750, supplementPerDay: 0, pct: 0 },
    { code: 'zinco', group: 'minerais', status: 'abaixo', minPerDay: 15, maxPerDay: 20, menuPerDay: 10, targetPerDay: 15, supplementPerDay: 5, pct: 0 },
    { code: 'vit_d', group: 'vitaminas', status: 'adequado', minPerDay: 500, maxPerDay: 2000, menuPerDay: 600, targetPerDay: 2500, supplementPerDay: 1900, pct: 400, aboveMax: true },
    { code: 'lisina', group: 'aminoacidos', status: 'abaixo', minPerDay: 2000, menuPerDay: 1000, targetPerDay: 2000, supplementPerDay: 1000, pct: 0 },
    { code: 'proteina', group: 'geral', status: 'abaixo', minPerDay: 50, menuPerDay: 40, targetPerDay: 50, supplementPerDay: 10, pct: 0 },
  ];
  const settings = { doses: { calcio: '1,5', zinco: '12' } };
  const doseRow = (code, name, unit, supp, typed, extra) => ({
    code, name, unit, supplementPerDay: supp, computedDose: roundDose(supp), typedDose: typed, ...extra });
  const want = {
    rows: [
      doseRow('calcio', 'Cálcio', 'mg', 200, dose('virgula_decimal', 1.5, 'Lido como 1,5.'),
        { dose: 1.5, typedInForce: true, used: true, coveredByAmino: false, totalPerDay: 801.5, aboveMax: false, targetAboveMax: false, maxPerDay: 2500 }),
      doseRow('zinco', 'Zinco', 'mg', 5, dose('inteiro', 12),
        { dose: 12, typedInForce: true, used: true, coveredByAmino: false, totalPerDay: 22, aboveMax: true, targetAboveMax: false, maxPerDay: 20 }),
      doseRow('vit_d', 'Vitamina D', 'UI', 1900, dose('vazio'),
        { dose: 1900, typedInForce: false, used: true, coveredByAmino: false, totalPerDay: 2500, aboveMax: true, targetAboveMax: true, maxPerDay: 2000 }),
      doseRow('lisina', 'Lisina', 'mg', 1000, dose('vazio'),
        { dose: 1000, typedInForce: false, used: false, coveredByAmino: false, totalPerDay: 2000, aboveMax: false, targetAboveMax: false }),
    ],
    items: [
      { code: 'calcio', name: 'Cálcio (elementar, manipulado)', quantity: 1.5, unit: 'mg', administration: '', formula: 1, amino: false, aboveMax: false },
      { code: 'zinco', name: 'Zinco (elementar, manipulado)', quantity: 12, unit: 'mg', administration: '', formula: 1, amino: false, aboveMax: true },
      { code: 'vit_d', name: 'Vitamina D (elementar, manipulado)', quantity: 1900, unit: 'UI', administration: '', formula: 1, amino: false, aboveMax: true },
    ],
    ratios: [{ key: 'calcio_fosforo', label: 'Ca:P', shown: true, before: 800 / 900, after: 801.5 / 900, status: 'baixa' }],
    snapshot: { v: 1, menuId: 'm1', at: '2026-12-14T10:00:00Z', rows: [
      { code: 'calcio', name: 'Cálcio', unit: 'mg', diet: 800, max: 2500 },
      { code: 'fosforo', name: 'Fósforo', unit: 'mg', diet: 900, max: 4000 },
      { code: 'zinco', name: 'Zinco', unit: 'mg', diet: 10, max: 20 },
      { code: 'vit_d', name: 'Vitamina D', unit: 'UI', diet: 600, max: 2000 } ] },
    aboveMax: ['zinco', 'vit_d'],
    aboveMaxWarning: 'Com a suplementação, passa do máximo (limite legal/nutricional da FEDIAF): Zinco (22 mg, máx. 20); Vitamina D (2.500 UI, máx. 2.000). Confirme antes de prescrever.',
    needsConfirmation: true,
    canPrescribe: true,
    buttonTitle: 'Novo receituário com o que está na coluna "Suplementar" (o cardápio é salvo antes)',
    missing: 3,
    missingText: 'Faltam 3 nutrientes: montar a fórmula ↓',
    validated: false,
  };
  const args = { rows, species: 'cao', lifeStage: 'adulto', settings, menuId: 'm1', at: '2026-12-14T10:00:00Z' };
  ok('formula: typed doses replace the computed ones, amino acids wait for low protein, maxima flagged', 'supplementFormula', args, want);

  // Protein low and the amino-acid formula on: lysine leaves the elementary
  // list and the balance's own doses join the formula.
  const amino = { ...atShare, metionina_cistina: 800 };
  const b = balance(DOG, amino);
  const aminoArgs = { rows: [rows[4], rows[0]], species: 'cao', lifeStage: 'adulto', settings: { equimolar: true }, proteinLow: true, aminoPerDay: amino };
  ok('formula: the ideal-proportion amino acids replace the elementary ones', 'supplementFormula', aminoArgs, {
    rows: [
      doseRow('lisina', 'Lisina', 'mg', 1000, dose('vazio'), { dose: 1000, typedInForce: false, used: false, coveredByAmino: true, totalPerDay: 2000, aboveMax: false, targetAboveMax: false }),
      doseRow('calcio', 'Cálcio', 'mg', 200, dose('vazio'), { dose: 200, typedInForce: false, used: true, coveredByAmino: false, totalPerDay: 1000, aboveMax: false, targetAboveMax: false, maxPerDay: 2500 }),
    ],
    items: [
      { code: 'calcio', name: 'Cálcio (elementar, manipulado)', quantity: 200, unit: 'mg', administration: '', formula: 1, amino: false, aboveMax: false },
      ...b.formulaItems.map((i) => ({ ...i, administration: '', formula: 1, amino: true, aboveMax: false })),
    ],
    ratios: [],
    snapshot: { v: 1, rows: [{ code: 'calcio', name: 'Cálcio', unit: 'mg', diet: 800, max: 2500 }] },
    aboveMax: [], needsConfirmation: false, canPrescribe: true,
    buttonTitle: 'Novo receituário com o que está na coluna "Suplementar" (o cardápio é salvo antes)',
    missing: 2, missingText: 'Faltam 2 nutrientes: montar a fórmula ↓', validated: false,
  });
  ok('formula: nothing to supplement', 'supplementFormula', { rows: [rows[1]], species: 'cao', lifeStage: 'adulto', excluded: [] }, {
    rows: [], items: [], ratios: [], snapshot: { v: 1, rows: [{ code: 'fosforo', name: 'Fósforo', unit: 'mg', diet: 900, max: 4000 }] },
    aboveMax: [], needsConfirmation: false, canPrescribe: false, buttonTitle: 'Nada a suplementar com essas %', missing: 0, validated: false,
  });
  ok('formula: a protocol exclusion and an unticked box keep rows out', 'supplementFormula',
    { rows: [rows[0], rows[2]], species: 'cao', lifeStage: 'adulto', excluded: ['calcio'], used: { zinco: false } }, {
      rows: [doseRow('zinco', 'Zinco', 'mg', 5, dose('vazio'), { dose: 5, typedInForce: false, used: false, coveredByAmino: false, totalPerDay: 15, aboveMax: false, targetAboveMax: false, maxPerDay: 20 })],
      items: [], ratios: [], snapshot: { v: 1, rows: [
        { code: 'calcio', name: 'Cálcio', unit: 'mg', diet: 800, max: 2500 },
        { code: 'zinco', name: 'Zinco', unit: 'mg', diet: 10, max: 20 } ] },
      aboveMax: [], needsConfirmation: false, canPrescribe: false, buttonTitle: 'Nada a suplementar com essas %',
      missing: 1, missingText: 'Falta 1 nutriente: montar a fórmula ↓', validated: false,
    });
}

// ---------------- write ----------------
const names = new Set();
for (const c of cases) {
  if (names.has(c.name)) throw new Error('duplicate ' + c.name);
  names.add(c.name);
}
writeFileSync(
  new URL('./golden_supplement.json', import.meta.url),
  JSON.stringify(
    {
      description:
        'Reference cases of the amino-acid balance, the fine adjustment and the supplementation formula: call a dispatcher name with args; expect ok (numbers within a relative 1e-9, everything else exact, absent keys absent) or error kind and message.',
      cases,
    },
    null,
    1,
  ) + '\n',
);
console.log(cases.length, 'cases');
