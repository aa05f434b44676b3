// The clinical golden table (guidelines, specialties, adequacy) through the
// WebAssembly build under Node (make test-engine-wasm). The native runner is
// engine/src/dispatch/golden_test.cc.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { difference, expectedAnswer, loadEngineModule } from '../wasm/golden.mjs';

const engine = await loadEngineModule();
const { cases } = JSON.parse(
  await readFile(new URL('./golden_clinical.json', import.meta.url), 'utf8'),
);

for (const goldenCase of cases) {
  test(goldenCase.name, () => {
    const answer = JSON.parse(engine.call(goldenCase.call, JSON.stringify(goldenCase.args)));
    assert.equal(difference(expectedAnswer(goldenCase), answer), '');
  });
}
