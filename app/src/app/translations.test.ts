import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { placeholderMismatches } from '../lib/translate';
import { TRANSLATION_PARTS } from './translations';

describe('the assembled Spanish table', () => {
  it('keeps the placeholders of every key', () => {
    expect(placeholderMismatches(TRANSLATION_PARTS)).toEqual([]);
  });

  it('has no empty translation', () => {
    const empty = TRANSLATION_PARTS.flatMap((p) => Object.entries(p)).filter(
      ([, es]) => es.trim() === '',
    );
    expect(empty).toEqual([]);
  });

  it('every Portuguese sentence the server can refuse with has its Spanish', () => {
    const spanish = new Set(TRANSLATION_PARTS.flatMap((p) => Object.values(p)));
    const known = new Set(TRANSLATION_PARTS.flatMap((p) => Object.keys(p)));
    const root = resolve(import.meta.dirname, '../../../server');
    const files = ['core', 'http']
      .flatMap((dir) => readdirSync(resolve(root, dir)).map((f) => resolve(root, dir, f)))
      .filter((f) => f.endsWith('.cc') && !f.endsWith('_test.cc'));
    // A sentence with a Portuguese letter or word, as written in an error.
    const sentence = /"([A-ZÁÉÍÓÚÊ][^"\\]{6,}\.)"/g;
    const portuguese = /[ãõçâê]|\b(o|a|um|uma|do|da|de|não|precisa|Preencha|Informe|Escolha)\b/;
    const missing = files
      .flatMap((f) => [...readFileSync(f, 'utf8').matchAll(sentence)].map((m) => m[1]))
      .filter((text) => portuguese.test(text) && !spanish.has(text) && !known.has(text))
      .filter((text) => !/^(Password|The|This|A [a-z]+ (is|was))\b/.test(text));
    expect([...new Set(missing)]).toEqual([]);
  });
});
