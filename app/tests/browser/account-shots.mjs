// Screenshots of "Minha conta" and "Clínica" (administrator and read-only
// member, the signature pad open), Portuguese and Spanish, 1280 and 900 px.
// Usage: node tests/browser/account-shots.mjs OUTPUT_DIR
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, signUpUser, startBackend } from './harness.mjs';

const out = process.argv[2] ?? '/tmp/zv-account-shots';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();

try {
  const owner = await newClinicOwner(backend, {
    clinicName: 'Clínica Veterinária Boa Vista',
    fullName: 'Ana de Souza Lima',
    crmv: 'CRMV-SP 12345',
  });
  const { clinicId } = owner;
  await owner.client
    .from('profiles')
    .update({ specialties: ['renal', 'felinos'] })
    .eq('user_id', owner.userId);
  const helperEmail = `auxiliar${Date.now()}@example.com`;
  await owner.client
    .from('clinic_invites')
    .insert({ clinic_id: clinicId, email: helperEmail, role: 'auxiliar' });
  const helper = await signUpUser(backend, { email: helperEmail, fullName: 'Bruno Castro' });
  await helper.client.rpc('accept_invites');
  await owner.client
    .from('clinic_invites')
    .insert({ clinic_id: clinicId, email: 'carla.vet@example.com', role: 'veterinario' });

  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900]) {
      for (const who of [owner, helper]) {
        const context = await browser.newContext({ viewport: { width, height: 800 } });
        await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
        const page = await context.newPage();
        await page.goto(backend.url + '/');
        await page.locator('input[type=email]').fill(who.email);
        await page.locator('input[type=password]').fill(PASSWORD);
        await page.locator('button[type=submit]').click();
        await page.locator('main h1').waitFor();
        const tag = who === owner ? 'admin' : 'aux';
        await page.goto(backend.url + '/#/clinica');
        await page.locator('.team-list').waitFor();
        await page.waitForTimeout(300);
        await page.screenshot({
          path: join(out, `clinica-${tag}-${lang}-${width}.png`),
          fullPage: true,
        });
        if (who === owner) {
          await page
            .locator('.signature-pad, button:has-text("Desenhar"), button:has-text("Dibujar")')
            .first()
            .click();
          const pad = page.locator('.signature-pad canvas');
          await pad.waitFor();
          const box = await pad.boundingBox();
          await page.mouse.move(box.x + 40, box.y + 120);
          await page.mouse.down();
          for (let i = 1; i <= 20; i += 1) {
            await page.mouse.move(box.x + 40 + i * 20, box.y + 120 - Math.sin(i / 3) * 50);
          }
          await page.mouse.up();
          await pad.scrollIntoViewIfNeeded();
          await page.screenshot({ path: join(out, `clinica-pad-${lang}-${width}.png`) });
          await page.goto(backend.url + '/#/conta');
          await page.locator('.specialty-grid').waitFor();
          await page.screenshot({ path: join(out, `conta-${lang}-${width}.png`), fullPage: true });
        }
        await context.close();
      }
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
console.log(`screenshots in ${out}`);
