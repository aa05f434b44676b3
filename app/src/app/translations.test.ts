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
});
