// Every text of the account and clinic pages has its Spanish, with the
// placeholders of its key.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { placeholderMismatches } from '../lib/translate';
import { es as dataEs } from '../data/es';
import { es as libEs } from '../lib/es';
import { es as uiEs } from '../ui/es';
import { es } from './es-pages';

const all: Record<string, string> = Object.assign({}, libEs, dataEs, uiEs, es);

function textsIn(file: string): string[] {
  const source = readFileSync(resolve(import.meta.dirname, file), 'utf8');
  return [...source.matchAll(/\b(?:t|mark)\(\s*'((?:[^'\\]|\\.)*)'/g)].map((m) =>
    m[1].replace(/\\'/g, "'"),
  );
}

describe('Spanish of the account and clinic pages', () => {
  it('keeps every placeholder', () => {
    expect(placeholderMismatches([es])).toEqual([]);
  });

  it('has every text passed to t() or mark()', () => {
    const texts = [
      'account-screen.tsx',
      'clinic-screen.tsx',
      'signature-pad.tsx',
      'api/clinic.ts',
      '../data/specialties.ts',
      '../data/use-specialties.ts',
    ].flatMap(textsIn);
    // The text-size buttons are looked up through a table.
    texts.push('Menor', 'Normal', 'Maior', 'Bem maior');
    expect(texts.length).toBeGreaterThan(80);
    expect(texts.filter((text) => !(text in all))).toEqual([]);
  });
});
