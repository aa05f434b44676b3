// What the facade's tests share: the real engine loaded from the built file
// under Node, and the golden cases of one table of the engine's test data.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { loadEngine } from '../index';

export interface GoldenCase {
  name: string;
  call: string;
  args: Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any
  ok?: unknown;
  error?: { kind: string; message: string };
}

/** Loads the built WebAssembly engine (call from beforeAll). */
export async function loadEngineFromDisk(): Promise<void> {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, '../generated/engine.wasm')),
  });
}

/** The cases of engine/testdata/<file>, e.g. "golden_body.json". */
export function goldenCases(file: string): GoldenCase[] {
  const path = resolve(import.meta.dirname, '../../../../engine/testdata', file);
  return (JSON.parse(readFileSync(path, 'utf8')) as { cases: GoldenCase[] }).cases;
}
