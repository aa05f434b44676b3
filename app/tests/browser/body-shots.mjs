// Screenshots of the body assessment (a dog with its measurements, score and
// a muscle point open; a cat waiting for its measurements), Portuguese and
// Spanish, 1280 and 900 px.
// Usage: node tests/browser/body-shots.mjs OUTPUT_DIR
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';

const out = process.argv[2] ?? '/tmp/zv-body-shots';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();

async function patient(owner, name, species, sex, kg) {
  const { data } = await owner.client
    .from('patients')
    .insert({ clinic_id: owner.clinicId, name, species, sex, life_stage: 'adulto' })
    .select('id')
    .single();
  await owner.client.from('patient_weights').insert({
    clinic_id: owner.clinicId,
    patient_id: data.id,
    measured_on: '2026-01-10',
    weight_kg: kg,
  });
  return data.id;
}

try {
  const owner = await newClinicOwner(backend, { clinicName: 'Clínica Veterinária Boa Vista' });
  const dog = await patient(owner, 'Thor', 'cao', 'femea', 24.5);
  const cat = await patient(owner, 'Mimi', 'gato', null, 5.2);
  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900]) {
      const context = await browser.newContext({ viewport: { width, height: 800 } });
      await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
      const page = await context.newPage();
      await page.goto(backend.url + '/');
      await page.locator('input[type=email]').fill(owner.email);
      await page.locator('input[type=password]').fill(PASSWORD);
      await page.locator('button[type=submit]').click();
      await page.locator('main h1').waitFor();

      await page.goto(`${backend.url}/#/pacientes/${dog}/avaliacoes/nova`);
      await page.locator('.score-card').first().waitFor();
      await page.locator('.score-card').nth(6).click();
      const numbers = page.locator('.measure-fields input');
      await numbers.nth(1).fill('62');
      await numbers.nth(2).fill('28');
      await page.locator('.muscle-point').nth(2).click();
      await page.locator('.grade-choice').nth(1).click();
      await page.locator('.muscle-point').nth(0).click();
      await page.waitForTimeout(300);
      await page.screenshot({
        path: join(out, `avaliacao-cao-${lang}-${width}.png`),
        fullPage: true,
      });

      await page.goto(`${backend.url}/#/pacientes/${cat}/avaliacoes/nova`);
      await page.locator('.score-card').first().waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({
        path: join(out, `avaliacao-gato-${lang}-${width}.png`),
        fullPage: true,
      });
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
