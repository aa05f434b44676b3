// The menu editor's evaluation against the real server: grams typed in the
// recipe change the evaluation's chips, a percentage typed in the full table
// sets the row's target and survives saving and a reload, "Usar" puts a
// disease suggestion in force and it is saved with the menu. With SHOTS set to
// a folder, the cards are photographed at 1280 and 900 px.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, startBackend, until } from './harness.mjs';
import { seedMenu as storeMenu } from './menu-fixtures.mjs';

let backend;
let browser;
let owner;
let patientId;
let foods;

const TABLE_ID = '3b1e7a52-0c4d-4e8f-9a6b-5d2c1f0e9a87';

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
  // A requirement table of the shared catalogue (no API writes it).
  backend.sql(
    `INSERT INTO requirement_profiles (id, name, species, life_stage, active) VALUES ('${TABLE_ID}', 'Cão adulto (avaliação)', 'cao', 'adulto', 1);
     INSERT INTO requirement_values (profile_id, nutrient_code, min_per_1000kcal, max_per_1000kcal) VALUES
       ('${TABLE_ID}', 'proteina', 45, NULL), ('${TABLE_ID}', 'calcio', 1250, 6250),
       ('${TABLE_ID}', 'fosforo', 1000, 4000), ('${TABLE_ID}', 'sodio', 200, NULL),
       ('${TABLE_ID}', 'vit_a', 1500, 100000);`,
  );
  owner = await newClinicOwner(backend, { tag: 'avaliacao' });
  foods = {};
  for (const [name, values] of [
    [
      'Frango cozido',
      { proteina: 31, gordura_total: 3.6, umidade: 63, calcio: 14, fosforo: 230, sodio: 70 },
    ],
    [
      'Arroz cozido',
      { proteina: 2.5, gordura_total: 0.2, carboidrato: 28, umidade: 69, fibra_total: 1.6 },
    ],
  ]) {
    const food = await owner.client
      .from('foods')
      .insert({ clinic_id: owner.clinicId, name })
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
    p_patient: { name: 'Thor', species: 'cao', life_stage: 'adulto', diseases: ['cao_drc_2'] },
    p_weight: { weight_kg: 12, measured_on: '2026-11-10' },
  });
  assert.equal(made.error, null);
  patientId = made.data.id;
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function seedMenu(name) {
  return storeMenu(
    owner,
    patientId,
    [
      { food_id: foods['Frango cozido'], grams: 200, price_per_100g: null },
      { food_id: foods['Arroz cozido'], grams: 150, price_per_100g: null },
    ],
    { name, requirement_profile_id: TABLE_ID },
  );
}

const menuOf = (id) => backend.sql(`SELECT * FROM menus WHERE id = '${id}'`)[0];

async function signedInPage({ lang, width = 1280 } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  await page.getByLabel('E-mail').fill(owner.email);
  await page.getByLabel('Senha').fill(PASSWORD);
  await page.getByRole('button', { name: lang === 'es' ? 'Entrar' : 'Entrar' }).click();
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  return page;
}

async function openEditor(page, menuId) {
  await page.goto(`${backend.url}/#/pacientes/${patientId}/cardapios/${menuId}`);
  await page
    .getByRole('heading', { name: /Avaliação nutricional|Evaluación nutricional/ })
    .waitFor();
}

const card = (page) =>
  page.locator('section', {
    has: page.getByRole('heading', { name: 'Avaliação nutricional' }),
  });
const table = (page) =>
  page.locator('section#tabela-nutrientes, #tabela-nutrientes section').first();
const summary = async (page) =>
  (await card(page).locator('[data-tour="resumo-avaliacao"]').innerText()).replace(/\s+/g, ' ');

describe('menu evaluation', () => {
  it('grams typed in the recipe change the chips', async () => {
    const menuId = await seedMenu('Frango com arroz');
    const page = await signedInPage();
    await openEditor(page, menuId);
    const before = await summary(page);
    // Phosphorus is below its minimum with the rice; without it, it is adequate.
    assert.match(before, /abaixo do mínimo/);
    await page.getByLabel('Gramas de Arroz cozido').fill('0');
    await until(async () => (await summary(page)) !== before);
    const count = (text, label) => Number(new RegExp(`(\\d+) ${label}`).exec(text)?.[1] ?? 1);
    const after = await summary(page);
    assert.equal(count(after, 'adequados?'), count(before, 'adequados?') + 1);
    assert.equal(count(after, 'abaixo do mínimo'), count(before, 'abaixo do mínimo') - 1);
    await page.context().close();
  });

  it('a percentage and a disease suggestion are saved with the menu and come back', async () => {
    const menuId = await seedMenu('Com porcentagens');
    const page = await signedInPage();
    await openEditor(page, menuId);
    const full = table(page);
    await full.getByRole('textbox', { name: '%: Cálcio' }).fill('+20');
    await card(page).getByRole('button', { name: 'Usar: Cálcio' }).click();
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await until(() => menuOf(menuId).disease_applied?.includes('calcio'));
    const stored = menuOf(menuId);
    assert.deepEqual(JSON.parse(stored.supplement_pcts), { nutrients: { calcio: '+20' } });
    await page.reload();
    await openEditor(page, menuId);
    assert.equal(await table(page).getByRole('textbox', { name: '%: Cálcio' }).inputValue(), '+20');
    assert.equal(
      await card(page).getByRole('button', { name: 'voltar à tabela: Cálcio' }).count(),
      1,
    );
    await page.context().close();
  });

  it('photographs the cards', { skip: !process.env.SHOTS }, async () => {
    const menuId = await seedMenu('Para fotos');
    // Spanish shots need a sign-in in Spanish (labels differ): Portuguese only here.
    for (const lang of ['pt']) {
      for (const width of [1280, 900]) {
        const page = await signedInPage({ lang, width });
        await openEditor(page, menuId);
        const heading = page.getByRole('heading', {
          name: lang === 'es' ? 'Evaluación nutricional' : 'Avaliação nutricional',
        });
        await heading.scrollIntoViewIfNeeded();
        await page.screenshot({ path: join(process.env.SHOTS, `evaluation-${lang}-${width}.png`) });
        await page.locator('#tabela-nutrientes').first().scrollIntoViewIfNeeded();
        await page.evaluate(() => document.getElementById('tabela-nutrientes').scrollIntoView());
        await page.screenshot({ path: join(process.env.SHOTS, `table-${lang}-${width}.png`) });
        await page.context().close();
      }
    }
  });
});
