// Shared by the Node golden test, the Node benchmark and the browser test:
// load the engine module, call it, compare an answer with a golden case.
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';

export const ROOT = resolve(import.meta.dirname, '../..');
export const GOLDEN_FILE = resolve(ROOT, 'engine/testdata/golden.json');
const GENERATED = resolve(ROOT, 'app/src/calc/generated');

// Diet formulation keeps its cases in a file of its own; its cases run after
// the others, in order (they load foods into the engine for the next ones).
export const GOLDEN_DIET_FILE = resolve(ROOT, 'engine/testdata/golden_diet.json');

// Body composition and the body assessment: cases of their own, independent of the others.
export const GOLDEN_BODY_FILE = resolve(ROOT, 'engine/testdata/golden_body.json');
// The menu editor's rules keep their cases in a file of their own.
export const GOLDEN_EDITOR_FILE = resolve(ROOT, 'engine/testdata/golden_editor.json');
// Amino acids, fine adjustment and supplementation: after the diet cases.
export const GOLDEN_SUPPLEMENT_FILE = resolve(ROOT, 'engine/testdata/golden_supplement.json');

export async function loadGolden() {
  const core = JSON.parse(await readFile(GOLDEN_FILE, 'utf8')).cases;
  const diet = JSON.parse(await readFile(GOLDEN_DIET_FILE, 'utf8')).cases;
  const body = JSON.parse(await readFile(GOLDEN_BODY_FILE, 'utf8')).cases;
  const editor = JSON.parse(await readFile(GOLDEN_EDITOR_FILE, 'utf8')).cases;
  const supplement = JSON.parse(await readFile(GOLDEN_SUPPLEMENT_FILE, 'utf8')).cases;
  return [...core, ...diet, ...body, ...editor, ...supplement];
}

/** Instantiates the built module from its bytes (under Node it must not fetch a path). */
export async function loadEngineModule() {
  const { default: create } = await import(resolve(GENERATED, 'engine.mjs'));
  const wasmBinary = await readFile(resolve(GENERATED, 'engine.wasm'));
  const module = await create({ wasmBinary });
  return {
    /** The raw dispatcher: name and JSON text in, JSON text out. */
    call(name, argsJson) {
      const nameBytes = module.lengthBytesUTF8(name) + 1;
      const argsBytes = module.lengthBytesUTF8(argsJson) + 1;
      const namePtr = module._malloc(nameBytes);
      const argsPtr = module._malloc(argsBytes);
      try {
        module.stringToUTF8(name, namePtr, nameBytes);
        module.stringToUTF8(argsJson, argsPtr, argsBytes);
        return module.UTF8ToString(module._zelvana_call(namePtr, argsPtr));
      } finally {
        module._free(namePtr);
        module._free(argsPtr);
      }
    },
  };
}

/** The expected answer of a golden case, in the dispatcher's shape. */
export function expectedAnswer(goldenCase) {
  return 'ok' in goldenCase ? { ok: goldenCase.ok } : { error: goldenCase.error };
}

/**
 * The first difference between an expected and an actual answer, or ''.
 * Numbers agree within a relative 1e-9; texts, flags and keys exactly (an
 * absent field must be absent). Same rules as the native runner.
 */
export function difference(want, got, path = 'result') {
  const show = (v) => JSON.stringify(v);
  if (typeof want === 'number' && typeof got === 'number') {
    const close =
      want === got || Math.abs(want - got) <= 1e-9 * Math.max(Math.abs(want), Math.abs(got));
    return close ? '' : `${path}: expected ${show(want)}, got ${show(got)}`;
  }
  if (want === null || got === null || typeof want !== 'object' || typeof got !== 'object') {
    return want === got ? '' : `${path}: expected ${show(want)}, got ${show(got)}`;
  }
  if (Array.isArray(want) !== Array.isArray(got))
    return `${path}: expected ${show(want)}, got ${show(got)}`;
  if (Array.isArray(want)) {
    if (want.length !== got.length) return `${path}: expected ${show(want)}, got ${show(got)}`;
    for (let i = 0; i < want.length; i++) {
      const d = difference(want[i], got[i], `${path}[${i}]`);
      if (d) return d;
    }
    return '';
  }
  for (const key of Object.keys(want)) {
    if (!(key in got)) return `${path}.${key}: missing`;
    const d = difference(want[key], got[key], `${path}.${key}`);
    if (d) return d;
  }
  for (const key of Object.keys(got)) if (!(key in want)) return `${path}.${key}: unexpected`;
  return '';
}
