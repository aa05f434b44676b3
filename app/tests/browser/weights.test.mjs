// The weight card and the evolution report in headless Chromium against the
// real backend: entry, order, the grams hint, deletion, and the report's PDF.
// With WEIGHTS_SHOTS=<dir> the report's PDF, its pages as PNG and the card's
// screenshots (pt, es; 1280 and 900 px) are kept there.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, mkdir, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, startBackend, until } from './harness.mjs';

let backend;
let browser;
const shots = process.env.WEIGHTS_SHOTS;

before(async () => {
  backend = await startBackend();
  browser = await launchChromium();
  if (shots) await mkdir(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
  await backend?.stop();
});

const two = (n) => String(n).padStart(2, '0');
/** The local calendar day `days` before today, ISO. */
function daysAgo(days) {
  const d = new Date();
  d.setDate(d.getDate() - days);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}
const br = (iso) => iso.split('-').reverse().join('/');

async function ownerWithCat({ name = 'Mimi', ideal = 4 } = {}) {
  const owner = await newClinicOwner(backend, {
    tag: 'peso',
    fullName: 'Ana de Souza Lima',
    crmv: 'CRMV-SP 12345',
    clinicName: 'Clínica Boa Vista',
  });
  const clinic = await owner.client
    .from('clinics')
    .update({ phone: '(11) 3333-4444', email: 'contato@boavista.example' })
    .eq('id', owner.clinicId);
  assert.equal(clinic.error, null);
  const tutor = await owner.client
    .from('tutors')
    .insert({ clinic_id: owner.clinicId, full_name: 'Carla Mendes' })
    .select('id')
    .single();
  assert.equal(tutor.error, null);
  const patient = await owner.client
    .from('patients')
    .insert({
      clinic_id: owner.clinicId,
      tutor_id: tutor.data.id,
      name,
      species: 'gato',
      sex: 'femea',
      birth_date: '2019-03-10',
      life_stage: 'adulto',
      ideal_weight_kg: ideal,
    })
    .select('id')
    .single();
  assert.equal(patient.error, null);
  return { ...owner, patientId: patient.data.id };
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

/** The weight card, found by its heading as on any page that shows it. */
const weightCard = (page, heading = 'Peso') =>
  page
    .locator('section.card')
    .filter({ has: page.getByRole('heading', { name: heading, exact: true }) });

async function record(card, { date, kg, score = '' }) {
  await card.getByLabel('Data').fill(date);
  await card.getByLabel('Peso (kg)').fill(kg);
  await card.getByLabel('ECC (1–9)').fill(score);
  await card.getByRole('button', { name: 'Registrar' }).click();
}

const storedWeights = (patientId) =>
  backend.sql(
    `SELECT measured_on, weight_kg, body_score FROM patient_weights WHERE patient_id = '${patientId}' ORDER BY measured_on`,
  );

describe('weight card', () => {
  it('lists weights of three dates newest first and charts them oldest first', async () => {
    const u = await ownerWithCat();
    const page = await signIn(u.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    const card = weightCard(page);
    await card.getByText('Nenhum peso registrado.').waitFor();

    const days = [daysAgo(60), daysAgo(30), daysAgo(0)];
    // Entered out of order: the list and the chart follow the dates, not the entry.
    await record(card, { date: days[1], kg: '4,6', score: '6' });
    await card.locator('tbody tr').first().waitFor();
    await record(card, { date: days[0], kg: '4,8 kg', score: '7,5' });
    await until(async () => (await card.locator('tbody tr').count()) === 2);
    await record(card, { date: days[2], kg: '4.35' });
    await until(async () => (await card.locator('tbody tr').count()) === 3);

    assert.deepEqual(storedWeights(u.patientId), [
      { measured_on: days[0], weight_kg: 4.8, body_score: 7 },
      { measured_on: days[1], weight_kg: 4.6, body_score: 6 },
      { measured_on: days[2], weight_kg: 4.35, body_score: null },
    ]);

    const rows = card.locator('tbody tr');
    const firstCells = await rows.evaluateAll((trs) =>
      trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent.trim())),
    );
    assert.deepEqual(
      firstCells.map((c) => [c[0], c[1], c[3], c[4]]),
      [
        [`${br(days[2])} atual`, '4,35 kg', '-0,25 kg (-5,4%)', '—'],
        [br(days[1]), '4,6 kg', '-0,2 kg (-4,2%)', '6/9'],
        [br(days[0]), '4,8 kg', '—', '7/9'],
      ],
    );
    await card.getByText(`Desde ${br(days[0])}: -0,45 kg (-9,4%)`).waitFor();

    const chart = card.getByRole('img', { name: 'Gráfico do peso ao longo do tempo' });
    const dots = await chart
      .locator('circle.weight-dot')
      .evaluateAll((cs) =>
        cs.map((c) => ({ date: c.dataset.date, x: Number(c.getAttribute('cx')) })),
      );
    assert.deepEqual(
      dots.map((d) => d.date),
      days,
    );
    assert.ok(dots[0].x < dots[1].x && dots[1].x < dots[2].x, JSON.stringify(dots));
    await chart.getByText('meta: 4 kg').waitFor();

    // "4.300" is Brazilian thousands: 4300 kg, refused with the grams hint.
    await record(card, { date: days[2], kg: '4.300' });
    await card
      .getByRole('alert')
      .filter({
        hasText:
          '4.300 kg não é possível para um gato. Parece estar em gramas: digite 4,3 (em kg).',
      })
      .waitFor();
    const tomorrow = daysAgo(-1);
    await record(card, { date: tomorrow, kg: '4,3' });
    await card.getByRole('alert').filter({ hasText: 'A data não pode estar no futuro.' }).waitFor();
    assert.equal(storedWeights(u.patientId).length, 3);

    if (shots) {
      await page.getByLabel('Peso (kg)').fill('');
      await page.getByLabel('Data').fill(days[2]);
      await page.screenshot({ path: join(shots, 'card-pt-1280.png'), fullPage: true });
    }

    await card.getByRole('button', { name: `Apagar peso de ${br(days[1])}` }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText(`Apagar o peso de 4,6 kg de ${br(days[1])}?`).waitFor();
    await dialog.getByRole('button', { name: 'Apagar' }).click();
    await until(async () => (await card.locator('tbody tr').count()) === 2);
    assert.deepEqual(
      storedWeights(u.patientId).map((w) => w.measured_on),
      [days[0], days[2]],
    );
    await page.context().close();
  });

  it('another clinic cannot delete the weight', async () => {
    const u = await ownerWithCat({ name: 'Tom' });
    const inserted = await u.client
      .from('patient_weights')
      .insert({
        clinic_id: u.clinicId,
        patient_id: u.patientId,
        weight_kg: 5,
        measured_on: daysAgo(1),
      })
      .select('id')
      .single();
    assert.equal(inserted.error, null);
    const stranger = await newClinicOwner(backend, { tag: 'outra' });
    const gone = await stranger.client
      .from('patient_weights')
      .delete()
      .eq('id', inserted.data.id)
      .eq('clinic_id', stranger.clinicId)
      .select('id');
    assert.deepEqual(gone.data ?? [], []);
    assert.equal(storedWeights(u.patientId).length, 1);
  });
});

describe('evolution report', () => {
  it('prints an A4 PDF with the header, the weights, the chart and the signature', async () => {
    const u = await ownerWithCat({ name: 'Frida' });
    const weights = [
      [daysAgo(90), 6.2],
      [daysAgo(45), 5.9],
      [daysAgo(2), 5.55],
    ];
    for (const [measured_on, weight_kg] of weights) {
      const r = await u.client
        .from('patient_weights')
        .insert({ clinic_id: u.clinicId, patient_id: u.patientId, measured_on, weight_kg });
      assert.equal(r.error, null);
    }
    const assessment = await u.client.from('assessments').insert({
      clinic_id: u.clinicId,
      patient_id: u.patientId,
      assessed_on: daysAgo(90),
      weight_kg: 6.2,
      body_score: 8,
      muscle_mass: 'leve',
      body_fat_pct: 38.5,
    });
    assert.equal(assessment.error, null);
    const exams = await u.client.from('exam_results').insert([
      {
        clinic_id: u.clinicId,
        patient_id: u.patientId,
        exam_on: daysAgo(80),
        analyte: 'Creatinina',
        value: '1,4',
        unit: 'mg/dL',
      },
      {
        clinic_id: u.clinicId,
        patient_id: u.patientId,
        exam_on: daysAgo(10),
        analyte: 'Creatinina',
        value: '1,9',
        unit: 'mg/dL',
      },
    ]);
    assert.equal(exams.error, null);
    // A tiny signature image: the block shows it above the name.
    const png =
      'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
    const sig = await u.client.from('vet_signatures').upsert({ user_id: u.userId, png });
    assert.equal(sig.error, null);

    const page = await signIn(u.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
    await page.getByRole('link', { name: 'Relatório de evolução' }).click();
    await page.getByRole('heading', { name: 'Relatório de evolução' }).waitFor();
    await page.getByText('Exames que entram no relatório (1 de 1)').waitFor();
    await page.locator('.sheet-clinic', { hasText: 'Clínica Boa Vista' }).waitFor();
    await page.locator('.signature-line', { hasText: 'Ana de Souza Lima' }).waitFor();
    // In an ordinary browser the page prints through the browser.
    await page.getByRole('button', { name: 'Imprimir ou salvar em PDF' }).waitFor();
    await page
      .getByLabel('Comentário do veterinário')
      .first()
      .fill('Frida perdeu peso como combinado.');

    const dir = shots ?? (await mkdtemp(join(tmpdir(), 'zv-weights-')));
    const pdfPath = join(dir, 'relatorio.pdf');
    await page.pdf({ path: pdfPath, preferCSSPageSize: true, printBackground: true });
    const text = execFileSync('pdftotext', ['-layout', pdfPath, '-'], { encoding: 'utf8' });
    for (const expected of [
      'Clínica Boa Vista',
      '(11) 3333-4444 · contato@boavista.example',
      'Relatório de evolução',
      'Frida',
      'Carla Mendes',
      '5,55 kg',
      '-0,65 kg',
      '-10,5% do peso',
      '4 kg',
      'Creatinina (mg/dL)',
      '↑',
      '8 de 9',
      'Perda leve',
      '38,5%',
      'Frida perdeu peso como combinado.',
      'Ana de Souza Lima',
      'CRMV-SP 12345',
    ]) {
      assert.ok(text.includes(expected), `PDF lacks "${expected}":\n${text}`);
    }
    // The toolbar and the picker stay on screen.
    assert.ok(!text.includes('CRMV CRMV'));
    assert.ok(!text.includes('Cabeçalho da clínica'));
    assert.ok(!text.includes('Exames que entram no relatório'));
    const info = execFileSync('pdfinfo', [pdfPath], { encoding: 'utf8' });
    assert.match(info, /Page size:.*\(A4\)/);
    const chartSvg = await page
      .getByRole('img', { name: 'Gráfico do peso ao longo do tempo' })
      .locator('circle.weight-dot')
      .count();
    assert.equal(chartSvg, 3);
    if (shots) execFileSync('pdftoppm', ['-r', '60', '-png', pdfPath, join(shots, 'relatorio')]);

    // The header choice is kept on this computer.
    await page.getByLabel('Cabeçalho da clínica').uncheck();
    assert.equal(await page.evaluate(() => localStorage.getItem('zv-print-sem-cabecalho')), '1');
    assert.equal(await page.locator('.sheet-clinic').count(), 0);
    await page.reload();
    await page.getByRole('heading', { name: 'Relatório de evolução' }).waitFor();
    assert.equal(await page.getByLabel('Cabeçalho da clínica').isChecked(), false);
    await page.context().close();
    if (!shots) await readFile(pdfPath); // the file was written
  });

  it("another clinic's patient shows the not-found message and the way back", async () => {
    const u = await ownerWithCat({ name: 'Nina' });
    const stranger = await newClinicOwner(backend, { tag: 'estranha' });
    const page = await signIn(stranger.email);
    await page.goto(`${backend.url}/#/pacientes/${u.patientId}/relatorio-evolucao`);
    await page
      .getByRole('alert')
      .filter({ hasText: 'Paciente não encontrado nesta clínica.' })
      .waitFor();
    await page.getByRole('link', { name: '← Voltar ao paciente' }).waitFor();
    await page.context().close();
  });
});

describe('screenshots', { skip: !shots }, () => {
  it('the card in Spanish and at 900 px', async () => {
    const u = await ownerWithCat({ name: 'Luna' });
    for (const [measured_on, weight_kg, body_score] of [
      [daysAgo(70), 5.4, 7],
      [daysAgo(35), 5.1, 6],
      [daysAgo(1), 4.9, null],
    ]) {
      await u.client.from('patient_weights').insert({
        clinic_id: u.clinicId,
        patient_id: u.patientId,
        measured_on,
        weight_kg,
        body_score,
      });
    }
    for (const lang of ['pt', 'es']) {
      for (const width of [1280, 900]) {
        const page = await signIn(u.email, { lang, width });
        await page.goto(`${backend.url}/#/pacientes/${u.patientId}`);
        await page.locator('.weight-chart circle').first().waitFor();
        await page.screenshot({ path: join(shots, `card-${lang}-${width}-b.png`), fullPage: true });
        await page.goto(`${backend.url}/#/pacientes/${u.patientId}/relatorio-evolucao`);
        await page.locator('.weight-chart circle').first().waitFor();
        await page.screenshot({ path: join(shots, `report-${lang}-${width}.png`), fullPage: true });
        await page.context().close();
      }
    }
  });
});
