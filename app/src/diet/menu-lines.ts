// Reading the editor's typed recipe lines for a save: every quantity and
// every price must read as a number ≥ 0. A price that cannot be read blocks
// the save like a quantity does (it used to be written empty, silently
// losing what was typed).
import { parseDecimal } from '../lib/decimal-entry';

export interface TypedLine {
  foodId: string;
  /** The food's name, for the messages. */
  name: string;
  gramsText: string;
  priceText?: string | null;
}

export interface SavedItem {
  food_id: string;
  grams: number;
  price_per_100g: number | null;
}

export type LinesReading = { ok: true; items: SavedItem[] } | { ok: false; message: string };

/** The items to save, in screen order, or the message of the first line that cannot be read. */
export function readLinesForSave(lines: readonly TypedLine[]): LinesReading {
  const items: SavedItem[] = [];
  for (const line of lines) {
    const gramsText = line.gramsText.trim();
    if (gramsText === '') {
      return {
        ok: false,
        message: `Falta a quantidade de "${line.name}" (o campo está vazio). Digite os gramas ou remova o alimento no ×.`,
      };
    }
    const grams = parseDecimal(gramsText);
    if (grams === null || grams < 0) {
      return {
        ok: false,
        message: `Quantidade inválida em "${line.name}": "${line.gramsText}". Use só números, ex.: 2 ou 2,5.`,
      };
    }
    const priceText = (line.priceText ?? '').trim();
    let price: number | null = null;
    if (priceText !== '') {
      price = parseDecimal(priceText.replace(/^R\$\s*/i, ''));
      if (price === null || price < 0) {
        return {
          ok: false,
          message: `Preço inválido em "${line.name}": "${line.priceText}". Use só números, ex.: 12,50, ou deixe vazio.`,
        };
      }
    }
    items.push({ food_id: line.foodId, grams, price_per_100g: price });
  }
  return { ok: true, items };
}
