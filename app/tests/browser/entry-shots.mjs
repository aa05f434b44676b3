// Screenshots of the screens before the application opens (create account,
// recovery, new password, first clinic, terms of use) in both languages at
// 1280 × 800 and 900 px wide, against a real server.
// Usage: node tests/browser/entry-shots.mjs OUTPUT_DIR   (needs a built app/dist)
import { mkdir, readdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { createClient } from '@supabase/supabase-js';
import { launchChromium, startBackend } from './harness.mjs';

const out = process.argv[2] ?? 'shots';
const PASSWORD = 'Lua1983cao';
await mkdir(out, { recursive: true });
const backend = await startBackend();
const browser = await launchChromium();

class NoRealtime {
  constructor() {
    throw new Error('no realtime');
  }
}
const client = () =>
  createClient(backend.url, backend.config.publishableKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    ...(globalThis.WebSocket ? {} : { realtime: { transport: NoRealtime } }),
  });
let n = 0;
async function account(clinic) {
  n += 1;
  const email = `ana.souza${Date.now()}${n}@example.com`;
  const c = client();
  await c.auth.signUp({ email, password: PASSWORD });
  if (clinic) {
    await c.rpc('create_clinic', {
      p_clinic_name: 'Clínica Veterinária Boa Vista',
      p_full_name: 'Ana de Souza',
      p_crmv: 'CRMV-SP 12345',
    });
  }
  return email;
}
async function recoveryLink(email) {
  const dir = join(backend.dataDir, 'outbox');
  for (const name of (await readdir(dir)).sort().reverse()) {
    const mail = await readFile(join(dir, name), 'utf8');
    if (mail.includes(`To: ${email}\r\n`)) return /(https?:\/\/\S+verify\?\S+)/.exec(mail)[1];
  }
  throw new Error('no mail');
}

try {
  for (const lang of ['pt', 'es']) {
    for (const width of [1280, 900]) {
      const context = await browser.newContext({ viewport: { width, height: 800 } });
      await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
      const page = await context.newPage();
      const shot = (name) =>
        page.screenshot({ path: join(out, `${name}-${lang}-${width}.png`), fullPage: true });
      const submit = page.locator('button[type=submit]');

      await page.goto(backend.url + '/');
      await page.locator('.sign-in-links .link-button').first().click();
      await page.locator('input[type=password]').fill('curta');
      await submit.click();
      await shot('criar');
      await page.locator('.sign-in-links .link-button').click();
      await page.locator('.sign-in-links .link-button').nth(1).click();
      const forgot = await account(true);
      await page.locator('input[type=email]').fill(forgot);
      await submit.click();
      await page.getByRole('status').waitFor();
      await shot('esqueci');

      await page.goto(await recoveryLink(forgot));
      await page.locator('input[type=password]').waitFor();
      await shot('nova-senha');
      await context.clearCookies();
      await page.evaluate(() => localStorage.removeItem('zelvana-sessao'));

      const fresh = await account(false);
      await page.goto(backend.url + '/');
      await page.reload();
      await page.locator('input[type=email]').fill(fresh);
      await page.locator('input[type=password]').fill(PASSWORD);
      await submit.click();
      await page.locator('.entry-card h1').waitFor();
      await shot('sua-clinica');
      await page.locator('.entry-card .btn:not(.btn-primary)').click();
      await page.locator('input[type=email]').waitFor();

      await page.locator('input[type=email]').fill(await account(true));
      await page.locator('input[type=password]').fill(PASSWORD);
      await submit.click();
      await page.locator('.terms-text').waitFor();
      await page.screenshot({ path: join(out, `termos-${lang}-${width}.png`) });
      await submit.click();
      await page.getByRole('alert').waitFor();
      await shot('termos-inteiro');
      await context.close();
    }
  }
} finally {
  await browser.close();
  await backend.stop();
}
