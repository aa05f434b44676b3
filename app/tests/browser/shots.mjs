// Screenshots of the sign-in screen and the frame, in both languages and at
// the window sizes the interface is laid out for, against a real server.
// Usage: node tests/browser/shots.mjs OUTPUT_DIR   (needs a built app/dist)
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';

const out = process.argv[2] ?? 'shots';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();

// One account per window size and language: sign-in attempts per address are limited.
async function owner() {
  const { client, email } = await newClinicOwner(backend, {
    tag: 'ana.souza',
    clinicName: 'Clínica Veterinária Boa Vista',
  });
  const { error } = await client.rpc('create_clinic', {
    p_clinic_name: 'Hospital Pet São Francisco',
    p_full_name: 'Ana de Souza',
    p_crmv: null,
  });
  if (error) throw error;
  return email;
}

try {
  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900, 860]) {
      const context = await browser.newContext({ viewport: { width, height: 800 } });
      await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
      const page = await context.newPage();
      const email = await owner();
      await page.goto(backend.url + '/');
      await page.locator('form').waitFor();
      await page.screenshot({ path: join(out, `sign-in-${lang}-${width}.png`) });
      await page.locator('input[type=email]').fill(email);
      await page.locator('input[type=password]').fill('Errada123x');
      await page.locator('button[type=submit]').click();
      await page.getByRole('alert').waitFor();
      await page.screenshot({ path: join(out, `sign-in-error-${lang}-${width}.png`) });
      await page.locator('input[type=password]').fill(PASSWORD);
      await page.locator('button[type=submit]').click();
      await page.locator('main h1').waitFor();
      await page.screenshot({ path: join(out, `frame-${lang}-${width}.png`) });
      if (width < 900) {
        await page.locator('.menu-toggle').click();
        await page.screenshot({ path: join(out, `frame-menu-open-${lang}-${width}.png`) });
      } else if (width === 1280) {
        await page.locator('.account-card').click();
        await page.locator('.menu').waitFor();
        await page.screenshot({ path: join(out, `frame-account-menu-${lang}-${width}.png`) });
        await page.keyboard.press('Escape');
        await page.goto(backend.url + '/#/clinica');
        await page.getByLabel(/Seu nome|Su nombre/).fill('Ana de Souza Lima');
        await page.locator('.nav-link').nth(2).click();
        await page.getByRole('dialog').waitFor();
        await page.screenshot({ path: join(out, `leave-dialog-${lang}-${width}.png`) });
        await page.keyboard.press('Escape');
        await page.locator('.collapse-btn').click();
        await page.screenshot({ path: join(out, `frame-collapsed-${lang}-${width}.png`) });
        await page.locator('.collapse-btn').click();
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
