import { describe, expect, it } from 'vitest';
import { readLinesForSave, type TypedLine } from './menu-lines';

const line = (gramsText: string, priceText?: string | null): TypedLine => ({
  foodId: 'f1',
  name: 'Frango',
  gramsText,
  priceText,
});

describe('reading the recipe lines for a save', () => {
  it('reads Brazilian numbers in screen order; an empty price is no price', () => {
    expect(readLinesForSave([line('2,5'), line('1.200 g', 'R$ 12,50'), line(' 0 ', '  ')])).toEqual(
      {
        ok: true,
        items: [
          { food_id: 'f1', grams: 2.5, price_per_100g: null },
          { food_id: 'f1', grams: 1200, price_per_100g: 12.5 },
          { food_id: 'f1', grams: 0, price_per_100g: null },
        ],
      },
    );
  });

  it.each([
    [
      line(''),
      'Falta a quantidade de "Frango" (o campo está vazio). Digite os gramas ou remova o alimento no ×.',
    ],
    [line('dois'), 'Quantidade inválida em "Frango": "dois". Use só números, ex.: 2 ou 2,5.'],
    [line('-3'), 'Quantidade inválida em "Frango": "-3". Use só números, ex.: 2 ou 2,5.'],
    // A mistyped price blocks the save instead of being stored empty.
    [
      line('100', '12,5o'),
      'Preço inválido em "Frango": "12,5o". Use só números, ex.: 12,50, ou deixe vazio.',
    ],
    [
      line('100', '-1'),
      'Preço inválido em "Frango": "-1". Use só números, ex.: 12,50, ou deixe vazio.',
    ],
  ])('blocks the save: %o', (typed, message) => {
    expect(readLinesForSave([line('10'), typed])).toEqual({ ok: false, message });
  });
});
