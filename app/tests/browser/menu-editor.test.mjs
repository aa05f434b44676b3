// The menu editor against the real server: a menu seeded through save_menu
// opens with its lines, a renamed menu saves and comes back after a reload
// with its lines in order, a save whose request fails keeps the stored menu
// and the screen dirty, "Duplicar" opens the copy with its items, "Salvar
// como modelo" makes the template, an "auxiliar" can print but not save, the
// guard asks before leaving a dirty menu, and other clinics and patients are
// refused. One server and one browser for the file.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  PASSWORD,
  freshEmail,
  launchChromium,
  newClinicOwner,
  signUpUser,
  startBackend,
  until,
} from './harness.mjs';
import { seedMenu as storeMenu } from './menu-fixtures.mjs';

let backend;
let browser;
let owner;
let patientId;
let foods;

const TABLE_ID = '7d0f1c9e-5a1b-4c3d-9e8f-0a1b2c3d4e5f';

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
  // A requirement table of the shared catalogue (no API writes it).
  backend.sql(
    `INSERT INTO requirement_profiles (id, name, species, life_stage, active) VALUES ('${TABLE_ID}', 'Cão adulto (teste)', 'cao', 'adulto', 1);
     INSERT INTO requirement_values (profile_id, nutrient_code, min_per_1000kcal, max_per_1000kcal) VALUES
       ('${TABLE_ID}', 'proteina', 45, NULL), ('${TABLE_ID}', 'calcio', 1250, 6250), ('${TABLE_ID}', 'fosforo', 1000, 4000);`,
  );
  owner = await newClinicOwner(backend, { tag: 'cardapio' });
  foods = {};
  for (const [name, values] of [
    ['Frango cozido', { proteina: 31, gordura_total: 3.6, umidade: 63, calcio: 14, fosforo: 230 }],
    ['Arroz cozido', { proteina: 2.5, gordura_total: 0.2, carboidrato: 28, umidade: 69 }],
    ['Cenoura cozida', { proteina: 0.8, carboidrato: 6.7, umidade: 91 }],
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
    p_patient: { name: 'Thor', species: 'cao', life_stage: 'adulto' },
    p_weight: { weight_kg: 12, measured_on: '2026-11-10' },
  });
  assert.equal(made.error, null);
  patientId = made.data.id;
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

/** A menu of Thor with three lines (cenoura, frango, arroz), stored through save_menu. */
async function seedMenu(name) {
  return storeMenu(
    owner,
    patientId,
    [
      { food_id: foods['Cenoura cozida'], grams: 50, price_per_100g: null },
      { food_id: foods['Frango cozido'], grams: 200, price_per_100g: 2.5 },
      { food_id: foods['Arroz cozido'], grams: 150.5, price_per_100g: null },
    ],
    { name, requirement_profile_id: TABLE_ID },
  );
}

const menuOf = (id) => backend.sql(`SELECT * FROM menus WHERE id = '${id}'`)[0];
const itemsOf = (id) =>
  backend.sql(
    `SELECT food_id, grams, price_per_100g FROM menu_items WHERE menu_id = '${id}' ORDER BY position`,
  );

async function signedInPage(user, { lang, width = 1280 } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  await page.getByLabel('E-mail').fill(user.email);
  await page.getByLabel('Senha').fill(PASSWORD);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  return page;
}

const editorAddress = (menuId, patient = patientId) =>
  `${backend.url}/#/pacientes/${patient}/cardapios/${menuId}`;

async function openEditor(page, menuId) {
  await page.goto(editorAddress(menuId));
  await page.getByLabel('Nome do cardápio').waitFor();
}

describe('menu editor', () => {
  it('a renamed menu saves and comes back after a reload, lines and order too', async () => {
    const menuId = await seedMenu('Frango com arroz');
    const before = itemsOf(menuId);
    const page = await signedInPage(owner);
    await openEditor(page, menuId);
    const name = page.getByLabel('Nome do cardápio');
    assert.equal(await name.inputValue(), 'Frango com arroz');
    await page
      .getByRole('status')
      .filter({ hasText: /^Salvo$/ })
      .waitFor();
    const save = page.getByRole('button', { name: 'Salvar cardápio' });
    assert.equal(await save.isDisabled(), true);
    // With a table and a recipe with energy, the evaluation area has nothing to ask for.
    assert.equal(
      await page.getByText('Escolha as exigências nutricionais em Parâmetros.').count(),
      0,
    );
    assert.equal(
      await page
        .getByText('Adicione alimentos com proteína, gordura ou carboidrato cadastrados.')
        .count(),
      0,
    );

    await name.fill('Frango, arroz e cenoura');
    await page.getByText('Alterações não salvas').waitFor();
    await save.click();
    await page.getByText(/^Salvo às \d\d:\d\d$/).waitFor();
    assert.equal(await save.isDisabled(), true);
    const row = menuOf(menuId);
    assert.equal(row.name, 'Frango, arroz e cenoura');
    assert.equal(row.target_kcal, 700);
    assert.equal(row.energy_mode, 'manual');
    assert.equal(row.requirement_profile_id, TABLE_ID);
    assert.equal(row.days, 7);
    assert.deepEqual(itemsOf(menuId), before);

    await page.reload();
    await page.getByLabel('Nome do cardápio').waitFor();
    assert.equal(await page.getByLabel('Nome do cardápio').inputValue(), 'Frango, arroz e cenoura');
    await page
      .getByRole('status')
      .filter({ hasText: /^Salvo$/ })
      .waitFor();
  });

  it('grams and a parameter typed in the panels change the energy and come back after a save', async () => {
    const menuId = await seedMenu('Com os painéis');
    const page = await signedInPage(owner);
    await openEditor(page, menuId);
    const kpi = page.locator('.energy-kpi-value');
    // cenoura 50 g, frango 200 g, arroz 150,5 g at 4 / 9 / 4: 514 kcal
    await until(async () => (await kpi.textContent()) === '514');
    await page.getByLabel('Gramas de Frango cozido').fill('300');
    await until(async () => (await kpi.textContent()) === '671');
    await page.getByLabel('Refeições por dia').selectOption('3');
    await page.getByLabel('Número de dias').fill('14');
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await page.getByText(/^Salvo às/).waitFor();
    assert.deepEqual(
      itemsOf(menuId).map((i) => i.grams),
      [50, 300, 150.5],
    );
    assert.equal(menuOf(menuId).meals_per_day, 3);
    assert.equal(menuOf(menuId).days, 14);
    await page.reload();
    await page.getByLabel('Gramas de Frango cozido').waitFor();
    assert.equal(await page.getByLabel('Gramas de Frango cozido').inputValue(), '300');
    assert.equal(await page.getByLabel('Refeições por dia').inputValue(), '3');
    await until(async () => (await kpi.textContent()) === '671');
  });

  it('a save whose request fails keeps the stored menu as it was and the screen dirty', async () => {
    const menuId = await seedMenu('Sem rede');
    const stored = menuOf(menuId);
    const page = await signedInPage(owner);
    await openEditor(page, menuId);
    await page.route('**/rest/v1/rpc/save_menu', (route) => route.abort('connectionreset'));
    await page.getByLabel('Nome do cardápio').fill('Nome que não chega');
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await page.locator('.error-line').waitFor();
    await page.getByText('Alterações não salvas').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Salvar cardápio' }).isDisabled(), false);
    assert.deepEqual(menuOf(menuId), stored);

    // The request goes through again: the same save succeeds.
    await page.unroute('**/rest/v1/rpc/save_menu');
    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    await page.getByText(/^Salvo às/).waitFor();
    assert.equal(menuOf(menuId).name, 'Nome que não chega');
  });

  it('"Duplicar" saves first and opens the copy with its items', async () => {
    const menuId = await seedMenu('Original');
    const page = await signedInPage(owner);
    await openEditor(page, menuId);
    await page.getByLabel('Nome do cardápio').fill('Original revisto');
    await page.getByRole('button', { name: 'Duplicar' }).click();
    await until(async () => !page.url().endsWith(menuId));
    await until(
      async () =>
        (await page.getByLabel('Nome do cardápio').inputValue()) === 'Original revisto (cópia)',
    );
    const copyId = page.url().split('/').pop();
    assert.notEqual(copyId, menuId);
    assert.equal(menuOf(menuId).name, 'Original revisto');
    assert.deepEqual(itemsOf(copyId), itemsOf(menuId));
    // Both menus are in the switcher now.
    const switcher = page.getByLabel('Trocar de cardápio');
    await switcher.waitFor();
    assert.ok((await switcher.locator('option').count()) >= 2);
    // Switching from a dirty menu asks first.
    await page.getByLabel('Nome do cardápio').fill('Cópia mudada');
    await switcher.selectOption(menuId);
    await page
      .getByText('Há alterações não salvas nesta tela. Deseja salvar antes de sair?')
      .waitFor();
    await page.getByRole('button', { name: 'Sair sem salvar' }).click();
    await until(async () => page.url().endsWith(menuId));
    await until(
      async () => (await page.getByLabel('Nome do cardápio').inputValue()) === 'Original revisto',
    );
    assert.equal(menuOf(copyId).name, 'Original revisto (cópia)');
  });

  it('"Salvar como modelo" and "Criar produto comercial" ask the name and make the rows', async () => {
    const menuId = await seedMenu('Para modelo');
    const page = await signedInPage(owner);
    await openEditor(page, menuId);
    await page.getByRole('button', { name: 'Salvar como modelo' }).click();
    const field = page.getByRole('textbox', {
      name: 'Nome do modelo (ex.: Renal fase 1 com frango)',
    });
    assert.equal(await field.inputValue(), 'Para modelo');
    await field.fill('Modelo de frango');
    await page.getByRole('button', { name: 'Salvar modelo' }).click();
    await page
      .getByText(
        'Modelo "Modelo de frango" salvo. Ele aparece em "Novo cardápio" de qualquer paciente.',
      )
      .waitFor();
    const [template] = backend.sql(
      `SELECT id, is_template, patient_id FROM menus WHERE clinic_id = '${owner.clinicId}' AND name = 'Modelo de frango'`,
    );
    assert.equal(template.is_template, 1);
    assert.equal(template.patient_id, null);
    assert.equal(itemsOf(template.id).length, 3);

    await page.getByRole('button', { name: 'Criar produto comercial' }).click();
    await page
      .getByRole('textbox', { name: 'Nome do produto comercial (ex.: Frango com arroz congelado)' })
      .fill('Frango com arroz congelado');
    await page.getByRole('button', { name: 'Criar produto' }).click();
    await page.getByText(/^Produto comercial "Frango com arroz congelado" criado\./).waitFor();
    const [product] = backend.sql(
      `SELECT product_menu_id FROM foods WHERE clinic_id = '${owner.clinicId}' AND name = 'Frango com arroz congelado'`,
    );
    assert.ok(product.product_menu_id);
  });

  it('"Excluir" asks, deletes the menu with its items and goes back to the patient', async () => {
    const menuId = await seedMenu('Para excluir');
    const page = await signedInPage(owner);
    await openEditor(page, menuId);
    await page.getByLabel('Nome do cardápio').fill('Mudado antes de excluir');
    await page.getByRole('button', { name: 'Excluir', exact: true }).click();
    await page
      .getByText('Excluir o cardápio "Mudado antes de excluir"? Não dá para desfazer.')
      .waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Excluir' }).click();
    // No leave question: the menu is gone.
    await until(async () => page.url().endsWith(`/pacientes/${patientId}`));
    assert.equal(
      await page
        .getByText('Há alterações não salvas nesta tela. Deseja salvar antes de sair?')
        .count(),
      0,
    );
    assert.equal(menuOf(menuId), undefined);
    assert.deepEqual(itemsOf(menuId), []);
  });

  it('the guard asks before leaving a dirty menu', async () => {
    const menuId = await seedMenu('Guardado');
    const page = await signedInPage(owner);
    await openEditor(page, menuId);
    await page.getByLabel('Nome do cardápio').fill('Mudado');
    await page.getByRole('link', { name: 'Voltar para Thor' }).click();
    const question = page.getByText(
      'Há alterações não salvas nesta tela. Deseja salvar antes de sair?',
    );
    await question.waitFor();
    await page.getByRole('button', { name: 'Continuar editando' }).click();
    await question.waitFor({ state: 'hidden' });
    assert.ok(page.url().endsWith(menuId));
    await page.getByRole('link', { name: 'Voltar para Thor' }).click();
    await page.getByRole('button', { name: 'Salvar e sair' }).click();
    await until(async () => page.url().endsWith(`/pacientes/${patientId}`));
    assert.equal(menuOf(menuId).name, 'Mudado');
  });

  it('an "auxiliar" reads the menu and prints it, without saving', async () => {
    const menuId = await seedMenu('Para imprimir');
    const aux = await signUpUser(backend, { email: freshEmail('aux') });
    const invited = await owner.client
      .from('clinic_invites')
      .insert({ clinic_id: owner.clinicId, email: aux.email, role: 'auxiliar' });
    assert.equal(invited.error, null);
    assert.equal((await aux.client.rpc('accept_invites')).data, 1);
    const page = await signedInPage(aux);
    await openEditor(page, menuId);
    assert.equal(await page.getByLabel('Nome do cardápio').getAttribute('readonly'), '');
    for (const name of ['Salvar cardápio', 'Excluir', 'Duplicar', 'Salvar como modelo']) {
      assert.equal(await page.getByRole('button', { name, exact: true }).count(), 0, name);
    }
    await page.getByRole('button', { name: 'Imprimir' }).click();
    await until(async () => page.url().endsWith(`/cardapios/${menuId}/imprimir`));
  });

  it('refuses a menu of another clinic and a menu of another patient', async () => {
    const menuId = await seedMenu('Só desta clínica');
    const stranger = await newClinicOwner(backend, { tag: 'outra', clinicName: 'Outra Clínica' });
    const other = await signedInPage(stranger);
    await other.goto(editorAddress(menuId));
    await other.getByText('Paciente não encontrado nesta clínica.').waitFor();

    const second = await owner.client.rpc('create_patient', {
      p_clinic: owner.clinicId,
      p_patient_id: crypto.randomUUID(),
      p_patient: { name: 'Mel', species: 'gato', life_stage: 'adulto' },
    });
    assert.equal(second.error, null);
    const page = await signedInPage(owner);
    await page.goto(editorAddress(menuId, second.data.id));
    await page.getByText('Este cardápio não pertence a este paciente.').waitFor();
    await page.goto(editorAddress(crypto.randomUUID()));
    await page.getByText('Cardápio não encontrado nesta clínica.').waitFor();
  });
});
