// Patients and tutors against the real server: the form's whole save with a
// new tutor and a first weight, the energy card, the weight plausibility
// refusal, a save whose answer is lost, another clinic's address and the
// read-only role. One server and one browser for the file.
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

let backend;
let browser;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function signedInPage(user, { lang, width = 1280 } = {}) {
  const context = await browser.newContext({ viewport: { width, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  await page.getByLabel('E-mail').fill(user.email);
  await page.getByLabel('Senha').fill(PASSWORD);
  await page.getByRole('button', { name: lang === 'es' ? 'Entrar' : 'Entrar' }).click();
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  return page;
}

const patientsOf = (clinicId) =>
  backend.sql(`SELECT id, name, tutor_id FROM patients WHERE clinic_id = '${clinicId}'`);

/** Fills the new-patient form for a cat with a new tutor and a weight. */
async function fillNewCat(page, { name, weight, tutor = 'Maria Clara' }) {
  await page.getByRole('link', { name: 'Novo paciente' }).first().click();
  await page.getByRole('heading', { name: 'Novo paciente' }).waitFor();
  await page.getByLabel('Nome *').fill(name);
  await page.getByRole('radio', { name: 'Gato' }).check();
  await page.getByLabel('Sexo').selectOption('femea');
  await page.getByLabel('Data de nascimento ou idade (ex.: 3 anos)').fill('3 anos');
  await page.getByLabel('Peso atual (kg)').fill(weight);
  await page.getByLabel('Tutor', { exact: true }).selectOption({ label: '+ Cadastrar novo tutor' });
  await page.getByLabel('Nome do tutor *').fill(tutor);
  await page.getByLabel('Telefone').fill('11 98888-7777');
}

describe('patients', () => {
  it('creates a patient with a new tutor and a first weight; the page shows its energy and formula', async () => {
    const owner = await newClinicOwner(backend, { tag: 'pac' });
    const page = await signedInPage(owner);
    await page.getByRole('heading', { level: 1, name: 'Pacientes' }).waitFor();
    await page.getByText('Nenhum paciente cadastrado ainda').waitFor();

    await fillNewCat(page, { name: 'Nina', weight: '4300' });
    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    // The grams hint, and nothing stored.
    await page
      .getByText(
        'Peso em kg, com vírgula (ex.: 4,3). 4.300 kg não é possível. Parece estar em gramas: digite 4,3 (em kg).',
      )
      .waitFor();
    assert.deepEqual(patientsOf(owner.clinicId), []);

    await page.getByLabel('Peso atual (kg)').fill('4,3');
    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    await page.getByRole('heading', { level: 1, name: 'Nina' }).waitFor();

    const [nina] = patientsOf(owner.clinicId);
    assert.equal(nina.name, 'Nina');
    const [tutor] = backend.sql(
      `SELECT full_name, phone FROM tutors WHERE id = '${nina.tutor_id}'`,
    );
    assert.deepEqual(tutor, { full_name: 'Maria Clara', phone: '11 98888-7777' });
    const weights = backend.sql(
      `SELECT weight_kg FROM patient_weights WHERE patient_id = '${nina.id}'`,
    );
    assert.deepEqual(weights, [{ weight_kg: 4.3 }]);

    // Adult cat, no condition, 4.3 kg: old system 100 × 4,3^0,67.
    const energy = page.locator('section.card', {
      has: page.getByRole('heading', { name: 'Energia (NEM)' }),
    });
    const kcal = Math.round(100 * 4.3 ** 0.67);
    await energy.getByText(`${kcal} kcal/dia`).waitFor();
    await energy.getByText('Gato adulto: 100 × peso^0,67 (sistema antigo)').waitFor();
    assert.match(await energy.innerText(), /Conta:/);
    await page.getByRole('link', { name: 'Maria Clara' }).waitFor();
  });

  it('a save whose answer is lost leaves one patient after the retry, never two', async () => {
    const owner = await newClinicOwner(backend, { tag: 'retry' });
    const page = await signedInPage(owner);
    await fillNewCat(page, { name: 'Mimi', weight: '3,9', tutor: 'Paulo' });

    // The first call reaches the server, but its answer never comes back.
    let calls = 0;
    await page.route('**/rest/v1/rpc/create_patient', async (route) => {
      calls += 1;
      if (calls === 1) {
        await route.fetch();
        await route.abort('connectionreset');
      } else {
        await route.continue();
      }
    });
    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    await page.locator('.error-line').waitFor();
    assert.equal(await page.getByRole('heading', { name: 'Novo paciente' }).count(), 1);

    await page.getByRole('button', { name: 'Cadastrar paciente' }).click();
    await page.getByRole('heading', { level: 1, name: 'Mimi' }).waitFor();
    assert.equal(calls, 2);
    assert.equal(patientsOf(owner.clinicId).length, 1);
    assert.equal(
      backend.sql(`SELECT count(*) AS n FROM tutors WHERE clinic_id = '${owner.clinicId}'`)[0].n,
      1,
    );
    assert.equal(
      backend.sql(
        `SELECT count(*) AS n FROM patient_weights WHERE clinic_id = '${owner.clinicId}'`,
      )[0].n,
      1,
    );
  });

  it('another clinic sees "not found"; an "auxiliar" sees the patient without edit controls', async () => {
    const owner = await newClinicOwner(backend, { tag: 'dono' });
    const { data: made, error } = await owner.client.rpc('create_patient', {
      p_clinic: owner.clinicId,
      p_patient_id: crypto.randomUUID(),
      p_patient: { name: 'Thor', species: 'cao', life_stage: 'adulto' },
      p_weight: { weight_kg: 10, measured_on: '2026-01-10' },
    });
    assert.equal(error, null);
    const address = `${backend.url}/#/pacientes/${made.id}`;

    const stranger = await newClinicOwner(backend, { tag: 'outra', clinicName: 'Outra Clínica' });
    const other = await signedInPage(stranger);
    await other.goto(address);
    await other.getByText('Paciente não encontrado nesta clínica.').waitFor();
    assert.equal(await other.getByText('Thor').count(), 0);
    await other.goto(`${address}/editar`);
    await other.getByText('Paciente não encontrado nesta clínica.').waitFor();

    const aux = await signUpUser(backend, { email: freshEmail('aux') });
    const invited = await owner.client
      .from('clinic_invites')
      .insert({ clinic_id: owner.clinicId, email: aux.email, role: 'auxiliar' });
    assert.equal(invited.error, null);
    assert.equal((await aux.client.rpc('accept_invites')).data, 1);
    const reader = await signedInPage(aux);
    await reader.goto(address);
    await reader.getByRole('heading', { level: 1, name: 'Thor' }).waitFor();
    // Dog, 10 kg: 95 × 10^0,75.
    await reader.getByText(`${Math.round(95 * 10 ** 0.75)} kcal/dia`).waitFor();
    for (const name of ['Editar cadastro (peso, condição)', 'Arquivar', 'Escolher foto']) {
      assert.equal(await reader.getByRole('button', { name }).count(), 0, name);
      assert.equal(await reader.getByRole('link', { name }).count(), 0, name);
    }
    await reader.goto(`${backend.url}/#/pacientes`);
    await reader.getByRole('link', { name: 'Thor' }).waitFor();
    assert.equal(await reader.getByRole('link', { name: 'Novo paciente' }).count(), 0);
    assert.equal(await reader.getByRole('button', { name: 'Excluir paciente' }).count(), 0);
  });

  it('the list searches, archives and restores; the tutor page lists the pets', async () => {
    const owner = await newClinicOwner(backend, { tag: 'lista' });
    for (const [name, species] of [
      ['Bolt', 'cao'],
      ['Luna', 'gato'],
    ]) {
      const { error } = await owner.client.rpc('create_patient', {
        p_clinic: owner.clinicId,
        p_patient_id: crypto.randomUUID(),
        p_patient: { name, species },
        p_new_tutor: { full_name: `Tutor de ${name}` },
      });
      assert.equal(error, null);
    }
    const page = await signedInPage(owner);
    await page.getByText('2 pacientes ativos').waitFor();
    await page.getByRole('searchbox').fill('tutor luna');
    await until(async () => (await page.getByRole('link', { name: 'Bolt' }).count()) === 0);
    await page.getByRole('link', { name: 'Luna' }).click();
    await page.getByRole('heading', { level: 1, name: 'Luna' }).waitFor();
    await page.getByRole('button', { name: 'Arquivar' }).click();
    await page.getByText('1 paciente ativo').waitFor();
    await page.getByLabel('Arquivados').check();
    await page.getByText('1 arquivado').waitFor();
    await page.getByRole('link', { name: 'Luna' }).click();
    await page.getByRole('button', { name: 'Reativar' }).click();
    await page.getByRole('button', { name: 'Arquivar' }).waitFor();

    await page.getByRole('link', { name: 'Tutor de Luna' }).click();
    await page.getByRole('heading', { level: 1, name: 'Tutor de Luna' }).waitFor();
    await page
      .locator('section.card', { has: page.getByRole('heading', { name: 'Pets' }) })
      .getByRole('link', { name: 'Luna' })
      .waitFor();
  });
});
