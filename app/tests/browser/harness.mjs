// Shared pieces for the browser tests: a static server for the built
// interface (with the entry page as fallback, as the real servers do) and a
// headless Chromium from the system, driven by playwright-core.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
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
