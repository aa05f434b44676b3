// Shared pieces for the browser tests: a static server for the built
// interface (with the entry page as fallback, as the real servers do) and a
// headless Chromium from the system, driven by playwright-core.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { createClient } from '@supabase/supabase-js';
import { chromium } from 'playwright-core';

export const DIST = resolve(import.meta.dirname, '../../dist');

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
};

/** Serves `root` on a free loopback port; unknown paths get index.html. */
export async function startStatic(root = DIST) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      res.writeHead(400).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
    } catch {
      file = join(root, 'index.html');
    }
    res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
    res.end(await readFile(file));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}`;
  return { url, close: () => new Promise((ok) => server.close(ok)) };
}

/** Starts the system Chromium headless; playwright gives it a fresh temporary profile. */
export async function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

/** The server program the tests run. */
export const SERVER_BINARY =
  process.env.ZELVANA_SERVER ??
  resolve(import.meta.dirname, '../../../build/server/zelvana-server');

/** The password of every test user (it passes the server's password policy). */
export const PASSWORD = 'Lua1983cao';

// Node 20 has no WebSocket; realtime is never opened but the client wants a transport.
class NoRealtime {
  constructor() {
    throw new Error('realtime is not offered by zelvana-server');
  }
}

/** A supabase-js client of a test backend that keeps no session between tests. */
export function backendClient(backend) {
  return createClient(backend.url, backend.config.publishableKey, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
    ...(globalThis.WebSocket ? {} : { realtime: { transport: NoRealtime } }),
  });
}

let emails = 0;

/** An e-mail address no other test of the run uses. */
export function freshEmail(tag = 'pessoa') {
  emails += 1;
  return `${tag}${Date.now()}${emails}@example.com`;
}

/**
 * Signs a person up through the server's own sign-up API. With `terms` (the
 * default) the person has also accepted the current terms, so the routed
 * pages open at once; `fullName` goes to the profile.
 */
export async function signUpUser(backend, { email = freshEmail(), fullName, terms = true } = {}) {
  const client = backendClient(backend);
  const { data, error } = await client.auth.signUp({ email, password: PASSWORD });
  if (error) throw error;
  if (terms) await acceptTerms(client);
  if (fullName) {
    const saved = await client
      .from('profiles')
      .upsert({ user_id: data.user.id, full_name: fullName });
    if (saved.error) throw saved.error;
  }
  return { client, email, userId: data.user.id };
}

/** A person with a clinic of their own, as its administrator. */
export async function newClinicOwner(
  backend,
  {
    tag = 'dona',
    fullName = 'Ana de Souza',
    clinicName = 'Clínica Boa Vista',
    crmv = null,
    terms = true,
  } = {},
) {
  const user = await signUpUser(backend, { email: freshEmail(tag), terms });
  const { data, error } = await user.client.rpc('create_clinic', {
    p_clinic_name: clinicName,
    p_full_name: fullName,
    p_crmv: crmv,
  });
  if (error) throw error;
  return { ...user, clinicId: data, fullName };
}

/**
 * A new browser context (fresh storage) showing the backend's entry page;
 * `lang` is the language chosen beforehand ('es' or 'pt').
 */
export async function openPage(browser, backend, { lang, width = 1280, height = 800 } = {}) {
  const context = await browser.newContext({ viewport: { width, height } });
  if (lang) await context.addInitScript((l) => localStorage.setItem('zv-lang', l), lang);
  const page = await context.newPage();
  page.on('pageerror', (e) => process.stderr.write(`[page error] ${e.message}\n`));
  await page.goto(backend.url + '/');
  return page;
}

/** Asks `check` every 100 ms until it answers something truthy or `ms` pass; answers its last value. */
export async function until(check, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value || Date.now() > end) return value;
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

/** The terms-of-use version the interface asks every user to accept. */
export const TERMS_VERSION = '2026-11-16';

/**
 * Records that a signed-in test user accepted the current terms, so tests
 * about other screens reach the application directly.
 */
export async function acceptTerms(client) {
  const { error } = await client.rpc('accept_terms', {
    p_version: TERMS_VERSION,
    // The digest of a text the test never shows; the server checks only its form.
    p_text_sha256: 'a'.repeat(64),
    p_full_name: 'Pessoa de Teste',
    p_document: '529.982.247-25',
    p_phone: '(11) 98765-4321',
    p_cep: '01310-100',
    p_address: 'Rua de Teste, 1',
    p_city: 'São Paulo',
    p_uf: 'SP',
    p_country: 'BR',
  });
  if (error) throw error;
}

/**
 * Starts the real backend server on a fresh data folder, serving the built
 * interface. Answers { url, dataDir, config, stop, sql(query) }. `args` are
 * further server flags (for example ['--autoconfirm', 'off']).
 */
export async function startBackend({ args = [] } = {}) {
  const { spawn, execFileSync } = await import('node:child_process');
  const { mkdtemp, rm } = await import('node:fs/promises');
  const { tmpdir } = await import('node:os');
  const binary = SERVER_BINARY;
  const dataDir = await mkdtemp(join(tmpdir(), 'zv-app-e2e-'));
  const child = spawn(
    binary,
    ['--data', dataDir, '--port', '0', '--app-dist', DIST, '--seed', 'none', '--quiet', ...args],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  let log = '';
  const url = await new Promise((ok, fail) => {
    const look = (chunk) => {
      log += chunk;
      const match =
        /"event":"listening","url":"([^"]+)"/.exec(log) ??
        /serving at (http:\/\/[^\s/]+)\//.exec(log);
      if (match) ok(match[1].replace('localhost', '127.0.0.1'));
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.on('exit', (code) => fail(new Error(`server exited (${code}): ${log}`)));
  });
  const config = await (await fetch(`${url}/config.json`)).json();
  return {
    url,
    dataDir,
    config,
    /** Reads the server's SQLite database directly (rows as JSON objects). */
    sql(query) {
      const out = execFileSync('sqlite3', ['-json', join(dataDir, 'zelvana.db'), query], {
        encoding: 'utf8',
      });
      return out.trim() === '' ? [] : JSON.parse(out);
    },
    async stop() {
      child.kill('SIGTERM');
      await new Promise((ok) => (child.exitCode !== null ? ok() : child.once('exit', ok)));
      await rm(dataDir, { recursive: true, force: true });
    },
  };
}
