// Writes golden_diet.json, the reference cases of diet formulation (nutrient
// catalogue, food search, menu computation), run by the native runner and the
// WebAssembly runner like golden.json. Expected figures are computed here with
// JavaScript's own arithmetic, independently of the engine; texts are written
// out by hand. Cases run in order: the food index and the composition store
// loaded by one case are used by the next ones.
// Edit the cases here, then run: node engine/testdata/make-golden-diet.mjs
import { writeFileSync } from 'node:fs';
const cases = [];
const ok = (name, call, args, result) => cases.push({ name, call, args, ok: result });
const err = (name, call, args, message, kind = 'CalculationInputError') =>
  cases.push({ name, call, args, error: { kind, message } });

// ---------------- nutrient catalogue ----------------
ok('nutrient: calcio', 'nutrient', { code: 'calcio' }, {
  code: 'calcio', name: 'Cálcio', unit: 'mg', group: 'minerais', legacy: 'ALIM_CA', position: 19,
  sortKey: 4 * 1000 + 19, evaluationGroup: 'minerais', supplementGroup: 'minerais',
});
ok('nutrient: purinas has no legacy code', 'nutrient', { code: 'purinas' }, {
  code: 'purinas', name: 'Purinas totais', unit: 'mg', group: 'outros', legacy: '', position: 110,
  sortKey: 9 * 1000 + 110, evaluationGroup: 'outros', supplementGroup: 'outros',
});
ok('nutrient: proteina is never supplemented', 'nutrient', { code: 'proteina' }, {
  code: 'proteina', name: 'Proteína', unit: 'g', group: 'geral', legacy: 'ALIM_PROT', position: 2,
  sortKey: 2, evaluationGroup: 'geral',
});
err('nutrient: an unknown code is an internal fault', 'nutrient', { code: 'xyz' },
  'Nutriente desconhecido: xyz', 'Error');
ok('nutrientPosition: unknown codes sort last', 'nutrientPosition', { code: 'xyz' }, 9999);
ok('nutrientSortKey: taurina under aminoacidos for a cat', 'nutrientSortKey', { code: 'taurina' },
  7 * 1000 + 89);
ok('nutrientSortKey: taurina last of aminoacidos_ne for a dog', 'nutrientSortKey',
  { code: 'taurina', taurineAsNonEssential: true }, 8 * 1000 + 111);
ok('evaluationGroup: lipids evaluate under geral', 'evaluationGroup', { code: 'ag_oleico' }, 'geral');
ok('evaluationGroup: non-essential amino acids under aminoacidos', 'evaluationGroup',
  { code: 'glicina' }, 'aminoacidos');
ok('evaluationGroup: an unknown code is outros', 'evaluationGroup', { code: 'xyz' }, 'outros');
ok('supplementGroup: fibre is never supplemented', 'supplementGroup', { code: 'fos' }, null);
ok('offeredUnits: vitamin A', 'offeredUnits', { code: 'vit_a' }, ['UI', 'RE', 'mcg', 'mg', 'g']);
ok('offeredUnits: a mass nutrient', 'offeredUnits', { code: 'selenio' },
  ['mcg', 'mg', 'g', 'kg', '%']);

// ---------------- value conversion ----------------
const tenDigits = (x) => Number(x.toPrecision(10));
const convert = (name, args, value) => ok(`convertNutrientValue: ${name}`, 'convertNutrientValue', args, value);
convert('10 % of calcium on a portion of 2.4 g ignores the portion',
  { code: 'calcio', value: 10, unit: '%', basis: 'porcao', portionGrams: 2.4 }, tenDigits(10 * 1000 / 1));
convert('1 mcg RE of vitamin A', { code: 'vit_a', value: 1, unit: 'RE' }, tenDigits(1 * 0.001 * 3333.333333));
convert('1 mcg of vitamin D', { code: 'vit_d', value: 1, unit: 'mcg' }, tenDigits(1 * 0.001 * 40000));
convert('1 mg of vitamin E', { code: 'vit_e', value: 1, unit: 'mg', basis: '100g' }, 1.49);
convert('250 mg of zinc per kg', { code: 'zinco', value: 250, unit: 'mg', basis: '1kg' }, 25);
convert('0.5 g of calcium per portion of 5 g',
  { code: 'calcio', value: 0.5, unit: 'g', basis: 'porcao', portionGrams: 5 }, tenDigits(0.5 * (100 / 5) * 1000 / 1));
convert('1 g per portion of 3 g keeps ten significant digits',
  { code: 'proteina', value: 1, unit: 'g', basis: 'porcao', portionGrams: 3 }, tenDigits(1 * (100 / 3)));
err('convertNutrientValue: a negative value', 'convertNutrientValue',
  { code: 'calcio', value: -1, unit: 'mg' }, 'Valor inválido.');
err('convertNutrientValue: NaN', 'convertNutrientValue',
  { code: 'calcio', value: 'NaN', unit: 'mg' }, 'Valor inválido.');
err('convertNutrientValue: a unit not offered', 'convertNutrientValue',
  { code: 'calcio', value: 1, unit: 'UI' }, 'Unidade UI não serve para Cálcio.');
err('convertNutrientValue: above 100 %', 'convertNutrientValue',
  { code: 'proteina', value: 101, unit: '%' }, 'Porcentagem acima de 100%.');
err('convertNutrientValue: a portion basis without the portion', 'convertNutrientValue',
  { code: 'calcio', value: 1, unit: 'mg', basis: 'porcao' }, 'Informe o peso da porção em gramas.');
err('convertNutrientValue: a portion of zero grams', 'convertNutrientValue',
  { code: 'calcio', value: 1, unit: 'mg', basis: 'porcao', portionGrams: 0 },
  'Informe o peso da porção em gramas.');
ok('entryBasisFactor: per portion of 5 g', 'entryBasisFactor', { basis: 'porcao', portionGrams: 5 }, 20);
ok('entryBasisFactor: per kilogram', 'entryBasisFactor', { basis: '1kg' }, 0.1);

// ---------------- grams check and carbohydrate by difference ----------------
ok('gramsCheck: 101 g of protein trips it', 'gramsCheck', { code: 'proteina', amount: 101 }, true);
ok('gramsCheck: 100.5 g of protein does not', 'gramsCheck', { code: 'proteina', amount: 100.5 }, false);
ok('gramsCheck: 100501 mg of calcium trips it', 'gramsCheck', { code: 'calcio', amount: 100501 }, true);
ok('gramsCheck: kcal never trips it', 'gramsCheck', { code: 'energia', amount: 900 }, false);
ok('gramsCheck: UI never trips it', 'gramsCheck', { code: 'vit_a', amount: 1e9 }, false);
ok('carbohydrateByDifference: a negative difference', 'carbohydrateByDifference',
  { proteina: 20, materia_mineral: 2, gordura_total: 5, fibra_total: 1, umidade: 75 },
  { raw: Math.round((100 - (20 + 2 + 5 + 1 + 75)) * 1e9) / 1e9, value: 0, negative: true });
ok('carbohydrateByDifference: rounded to nine decimals', 'carbohydrateByDifference',
  { proteina: 33.3, materia_mineral: 0.3, gordura_total: 0.3, fibra_total: 0, umidade: 66 },
  { raw: Math.round((100 - (33.3 + 0.3 + 0.3 + 0 + 66)) * 1e9) / 1e9, value: 0.1, negative: false });
ok('carbohydrateByDifference: missing and negative inputs are listed', 'carbohydrateByDifference',
  { proteina: 20, gordura_total: -1, fibra_total: 'NaN', umidade: 70 },
  { missing: ['materia_mineral', 'gordura_total', 'fibra_total'] });

// ---------------- culinary groups, owner and Spanish names ----------------
const group = (name, kind, expected, foodGroup) =>
  ok(`culinaryGroup: ${name} (${kind})`, 'culinaryGroup',
    { name, kind, ...(foodGroup ? { foodGroup } : {}) }, expected);
group('BATATA-DOCE, COZIDA', 'alimento', 'carboidratos');
group('LEITE DE COCO', 'alimento', 'sementes');
group('AGUA DE COCO', 'alimento', 'outros');
group('MANTEIGA DE CASTANHA', 'alimento', 'sementes');
group('FRANGO, COM OVO', 'alimento', 'ovos_laticinios');
group('SNACK PREMIER FRANGO', 'alimento', 'outros');
group('PREMIER FORMULA', 'racao', null);
group('FRANGO, PEITO', 'alimento', 'peixes', 'peixes');
group('CARNE DE SIRI', 'alimento', 'peixes');
group('TEMPERO PRONTO', 'alimento', 'outros');
const tutor = (name, expected, labels) =>
  ok(`tutorFoodName: ${name}`, 'tutorFoodName', { foodId: 'f1', name, ...(labels ? { labels } : {}) }, expected);
tutor('FRANGO, PEITO, SEM PELE, COZIDO', 'Peito de frango, sem pele, cozido');
tutor('SUÍNO, PERNA, ASSADA', 'Perna suína, assada');
tutor('BOVINO, CARNE MOÍDA, CRUA', 'Carne bovina, moída, crua');
tutor('CORDEIRO AUSTRALIANO, PALETA', 'Paleta de cordeiro australiano');
tutor('PEIXE, MERLUZA, FILÉ, ASSADO', 'Merluza, filé, assado');
tutor('Arroz, integral, cozido', 'Arroz, integral, cozido');
tutor('FRANGO, PEITO', 'Frango do sítio', { f1: 'FRANGO DO SÍTIO' });
const spanish = (name, expected) => ok(`spanishFoodName: ${name}`, 'spanishFoodName', { name }, expected);
spanish('FRANGO, PEITO, SEM PELE, COZIDO', 'POLLO, PECHUGA, SIN PIEL, COCIDO');
spanish('Batata-doce, cozida', 'Camote, cocida');
spanish('grão de bico', 'garbanzo');
spanish('Óleo de Peixe', 'Aceite de pescado');
spanish('FEIJAO VERDE', 'JUDÍA VERDE');
spanish('Fígado de boi', 'Hígado de buey');

// ---------------- food index and search ----------------
const food = (id, name, extra = {}) => ({ id, name, kind: 'alimento', ...extra });
const foods = [
  food('peito', 'FRANGO, PEITO, COZIDO'),
  food('coxa', 'FRANGO, COXA, ASSADA'),
  food('arroz', 'ARROZ, BRANCO, COZIDO', { food_table: 'taco' }),
  food('racao', 'Ração Frango Adulto', { kind: 'racao', food_table: 'usda', species: 'cao' }),
  food('gato', 'Ração Gato Castrado', { kind: 'racao', species: 'gato' }),
  food('clinica', 'Frango cozido da clínica', { clinic_id: 'c1', food_table: 'taco' }),
  food('outra', 'Frango de outra clínica', { clinic_id: 'c2' }),
  food('produto', 'Dieta caseira pronta', { clinic_id: 'c1', product_menu_id: 'm9' }),
];
ok('loadFoodIndex: rows of other clinics are dropped', 'loadFoodIndex',
  { indexId: 'c1:pt', clinicId: 'c1', lang: 'pt', foods }, { size: 7, tables: ['zelvana', 'taco'] });
const entry = (f, extra = {}) => {
  const table = f.food_table || 'zelvana';
  const out = {
    id: f.id, name: f.name, displayName: f.name, kind: f.kind, species: f.species ?? '',
    clinicId: f.clinic_id ?? '', source: '', table, product: !!f.product_menu_id, active: true,
    ...extra,
  };
  return out;
};
const byId = Object.fromEntries(foods.map((f) => [f.id, f]));
// A search result carries what a result list shows.
const hit = (f, extra = {}) => ({
  id: f.id, name: f.name, displayName: f.name, kind: f.kind, table: f.food_table || 'zelvana',
  product: !!f.product_menu_id, ...extra,
});
// Scores by hand: 10 per matching stem; 3 for a word equal to the token or
// with the same stem, 2 for a word starting with the stem, else 1; 2 when the
// key starts with the first stem and 2 when it contains the phrase.
ok('searchFoods: frangos cozidos finds the breast in the full list', 'searchFoods',
  { indexId: 'c1:pt', query: 'frangos cozidos' }, [
    // "frango cozido da clinica" sorts before "frango, peito, cozido" (a blank
    // before a comma) at the same score.
    { ...hit(byId.clinica, { group: 'carnes' }), score: 20 + 3 + 3 + 2, approximate: false },
    { ...hit(byId.peito, { group: 'carnes' }), score: 20 + 3 + 3 + 2, approximate: false },
  ]);
ok('searchFoods: two of three words give approximate results', 'searchFoods',
  { indexId: 'c1:pt', query: 'frango cozido quiabo', table: 'zelvana' }, [
    { ...hit(byId.clinica, { group: 'carnes' }), score: 20 + 3 + 3 + 2, approximate: true },
    { ...hit(byId.peito, { group: 'carnes' }), score: 20 + 3 + 3 + 2, approximate: true },
  ]);
ok('searchFoods: a TACO base food is hidden under the zelvana table', 'searchFoods',
  { indexId: 'c1:pt', query: 'arroz', table: 'zelvana' }, []);
ok('searchFoods: the TACO table shows it', 'searchFoods',
  { indexId: 'c1:pt', query: 'arroz', table: 'taco' },
  [{ ...hit(byId.arroz, { group: 'carboidratos' }), score: 10 + 3 + 2 + 2, approximate: false }]);
ok('searchFoods: rações stay visible under any table; species filter', 'searchFoods',
  { indexId: 'c1:pt', query: 'racao', table: 'taco', species: 'cao' },
  [{ ...hit(byId.racao), displayName: 'Ração Frango Adulto', score: 10 + 3 + 2 + 2, approximate: false }]);
ok('searchFoods: a product counts as a ração', 'searchFoods',
  { indexId: 'c1:pt', query: '', kind: 'racao', productOnly: true },
  [{ ...hit(byId.produto), score: 0, approximate: false }]);
ok('searchFoods: begins-with mode', 'searchFoods',
  { indexId: 'c1:pt', query: 'Frango,  C', mode: 'comeca' },
  [{ ...hit(byId.coxa, { group: 'carnes' }), score: 1, approximate: false }]);
ok('searchFoods: no words and no filter list nothing', 'searchFoods',
  { indexId: 'c1:pt', query: ' - ' }, []);
ok('foodTables: a remembered table no longer on offer falls back', 'foodTables',
  { indexId: 'c1:pt', remembered: 'tbca' },
  { tables: ['zelvana', 'taco'], chosen: 'zelvana', showSelector: true });
ok('loadFoodIndex: the column form', 'loadFoodIndex',
  { indexId: 'cols', lang: 'pt', clinicId: 'c1', columns: {
    id: ['a', 'b', 'c'], name: ['OVO, COZIDO', 'SALMÃO, CRU', 'Frango da outra'],
    kind: ['alimento', 'alimento', 'alimento'], clinic_id: [null, null, 'c2'],
    food_table: ['taco', null, null], active: [true, true, true] } },
  { size: 2, tables: ['zelvana', 'taco'] });
ok('searchFoods: in an index loaded column by column', 'searchFoods',
  { indexId: 'cols', query: 'salmao' },
  [{ id: 'b', name: 'SALMÃO, CRU', displayName: 'SALMÃO, CRU', kind: 'alimento', table: 'zelvana',
    product: false, group: 'peixes', score: 10 + 3 + 2 + 2, approximate: false }]);
err('loadFoodIndex: columns of different lengths', 'loadFoodIndex',
  { indexId: 'bad', columns: { id: ['a', 'b'], name: ['x'] } },
  'argument "columns.name": expected a list as long as columns.id', 'Error');
ok('loadFoodIndex: the Spanish interface', 'loadFoodIndex',
  { indexId: 'c1:es', lang: 'es', foods: [food('peito', 'FRANGO, PEITO, COZIDO'),
    food('figado', 'FÍGADO BOVINO', { name_es: 'Hígado de res' })] },
  { size: 2, tables: ['zelvana'] });
ok('searchFoods: Spanish and Portuguese words both match', 'searchFoods',
  { indexId: 'c1:es', query: 'pollo' },
  [{ ...hit(food('peito', 'FRANGO, PEITO, COZIDO'), { group: 'carnes' }),
    displayName: 'POLLO, PECHUGA, COCIDO', score: 10 + 3 + 2 + 2, approximate: false }]);
ok('extendFoodIndex: archived foods keep their names', 'extendFoodIndex',
  { indexId: 'c1:es', foods: [food('velho', 'FRANGO VELHO')] }, { size: 3 });
ok('foodIndexEntry: an archived food is inactive', 'foodIndexEntry',
  { indexId: 'c1:es', foodId: 'velho' },
  entry(food('velho', 'FRANGO VELHO'), { displayName: 'POLLO VIEJO', active: false, group: 'carnes' }));
err('searchFoods: an index never loaded', 'searchFoods', { indexId: 'nenhum', query: 'x' },
  'Índice de alimentos não carregado: nenhum', 'Error');

// ---------------- menu composition ----------------
const F = { padrao: [4, 9, 4], modificado: [3.5, 8.5, 3.5] };
const G_UNITS = new Set(['umidade', 'proteina', 'gordura_total', 'carboidrato', 'materia_mineral',
  'fibra_total', 'fibra_soluvel', 'fibra_insoluvel']);
// A reference composition in JavaScript (only gram nutrients among these codes).
function compose(patientId, menu, comps, atwater = 'modificado') {
  const totals = {};
  let totalGrams = 0;
  const missing = [];
  for (const it of menu.items) {
    const c = comps[it.foodId];
    if (!c) { if (!missing.includes(it.foodId)) missing.push(it.foodId); continue; }
    totalGrams += it.grams;
    for (const [k, v] of Object.entries(c.per100g)) totals[k] = (totals[k] ?? 0) + (v * it.grams) / 100;
  }
  const [P, Fa, C] = F[atwater];
  const energy = (totals.proteina ?? 0) * P + (totals.gordura_total ?? 0) * Fa + (totals.carboidrato ?? 0) * C;
  const hasMoisture = totals.umidade !== undefined;
  const dry = Math.max(0, totalGrams - (totals.umidade ?? 0));
  const per1000kcal = {}, per100gAsFed = {}, per100gDryMatter = {}, dryMatterPercent = {};
  for (const [k, v] of Object.entries(totals)) {
    if (totalGrams > 0) per100gAsFed[k] = (v / totalGrams) * 100;
    if (energy > 0) per1000kcal[k] = (v * 1000) / energy;
    if (hasMoisture && dry > 0 && k !== 'umidade') {
      per100gDryMatter[k] = (v / dry) * 100;
      if (G_UNITS.has(k)) dryMatterPercent[k] = (v / dry) * 100;
    }
  }
  const noData = [], negative = [], approximate = [], withoutMoisture = [];
  let ash = 0, contributed = false;
  for (const it of menu.items) {
    const c = comps[it.foodId];
    if (!c || !(it.grams > 0)) continue;
    const p = c.per100g;
    if (hasMoisture && p.umidade === undefined && !withoutMoisture.includes(it.foodId)) withoutMoisture.push(it.foodId);
    let a;
    if (p.materia_mineral !== undefined) a = p.materia_mineral;
    else if (p.umidade !== undefined && p.proteina !== undefined && p.gordura_total !== undefined) {
      if (p.carboidrato === undefined) approximate.push(it.foodId);
      a = 100 - p.umidade - p.proteina - p.gordura_total - (p.carboidrato ?? 0) - (p.fibra_total ?? 0);
      if (a < -0.000000001) { negative.push(it.foodId); a = 0; }
    } else { noData.push(it.foodId); continue; }
    contributed = true;
    ash += (it.grams * a) / 100;
  }
  const out = {
    patientId, menuId: menu.id, totalGrams, totals, energyKcal: energy, atwater,
    dryMatterGrams: dry, hasMoisture, per1000kcal, dryMatterPercent, per100gAsFed,
    per100gDryMatter, missingFoods: missing, foodsWithoutMoisture: withoutMoisture, validated: false,
    mineralMatter: contributed
      ? { ok: true, noData, grams: Math.round(ash * 1e9) / 1e9, method: 'cadastro_ou_diferenca',
        negative, approximate, validated: false }
      : { ok: false, noData },
  };
  if (totals.fibra_total !== undefined) {
    const gap = totals.fibra_total - (totals.fibra_soluvel ?? 0) - (totals.fibra_insoluvel ?? 0);
    if (gap >= 0.05) out.fiberWithoutSplitGrams = gap;
  }
  if (totalGrams > 0) {
    out.kcalPer100g = (energy / totalGrams) * 100;
    out.dryMatterShare = (dry / totalGrams) * 100;
  }
  return out;
}
const comp = (id, per100g) => ({ id, name: id, per100g });
const simple = { f1: comp('f1', { proteina: 20, gordura_total: 10, carboidrato: 0 }) };
const menuOf = (items, patientId = 'p1') => ({ id: 'm1', patientId, items: items.map(([foodId, grams]) => ({ foodId, grams })) });
const m100 = menuOf([['f1', 100]]);
ok('composeMenu: 100 g of protein 20 and fat 10 is 170 kcal with padrao', 'composeMenu',
  { patientId: 'p1', menu: m100, atwater: 'padrao', compositions: simple },
  compose('p1', m100, simple, 'padrao'));
ok('composeMenu: the same food is 155 kcal with the default modificado', 'composeMenu',
  { patientId: 'p1', menu: m100, compositions: simple }, compose('p1', m100, simple));
const mixed = {
  a: comp('a', { umidade: 70, proteina: 20, gordura_total: 5, materia_mineral: 1, calcio: 10, energia: 130 }),
  b: comp('b', { umidade: 60, proteina: 20, gordura_total: 10, carboidrato: 5, fibra_total: 3 }),
  c: comp('c', { proteina: 10, carboidrato: 50 }),
  neg: comp('neg', { umidade: 80, proteina: 20, gordura_total: 5 }),
};
const mMixed = menuOf([['a', 200], ['b', 100], ['gone', 30], ['c', 50], ['neg', 100], ['a', 0]]);
ok('composeMenu: moisture, ash by difference without fibre, missing foods', 'composeMenu',
  { patientId: 'p1', menu: mMixed, atwater: 'padrao', compositions: mixed },
  compose('p1', mMixed, mixed, 'padrao'));
const noMacro = { m: comp('m', { calcio: 400 }) };
const fibre = {
  split: comp('split', { fibra_total: 4, fibra_soluvel: 1, fibra_insoluvel: 3 }),
  whole: comp('whole', { fibra_total: 2.5 }),
};
const mFibre = menuOf([['split', 100], ['whole', 10]]);
ok('composeMenu: fibre without the soluble and insoluble split', 'composeMenu',
  { patientId: 'p1', menu: mFibre, compositions: fibre }, compose('p1', mFibre, fibre));
const mNoMacro = menuOf([['m', 50]]);
ok('composeMenu: no protein, fat or carbohydrate gives energy 0 and no dry-matter values',
  'composeMenu', { patientId: 'p1', menu: mNoMacro, compositions: noMacro },
  compose('p1', mNoMacro, noMacro));
err('composeMenu: NaN grams', 'composeMenu',
  { patientId: 'p1', menu: { id: 'm1', patientId: 'p1', items: [{ foodId: 'f1', grams: 'NaN' }] }, compositions: simple },
  'Quantidade inválida para o alimento f1: NaN g.');
err('composeMenu: negative grams', 'composeMenu',
  { patientId: 'p1', menu: menuOf([['f1', -2]]), compositions: simple },
  'Quantidade inválida para o alimento f1: -2 g.');
err('composeMenu: a menu of another patient', 'composeMenu',
  { patientId: 'p1', menu: menuOf([['f1', 1]], 'm9'), compositions: simple },
  'Cardápio do paciente m9 usado no cálculo do paciente p1', 'PatientMismatchError');
ok('loadCompositions: held by the engine', 'loadCompositions',
  { compositions: { ...mixed, f1: simple.f1 } }, { size: 5 });
ok('composeMenu: compositions from the engine store', 'composeMenu',
  { patientId: 'p1', menu: mMixed, atwater: 'padrao' }, compose('p1', mMixed, mixed, 'padrao'));
ok('productComposition: per 100 g with Atwater energy', 'productComposition',
  { patientId: 'p1', menu: menuOf([['a', 200], ['b', 100]]), atwater: 'padrao' },
  (() => {
    const c = compose('p1', menuOf([['a', 200], ['b', 100]]), mixed, 'padrao');
    return { ...c.per100gAsFed, energia: (c.energyKcal / c.totalGrams) * 100 };
  })());
ok('foodKcal: a recipe line', 'foodKcal', { foodId: 'b', atwater: 'padrao', grams: 150 },
  { kcalPer100g: 20 * 4 + 10 * 9 + 5 * 4, kcal: (150 / 100) * (20 * 4 + 10 * 9 + 5 * 4) });
ok('foodKcal: a value that is not finite is no data, as in the menu energy', 'foodKcal',
  { per100g: { proteina: 'Infinity', gordura_total: 10, carboidrato: 'NaN' }, atwater: 'padrao', grams: 50 },
  { kcalPer100g: 10 * 9, kcal: (50 / 100) * (10 * 9) });
ok('dropCompositions: forgets the given foods', 'dropCompositions', { ids: ['neg', 'zzz'] }, { size: 4 });

// ---------------- portion ----------------
ok('menuPortion: 500 g and 800 kcal to 1000 kcal in 2 meals', 'menuPortion',
  { totalGrams: 500, energyKcal: 800, targetKcal: 1000, mealsPerDay: 2 },
  { mode: 'meta', scale: 1000 / 800, gramsPerDay: 500 * (1000 / 800), gramsPerMeal: (500 * (1000 / 800)) / 2, kcalPerDay: 800 * (1000 / 800) });
ok('menuPortion: a fixed 400 g portion gives 640 kcal whatever the target', 'menuPortion',
  { totalGrams: 500, energyKcal: 800, portionGrams: 400, targetKcal: 1000, mealsPerDay: 2 },
  { mode: 'fixa', scale: 400 / 500, gramsPerDay: 400, gramsPerMeal: 200, kcalPerDay: 800 * (400 / 500) });
ok('menuPortion: neither a portion nor a target', 'menuPortion',
  { totalGrams: 500, energyKcal: 800, mealsPerDay: 2 }, null);
err('menuPortion: a fixed portion of zero', 'menuPortion',
  { totalGrams: 500, energyKcal: 800, portionGrams: 0, mealsPerDay: 2 },
  'A porção diária deve ser maior que zero.');
err('menuPortion: meals not a whole number', 'menuPortion',
  { totalGrams: 500, energyKcal: 800, targetKcal: 1000, mealsPerDay: 2.5 }, 'Número de refeições inválido.');
err('fixedPortion: an empty recipe', 'fixedPortion',
  { totalGrams: 0, energyKcal: 0, portionGrams: 300, mealsPerDay: 2 }, 'O cardápio não tem alimentos.');
err('targetPortion: a recipe without energy', 'targetPortion',
  { totalGrams: 50, energyKcal: 0, targetKcal: 300, mealsPerDay: 2 }, 'O cardápio não tem energia.');
err('targetPortion: a target of zero', 'targetPortion',
  { totalGrams: 50, energyKcal: 100, targetKcal: 0, mealsPerDay: 2 }, 'A energia desejada deve ser maior que zero.');
err('targetPortion: zero meals', 'targetPortion',
  { totalGrams: 50, energyKcal: 100, targetKcal: 300, mealsPerDay: 0 }, 'Número de refeições inválido.');

// ---------------- energy distribution ----------------
const pct = (g, f, e) => ((g * f) / e) * 100;
ok('energyDistribution: against a custom target', 'energyDistribution',
  { totals: { proteina: 50, gordura_total: 20 }, energyKcal: 380, atwater: 'padrao',
    customDistribution: { proteina: { min: 55 }, gordura_total: { min: 20, max: 40 } },
    pathology: { protein_pct_min: 40, protein_pct_max: 60 } },
  { targetSource: 'personalizado', shares: [
    { code: 'proteina', status: 'abaixo', label: 'Abaixo', percent: pct(50, 4, 380), range: { min: 55 } },
    { code: 'gordura_total', status: 'acima', label: 'Acima', percent: pct(20, 9, 380), range: { min: 20, max: 40 } },
    { code: 'carboidrato', status: 'sem_dado', label: 'Sem dado' },
  ] });
ok('energyDistribution: against the pathology', 'energyDistribution',
  { totals: { proteina: 50, gordura_total: 20, carboidrato: 10 }, energyKcal: 420, atwater: 'padrao',
    pathology: { protein_pct_min: 40, protein_pct_max: 60, fat_pct_max: 30 } },
  { targetSource: 'patologia', shares: [
    { code: 'proteina', status: 'adequado', label: 'Adequado', percent: pct(50, 4, 420), range: { min: 40, max: 60 } },
    { code: 'gordura_total', status: 'acima', label: 'Acima', percent: pct(20, 9, 420), range: { max: 30 } },
    { code: 'carboidrato', status: 'sem_referencia', label: 'Sem referência', percent: pct(10, 4, 420) },
  ] });
err('energyDistribution: no energy', 'energyDistribution',
  { totals: { calcio: 1 }, energyKcal: 0 }, 'O cardápio não tem energia.');

// ---------------- water ----------------
ok('menuWater: water to offer for the day', 'menuWater',
  { needMlPerDay: 600, moistureGrams: 350, scale: 1.25 },
  { showRecipeWater: true, needMlPerDay: 600, foodWaterMl: 350 * 1.25, recipeWaterMl: 350, offerMlPerDay: 600 - 350 * 1.25 });
ok('menuWater: no moisture data, nothing to offer', 'menuWater',
  { needMlPerDay: 600, scale: 1 }, { showRecipeWater: false, needMlPerDay: 600 });

// ---------------- ratios ----------------
const R = {
  adult: { min: 1, max: 2, target: 1.3, source: 'FEDIAF 2024 (N): adulto 1:1 a 2:1', suggestion: false, validated: false, text: 'Faixa usada: 1:1 a 2:1 (a validar).' },
  kitten: { min: 1, max: 1.5, target: 1.2, source: 'FEDIAF 2024 (N): gato em crescimento até 1,5:1', suggestion: false, validated: false, text: 'Faixa usada: 1:1 a 1,5:1 (a validar).' },
  knaDog: { min: 1.5, max: 6, target: 3.5, source: 'Prof. Tavro Quelim (26/11/2026): cães 1,5:1 a 6:1', suggestion: false, validated: false, text: 'Faixa usada: 1,5:1 a 6:1 (a validar).' },
  znCu: { min: 8, max: 16, target: 12, source: 'Prof. Tavro Quelim (17/11/2026): 8:1 a 16:1', suggestion: false, validated: false, text: 'Faixa usada: 8:1 a 16:1 (a validar).' },
  o63: { min: 0, max: 10, target: 5, source: 'Prof. Tavro Quelim (17/11/2026): acima de 10:1 em vermelho, como sugestão', suggestion: true, validated: false, text: 'Sugestão: até 10:1 (a validar).' },
};
const hint = (n) => `Nenhum alimento do cardápio tem ${n}. Inclua uma fonte de ${n} para calcular a relação.`;
ok('menuRatios: an adult dog', 'menuRatios',
  { totals: { calcio: 1200, fosforo: 1000, potassio: 300, sodio: 0, zinco: 20, cobre: 1, omega6_total: 900, omega3_total: 60 },
    species: 'cao', lifeStage: 'adulto' }, [
    { key: 'calcio_fosforo', label: 'Ca:P', numerator: 'calcio', denominator: 'fosforo', value: 1200 / 1000, text: '1,20 : 1', range: R.adult, status: 'ok' },
    { key: 'potassio_sodio', label: 'K:Na', numerator: 'potassio', denominator: 'sodio', reason: 'zero', missing: 'sodio', text: 'Sódio = 0', hint: hint('Sódio'), range: R.knaDog },
    { key: 'zinco_cobre', label: 'Zn:Cu', numerator: 'zinco', denominator: 'cobre', value: 20, text: '20,00 : 1', range: R.znCu, status: 'alta', outOfRange: 'Fora da faixa de 8:1 a 16:1.' },
    { key: 'omega6_omega3', label: 'Ômega 6:3', numerator: 'omega6_total', denominator: 'omega3_total', value: 900 / 60, text: '15,00 : 1', range: R.o63, status: 'alta', outOfRange: 'Fora da faixa de 0:1 a 10:1.' },
    { key: 'epa_dha', label: 'EPA:DHA', numerator: 'omega3_epa', denominator: 'omega3_dha', reason: 'sem_dado', missing: 'omega3_epa', text: 'sem dado', hint: hint('Ômega 3 EPA') },
  ]);
ok('calciumPhosphorusCheck: an adult at 1.2 is within range', 'calciumPhosphorusCheck',
  { calciumMg: 1200, phosphorusMg: 1000, species: 'cao', lifeStage: 'adulto' },
  { ratio: 1.2, status: 'ok', calciumForTarget: 1000 * 1.3, range: R.adult });
ok('calciumPhosphorusCheck: a growing cat at 1.6 is high', 'calciumPhosphorusCheck',
  { calciumMg: 1600, phosphorusMg: 1000, species: 'gato', lifeStage: 'filhote' },
  { ratio: 1.6, status: 'alta', calciumForTarget: 1000 * 1.2, range: R.kitten,
    flag: `Ca:P alta (${String(Math.ceil(1.6 * 100) / 100).replace('.', ',')}:1)`, hint: 'Relação cálcio:fósforo fora de 1:1 a 1,5:1.' });
ok('calciumPhosphorusCheck: a low ratio rounds down', 'calciumPhosphorusCheck',
  { calciumMg: 29, phosphorusMg: 100, species: 'cao', lifeStage: 'adulto' },
  { ratio: 29 / 100, status: 'baixa', calciumForTarget: 100 * 1.3, range: R.adult,
    flag: `Ca:P baixa (${String(Math.floor((29 / 100) * 100) / 100).replace('.', ',')}:1)`, hint: 'Relação cálcio:fósforo fora de 1:1 a 2:1.' });
ok('calciumPhosphorusCheck: no phosphorus, no check', 'calciumPhosphorusCheck',
  { calciumMg: 100, phosphorusMg: 0, species: 'cao', lifeStage: 'adulto' }, null);
ok('projectRatios: adding a calcium source', 'projectRatios',
  { totals: { calcio: 100, fosforo: 100, zinco: 10 }, per100g: { calcio: 500, cobre: 2 }, grams: 20, species: 'cao', lifeStage: 'adulto' },
  [{ key: 'calcio_fosforo', label: 'Ca:P', before: 1, after: (100 + (500 * 20) / 100) / 100 },
    { key: 'zinco_cobre', label: 'Zn:Cu', after: 10 / ((2 * 20) / 100) }]);
err('projectRatios: grams not finite', 'projectRatios',
  { totals: { calcio: 100 }, per100g: {}, grams: 'Infinity', species: 'cao', lifeStage: 'adulto' },
  'Quantidade inválida para projetar as relações.');

// ---------------- urine pH ----------------
const phFood = comp('ph', { umidade: 50, proteina: 20, gordura_total: 10, carboidrato: 15, calcio: 500,
  magnesio: 50, sodio: 200, potassio: 300, fosforo: 400, metionina: 400, cistina: 200, cloro: 100 });
{
  const grams = 200;
  const p = phFood.per100g;
  const tot = (k) => (p[k] * grams) / 100;
  const energy = tot('proteina') * 4 + tot('gordura_total') * 9 + tot('carboidrato') * 4;
  const dry = grams - tot('umidade');
  const gkg = (mg) => mg / 1000 / (dry / 1000);
  const cl = (energy * 1000) / 1000 + tot('cloro');
  const v = { calcio: gkg(tot('calcio')), magnesio: gkg(tot('magnesio')), sodio: gkg(tot('sodio')),
    potassio: gkg(tot('potassio')), fosforo: gkg(tot('fosforo')), metionina: gkg(tot('metionina')),
    cistina: gkg(tot('cistina')), cloro: gkg(cl) };
  const eb = 49.9 * v.calcio + 82.3 * v.magnesio + 43.5 * v.sodio + 25.6 * v.potassio - 64.6 * v.fosforo -
    13.4 * v.metionina - 16.6 * v.cistina - 28.3 * v.cloro;
  const ph = 6.269 + 0.0036 * eb - 0.000003 * eb * eb;
  ok('urinePh: base excess and pH of a complete recipe', 'urinePh',
    { patientId: 'p1', species: 'cao', atwater: 'padrao', menu: menuOf([['ph', grams]]), compositions: { ph: phFood } },
    { status: 'ok', validated: false, eb, ph, phText: ph.toFixed(2).replace('.', ','), gPerKgDm: v,
      chlorideMg: { intrinsic: energy, registered: tot('cloro') }, estimate: false, estimateMissing: [], ebAbovePeak: false });
}
ok('urinePh: no moisture data', 'urinePh',
  { patientId: 'p1', species: 'gato', menu: menuOf([['m', 50]]), compositions: noMacro },
  { status: 'sem_umidade', validated: false, message: 'Sem dado de umidade nos alimentos: não dá para calcular na matéria seca.' });
ok('urinePh: nutrients without data', 'urinePh',
  { patientId: 'p1', species: 'cao', menu: menuOf([['a', 100]]), compositions: mixed },
  { status: 'sem_dado', validated: false, missing: ['magnesio', 'sodio', 'potassio', 'fosforo', 'metionina', 'cistina'],
    message: 'Sem dado de Magnésio, Sódio, Potássio, Fósforo, Metionina, Cistina nos alimentos do cardápio.' });
err('urinePh: a menu of another patient', 'urinePh',
  { patientId: 'p1', species: 'cao', menu: menuOf([['a', 100]], 'p2'), compositions: mixed },
  'Cardápio de outro paciente.');

// ---------------- ration-only comparison ----------------
const rationComps = {
  racao: comp('racao', { proteina: 25, gordura_total: 10, carboidrato: 40, calcio: 1000 }),
  frango: comp('frango', { proteina: 30, gordura_total: 5 }),
  agua: comp('agua', { umidade: 100 }),
};
{
  const rationKcal = 25 * 4 + 10 * 9 + 40 * 4;
  const menuKcal = rationKcal + 30 * 4 + 5 * 9;
  const scale = menuKcal / rationKcal;
  ok('rationOnlyComparison: the ração alone for the same energy', 'rationOnlyComparison',
    { patientId: 'p1', atwater: 'padrao', menu: menuOf([['racao', 100], ['frango', 100]]),
      rationMenu: menuOf([['racao', 100]]), compositions: rationComps },
    { scale, totals: { proteina: 25 * scale, gordura_total: 10 * scale, carboidrato: 40 * scale, calcio: 1000 * scale },
      gramsPerDay: 100 * scale, sharePct: Math.min(100, (rationKcal / menuKcal) * 100), rationEnergyKcal: rationKcal,
      dayEnergyKcal: menuKcal, validated: false });
}
err('rationOnlyComparison: rations of another patient', 'rationOnlyComparison',
  { patientId: 'p1', menu: menuOf([['racao', 100], ['frango', 100]]), rationMenu: menuOf([['racao', 100]], 'p2'), compositions: rationComps },
  'Ração e cardápio de pacientes diferentes.');
err('rationOnlyComparison: different Atwater sets', 'rationOnlyComparison',
  { patientId: 'p1', atwater: 'padrao', rationAtwater: 'modificado', menu: menuOf([['racao', 100], ['frango', 100]]), rationMenu: menuOf([['racao', 100]]), compositions: rationComps },
  'Ração e cardápio com fatores de energia diferentes.');
err('rationOnlyComparison: a menu without energy', 'rationOnlyComparison',
  { patientId: 'p1', menu: menuOf([['agua', 100]]), rationMenu: menuOf([['agua', 100]]), compositions: rationComps },
  'O cardápio precisa ter energia.');
err('rationOnlyComparison: a ração without energy', 'rationOnlyComparison',
  { patientId: 'p1', menu: menuOf([['agua', 100], ['frango', 100]]), rationMenu: menuOf([['agua', 100]]), compositions: rationComps },
  'A ração do cardápio não tem energia (proteína, gordura e carboidrato sem cadastro).');

// ---------------- purines and cost ----------------
ok('purineLevel: FIGADO DE GALINHA is very high although galinha is lower', 'purineLevel',
  { name: 'FIGADO DE GALINHA' }, { level: 'muito_alta', label: 'Purinas muito altas' });
ok('purineLevel: OLEO DE FIGADO DE BACALHAU has no level', 'purineLevel',
  { name: 'OLEO DE FIGADO DE BACALHAU' }, null);
ok('purineLevel: whole words only', 'purineLevel', { name: 'Ovolactovegetariano' }, null);
ok('purineLevel: a phrase', 'purineLevel', { name: 'Bovino, filé mignon, grelhado' },
  { level: 'moderada', label: 'Purinas moderadas' });
ok('flaggedPurines: moderada_alta flags alta and above, each food once', 'flaggedPurines',
  { restriction: 'moderada_alta', names: ['Fígado bovino', 'Atum', 'Patinho', 'Fígado bovino'] },
  [{ name: 'Fígado bovino', level: 'muito_alta' }, { name: 'Atum', level: 'alta' }]);
ok('menuCost: with a portion', 'menuCost',
  { items: [{ grams: 200, pricePer100g: 3 }, { grams: 100 }, { grams: 50, pricePer100g: 0 }], scale: 1.5, days: 30 },
  { perDay: (200 * 1.5 * 3) / 100, forDays: ((200 * 1.5 * 3) / 100) * 30, perRecipe: false });
ok('menuCost: without a portion the cost is of the recipe', 'menuCost',
  { items: [{ grams: 250, pricePer100g: 2.4 }], days: 7 },
  { perDay: (250 * 1 * 2.4) / 100, forDays: ((250 * 1 * 2.4) / 100) * 7, perRecipe: true });

const names = new Set();
for (const c of cases) {
  if (names.has(c.name)) throw new Error('duplicate ' + c.name);
  names.add(c.name);
}
writeFileSync(
  new URL('./golden_diet.json', import.meta.url),
  JSON.stringify(
    {
      description:
        'Reference cases of diet formulation: call a dispatcher name with args; expect ok (numbers within a relative 1e-9, everything else exact, absent keys absent) or error kind and message. Cases run in order: loaded indexes and compositions stay in the engine.',
      cases,
    },
    null,
    1,
  ) + '\n',
);
console.log(cases.length, 'cases');
