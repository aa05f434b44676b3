// The body assessment against the real backend: an assessment records the
// body fat and the score and shows them again on reopening (and puts the day's
// weighing in the history); an "auxiliar" cannot save one; another clinic's
// patient is refused by the screen and by the server.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  PASSWORD,
  freshEmail,
  launchChromium,
  newClinicOwner,
  openPage,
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

const today = () => {
  const d = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
};

/** A dog of the owner's clinic, made through supabase-js as the interface would. */
async function newDog(owner, { name = 'Thor', sex = 'macho', weightKg = 20 } = {}) {
  const { data, error } = await owner.client
    .from('patients')
    .insert({ clinic_id: owner.clinicId, name, species: 'cao', sex, life_stage: 'adulto' })
    .select('id')
    .single();
  if (error) throw error;
  if (weightKg !== null) {
    const w = await owner.client.from('patient_weights').insert({
      clinic_id: owner.clinicId,
      patient_id: data.id,
      measured_on: '2026-01-10',
      weight_kg: weightKg,
    });
    if (w.error) throw w.error;
  }
  return data.id;
}

async function signedIn(email) {
  const page = await openPage(browser, backend);
  await page.getByLabel('E-mail').fill(email);
  await page.getByLabel('Senha').fill(PASSWORD);
  await page.getByRole('button', { name: 'Entrar' }).click();
  await page.getByRole('navigation', { name: 'Navegação principal' }).waitFor();
  return page;
}

async function openAssessment(page, patientId, assessmentId = 'nova') {
  await page.goto(`${backend.url}/#/pacientes/${patientId}/avaliacoes/${assessmentId}`);
  await page.locator('main h1').waitFor();
}

describe('body assessment', () => {
  it('records the fat and the score, adds the weighing and shows them again', async () => {
    const owner = await newClinicOwner(backend);
    const patientId = await newDog(owner);
    const page = await signedIn(owner.email);
    await openAssessment(page, patientId);
    await page.getByRole('heading', { name: 'Condição corporal' }).waitFor();
    // The newest weight comes in; the score board suggests the change.
    assert.equal(await page.getByLabel('Peso (kg)').inputValue(), '20');
    await page.getByRole('button', { name: 'ECC 7', exact: true }).click();
    await page.getByText('Pelo ECC 7/9, o peso ideal estimado é 14,4 kg').waitFor();
    await page.getByLabel('Circunferência pélvica (cm)').fill('60');
    await page.getByLabel('Calcâneo ao ligamento patelar (cm)').fill('30');
    // Male dog, MP 30, CP 60: -51 + 55.8 + 5 = 9.8 %.
    const fat = page.locator('.fat-figures');
    await fat.getByText('9,8%').waitFor();
    await fat.getByText('Cão macho: −1,7 × MP + 0,93 × CP + 5').waitFor();
    await page.getByRole('button', { name: '3. Ossos lombares' }).click();
    await page.getByRole('button', { name: /Perda moderada/ }).click();
    await page.getByRole('button', { name: 'Salvar' }).click();
    await until(() => page.url().endsWith(`/pacientes/${patientId}`));

    const rows = backend.sql(
      `SELECT id, body_score, body_fat_pct, muscle_mass, pelvic_circ_cm, weight_kg FROM assessments WHERE patient_id = '${patientId}'`,
    );
    assert.equal(rows.length, 1);
    assert.equal(rows[0].body_score, 7);
    assert.equal(rows[0].body_fat_pct, 9.8);
    assert.equal(rows[0].muscle_mass, 'moderado');
    const weights = backend.sql(
      `SELECT weight_kg, body_score FROM patient_weights WHERE patient_id = '${patientId}' AND measured_on = '${today()}'`,
    );
    assert.deepEqual(weights, [{ weight_kg: 20, body_score: 7 }]);

    await openAssessment(page, patientId, rows[0].id);
    await page.getByRole('heading', { name: 'Avaliação corporal', level: 1 }).waitFor();
    assert.equal(
      await page.getByRole('button', { name: 'ECC 7', exact: true }).getAttribute('aria-pressed'),
      'true',
    );
    assert.equal(await page.getByLabel('Circunferência pélvica (cm)').inputValue(), '60');
    await page.locator('.fat-figures').getByText('9,8%').waitFor();
    await page.locator('.muscle-legend').getByText('Perda moderada').waitFor();
    await page.context().close();
  });

  it('a new assessment with the history box unticked only scores the day', async () => {
    const owner = await newClinicOwner(backend);
    const patientId = await newDog(owner, { name: 'Bidu' });
    const page = await signedIn(owner.email);
    await openAssessment(page, patientId);
    await page.getByRole('button', { name: 'ECC 5', exact: true }).click();
    await page.getByLabel('Registrar também no histórico de peso').uncheck();
    await page.getByRole('button', { name: 'Salvar' }).click();
    await until(() => page.url().endsWith(`/pacientes/${patientId}`));
    const weights = backend.sql(
      `SELECT measured_on FROM patient_weights WHERE patient_id = '${patientId}'`,
    );
    assert.deepEqual(weights, [{ measured_on: '2026-01-10' }]);
    await page.context().close();
  });

  it('an auxiliar sees the assessment but cannot save one', async () => {
    const owner = await newClinicOwner(backend);
    const patientId = await newDog(owner, { name: 'Mel' });
    const email = freshEmail('auxiliar');
    const invited = await owner.client
      .from('clinic_invites')
      .insert({ clinic_id: owner.clinicId, email, role: 'auxiliar' });
    assert.equal(invited.error, null);
    const helper = await signUpUser(backend, { email });
    assert.equal((await helper.client.rpc('accept_invites')).error, null);

    const page = await signedIn(email);
    await openAssessment(page, patientId);
    await page.getByRole('heading', { name: 'Condição corporal' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Salvar' }).count(), 0);
    assert.ok(await page.getByRole('button', { name: 'ECC 5', exact: true }).isDisabled());

    // Nor through the backend directly.
    const direct = await helper.client.from('assessments').insert({
      clinic_id: owner.clinicId,
      patient_id: patientId,
      assessed_on: today(),
      body_score: 5,
    });
    assert.notEqual(direct.error, null);
    assert.equal(
      backend.sql(`SELECT id FROM assessments WHERE patient_id = '${patientId}'`).length,
      0,
    );
    await page.context().close();
  });

  it("another clinic's patient is refused", async () => {
    const owner = await newClinicOwner(backend);
    const other = await newClinicOwner(backend, { clinicName: 'Clínica Outra' });
    const foreignId = await newDog(other, { name: 'Alheio' });
    const page = await signedIn(owner.email);
    await openAssessment(page, foreignId);
    await page.getByText('Paciente não encontrado nesta clínica.').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Salvar' }).count(), 0);

    const direct = await owner.client.from('assessments').insert({
      clinic_id: owner.clinicId,
      patient_id: foreignId,
      assessed_on: today(),
      body_score: 5,
    });
    assert.notEqual(direct.error, null);
    assert.equal(
      backend.sql(`SELECT id FROM assessments WHERE patient_id = '${foreignId}'`).length,
      0,
    );
    await page.context().close();
  });
});
