// The supplementation of the menu editor against the real server: on a menu
// low in calcium (stored through save_menu) the one-nutrient panel proposes
// the carbonate and its grams, "Aplicar" brings calcium to its target, the
// percentages survive a reload, "Receituário" clicked twice makes exactly one
// prescription with its items, units and diet snapshot, and a creation whose
// request is lost leaves none. One server and one browser for the file.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORD, launchChromium, newClinicOwner, startBackend, until } from './harness.mjs';
import { seedMenu as storeMenu } from './menu-fixtures.mjs';

let backend;
let browser;
let owner;
let patientId;
let foods;

const TABLE_ID = '5b1e7c2a-3d4f-4a6b-8c9d-0e1f2a3b4c5d';
// The base food gives 190 kcal and 87,5 mg of calcium per 100 g; with 400 g and
// 1 g of carbonate (400 mg of calcium per gram, no energy) the day has 760 kcal
// and 750 mg of calcium, so its minimum of 1250 mg per 1000 kcal (950 mg) needs
// exactly 0,5 g more carbonate.
const BASE = {
  proteina: 25,
  gordura_total: 10,
  carboidrato: 0,
  umidade: 60,
  calcio: 87.5,
  fosforo: 400,
};
const CARBONATE = { calcio: 40000 };

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
  backend.sql(
    `INSERT INTO requirement_profiles (id, name, species, life_stage, active) VALUES ('${TABLE_ID}', 'Cão adulto (suplementação)', 'cao', 'adulto', 1);
     INSERT INTO requirement_values (profile_id, nutrient_code, min_per_1000kcal, max_per_1000kcal) VALUES
       ('${TABLE_ID}', 'calcio', 1250, 6250), ('${TABLE_ID}', 'fosforo', 1000, 4000);`,
  );
  owner = await newClinicOwner(backend, { tag: 'suplemento' });
  foods = {};
  for (const [name, kind, values] of [
    ['Base de frango', 'alimento', BASE],
    ['Carbonato de cálcio', 'suplemento', CARBONATE],
  ]) {
    const food = await owner.client
      .from('foods')
      .insert({ clinic_id: owner.clinicId, name, kind })
      .select('id')
      .single();
    assert.equal(food.error, null);
    foods[name] = food.data.id;
    const saved = await owner.client.rpc('save_food_nutrients', {
      p_food_id: food.data.id,
      p_values: values,
    });
    assert.equal(saved.error, null);
  }
  const made = await owner.client.rpc('create_patient', {
    p_clinic: owner.clinicId,
    p_patient_id: crypto.randomUUID(),
    p_patient: { name: 'Bento', species: 'cao', life_stage: 'adulto' },
    p_weight: { weight_kg: 15, measured_on: '2026-11-10' },
  });
  assert.equal(made.error, null);
  patientId = made.data.id;
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function seedMenu(name, supplementPcts = null) {
  return storeMenu(
    owner,
    patientId,
    [
      { food_id: foods['Base de frango'], grams: 400, price_per_100g: null },
      { food_id: foods['Carbonato de cálcio'], grams: 1, price_per_100g: null },
    ],
    {
      name,
      target_kcal: null,
      energy_mode: null,
      requirement_profile_id: TABLE_ID,
      supplement_pcts: supplementPcts,
      days: null,
    },
  );
}

const menuOf = (id) => backend.sql(`SELECT * FROM menus WHERE id = '${id}'`)[0];
const itemsOf = (id) =>
  backend.sql(`SELECT food_id, grams FROM menu_items WHERE menu_id = '${id}' ORDER BY position`);
const prescriptionsFrom = (menuId) =>
  backend.sql(`SELECT * FROM prescriptions WHERE source_menu_id = '${menuId}'`);
const prescriptionItems = (id) =>
  backend.sql(
    `SELECT name, quantity, unit, formula FROM prescription_items WHERE prescription_id = '${id}' ORDER BY position`,
  );

async function signedInPage({ lang } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  await page.getByLabel('E-mail').fill(owner.email);
  await page.getByLabel('Senha').fill(PASSWORD);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  return page;
}

async function openEditor(page, menuId) {
  await page.goto(`${backend.url}/#/pacientes/${patientId}/cardapios/${menuId}`);
  await page.getByLabel('Nome do cardápio').waitFor();
  await page.locator('section.nt-card').waitFor();
}

const table = (page) => page.locator('section.nt-card');

/** Calcium per 1000 kcal of the stored recipe (the carbonate has no energy). */
function storedCalciumPer1000(menuId) {
  const items = itemsOf(menuId);
  const grams = (id) => items.filter((i) => i.food_id === id).reduce((a, i) => a + i.grams, 0);
  const base = grams(foods['Base de frango']);
  const calcium =
    (base * BASE.calcio) / 100 + (grams(foods['Carbonato de cálcio']) * CARBONATE.calcio) / 100;
  const kcal = (base * (4 * BASE.proteina + 9 * BASE.gordura_total)) / 100;
  return (calcium * 1000) / kcal;
}

async function save(page) {
  await page.getByRole('button', { name: 'Salvar cardápio' }).click();
  await page.getByText(/^Salvo às \d\d:\d\d$/).waitFor();
}

describe('menu supplementation', () => {
  it('the one-nutrient panel proposes the carbonate; applying brings calcium to its target', async () => {
    const menuId = await seedMenu('Pouco cálcio');
    const page = await signedInPage();
    await openEditor(page, menuId);
    await table(page).getByRole('button', { name: 'Cálcio', exact: true }).click();
    const panel = page.getByRole('region', { name: 'Ajustar um nutriente' });
    await panel.waitFor();
    assert.equal(
      await panel.getByLabel('Alimento para ajustar').locator('option:checked').textContent(),
      'Carbonato de cálcio — 40.000 mg/100 g',
    );
    const result = panel.locator('.supplement-result');
    assert.match(
      await result.textContent(),
      /^Acrescente 0,5 g de Carbonato de cálcio: o Cálcio fica em 950 mg por dia\./,
    );
    await panel.getByRole('button', { name: 'Aplicar no cardápio' }).click();
    await panel.waitFor({ state: 'detached' });
    await save(page);
    assert.ok(Math.abs(storedCalciumPer1000(menuId) - 1250) < 1e-6 * 1250);
    // The calcium row no longer asks for supplementation.
    await until(
      async () => (await table(page).getByLabel('Dose de Cálcio por dia (mg)').count()) === 0,
    );
  });

  it('percentages and typed doses survive a reload', async () => {
    const menuId = await seedMenu('Com porcentagem');
    const page = await signedInPage();
    await openEditor(page, menuId);
    await table(page).getByLabel('% para todos').fill('20');
    const dose = table(page).getByLabel('Dose de Cálcio por dia (mg)');
    await dose.fill('0.500');
    await table(page).getByText('Lido como 0,5.').waitFor();
    await save(page);
    assert.deepEqual(JSON.parse(menuOf(menuId).supplement_pcts), {
      all: '20',
      doses: { calcio: '0.500' },
    });
    await page.reload();
    await openEditor(page, menuId);
    assert.equal(await table(page).getByLabel('% para todos').inputValue(), '20');
    assert.equal(await table(page).getByLabel('Dose de Cálcio por dia (mg)').inputValue(), '0.500');
  });

  it('"Copiar % de outro cardápio" takes the percentages of another menu, not its doses', async () => {
    await seedMenu('Com % salvas', {
      all: '15',
      nutrients: { calcio: '+30' },
      doses: { calcio: '9' },
    });
    const menuId = await seedMenu('Sem %');
    const page = await signedInPage();
    await openEditor(page, menuId);
    await table(page).getByRole('button', { name: 'Copiar % de outro cardápio' }).click();
    const panel = page.getByRole('region', { name: 'Copiar % de outro cardápio' });
    await panel.getByRole('button', { name: 'Com % salvas' }).click();
    assert.equal(await table(page).getByLabel('% para todos').inputValue(), '15');
    await save(page);
    assert.deepEqual(JSON.parse(menuOf(menuId).supplement_pcts), {
      all: '15',
      nutrients: { calcio: '+30' },
    });
  });

  it('"Receituário" clicked twice makes one prescription with its items and snapshot', async () => {
    const menuId = await seedMenu('Para receita', { all: '20' });
    const page = await signedInPage();
    await openEditor(page, menuId);
    const button = page.getByRole('button', { name: 'Receituário', exact: true });
    await button.dblclick();
    await page.waitForURL(/#\/pacientes\/[^/]+\/prescricoes\/[^/]+$/);
    await page.getByRole('link', { name: 'Voltar ao cardápio' }).waitFor();
    const rows = prescriptionsFrom(menuId);
    assert.equal(rows.length, 1);
    const [rx] = rows;
    assert.equal(rx.patient_id, patientId);
    assert.equal(rx.formula_dosage, 'Administrar 1 dose ao dia');
    // 20 % over the minimum of 950 mg is 1140 mg; the menu has 750 mg.
    assert.deepEqual(prescriptionItems(rx.id), [
      { name: 'Cálcio (elementar, manipulado)', quantity: 390, unit: 'mg', formula: 1 },
    ]);
    const snapshot = JSON.parse(rx.diet_snapshot);
    assert.equal(snapshot.v, 1);
    assert.equal(snapshot.menuId, menuId);
    assert.deepEqual(
      snapshot.rows.map((r) => [r.code, r.unit, Math.round(r.diet), Math.round(r.max)]),
      [
        ['calcio', 'mg', 750, 4750],
        ['fosforo', 'mg', 1600, 3040],
      ],
    );
    // The view shows the item and the way back.
    const view = page.getByRole('table', { name: 'Itens da fórmula' });
    assert.match(await view.textContent(), /Cálcio \(elementar, manipulado\)390mg/);
    await page.getByRole('link', { name: 'Voltar ao cardápio' }).click();
    await openEditor(page, menuId);
    await page
      .locator('.supplement-recent a', { hasText: /^• Receituário \d\d\/\d\d\/\d{4}$/ })
      .waitFor();
  });

  it('a creation whose request is lost leaves no prescription and the button usable', async () => {
    const menuId = await seedMenu('Sem rede', { all: '20' });
    const page = await signedInPage();
    await openEditor(page, menuId);
    await page.route('**/rest/v1/rpc/create_supplement_prescription', (route) =>
      route.abort('connectionreset'),
    );
    const button = page.getByRole('button', { name: 'Receituário', exact: true });
    await button.click();
    await table(page).locator('.supplement-rx-error .error-line').waitFor();
    await until(async () => !(await button.isDisabled()));
    assert.deepEqual(prescriptionsFrom(menuId), []);
    assert.match(page.url(), /cardapios/);
  });
});
