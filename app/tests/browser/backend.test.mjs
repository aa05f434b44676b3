// The built interface served by the real backend server: it loads for deep
// addresses and reads its deployment settings from the server's /config.json.
import { after, before, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, startBackend } from './harness.mjs';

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

it('a tutor address loads the interface, which reads /config.json from its server', async () => {
  const page = await browser.newPage();
  const config = page.waitForResponse((r) => new URL(r.url()).pathname === '/config.json');
  await page.goto(`${backend.url}/p/${'ab'.repeat(20)}`);
  const answer = await config;
  assert.equal(answer.status(), 200);
  const settings = await answer.json();
  assert.equal(settings.backendUrl.replace('localhost', '127.0.0.1'), backend.url);
  assert.match(settings.publishableKey, /\S/);
  await page.waitForSelector('[data-root="tutor"]');
  await page.close();
});
