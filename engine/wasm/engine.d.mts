// Types of the module that em++ writes next to this file.
export interface ZelvanaEngineModule {
  _zelvana_call(name: number, args: number): number;
  _malloc(bytes: number): number;
  _free(pointer: number): void;
  UTF8ToString(pointer: number): string;
  stringToUTF8(text: string, pointer: number, maxBytes: number): void;
  lengthBytesUTF8(text: string): number;
}

export interface ZelvanaEngineOptions {
  /** The .wasm bytes; without them the module fetches engine.wasm next to itself. */
  wasmBinary?: ArrayBuffer | Uint8Array;
}

export default function createZelvanaEngine(
  options?: ZelvanaEngineOptions,
): Promise<ZelvanaEngineModule>;
