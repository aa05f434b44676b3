// Writes golden_editor.json, the reference cases of the menu editor's rules
// (roundings, energy mode on opening, quantity tools, water, restrictions),
// run by the native runner and the WebAssembly runner like golden.json. The
// figures are computed here with JavaScript's own arithmetic, independently
// of the engine; texts are written out by hand.
// Edit the cases here, then run: node engine/testdata/make-golden-editor.mjs
import { writeFileSync } from 'node:fs';

const cases = [];
const ok = (name, call, args, result) => cases.push({ name, call, args, ok: result });
const err = (name, call, args, message, kind = 'CalculationInputError') =>
  cases.push({ name, call, args, error: { kind, message } });

// ---------------- the rules, in JavaScript ----------------
const roundTo = (g, d) => Math.round(g * 10 ** d) / 10 ** d;
const scalingRound = (g) => {
  if (!Number.isFinite(g) || g <= 0) return 0;
  if (g >= 1) return roundTo(g, 2);
  return roundTo(g, Math.min(6, Math.max(2, 3 - Math.floor(Math.log10(g)))));
};
const printRound = (g) => {
  if (!Number.isFinite(g) || g <= 0) return 0;
  let r;
  if (g >= 10) r = Math.round(g);
  else if (g >= 1) r = roundTo(g, 1);
  else if (g >= 0.1) r = roundTo(g, 2);
  else r = roundTo(g, Math.min(6, 2 - Math.floor(Math.log10(g))));
  return Math.max(r, 0.000001);
};
const comma = (x) => String(x).replace('.', ',');
const kcalText = (k) => comma(Math.round(k));
const gramsText = (g) => comma(Math.round(g * 100) / 100);
const sum = (xs) => xs.reduce((a, b) => a + b, 0);
const kcalOf = (lines, grams) => lines.reduce((a, l, i) => a + (grams[i] / 100) * (l.kcalPer100g ?? 0), 0);
const asDay = (lines, grams) => {
  const totalGrams = sum(grams);
  return { grams, recipeAsDay: true, totalGrams, kcal: kcalOf(lines, grams), portionGrams: Math.round(totalGrams * 100) / 100 };
};

// ---------------- roundings ----------------
for (const g of [12.3456, 1, 0.999, 0.5, 0.123456, 0.0051234, 0.00012345678, 0, -3, 250]) {
  ok(`scalingRound: ${g} g`, 'scalingRound', { grams: g }, scalingRound(g));
}
for (const g of [12.34, 3.456, 0.1234, 10, 9.96, 0.05678, 0.0004567, 0.0000001, 0, 1234.5]) {
  ok(`printRound: ${g} g`, 'printRound', { grams: g }, printRound(g));
}

// ---------------- energy mode on opening ----------------
const growth = { maintenanceKcal: 812.4, factor: 2.06359, source: 'Filhote de cão em crescimento: 130 × peso^0,75 × 3,2 × (e^(−0,87 × p) − 0,1)' };
ok('energy mode: a stored mode wins over the inference', 'energyModeOnOpen',
  { menu: { energyMode: 'ner', energyFactor: 1.8, targetKcal: 700 }, situation: growth, defaultCoefficient: 130 },
  { mode: 'ner', factorText: '1,80', weightBasis: 'atual', targetKcal: 700, dirty: false });
ok('energy mode: no stored mode, a factor below 20 and a situation formula open in situacao; a stale target is offered, not replaced',
  'energyModeOnOpen',
  { menu: { energyFactor: 1.8, targetKcal: 700, weightBasis: 'atual' }, situation: growth, defaultCoefficient: 130 },
  { mode: 'situacao', factorText: '2,064', weightBasis: 'atual', targetKcal: 700, dirty: false,
    offer: { targetKcal: 812, message: `Pela situação atual do paciente, a meta seria 812 kcal (${growth.source}).` } });
ok('energy mode: situacao within 1 kcal keeps the target, no offer', 'energyModeOnOpen',
  { menu: { energyMode: 'situacao', energyFactor: 2.064, targetKcal: 812.5 }, situation: growth, defaultCoefficient: 130 },
  { mode: 'situacao', factorText: '2,064', weightBasis: 'atual', targetKcal: 812.5, dirty: false });
ok('energy mode: situacao without a target fills it in and marks the menu dirty', 'energyModeOnOpen',
  { menu: { energyMode: 'situacao', energyFactor: 2.064 }, situation: growth, defaultCoefficient: 130 },
  { mode: 'situacao', factorText: '2,064', weightBasis: 'atual', targetKcal: 812, dirty: true,
    message: `Meta atualizada pela situação atual do paciente: 812 kcal (${growth.source}).` });
ok('energy mode: a stored situacao without a situation formula falls back to the factor', 'energyModeOnOpen',
  { menu: { energyMode: 'situacao', energyFactor: 1.6, targetKcal: 500 }, defaultCoefficient: 95 },
  { mode: 'ner', factorText: '1,60', weightBasis: 'atual', targetKcal: 500, dirty: false });
ok('energy mode: a factor of 130 opens in legado', 'energyModeOnOpen',
  { menu: { energyFactor: 130, targetKcal: 731, weightBasis: 'meta', weightUsedKg: 8.25 }, defaultCoefficient: 95 },
  { mode: 'legado', factorText: '130,00', weightBasis: 'meta', targetWeightKg: 8.25, targetKcal: 731, dirty: false });
ok('energy mode: no factor with a target is a typed target', 'energyModeOnOpen',
  { menu: { targetKcal: 450 }, defaultCoefficient: 95 },
  { mode: 'manual', factorText: '95', weightBasis: 'atual', targetKcal: 450, dirty: false });
ok('energy mode: no factor and no target opens in legado with the default coefficient', 'energyModeOnOpen',
  { menu: { weightBasis: 'ideal' }, defaultCoefficient: 62.5 },
  { mode: 'legado', factorText: '63', weightBasis: 'ideal', dirty: false });

// ---------------- Easy ----------------
{
  // A 10 kcal supplement in a 400 kcal recipe, target 600.
  const lines = [
    { grams: 200, kcalPer100g: 150 }, // 300 kcal
    { grams: 90, kcalPer100g: 100 }, // 90 kcal
    { grams: 5, kcalPer100g: 200, supplement: true }, // 10 kcal
  ];
  const f = (600 - 10) / (400 - 10);
  const grams = [scalingRound(200 * f), scalingRound(90 * f), 5];
  ok('easyAdjust: the supplement stays, the other lines are multiplied by 590 / 390', 'easyAdjust',
    { lines, targetKcal: 600 },
    { ...asDay(lines, grams), message: 'Alimentos ajustados na mesma proporção para 600 kcal por dia; os suplementos ficaram com a mesma quantidade. A receita passa a ser a quantidade do dia.' });
}
{
  const lines = [{ grams: 100, kcalPer100g: 120 }, { grams: 100, kcalPer100g: 80 }, { grams: 100, kcalPer100g: 50 }];
  const grams = lines.map((l) => scalingRound(l.grams * (500 / 250)));
  ok('easyAdjust: three equal quantities ask first', 'easyAdjust', { lines, targetKcal: 500 }, {
    ...asDay(lines, grams),
    message: 'Quantidades ajustadas na mesma proporção para 500 kcal por dia. A receita passa a ser a quantidade do dia.',
    confirm: 'Todos os alimentos estão com a mesma quantidade (100 g). O Easy não escolhe quanto vai de cada um: ele aumenta ou diminui todos na mesma proporção até as calorias baterem com a meta, então todos continuarão iguais. Para uma receita equilibrada, coloque antes as quantidades na proporção que você quer (ex.: mais carne, menos legumes) e depois clique em Easy. Ajustar mesmo assim?',
  });
}
err('easyAdjust: without a target', 'easyAdjust', { lines: [{ grams: 100, kcalPer100g: 100 }] },
  'Informe a meta de energia em Parâmetros para ajustar.');
err('easyAdjust: only the supplements have energy', 'easyAdjust',
  { lines: [{ grams: 100, kcalPer100g: 0 }, { grams: 5, kcalPer100g: 200, supplement: true }], targetKcal: 500 },
  'Só os suplementos têm energia no cardápio: inclua alimentos para ajustar as calorias.');
err('easyAdjust: the supplements alone pass the target', 'easyAdjust',
  { lines: [{ grams: 100, kcalPer100g: 100 }, { grams: 300, kcalPer100g: 200, supplement: true }], targetKcal: 500 },
  'Os suplementos sozinhos já passam da meta de energia: diminua o suplemento antes do Easy.');
err('easyAdjust: a recipe without energy', 'easyAdjust', { lines: [{ grams: 100 }], targetKcal: 500 },
  'O cardápio ainda não tem energia para ajustar.');

// ---------------- Arredondar ----------------
{
  const lines = [
    { grams: 12.34, kcalPer100g: 150 },
    { grams: 3.456, kcalPer100g: 100 },
    { grams: 0.1234, kcalPer100g: 0, round: false },
    { grams: 0.1234, kcalPer100g: 0 },
  ];
  const grams = [printRound(12.34), printRound(3.456), scalingRound(0.1234), printRound(0.1234)];
  const r = asDay(lines, grams);
  ok('roundForPrint: 12.34 → 12, 3.456 → 3.5, 0.1234 → 0.12; an unmarked food is only scaling-rounded', 'roundForPrint',
    { lines, targetKcal: 600 },
    { ...r, message: `Quantidades arredondadas: a receita é a porção do dia (${gramsText(r.totalGrams)} g, ${kcalText(r.kcal)} kcal). É isso que sai na impressão. A meta continua 600 kcal.` });
}
{
  const lines = [{ grams: 100, kcalPer100g: 100 }];
  const r = asDay(lines, [printRound(100 * 4)]);
  ok('roundForPrint: a day four times the recipe asks first', 'roundForPrint', { lines, scale: 4, targetKcal: 400 }, {
    ...r,
    message: 'Quantidades arredondadas: a receita é a porção do dia (400 g, 400 kcal). É isso que sai na impressão. A meta continua 400 kcal.',
    confirm: 'A porção do dia é 4 vezes a receita (meta de 400 kcal, receita de 100 kcal), então as quantidades vão mudar muito. Confira se a meta e o peso do paciente estão certos. Arredondar mesmo assim?',
  });
}

// ---------------- percentages ----------------
{
  const lines = [{ grams: 0, kcalPer100g: 200 }, { grams: 0, kcalPer100g: 100 }];
  // 50 and 30 as grams: 100 + 30 = 130 kcal; target 650 -> x5.
  const f = 650 / (0.5 * 200 + 0.3 * 100);
  const grams = [scalingRound(50 * f), scalingRound(30 * f)];
  const r = asDay(lines, grams);
  ok('percentToGrams: 50 and 30 ask first and keep their proportion (62,5 / 37,5 of the day)', 'percentToGrams',
    { lines, percentages: [50, 30], targetKcal: 650 },
    { ...r, message: `Gramas calculadas: as porcentagens foram mantidas e o cardápio bate 650 kcal por dia (${gramsText(r.totalGrams)} g).`,
      confirm: 'As porcentagens somam 80%, não 100%. O programa mantém a proporção entre elas, então cada uma vai mudar um pouco para fechar 100% (ex.: 50% vira 62,5%). Calcular mesmo assim?' });
}
err('percentToGrams: no positive percentage', 'percentToGrams',
  { lines: [{ grams: 0, kcalPer100g: 100 }], percentages: [null], targetKcal: 500 },
  'Informe a porcentagem de pelo menos um alimento.');
err('percentToGrams: without a target', 'percentToGrams',
  { lines: [{ grams: 0, kcalPer100g: 100 }], percentages: [100] },
  'Informe a meta de energia em Parâmetros para calcular as gramas.');
err('percentToGrams: foods without calories', 'percentToGrams',
  { lines: [{ grams: 0 }], percentages: [100], targetKcal: 500 },
  'Os alimentos com porcentagem não têm calorias cadastradas, então não dá para bater a meta.');

// ---------------- total weight and fixed portion ----------------
{
  const lines = [{ grams: 300, kcalPer100g: 150 }, { grams: 100, kcalPer100g: 50 }];
  const grams = [scalingRound(300 * 2.5), scalingRound(100 * 2.5)];
  const totalGrams = sum(grams);
  ok('totalWeight: 1 kg in the same proportions, not the day', 'totalWeight', { lines, totalGrams: 1000 },
    { grams, recipeAsDay: false, totalGrams, kcal: kcalOf(lines, grams), message: 'Receita ajustada para 1000 g no total, nas mesmas proporções.' });
}
err('totalWeight: no total', 'totalWeight', { lines: [{ grams: 10 }] }, 'Informe o peso total desejado (g).');
err('totalWeight: a recipe without quantities', 'totalWeight', { lines: [{ grams: 0 }], totalGrams: 500 },
  'O cardápio ainda não tem quantidades para ajustar.');
{
  const lines = [{ grams: 300, kcalPer100g: 150 }, { grams: 100, kcalPer100g: 50 }];
  ok('dailyPortion: 350 g of a 400 g recipe', 'dailyPortion', { lines, portionGrams: 350, targetKcal: 600 },
    { grams: [300, 100], recipeAsDay: false, totalGrams: 400, kcal: 500, portionGrams: 350,
      message: `Porção fixa de 350 g por dia (${kcalText(500 * (350 / 400))} kcal). A meta continua 600 kcal.` });
  ok('dailyPortion: within 0,5 g of the recipe the recipe is the day', 'dailyPortion', { lines, portionGrams: 400.4 },
    { grams: [300, 100], recipeAsDay: true, totalGrams: 400, kcal: 500, portionGrams: 400.4,
      message: `Porção fixa de 400,4 g por dia (${kcalText(500 * (400.4 / 400))} kcal).` });
  ok('dailyPortion: empty clears it', 'dailyPortion', { lines },
    { grams: [300, 100], recipeAsDay: false, totalGrams: 400, kcal: 500, message: 'A porção diária voltou a ser ajustada à meta de energia.' });
  err('dailyPortion: zero grams', 'dailyPortion', { lines, portionGrams: 0 }, 'Informe a porção diária em gramas.');
}

// ---------------- water ----------------
ok('waterNeed: by weight without a weight record says so, no figure', 'waterNeed', { rule: 'peso', species: 'cao' },
  { missing: 'sem_peso', message: 'O paciente não tem peso registrado: a água pelo peso não é calculada. Registre o peso na ficha do paciente.' });
ok('waterNeed: by weight, 8 kg at 60 ml/kg, 150 ml in the food', 'waterNeed',
  { rule: 'peso', species: 'cao', weightKg: 8, foodWaterMl: 150 }, { needMl: 480, offerMl: 330 });
ok('waterNeed: by calories, a cat at the default 1,3 ml/kcal', 'waterNeed',
  { rule: 'calorias', species: 'gato', dayKcal: 250 }, { needMl: 250 * 1.3 });
ok('waterNeed: by calories without the day\'s energy', 'waterNeed', { rule: 'calorias', species: 'cao', weightKg: 8 },
  { missing: 'sem_energia', message: 'Sem a energia do dia, a água pelas calorias não é calculada.' });

// ---------------- restrictions ----------------
const restrictions = ['ovo', 'frango', 'leite de vaca', 'pão'];
for (const [food, hits] of [
  ['OVOS COZIDOS', ['ovo']],
  ['TOVO', []],
  ['Ovolactovegetariano', []],
  ['Ovo, de galinha, inteiro, cozido', ['ovo']],
  ['Peito de FRANGO sem pele', ['frango']],
  ['Leite de vaca, integral', ['leite de vaca']],
  ['Leite de cabra', []],
  ['Pão francês', ['pão']],
  ['Pães de queijo', []], // "pao" + "es" is not "paes"
]) {
  ok(`restrictionHits: ${food}`, 'restrictionHits', { foodName: food, restrictions }, hits);
}
ok('splitRestrictions: commas, semicolons and line breaks; repeats after normalising dropped; 60 characters',
  'splitRestrictions', { text: ' frango ,  Frângo;trigo\n\nleite   de vaca ;' + 'x'.repeat(70) },
  ['frango', 'trigo', 'leite de vaca', 'x'.repeat(60)]);

writeFileSync(new URL('./golden_editor.json', import.meta.url), `${JSON.stringify({
  description: 'Reference cases of the menu editor\'s rules: call a dispatcher name with args; expect ok (numbers within a relative 1e-9, everything else exact, absent keys absent) or error kind and message.',
  cases,
}, null, 1)}\n`);
