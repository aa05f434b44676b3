// The patient page's "Cardápios" card in headless Chromium against the real
// backend: the list, "Novo cardápio", a clinic template, a shared template, a
// commercial product, and the assistant's read-only view. The menu editor is
// another screen: here the route it lands on and the stored rows are checked.
// With MENU_LIST_SHOTS=<dir> the card with its picker open is kept there
// (pt, es; 1280 and 900 px).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import {
  PASSWORD,
  launchChromium,
  newClinicOwner,
  signUpUser,
  startBackend,
  until,
} from './harness.mjs';

const CHICKEN = '2d7e0930-2482-51e0-874c-a15e9859cc9a'; // Frango, peito, sem pele, cozido
const RICE = 'df96ae10-9074-5848-a4de-b105ba27505e'; // Arroz, tipo 1, cozido

let backend;
let browser;
const shots = process.env.MENU_LIST_SHOTS;

before(async () => {
  // The catalogue (foods, requirement tables) is what new menus are made of.
  backend = await startBackend({ args: ['--seed', resolve(import.meta.dirname, '../../../data')] });
  browser = await launchChromium();
  if (shots) await mkdir(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

const two = (n) => String(n).padStart(2, '0');
function today() {
  const d = new Date();
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

const PARAMETERS = {
  name: 'Frango com arroz',
  atwater: 'padrao',
  meals_per_day: 2,
  target_kcal: 500,
  energy_mode: 'manual',
  energy_factor: null,
  weight_basis: null,
  weight_used_kg: null,
  pathology_id: null,
  requirement_profile_id: null,
  custom_distribution: null,
  protocol: null,
  disease_applied: null,
  supplement_pcts: { all: '10' },
  portion_grams: null,
  days: null,
  water_ml_per_kg: null,
  water_ml_per_kcal: null,
  notes: 'Dividir em 2 refeições.',
};
const ITEMS = [
  { food_id: CHICKEN, grams: 200, price_per_100g: 3.5 },
  { food_id: RICE, grams: 150, price_per_100g: null },
];

async function ok(answer) {
  const { data, error } = await answer;
  assert.equal(error, null, error?.message);
  return data;
}

/** A clinic owner with a 10 kg adult dog and one saved menu. */
async function ownerWithDog() {
  const owner = await newClinicOwner(backend, { tag: 'cardapios' });
  const patient = await ok(
    owner.client
      .from('patients')
      .insert({
        clinic_id: owner.clinicId,
        name: 'Thor',
        species: 'cao',
        sex: 'macho',
        birth_date: '2020-03-10',
        life_stage: 'adulto',
      })
      .select('id')
      .single(),
  );
  await ok(
    owner.client.from('patient_weights').insert({
      clinic_id: owner.clinicId,
      patient_id: patient.id,
      measured_on: today(),
      weight_kg: 10,
    }),
  );
  const menuId = randomUUID();
  await ok(
    owner.client.rpc('save_menu', {
      p_menu_id: menuId,
      p_clinic: owner.clinicId,
      p_patient: patient.id,
      p_menu: PARAMETERS,
      p_items: ITEMS,
    }),
  );
  return { ...owner, patientId: patient.id, menuId };
}

async function signIn(email, { lang, width = 1280 } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  await page.locator('input[type=email]').fill(email);
  await page.locator('input[type=password]').fill(PASSWORD);
  await page.locator('button[type=submit]').click();
  await page.locator('main h1').waitFor();
  return page;
}

const menusCard = (page, heading = 'Cardápios') =>
  page
    .locator('section.card')
    .filter({ has: page.getByRole('heading', { name: heading, exact: true }) });

const menusOf = (patientId) =>
  backend.sql(
    `SELECT id, name, target_kcal, energy_mode, energy_factor, weight_basis, weight_used_kg, atwater, meals_per_day, requirement_profile_id, supplement_pcts, copied_from_menu_id, pathology_id, notes FROM menus WHERE patient_id = '${patientId}' ORDER BY created_at, name`,
  );
const itemsOf = (menuId) =>
  backend.sql(
    `SELECT food_id, grams, price_per_100g FROM menu_items WHERE menu_id = '${menuId}' ORDER BY position`,
  );

/** Waits for the menu route and answers the new menu's id. */
async function landedMenuId(page, patientId) {
  const pattern = new RegExp(`#/pacientes/${patientId}/cardapios/([0-9a-f-]{36})$`);
  assert.ok(await until(() => pattern.test(page.url()), 10000), page.url());
  return pattern.exec(page.url())[1];
}

async function openPicker(page) {
  const card = menusCard(page);
  await card.getByRole('button', { name: 'Começar de um cardápio modelo' }).click();
  const picker = card.getByRole('region', { name: 'Começar de um cardápio modelo' });
  await picker.waitFor();
  return picker;
}

describe('the "Cardápios" card', () => {
  it('lists the menus; "Novo cardápio" clicked twice makes one menu with the patient\'s defaults', async () => {
    const u = await ownerWithDog();
    const page = await signIn(u.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    const card = menusCard(page);
    const row = card.locator('tbody tr');
    await row.first().waitFor();
    const cells = await row.first().locator('td').allTextContents();
    assert.equal(cells[0], 'Frango com arroz');
    assert.match(cells[1], /^\d{2}\/\d{2}\/\d{4}$/);
    assert.equal(cells[2], '500 kcal');
    assert.equal(
      await card.getByRole('link', { name: 'Frango com arroz' }).getAttribute('href'),
      `#/pacientes/${u.patientId}/cardapios/${u.menuId}`,
    );

    await card.getByRole('button', { name: 'Novo cardápio' }).dblclick();
    const id = await landedMenuId(page, u.patientId);
    const menus = menusOf(u.patientId);
    assert.equal(menus.length, 2);
    const made = menus.find((m) => m.id === id);
    // 95 × 10^0.75 = 534.2 kcal, the old-system default for an adult dog.
    assert.deepEqual(
      [made.name, made.target_kcal, made.energy_mode, made.energy_factor, made.weight_basis],
      ['Cardápio 2', 534, 'legado', 95, 'atual'],
    );
    assert.deepEqual([made.weight_used_kg, made.atwater, made.meals_per_day], [10, 'padrao', 2]);
    assert.deepEqual(JSON.parse(made.supplement_pcts), { all: '10' });
    const table = backend.sql(
      `SELECT species, life_stage FROM requirement_profiles WHERE id = '${made.requirement_profile_id}'`,
    );
    assert.deepEqual(table, [{ species: 'cao', life_stage: 'adulto' }]);
    assert.deepEqual(itemsOf(id), []);
  });

  it('without a weight record the menu is still made, without a target, and the user is told', async () => {
    const u = await ownerWithDog();
    backend.sql(`DELETE FROM patient_weights WHERE patient_id = '${u.patientId}'`);
    const page = await signIn(u.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    const card = menusCard(page);
    await card.getByText('O paciente não tem peso registrado: um cardápio novo começa').waitFor();
    await card.getByRole('button', { name: 'Novo cardápio' }).click();
    const dialog = page.getByRole('dialog');
    await dialog
      .getByText('então o cardápio foi criado sem meta de energia', { exact: false })
      .waitFor();
    await dialog.getByRole('button', { name: 'OK' }).click();
    const id = await landedMenuId(page, u.patientId);
    const made = menusOf(u.patientId).find((m) => m.id === id);
    assert.deepEqual(
      [made.name, made.target_kcal, made.energy_mode, made.energy_factor, made.weight_used_kg],
      ['Cardápio 2', null, null, null, null],
    );
  });

  it('creates from a clinic template and from a shared one, with their foods', async () => {
    const u = await ownerWithDog();
    const template = await ok(
      u.client.rpc('save_menu_template', { p_menu_id: u.menuId, p_name: 'Renal fase 1' }),
    );
    // The product team's template, shared with every clinic.
    const team = await newClinicOwner(backend, { tag: 'equipe', clinicName: 'Equipe Zelvana' });
    const teamPatient = await ok(
      team.client
        .from('patients')
        .insert({ clinic_id: team.clinicId, name: 'Base', species: 'cao' })
        .select('id')
        .single(),
    );
    const teamMenu = randomUUID();
    await ok(
      team.client.rpc('save_menu', {
        p_menu_id: teamMenu,
        p_clinic: team.clinicId,
        p_patient: teamPatient.id,
        p_menu: { ...PARAMETERS, name: 'Base' },
        p_items: [{ food_id: RICE, grams: 80, price_per_100g: 9 }],
      }),
    );
    const shared = await ok(
      team.client.rpc('save_menu_template', { p_menu_id: teamMenu, p_name: 'Arroz do Zelvana' }),
    );
    backend.sql(
      `UPDATE menus SET shared = 1, name_es = 'Arroz de Zelvana' WHERE id = '${shared.id}'`,
    );

    const page = await signIn(u.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    let picker = await openPicker(page);
    const ownGroup = picker.getByRole('group', { name: 'Modelos da clínica' });
    await ownGroup.getByRole('button', { name: 'Renal fase 1' }).click();
    const preview = picker.locator('.picker-preview');
    await preview.locator('tbody tr').nth(1).waitFor();
    assert.deepEqual(
      await preview
        .locator('tbody tr')
        .evaluateAll((trs) => trs.map((tr) => tr.querySelectorAll('td')[1].textContent)),
      ['200 g', '150 g'],
    );
    await picker.getByRole('button', { name: 'Criar a partir do modelo' }).click();
    const fromOwn = await landedMenuId(page, u.patientId);
    let made = menusOf(u.patientId).find((m) => m.id === fromOwn);
    assert.deepEqual(
      [made.name, made.copied_from_menu_id, made.notes, made.target_kcal],
      ['Renal fase 1', template.id, 'Dividir em 2 refeições.', 534],
    );
    assert.deepEqual(itemsOf(fromOwn), ITEMS);

    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    picker = await openPicker(page);
    await picker
      .getByRole('group', { name: 'Modelos do Zelvana' })
      .getByRole('button', { name: 'Arroz do Zelvana' })
      .click();
    await picker.locator('.picker-preview tbody tr').first().waitFor();
    // Another clinic's template: no deletion offered to a clinic's vet.
    assert.equal(await picker.getByRole('button', { name: 'Excluir modelo' }).count(), 0);
    await picker.getByRole('button', { name: 'Criar a partir do modelo' }).click();
    const fromShared = await landedMenuId(page, u.patientId);
    made = menusOf(u.patientId).find((m) => m.id === fromShared);
    assert.deepEqual([made.name, made.copied_from_menu_id], ['Arroz do Zelvana', null]);
    assert.deepEqual(itemsOf(fromShared), [{ food_id: RICE, grams: 80, price_per_100g: null }]);
    assert.equal(menusOf(u.patientId).length, 3);

    // The clinic's own template can be deleted by its vet; the menus made from it stay.
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    picker = await openPicker(page);
    await picker.getByRole('button', { name: 'Renal fase 1' }).click();
    await picker.getByRole('button', { name: 'Excluir modelo' }).click();
    const dialog = page.getByRole('dialog');
    await dialog
      .getByText(
        'Excluir o modelo "Renal fase 1"? Os cardápios já criados a partir dele não mudam.',
      )
      .waitFor();
    await dialog.getByRole('button', { name: 'Excluir' }).click();
    await until(
      async () => (await picker.getByRole('button', { name: 'Renal fase 1' }).count()) === 0,
    );
    assert.deepEqual(backend.sql(`SELECT id FROM menus WHERE id = '${template.id}'`), []);
    assert.equal(menusOf(u.patientId).length, 3);
  });

  it('"Criar com o produto": one line of 100 g of the product, named after it', async () => {
    const u = await ownerWithDog();
    const product = await ok(
      u.client.rpc('create_commercial_product', {
        p_menu_id: u.menuId,
        p_name: 'Frango com arroz congelado',
      }),
    );
    const page = await signIn(u.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    const picker = await openPicker(page);
    await picker
      .getByRole('group', { name: 'Produtos comerciais da clínica' })
      .getByRole('button', { name: 'Frango com arroz congelado' })
      .click();
    await picker.locator('.picker-preview tbody tr').nth(1).waitFor();
    await picker.getByRole('button', { name: 'Criar com o produto' }).click();
    const id = await landedMenuId(page, u.patientId);
    const made = menusOf(u.patientId).find((m) => m.id === id);
    assert.deepEqual([made.name, made.target_kcal], ['Frango com arroz congelado', 534]);
    assert.deepEqual(itemsOf(id), [{ food_id: product.id, grams: 100, price_per_100g: null }]);
  });

  it('an assistant sees and opens the menus but is offered no creation', async () => {
    const u = await ownerWithDog();
    const aux = await signUpUser(backend);
    await ok(
      u.client
        .from('clinic_invites')
        .insert({ clinic_id: u.clinicId, email: aux.email, role: 'auxiliar' }),
    );
    await ok(aux.client.rpc('accept_invites'));
    const page = await signIn(aux.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    const card = menusCard(page);
    await card.getByRole('link', { name: 'Frango com arroz' }).waitFor();
    assert.equal(await card.getByRole('button').count(), 0);
    await card.getByRole('link', { name: 'Frango com arroz' }).click();
    await until(() => page.url().endsWith(`/cardapios/${u.menuId}`));
    assert.equal(menusOf(u.patientId).length, 1);
  });
});

describe('screenshots', { skip: !shots }, () => {
  it('the card with the picker open, pt and es, 1280 and 900 px', async () => {
    const u = await ownerWithDog();
    await ok(u.client.rpc('save_menu_template', { p_menu_id: u.menuId, p_name: 'Renal fase 1' }));
    await ok(
      u.client.rpc('create_commercial_product', {
        p_menu_id: u.menuId,
        p_name: 'Frango com arroz congelado',
      }),
    );
    for (const lang of ['pt', 'es']) {
      for (const width of [1280, 900]) {
        const page = await signIn(u.email, { lang, width });
        await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
        const heading = lang === 'es' ? 'Menús' : 'Cardápios';
        const card = menusCard(page, heading);
        await card.locator('tbody tr').first().waitFor();
        await card.locator('.menus-actions button').nth(1).click();
        await card.locator('.picker-item').first().click();
        await card.locator('.picker-preview tbody tr').first().waitFor();
        await page.screenshot({ path: join(shots, `menus-${lang}-${width}.png`), fullPage: true });
        await card.screenshot({ path: join(shots, `menus-card-${lang}-${width}.png`) });
        await page.context().close();
      }
    }
  });
});
