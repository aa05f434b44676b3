// One dispatcher round trip through the WebAssembly engine under Node:
// encode the arguments, copy them in, compute, copy the answer out, parse it.
// Run on demand (make bench-engine); prints microseconds per call.
import { performance } from 'node:perf_hooks';
import { loadEngineModule } from './golden.mjs';

const engine = await loadEngineModule();

const cases = {
  'energyRequirement, adult dog (old system)': {
    profile: { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 10 },
  },
  'energyRequirement, growing puppy (adult weight)': {
    profile: {
      id: 'p1',
      species: 'cao',
      lifeStage: 'filhote',
      currentWeightKg: 12,
      ageMonths: 4,
      ageDays: 130,
      idealWeightKg: 30,
    },
  },
  'energyRequirement, failure (CalculationInputError)': {
    profile: {
      id: 'p1',
      species: 'cao',
      lifeStage: 'adulto',
      currentWeightKg: 10,
      condition: 'obeso',
    },
  },
};

function roundTrip(args) {
  return JSON.parse(engine.call('energyRequirement', JSON.stringify(args)));
}

for (const [name, args] of Object.entries(cases)) {
  for (let i = 0; i < 2000; i++) roundTrip(args); // warm up the JIT and the tiers
  const runs = [];
  for (let r = 0; r < 5; r++) {
    const n = 20000;
    const start = performance.now();
    for (let i = 0; i < n; i++) roundTrip(args);
    runs.push(((performance.now() - start) * 1000) / n);
  }
  runs.sort((a, b) => a - b);
  console.log(`${name}: median ${runs[2].toFixed(2)} µs per call (min ${runs[0].toFixed(2)})`);
}
