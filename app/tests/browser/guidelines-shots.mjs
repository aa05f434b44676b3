// Screenshots of the guidelines page: dogs as first opened, a search, and
// cats, in Portuguese and Spanish, at 1280 and 900 px.
// Usage: node tests/browser/guidelines-shots.mjs OUTPUT_DIR
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { PASSWORD, launchChromium, newClinicOwner, startBackend } from './harness.mjs';

const out = process.argv[2] ?? '/tmp/zv-guidelines-shots';
await mkdir(out, { recursive: true });
const backend = await startBackend({
  args: ['--seed', resolve(import.meta.dirname, '../../../data/guidelines')],
});
const browser = await launchChromium();

try {
  const owner = await newClinicOwner(backend);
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
      await page.goto(backend.url + '/#/diretrizes');
      await page.locator('details.guideline-entry').first().waitFor();
      await page.waitForTimeout(300);
      const shot = (name, fullPage = false) =>
        page.screenshot({ path: join(out, `diretrizes-${name}-${lang}-${width}.png`), fullPage });
      await shot('caes');
      await page.locator('details.guideline-targets > summary').first().click();
      await page.waitForTimeout(200);
      await shot('metas', true);
      await page.locator('details.guideline-targets > summary').first().click();
      await page.locator('input[type=search]').fill('fosforo');
      await page.waitForTimeout(300);
      await shot('busca', true);
      await page.locator('input[type=search]').fill('zzz');
      await page.waitForTimeout(200);
      await shot('nada');
      await page.locator('input[type=search]').fill('');
      await page.locator('.guidelines-toolbar button').nth(1).click();
      await page.waitForTimeout(300);
      await shot('gatos', true);
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
