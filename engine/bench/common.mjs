// What the Node benchmarks of the engine share: the interface facade loaded
// as the screens run it, the timing loop and the synthetic food list.
import { mkdtemp, readFile, readdir, writeFile, copyFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const ROOT = resolve(import.meta.dirname, '../..');
const CALC = resolve(ROOT, 'app/src/calc');

// The facade is TypeScript: its files are transpiled (types only, no
// bundling) so the benchmark runs the very code the interface runs: every
// module of the folder, tests left out. Answers the imported modules by file
// name, with the engine loaded.
export async function loadFacade() {
  const ts = createRequire(resolve(ROOT, 'app/package.json'))('typescript');
  const files = (await readdir(CALC))
    .filter((name) => name.endsWith('.ts') && !name.endsWith('.test.ts') && !name.endsWith('.d.ts'))
    .map((name) => name.slice(0, -3));
  const dir = await mkdtemp(join(tmpdir(), 'zelvana-bench-'));
  try {
    for (const file of files) {
      const source = await readFile(resolve(CALC, `${file}.ts`), 'utf8');
      const { outputText } = ts.transpileModule(source, {
        compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
      });
      await writeFile(
        join(dir, `${file}.mjs`),
        outputText
          .replace(/from '\.\/(\w+)'/g, "from './$1.mjs'")
          .replace("'./generated/engine.mjs'", "'./engine-module.mjs'"),
      );
    }
    await copyFile(resolve(CALC, 'generated/engine.mjs'), join(dir, 'generated-engine.mjs'));
    await writeFile(join(dir, 'engine-module.mjs'), "export { default } from './generated-engine.mjs';\n");
    const modules = {};
    for (const file of files) modules[file] = await import(join(dir, `${file}.mjs`));
    await modules.index.loadEngine({ wasmBinary: await readFile(resolve(CALC, 'generated/engine.wasm')) });
    return modules;
  } finally {
    await rm(dir, { recursive: true });
  }
}

// µs per call of f, repeated until a run lasts minMs.
export function measure(f, minMs = 300, warmUp = 200) {
  for (let i = 0; i < warmUp; i++) f();
  let repeat = 1;
  for (;;) {
    const start = performance.now();
    for (let i = 0; i < repeat; i++) f();
    const ms = performance.now() - start;
    if (ms > minMs) return (ms * 1000) / repeat;
    repeat *= 2;
  }
}

// Median of several measures: on a shared machine the steadier figure.
export function median(f, rounds = 5) {
  const runs = [];
  for (let r = 0; r < rounds; r++) runs.push(measure(f));
  runs.sort((a, b) => a - b);
  return runs[Math.floor(rounds / 2)];
}

// The same synthetic foods as engine/bench/diet_bench.cc.
export function syntheticFoods(count) {
  const bases = ['FRANGO', 'BOVINO', 'SUÍNO', 'PEIXE', 'ARROZ', 'FEIJÃO', 'BATATA', 'CENOURA', 'MAÇÃ',
    'ÓLEO', 'QUEIJO', 'OVO', 'ABÓBORA', 'AVEIA', 'LENTILHA', 'CORDEIRO', 'FÍGADO', 'BANANA', 'MILHO',
    'ESPINAFRE'];
  const parts = ['PEITO', 'COXA', 'FILÉ', 'INTEGRAL', 'BRANCO', 'CARIOCA', 'INGLESA', 'CRUA', 'FUJI',
    'DE SOJA', 'MINAS', 'DE GALINHA', 'CABOTIÁ', 'FLOCOS', 'VERMELHA'];
  const ways = ['COZIDO', 'CRU', 'ASSADO', 'GRELHADO', 'REFOGADO', 'FRITO'];
  const foods = [];
  for (let i = 0; i < count; i++) {
    foods.push({
      id: `f${i}`,
      name: `${bases[i % 20]}, ${parts[Math.floor(i / 20) % 15]}, ${ways[Math.floor(i / 300) % 6]} ${Math.floor(i / 1800)}`,
      kind: i % 10 === 0 ? 'racao' : 'alimento',
      food_table: i % 3 === 0 ? 'taco' : '',
    });
  }
  return foods;
}

// The menu composition as a JavaScript developer would write it, the peer of
// the engine's: object maps keyed by nutrient code, one pass per food, the
// derived maps from the totals. factors: Atwater kcal per gram of protein,
// fat and carbohydrate; unitOf: code -> catalogue unit.
export function composeMapsInJs(menu, store, unitOf, factors = [3.5, 8.5, 3.5]) {
  const totals = {};
  let totalGrams = 0;
  for (const { foodId, grams } of menu.items) {
    const food = store[foodId];
    if (!food) continue;
    totalGrams += grams;
    for (const code in food.per100g) {
      const value = food.per100g[code];
      if (!Number.isFinite(value)) continue;
      totals[code] = (totals[code] ?? 0) + (value * grams) / 100;
    }
  }
  const energyKcal =
    (totals.proteina ?? 0) * factors[0] + (totals.gordura_total ?? 0) * factors[1] + (totals.carboidrato ?? 0) * factors[2];
  const hasMoisture = totals.umidade !== undefined;
  const dryMatterGrams = Math.max(0, totalGrams - (totals.umidade ?? 0));
  const dry = hasMoisture && dryMatterGrams > 0;
  const per100gAsFed = {};
  const per1000kcal = {};
  const per100gDryMatter = {};
  const dryMatterPercent = {};
  for (const code in totals) {
    const total = totals[code];
    if (totalGrams > 0) per100gAsFed[code] = (total / totalGrams) * 100;
    if (energyKcal > 0) per1000kcal[code] = (total * 1000) / energyKcal;
    if (dry && code !== 'umidade') {
      const dm = (total / dryMatterGrams) * 100;
      per100gDryMatter[code] = dm;
      if (unitOf[code] === 'g') dryMatterPercent[code] = dm;
    }
  }
  return { totalGrams, totals, energyKcal, dryMatterGrams, hasMoisture, per1000kcal, dryMatterPercent, per100gAsFed, per100gDryMatter };
}
