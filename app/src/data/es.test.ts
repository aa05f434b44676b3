// Every text the data layer and the food index show has its Spanish, with
// the placeholders of its key.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { placeholderMismatches } from '../lib/translate';
import { es as libEs } from '../lib/es';
import { es as dataEs } from './es';
import { es as calcEs } from '../calc/es';
import { ERROR_RULES } from './api-error';
import { ROLE_LABELS } from './session';

const parts = [libEs, dataEs, calcEs];
const all: Record<string, string> = Object.assign({}, ...parts);

/** The literal texts passed to t() and mark() in a source file. */
function textsIn(file: string): string[] {
  const source = readFileSync(resolve(import.meta.dirname, file), 'utf8');
  return [...source.matchAll(/\b(?:t|mark)\(\s*'((?:[^'\\]|\\.)*)'/g)].map((m) =>
    m[1].replace(/\\'/g, "'"),
  );
}

describe('Spanish of the data layer', () => {
  it('keeps every placeholder', () => {
    expect(placeholderMismatches(parts)).toEqual([]);
  });

  it('has every error message, role label and text passed to t() or mark()', () => {
    const texts = [
      ...ERROR_RULES.map(([, text]) => text),
      ...Object.values(ROLE_LABELS),
      ...['clinic-scope.ts', 'session.tsx', '../calc/food-index-service.ts'].flatMap(textsIn),
    ];
    expect(texts.length).toBeGreaterThan(30);
    expect(texts.filter((text) => !(text in all))).toEqual([]);
  });
});
