import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { expect, it } from 'vitest';
import { es } from './es-nutrients';

const NUTRIENTS = resolve(import.meta.dirname, '../../../data/nutrients');

/** Rows of a small CSV without quoted commas (the nutrient files have none). */
function rows(file: string): Record<string, string>[] {
  const [head, ...lines] = readFileSync(resolve(NUTRIENTS, file), 'utf8').trim().split('\n');
  const names = head.split(',');
  return lines.map((line) => Object.fromEntries(line.split(',').map((v, i) => [names[i], v])));
}

it('gives every catalogue name the Spanish of the seed, and nothing else', () => {
  const spanish = new Map(rows('names_es.csv').map((r) => [r.code, r.name_es]));
  const expected = Object.fromEntries(
    rows('catalogue.csv').map((r) => [r.name, spanish.get(r.code)]),
  );
  expect(es).toEqual(expected);
});
