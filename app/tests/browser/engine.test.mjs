// The calculation facade in a real browser: the WebAssembly engine built into
// an interface bundle must give the same figures and texts as the native
// engine, i.e. pass the golden table's energyRequirement cases.
//
// The page is a test-only entry (src/calc/testing/) built here with the app's
// own Vite configuration, so the facade, the engine module and its .wasm go
// through the same bundling as the application, without the application
// exposing anything.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build } from 'vite';
import { DIST, launchChromium, startStatic } from './harness.mjs';
import { difference, expectedAnswer, loadGolden } from '../../../engine/wasm/golden.mjs';

const APP = resolve(import.meta.dirname, '../..');
let outDir;
let server;
let browser;

before(async () => {
  outDir = await mkdtemp(join(tmpdir(), 'zelvana-calc-page-'));
  await build({
    configFile: join(APP, 'vite.config.ts'),
    root: join(APP, 'src/calc/testing'),
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true },
  });
  server = await startStatic(outDir);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

test('energyRequirement in the browser matches the golden table', async () => {
  const cases = (await loadGolden()).filter(
    (c) => c.call === 'energyRequirement' && c.args.profile,
  );
  assert.ok(cases.length > 30);
  const page = await browser.newPage();
  const failures = [];
  page.on('pageerror', (error) => failures.push(String(error)));
  await page.goto(`${server.url}/index.html`);
  await page.waitForFunction(() => window.__zelvanaCalc !== undefined);
  const answers = await page.evaluate(
    async (profiles) => {
      const calc = window.__zelvanaCalc;
      await calc.loadEngine();
      return profiles.map((profile) => {
        try {
          return { ok: calc.energyRequirement(profile) };
        } catch (error) {
          const kind =
            error instanceof calc.CalculationInputError ? 'CalculationInputError' : 'Error';
          return { error: { kind, message: error.message } };
        }
      });
    },
    cases.map((c) => c.args.profile),
  );
  assert.deepEqual(failures, []);
  cases.forEach((c, i) => assert.equal(difference(expectedAnswer(c), answers[i]), '', c.name));
  await page.close();
});

test('the engine is fetched as a separate .wasm file', async () => {
  const page = await browser.newPage();
  const wasm = [];
  page.on('response', (response) => {
    if (response.url().endsWith('.wasm')) wasm.push(response.headers()['content-type']);
  });
  await page.goto(`${server.url}/index.html`);
  await page.evaluate(() => window.__zelvanaCalc.loadEngine());
  assert.deepEqual(wasm, ['application/wasm']);
  await page.close();
});

test('the built application carries the same engine', async () => {
  const assets = (await readdir(join(DIST, 'assets'))).filter((name) => name.endsWith('.wasm'));
  assert.equal(assets.length, 1, `one engine in app/dist/assets: ${assets}`);
  const shipped = await readFile(join(DIST, 'assets', assets[0]));
  const tested = await readFile(join(APP, 'src/calc/generated/engine.wasm'));
  assert.ok(shipped.equals(tested), 'app/dist holds another build of the engine');
});
