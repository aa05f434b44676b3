// Screenshots of the patient-list panels (announcements of both kinds, first
// steps, quick guide) and of a tour step, in both languages at 1280 and 900 px.
// Usage: node tests/browser/guide-shots.mjs OUTPUT_DIR   (needs a built app/dist)
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { randomUUID } from 'node:crypto';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';

const out = process.argv[2] ?? 'shots';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();

async function owner() {
  const { client, email, clinicId } = await newClinicOwner(backend, {
    tag: 'ana.souza',
    clinicName: 'Clínica Veterinária Boa Vista',
  });
  await client.from('patients').insert({ clinic_id: clinicId, name: 'Nina', species: 'cao' });
  return email;
}

const highlight = randomUUID();
backend.sql(`INSERT INTO app_announcements (id, starts_at, title, title_es, body, body_es, cta_label, cta_label_es, url, kind, tag, chips) VALUES
  ('${highlight}', '2026-12-10T10:00:00Z', 'Novo: o app do tutor acompanha a dieta em casa', 'Nuevo: la app del tutor sigue la dieta en casa', 'Texto', 'Texto', 'Conhecer o app do tutor', 'Conocer la app del tutor', 'https://example.com/app', 'destaque', 'NOVIDADE', '["Refeições do dia","Diário do tutor","Peso em casa"]'),
  ('${randomUUID()}', '2026-12-01T10:00:00Z', 'Manutenção programada no domingo', 'Mantenimiento programado el domingo', 'O sistema fica fora do ar das 2h às 4h (horário de Brasília). Os dados ficam guardados no computador e são enviados depois.', 'El sistema queda fuera de servicio de 2 a 4 h (hora de Brasilia). Los datos quedan guardados en la computadora y se envían después.', 'Saiba mais', 'Más información', 'https://example.com/aviso', 'aviso', NULL, NULL)`);

try {
  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900]) {
      const context = await browser.newContext({ viewport: { width, height: 800 } });
      await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
      const page = await context.newPage();
      const email = await owner();
      await page.goto(backend.url + '/');
      await page.locator('input[type=email]').fill(email);
      await page.locator('input[type=password]').fill(PASSWORD);
      await page.locator('button[type=submit]').click();
      await page.locator('.first-steps').waitFor();
      await page.locator('.announcement').waitFor();
      await page.screenshot({
        path: join(out, `panels-destaque-${lang}-${width}.png`),
        fullPage: true,
      });
      await page.locator('.announcement-close').click();
      await page.locator('.announcement:not(.announcement-destaque)').waitFor();
      await page.screenshot({
        path: join(out, `panels-aviso-${lang}-${width}.png`),
        fullPage: true,
      });
      if (width < 900) await page.locator('.menu-toggle').click();
      await page.locator('.nav-help .nav-button').first().click();
      await page.locator('.tour-card').waitFor();
      await page.screenshot({ path: join(out, `tour-1-${lang}-${width}.png`) });
      await page.locator('.tour-card .btn-primary').click();
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(out, `tour-2-${lang}-${width}.png`) });
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
