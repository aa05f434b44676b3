// The golden table through the WebAssembly build under Node (make
// test-engine-wasm). The native runner is engine/src/dispatch/golden_test.cc.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { difference, expectedAnswer, loadEngineModule, loadGolden } from './golden.mjs';

const engine = await loadEngineModule();
const cases = await loadGolden();

for (const goldenCase of cases) {
  test(goldenCase.name, () => {
    const answer = JSON.parse(engine.call(goldenCase.call, JSON.stringify(goldenCase.args)));
    assert.equal(difference(expectedAnswer(goldenCase), answer), '');
  });
}

test('a failure inside the engine leaves the module usable', () => {
  const bad = JSON.parse(engine.call('restingEnergy', '{"weightKg":0}'));
  assert.equal(bad.error.kind, 'CalculationInputError');
  assert.deepEqual(JSON.parse(engine.call('restingEnergy', '{"weightKg":1}')), { ok: 70 });
});

test('malformed arguments are reported, not thrown', () => {
  const answer = JSON.parse(engine.call('restingEnergy', '{not json'));
  assert.deepEqual(answer, {
    error: { kind: 'Error', message: 'arguments must be a JSON object' },
  });
});
