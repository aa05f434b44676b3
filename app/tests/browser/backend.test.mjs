// The built interface served by the real backend server: it loads for deep
// addresses and reads its deployment settings from the server's /config.json.
import { after, before, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { DIST, launchChromium } from './harness.mjs';

const SERVER =
  process.env.ZELVANA_SERVER ??
  resolve(import.meta.dirname, '../../../build/server/zelvana-server');

let server;
let url;
let dataDir;
let browser;

before(async () => {
  dataDir = await mkdtemp(join(tmpdir(), 'zv-app-backend-'));
  server = spawn(SERVER, ['--data', dataDir, '--port', '0', '--app-dist', DIST, '--seed', 'none'], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  // The server announces its address on a JSON log line once it listens.
  url = await new Promise((ok, fail) => {
    let log = '';
    server.stderr.on('data', (chunk) => {
      log += chunk;
      const match = /"event":"listening","url":"([^"]+)"/.exec(log);
      if (match) ok(match[1]);
    });
    server.on('exit', (code) => fail(new Error(`server exited (${code}): ${log}`)));
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.kill();
  await rm(dataDir, { recursive: true, force: true });
});

it('a tutor address loads the interface, which reads /config.json from its server', async () => {
  const page = await browser.newPage();
  const config = page.waitForResponse((r) => new URL(r.url()).pathname === '/config.json');
  await page.goto(`${url}/p/${'ab'.repeat(20)}`);
  const answer = await config;
  assert.equal(answer.status(), 200);
  const settings = await answer.json();
  assert.equal(settings.backendUrl.replace('localhost', '127.0.0.1'), url);
  assert.match(settings.publishableKey, /\S/);
  await page.waitForSelector('[data-root="tutor"]');
  await page.close();
});
