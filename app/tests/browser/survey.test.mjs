// The monthly satisfaction question above the page and the follow-up count
// beside "Agenda", in headless Chromium against the real backend.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';

let backend;
let browser;

/** A user with a clinic of their own; `memberDays` backdates the membership. */
async function clinicOwner(memberDays = 0) {
  const owner = await newClinicOwner(backend, { tag: 'pesquisa' });
  if (memberDays > 0) {
    const since = new Date(Date.now() - memberDays * 86_400_000).toISOString();
    backend.sql(
      `UPDATE clinic_members SET created_at = '${since}' WHERE user_id = '${owner.userId}'`,
    );
  }
  return owner;
}

async function signIn(email, lang) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  // By type, not label: the form may be in Spanish.
  await page.locator('input[type=email]').fill(email);
  await page.locator('input[type=password]').fill(PASSWORD);
  await page.locator('button[type=submit]').click();
  await page.locator('main h1').waitFor();
  return page;
}

function responsesOf(userId) {
  return backend.sql(
    `SELECT score, went_well, to_improve, dismissed FROM satisfaction_responses WHERE user_id = '${userId}'`,
  );
}

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

describe('satisfaction survey', () => {
  it('asks for a score, stores the answer and thanks', async () => {
    const u = await clinicOwner(20);
    const page = await signIn(u.email);
    const survey = page.getByRole('region', { name: 'Pesquisa de satisfação' });
    await survey.getByText('Como foi usar o Zelvana este mês?').waitFor();
    await survey.getByText('Leva 1 minuto e ajuda a decidir as próximas melhorias.').waitFor();
    await survey.getByRole('button', { name: 'Responder' }).click();

    await survey.getByText('De 0 a 10, quanto você recomendaria o Zelvana a um colega?').waitFor();
    const scores = survey.getByRole('group').getByRole('button');
    assert.deepEqual(await scores.allTextContents(), [...Array(11).keys()].map(String));
    await survey.getByText('Nada provável').waitFor();
    await survey.getByText('Com certeza').waitFor();

    await survey.getByRole('button', { name: 'Enviar' }).click();
    await survey.getByRole('alert').filter({ hasText: 'Escolha uma nota de 0 a 10.' }).waitFor();
    assert.deepEqual(responsesOf(u.userId), []);

    await survey.getByRole('button', { name: '8', exact: true }).click();
    assert.equal(
      await survey.getByRole('button', { name: '8', exact: true }).getAttribute('aria-pressed'),
      'true',
    );
    await survey.getByLabel('O que está indo bem?').fill('O cálculo dos cardápios');
    await survey.getByLabel('O que podemos melhorar?').fill('Mais receitas prontas');
    await survey.getByRole('button', { name: 'Enviar' }).click();
    await survey.getByText('Obrigada pela resposta!').waitFor();
    await survey.getByText('Ela vai direto para a equipe do Zelvana.').waitFor();
    assert.deepEqual(responsesOf(u.userId), [
      {
        score: 8,
        went_well: 'O cálculo dos cardápios',
        to_improve: 'Mais receitas prontas',
        dismissed: 0,
      },
    ]);

    await survey.getByRole('button', { name: 'Fechar' }).click();
    await survey.waitFor({ state: 'detached' });
    await page.reload();
    await page.locator('main h1').waitFor();
    await page.waitForTimeout(500);
    assert.equal(await page.getByText('Como foi usar o Zelvana este mês?').count(), 0);
    await page.context().close();
  });

  it('"Agora não" records the dismissal and keeps it hidden after a reload', async () => {
    const u = await clinicOwner(20);
    const page = await signIn(u.email, 'es');
    const survey = page.getByRole('region', { name: 'Encuesta de satisfacción' });
    await survey.getByText('¿Cómo fue usar Zelvana este mes?').waitFor();
    await survey.getByRole('button', { name: 'Ahora no' }).click();
    await survey.waitFor({ state: 'detached' });
    const rows = responsesOf(u.userId);
    assert.equal(rows.length, 1);
    assert.equal(rows[0].dismissed, 1);
    assert.equal(rows[0].score, null);

    await page.reload();
    await page.locator('main h1').waitFor();
    await page.waitForTimeout(500);
    assert.equal(await page.getByText('¿Cómo fue usar Zelvana este mes?').count(), 0);
    await page.context().close();
  });

  it('is not shown to a member of less than 14 days', async () => {
    const u = await clinicOwner(0);
    const page = await signIn(u.email);
    await page.waitForTimeout(800);
    assert.equal(await page.getByText('Como foi usar o Zelvana este mês?').count(), 0);
    await page.context().close();
  });
});

describe('follow-up count beside "Agenda"', () => {
  it('shows the number of due contacts with its label, and nothing at zero', async () => {
    const busy = await clinicOwner();
    const { data: patient, error } = await busy.client
      .from('patients')
      .insert({ clinic_id: busy.clinicId, name: 'Rex', species: 'cao' })
      .select('id')
      .single();
    if (error) throw error;
    for (const days of [1, 2]) {
      const { error: e } = await busy.client.from('appointments').insert({
        clinic_id: busy.clinicId,
        patient_id: patient.id,
        starts_at: new Date(Date.now() + days * 86_400_000).toISOString(),
        kind: 'Retorno',
      });
      if (e) throw e;
    }
    const { error: e2 } = await busy.client.from('patients').insert({
      clinic_id: busy.clinicId,
      name: 'Bolo',
      species: 'gato',
      life_stage: 'filhote',
      // Born five years and 100 days ago: adult by now, birthday long past.
      birth_date: new Date(Date.now() - (5 * 365 + 100) * 86_400_000).toISOString().slice(0, 10),
    });
    if (e2) throw e2;

    const page = await signIn(busy.email);
    const agenda = page.getByRole('link', { name: /^Agenda/ });
    const badge = agenda.getByRole('img', { name: '2 contatos para hoje' });
    await badge.waitFor();
    assert.equal(await badge.textContent(), '2');
    await page.context().close();

    const quiet = await clinicOwner();
    const calm = await signIn(quiet.email);
    await calm.waitForTimeout(1000);
    assert.equal(await calm.locator('.nav-badge').count(), 0);
    await calm.context().close();
  });
});
