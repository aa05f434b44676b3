// "Parâmetros" of the menu editor in headless Chromium against the real
// backend: a menu saved with a factor of 130 opens as the old-system factor,
// switching to NER × fator recomputes at once, the clinic's own saved
// guidance (never another clinic's) is appended to the notes, and saving
// stores what the panel shows. With PARAMS_SHOTS=<dir> the panel's
// screenshots (pt, es; 1280 and 900 px) are kept there.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, startBackend, until } from './harness.mjs';

let backend;
let browser;
const shots = process.env.PARAMS_SHOTS;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
  if (shots) await mkdir(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

const must = (answer) => {
  assert.equal(answer.error, null, answer.error?.message);
  return answer.data;
};

/** A clinic with a 10 kg adult dog, its weight, one menu and a saved guidance text. */
async function clinicWithMenu() {
  const owner = await newClinicOwner(backend, { tag: 'param', clinicName: 'Clínica Boa Vista' });
  const db = owner.client;
  const patient = must(
    await db
      .from('patients')
      .insert({
        clinic_id: owner.clinicId,
        name: 'Thor',
        species: 'cao',
        life_stage: 'adulto',
        birth_date: '2020-05-01',
      })
      .select('id')
      .single(),
  );
  must(
    await db.from('patient_weights').insert({
      clinic_id: owner.clinicId,
      patient_id: patient.id,
      measured_on: '2026-12-01',
      weight_kg: 10,
    }),
  );
  const menu = must(
    await db
      .from('menus')
      .insert({
        clinic_id: owner.clinicId,
        patient_id: patient.id,
        name: 'Cardápio 1',
        energy_factor: 130,
        target_kcal: 731,
        weight_basis: 'atual',
        weight_used_kg: 10,
        days: 30,
      })
      .select('id')
      .single(),
  );
  must(
    await db.from('clinic_note_templates').insert({
      clinic_id: owner.clinicId,
      kind: 'orientacao',
      name: 'Transição',
      body: 'Misture a comida nova aos poucos durante 7 dias.',
    }),
  );
  return { ...owner, patientId: patient.id, menuId: menu.id };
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

const panelOf = (page, heading = 'Parâmetros') =>
  page
    .locator('section.card')
    .filter({ has: page.getByRole('heading', { name: heading, exact: true }) });

async function openEditor(u, options) {
  const page = await signIn(u.email, options);
  await page.goto(`${backend.url}/#/pacientes/${u.patientId}/cardapios/${u.menuId}`);
  const panel = panelOf(page, options?.lang === 'es' ? 'Parámetros' : 'Parâmetros');
  await panel.waitFor({ timeout: 15000 });
  return { page, panel };
}

describe('menu parameters', () => {
  it('opens a factor of 130 as legado, recomputes on NER, appends the clinic guidance and saves it', async () => {
    const u = await clinicWithMenu();
    // Another clinic's saved text must never be offered here.
    const other = await newClinicOwner(backend, { tag: 'outra', clinicName: 'Outra Clínica' });
    must(
      await other.client.from('clinic_note_templates').insert({
        clinic_id: other.clinicId,
        kind: 'orientacao',
        name: 'Segredo da outra',
        body: 'Texto de outra clínica.',
      }),
    );

    const { page, panel } = await openEditor(u);
    const mode = panel.getByLabel('Como calcular a meta de energia');
    assert.equal(await mode.inputValue(), 'legado');
    const target = panel.getByLabel('Meta de energia (kcal/dia)');
    assert.equal(await target.inputValue(), '731');

    await mode.selectOption('ner');
    assert.equal(await panel.getByLabel('Fator (× NER)').inputValue(), '1,6');
    assert.equal(await target.inputValue(), '630');
    await panel.getByText('NER = 70 × 10 kg^0,75 = 394 kcal; × 1,6 = 630 kcal/dia.').waitFor();

    const chooser = panel.getByLabel('Inserir orientação salva');
    const offered = await chooser.locator('option').allTextContents();
    assert.deepEqual(offered, ['+ Inserir orientação salva…', 'Transição']);
    const notes = panel.getByLabel('Orientações ao tutor');
    await notes.fill('Dividir em 2 refeições.');
    await chooser.selectOption({ label: 'Transição' });
    assert.equal(
      await notes.inputValue(),
      'Dividir em 2 refeições.\n\nMisture a comida nova aos poucos durante 7 dias.',
    );

    await page.getByRole('button', { name: 'Salvar cardápio' }).click();
    const saved = await until(async () => {
      const rows = backend.sql(
        `SELECT energy_mode, energy_factor, target_kcal, notes FROM menus WHERE id = '${u.menuId}'`,
      );
      return rows[0]?.energy_mode === 'ner' ? rows[0] : null;
    });
    assert.ok(saved, 'the menu was not saved');
    assert.equal(Number(saved.energy_factor), 1.6);
    assert.equal(Number(saved.target_kcal), 630);
    assert.equal(
      saved.notes,
      'Dividir em 2 refeições.\n\nMisture a comida nova aos poucos durante 7 dias.',
    );
    await page.context().close();
  });

  it('screenshots in both languages and widths', { skip: !shots }, async () => {
    const u = await clinicWithMenu();
    for (const lang of ['pt', 'es']) {
      for (const width of [1280, 900]) {
        const { page, panel } = await openEditor(u, { lang, width });
        await panel.screenshot({ path: join(shots, `parametros-${lang}-${width}.png`) });
        await page.screenshot({ path: join(shots, `editor-${lang}-${width}.png`), fullPage: true });
        await page.context().close();
      }
    }
  });
});
