// The recipe panel in the real menu editor against the real server with the
// shared seed foods: typing in the picker and Enter adds a food at the top
// with its grams focused, typed grams move the recipe energy, a sort by name
// saves in its new order and comes back after a reload, and a patient's food
// restriction is flagged and asked about. Screenshots of a ten-food menu at
// two widths and in both languages are written for a person to look at.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';
import { seedMenu as storeMenu } from './menu-fixtures.mjs';

// The whole seed: foods, and the requirement tables the evaluation cards need.
const SEED = resolve(import.meta.dirname, '../../../data');
const SHOTS =
  process.env.ZELVANA_SHOTS ?? resolve(import.meta.dirname, '../../test-results/menu-recipe');

let backend;
let browser;
let owner;
let patientId;
const seedIds = {};

const TEN = [
  'Frango, peito, sem pele, cozido',
  'Arroz, tipo 1, cozido',
  'Cenoura, cozida',
  'Abóbora, cabotian, cozida',
  'Ovo, de galinha, inteiro, cozido/10minutos',
  'Óleo, de soja',
  'Batata, doce, cozida',
  'Feijão, carioca, cozido',
  'Carne, bovina, fígado, grelhado',
  'Abobrinha, italiana, cozida',
];

before(async () => {
  backend = await startBackend({ args: ['--seed', SEED] });
  browser = await launchChromium();
  owner = await newClinicOwner(backend, { tag: 'receita' });
  for (const name of TEN) {
    const row = backend.sql(`SELECT id FROM foods WHERE name = '${name.replace(/'/g, "''")}'`)[0];
    assert.ok(row, `seed food ${name}`);
    seedIds[name] = row.id;
  }
  const made = await owner.client.rpc('create_patient', {
    p_clinic: owner.clinicId,
    p_patient_id: crypto.randomUUID(),
    p_patient: {
      name: 'Thor',
      species: 'cao',
      life_stage: 'adulto',
      food_restrictions: ['ovo'],
    },
    p_weight: { weight_kg: 12, measured_on: '2026-11-10' },
  });
  assert.equal(made.error, null);
  patientId = made.data.id;
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function seedMenu(name, items) {
  return storeMenu(owner, patientId, items, { name });
}

const itemsOf = (id) =>
  backend.sql(`SELECT food_id, grams FROM menu_items WHERE menu_id = '${id}' ORDER BY position`);

async function signedInPage({ lang, width = 1280 } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 800 } });
  await context.addInitScript((l) => {
    if (l) localStorage.setItem('zv-lang', l);
    // The seed foods are of the TACO and USDA tables: the picker shows all tables.
    localStorage.setItem('zv-tabela-alimentos', 'todas');
  }, lang ?? '');
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  await page.getByLabel(/^(E-mail|Correo electrónico)$/).fill(owner.email);
  await page.getByLabel(/^(Senha|Contraseña)$/).fill(PASSWORD);
  await page.getByRole('button', { name: /^(Entrar|Ingresar)$/ }).click();
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  return page;
}

async function openEditor(page, menuId) {
  await page.goto(`${backend.url}/#/pacientes/${patientId}/cardapios/${menuId}`);
  await page.locator('.recipe-panel').waitFor();
}

/** The recipe's kcal in the lines table's footer, as a number. */
async function recipeKcal(page) {
  const text = await page.locator('.recipe-kcal-total').innerText();
  return Number(text.replace(/\./g, '').replace(',', '.'));
}

const lineNames = (page) => page.locator('.recipe-table tbody .recipe-food-name a').allInnerTexts();

describe('recipe panel', () => {
  it('adds foods from the picker, grams move the energy, and a sorted order survives save and reload', async () => {
    const menuId = await seedMenu('Receita nova', []);
    const page = await signedInPage();
    await openEditor(page, menuId);
    const picker = page.getByRole('combobox', { name: 'Adicionar alimento' });

    await picker.fill('frango peito sem pele cozido');
    await page
      .getByRole('listbox', { name: 'Alimentos encontrados' })
      .getByRole('option')
      .first()
      .waitFor();
    await picker.press('Enter');
    const frango = page.getByRole('textbox', {
      name: /^Gramas de Frango, peito, sem pele, cozido/,
    });
    await frango.waitFor();
    assert.equal(await frango.evaluate((el) => el === document.activeElement), true);
    assert.equal(await recipeKcal(page), 0);
    await page.keyboard.type('150');
    await page.waitForFunction(
      () => document.querySelector('.recipe-kcal-total')?.textContent !== '0',
    );
    const withFrango = await recipeKcal(page);
    assert.ok(withFrango > 150 && withFrango < 400, `150 g of chicken: ${withFrango} kcal`);

    await picker.fill('arroz tipo 1 cozido');
    await page
      .getByRole('listbox', { name: 'Alimentos encontrados' })
      .getByRole('option')
      .first()
      .waitFor();
    await picker.press('Enter');
    // The new line's grams take the focus once its composition has arrived.
    const arroz = page.getByRole('textbox', { name: /^Gramas de Arroz, tipo 1, cozido/ });
    await page.waitForFunction(() =>
      document.activeElement?.getAttribute('aria-label')?.startsWith('Gramas de Arroz'),
    );
    await arroz.waitFor();
    await page.keyboard.type('100');
    await page.waitForFunction(
      (before) =>
        Number(
          document
            .querySelector('.recipe-kcal-total')
            ?.textContent?.replace(/\./g, '')
            .replace(',', '.'),
        ) > before,
      withFrango,
    );
    // New lines go to the top.
    assert.deepEqual(await lineNames(page), [
      'Arroz, tipo 1, cozido',
      'Frango, peito, sem pele, cozido',
    ]);

    // Z–A puts the chicken first; that order is what is saved.
    await page.getByRole('button', { name: /^Alimento/ }).click();
    await page.getByRole('button', { name: /^Alimento/ }).click();
    assert.deepEqual(await lineNames(page), [
      'Frango, peito, sem pele, cozido',
      'Arroz, tipo 1, cozido',
    ]);
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await page
      .getByRole('status')
      .filter({ hasText: /^Salvo/ })
      .waitFor();
    assert.deepEqual(itemsOf(menuId), [
      { food_id: seedIds['Frango, peito, sem pele, cozido'], grams: 150 },
      { food_id: seedIds['Arroz, tipo 1, cozido'], grams: 100 },
    ]);
    await page.reload();
    await page.locator('.recipe-table').waitFor();
    assert.deepEqual(await lineNames(page), [
      'Frango, peito, sem pele, cozido',
      'Arroz, tipo 1, cozido',
    ]);
    await page.context().close();
  });

  it("flags the patient's restriction in the picker and asks before adding", async () => {
    const menuId = await seedMenu('Com restrição', [
      { food_id: seedIds['Arroz, tipo 1, cozido'], grams: 100, price_per_100g: null },
    ]);
    const page = await signedInPage();
    await openEditor(page, menuId);
    await page.getByText('Não pode comer:').waitFor();
    const picker = page.getByRole('combobox', { name: 'Adicionar alimento' });
    await picker.fill('ovo galinha inteiro cozido');
    const hit = page
      .getByRole('listbox', { name: 'Alimentos encontrados' })
      .getByRole('option')
      .filter({ hasText: 'Ovo, de galinha, inteiro, cozido' });
    await hit.first().getByText('Restrito').waitFor();
    await picker.press('Enter');
    await page
      .getByText(/está nas restrições alimentares de Thor \(ovo\)\. Adicionar mesmo assim\?$/)
      .waitFor();
    await page.getByRole('button', { name: 'Confirmar' }).click();
    await page
      .getByRole('alert')
      .filter({ hasText: 'Atenção: restrição alimentar de Thor' })
      .waitFor();
    await page.getByText('Restrição do paciente: ovo').waitFor();
    await page.context().close();
  });

  it('a ten-food menu, in both languages and at two widths (screenshots)', async () => {
    const grams = [180, 120, 40, 35, 50, 5, 60, 45, 30, 25];
    const menuId = await seedMenu(
      'Dez alimentos',
      TEN.map((name, i) => ({
        food_id: seedIds[name],
        grams: grams[i],
        price_per_100g: i < 3 ? 2.5 : null,
      })),
    );
    mkdirSync(SHOTS, { recursive: true });
    for (const lang of ['pt', 'es']) {
      for (const width of [1280, 900]) {
        const page = await signedInPage({ lang, width });
        await openEditor(page, menuId);
        assert.equal(await page.locator('.recipe-table tbody tr').count(), 10);
        await page
          .locator('.recipe-panel')
          .screenshot({ path: `${SHOTS}/recipe-${lang}-${width}.png` });
        await page.screenshot({ path: `${SHOTS}/editor-${lang}-${width}.png`, fullPage: true });
        await page.context().close();
      }
    }
  });
});
