// Types of the module that em++ writes next to this file.
export interface ZelvanaEngineModule {
  _zelvana_call(name: number, args: number): number;
  _malloc(bytes: number): number;
  _free(pointer: number): void;
  // The live path (engine/src/dispatch/live.h): pointers into the heap.
  _zelvana_recipe_buffer(lines: number): number;
  _zelvana_compose_recipe(lines: number, atwater: number): number;
  _zelvana_composition_numbers(): number;
  _zelvana_composition_present(): number;
  _zelvana_composition_slot(foodId: number): number;
  _zelvana_search(args: number): number;
  _zelvana_search_entries(): number;
  _zelvana_search_scores(): number;
  _zelvana_search_flags(): number;
  _zelvana_search_error(): number;
  _zelvana_load_adequacy(args: number): number;
  _zelvana_evaluate_composed(dayKcal: number, withTable: number): number;
  /** The AdequacyAnswer struct (live.h), laid out for wasm32 as diet.ts reads it. */
  _zelvana_adequacy_answer(): number;
  _zelvana_adequacy_text(): number;
  UTF8ToString(pointer: number): string;
  stringToUTF8(text: string, pointer: number, maxBytes: number): void;
  lengthBytesUTF8(text: string): number;
  HEAPU8: Uint8Array;
  HEAP32: Int32Array;
  HEAPF64: Float64Array;
}

export interface ZelvanaEngineOptions {
  /** The .wasm bytes; without them the module fetches engine.wasm next to itself. */
  wasmBinary?: ArrayBuffer | Uint8Array;
}

export default function createZelvanaEngine(
  options?: ZelvanaEngineOptions,
): Promise<ZelvanaEngineModule>;
