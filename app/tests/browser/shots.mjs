// Screenshots of the sign-in screen and the frame, in both languages and at
// the window sizes the interface is laid out for, against a real server.
// Usage: node tests/browser/shots.mjs OUTPUT_DIR   (needs a built app/dist)
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { createClient } from '@supabase/supabase-js';
import { acceptTerms, launchChromium, startBackend } from './harness.mjs';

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
const c = createClient(backend.url, backend.config.publishableKey, {
  auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
  ...(globalThis.WebSocket ? {} : { realtime: { transport: NoRealtime } }),
});
// One account per window size and language: sign-in attempts per address are limited.
async function owner() {
  const email = `ana.souza${Date.now()}${Math.round(Math.random() * 1e6)}@example.com`;
  await c.auth.signUp({ email, password: PASSWORD });
  await acceptTerms(c);
  for (const name of ['Clínica Veterinária Boa Vista', 'Hospital Pet São Francisco']) {
    const { error } = await c.rpc('create_clinic', {
      p_clinic_name: name,
      p_full_name: 'Ana de Souza',
      p_crmv: null,
    });
    if (error) throw error;
  }
  await c.auth.signOut();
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
