// The page's texts and the engine's guideline catalogue meet by topic: every
// group with targets must have a card to sit under, in both languages.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { guidelines, loadEngine } from '../../calc';
import { targetsOfGroup } from './guideline-rules';

const SEED = resolve(import.meta.dirname, '../../../../data/guidelines/guidelines.csv');

/** The Portuguese topics of the committed page texts, by species (second and third columns). */
function seedTopics(): Record<string, Set<string>> {
  const out: Record<string, Set<string>> = { cao: new Set(), gato: new Set() };
  for (const line of readFileSync(SEED, 'utf8').split('\n').slice(1)) {
    const m = /^[0-9a-f-]{36},(cao|gato),([^,]+),/.exec(line);
    if (m) out[m[1]].add(m[2]);
  }
  return out;
}

beforeAll(async () => {
  await loadEngine({
    wasmBinary: readFileSync(resolve(import.meta.dirname, '../../calc/generated/engine.wasm')),
  });
});

describe('targets under the topic cards', () => {
  it.each(['cao', 'gato'] as const)('every %s group with targets has a card', (species) => {
    const topics = seedTopics()[species];
    const groups = new Set(
      guidelines(species, 'pt')
        .filter((g) => targetsOfGroup([g], g.group).length > 0)
        .map((g) => g.group),
    );
    expect([...groups].filter((g) => !topics.has(g))).toEqual([]);
  });

  it('shows the Spanish notes under the Portuguese group', () => {
    const pt = new Map(guidelines('cao', 'pt').map((g) => [g.code, g.group]));
    const cardio = targetsOfGroup(
      guidelines('cao', 'es'),
      'Cardiopatias',
      (g) => pt.get(g.code) ?? '',
    );
    expect(cardio.map((g) => g.code)).toEqual(['cao_cardio_leve', 'cao_cardio_grave']);
    expect(cardio[0].distribution).toEqual({
      protein: '30–33',
      fat: '35–40',
      carbohydrate: '25–33',
    });
    expect(cardio[0].notes.some((n) => /taurina/i.test(n))).toBe(true);
    expect(cardio[0].notes.join(' ')).not.toMatch(/otimizada|Reduzir|validar com/);
  });
});
