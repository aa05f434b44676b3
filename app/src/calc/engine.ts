// Loads the WebAssembly engine once and calls its dispatcher synchronously.
// The dispatcher speaks JSON: {"ok": result} or {"error": {kind, message}};
// absent values are omitted keys, NaN and ±Infinity travel as the strings
// "NaN", "Infinity" and "-Infinity".
import createZelvanaEngine, { type ZelvanaEngineModule } from './generated/engine.mjs';
import { CalculationInputError, PatientMismatchError } from './errors';

let engine: ZelvanaEngineModule | undefined;
let loading: Promise<void> | undefined;

export interface LoadEngineOptions {
  /**
   * The engine.wasm bytes. In the browser the module fetches its own file;
   * under Node (tests, tools) pass the bytes, as there is nothing to fetch.
   */
  wasmBinary?: ArrayBuffer | Uint8Array;
}

/** Loads the engine; call once before the first screen renders. Later calls reuse the first. */
export function loadEngine(options: LoadEngineOptions = {}): Promise<void> {
  loading ??= createZelvanaEngine(options).then(
    (module) => {
      engine = module;
    },
    (error: unknown) => {
      loading = undefined; // let a later call retry
      throw error;
    },
  );
  return loading;
}

export function encode(args: object): string {
  return JSON.stringify(args, (_key, value: unknown) => {
    if (typeof value === 'number' && !Number.isFinite(value)) return String(value);
    return value;
  });
}

interface Answer {
  ok?: unknown;
  error?: { kind: string; message: string };
}

/** The loaded module, for the live path (diet.ts); throws before loadEngine. */
export function engineModule(): ZelvanaEngineModule {
  if (!engine) throw new Error('O motor de cálculo ainda não foi carregado (loadEngine).');
  return engine;
}

/** Calls a dispatcher name; returns its result or throws the typed error. */
export function callEngine(name: string, args: object): unknown {
  const e = engineModule();
  const argsJson = encode(args);
  const nameBytes = e.lengthBytesUTF8(name) + 1;
  const argsBytes = e.lengthBytesUTF8(argsJson) + 1;
  const namePtr = e._malloc(nameBytes);
  const argsPtr = e._malloc(argsBytes);
  let answerJson: string;
  try {
    e.stringToUTF8(name, namePtr, nameBytes);
    e.stringToUTF8(argsJson, argsPtr, argsBytes);
    answerJson = e.UTF8ToString(e._zelvana_call(namePtr, argsPtr));
  } finally {
    e._free(namePtr);
    e._free(argsPtr);
  }
  return readAnswer(answerJson);
}

/** Unwraps a dispatcher answer, rethrowing a failure with its message unchanged. */
export function readAnswer(answerJson: string): unknown {
  const answer = JSON.parse(answerJson) as Answer;
  if (answer.error) {
    const { kind, message } = answer.error;
    if (kind === 'CalculationInputError') throw new CalculationInputError(message);
    if (kind === 'PatientMismatchError') throw new PatientMismatchError(message);
    throw new Error(message);
  }
  return answer.ok ?? null;
}

/** A number field as sent by the engine (non-finite values arrive as text). */
export function num(value: unknown): number {
  return typeof value === 'string' ? Number(value) : (value as number);
}

/** Copies a record, turning the named fields back into numbers when present. */
export function withNumbers<T>(raw: unknown, keys: readonly string[]): T {
  const record = { ...(raw as Record<string, unknown>) };
  for (const key of keys) if (key in record) record[key] = num(record[key]);
  return record as T;
}
