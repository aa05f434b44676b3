// Every text "Parâmetros" shows has its Spanish, with the placeholders of its key.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { activityLevels } from '../../../calc';
import { loadEngineFromDisk } from '../../../calc/testing/golden-cases';
import { placeholderMismatches } from '../../../lib/translate';
import { es } from './es-menu-parameters';

beforeAll(loadEngineFromDisk);

const FILES = [
  'energy-section.tsx',
  'energy-target.ts',
  'distribution-section.tsx',
  'distribution-target.ts',
  'other-parameters.tsx',
  'parameters-panel.tsx',
];

function textsIn(file: string): string[] {
  const source = readFileSync(resolve(import.meta.dirname, file), 'utf8');
  return [...source.matchAll(/\b(?:t|mark)\(\s*'((?:[^'\\]|\\.)*)'/g)].map((m) =>
    m[1].replace(/\\'/g, "'"),
  );
}

describe('Spanish of "Parâmetros"', () => {
  it('has every text passed to t() or mark() and every activity level, with its placeholders', () => {
    const texts = [
      ...FILES.flatMap(textsIn),
      ...activityLevels('cao').map((l) => l.label),
      ...activityLevels('gato').map((l) => l.label),
    ];
    expect(texts.filter((text) => !(text in es))).toEqual([]);
    expect(placeholderMismatches([es])).toEqual([]);
  });
});
