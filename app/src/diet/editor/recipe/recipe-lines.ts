// Reading and rewriting the typed recipe lines for the recipe panel and its
// tools: grams as the live results read them, the engine's tool results
// written back as Brazilian text, and the day following the recipe while
// the recipe is the day.
import { foodKcal, type EditorLine, type ToolResult } from '../../../calc';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatNumber } from '../../../lib/format-number';
import type { EditorData, EditorFood, EditorState, RecipeLine } from '../editor-model';

/** Grams as the live results read them: unreadable or negative text counts 0. */
export function gramsOf(text: string): number {
  const value = parseDecimal(text);
  return value === null || value < 0 ? 0 : value;
}

/** Grams as a quantity field shows them: decimal comma, no thousands point. */
export function gramsText(grams: number): string {
  return formatNumber(grams, 6).replace(/\./g, '');
}

export const round2 = (grams: number): number => Math.round(grams * 100) / 100;

export function recipeTotal(lines: readonly RecipeLine[]): number {
  return lines.reduce((sum, l) => sum + gramsOf(l.gramsText), 0);
}

/**
 * New lines, with the fixed portion moved to the new total while the recipe
 * is the day (to 0.01 g, only when it moved by 0.01 g or more).
 */
export function withLines(state: EditorState, lines: RecipeLine[]): Partial<EditorState> {
  const change: Partial<EditorState> = { lines };
  if (state.recipeAsDay) {
    const total = round2(recipeTotal(lines));
    if (total > 0 && (state.portionGrams === null || Math.abs(total - state.portionGrams) >= 0.01))
      change.portionGrams = total;
  }
  return change;
}

/** kcal per 100 g of a food with the menu's Atwater set; undefined without a composition. */
export function kcalPer100g(food: EditorFood | undefined, state: EditorState): number | undefined {
  if (!food) return undefined;
  return foodKcal({ per100g: food.per100g }, state.atwater)?.kcalPer100g;
}

/** The recipe as the engine's quantity tools take it. */
export function toolLines(
  state: EditorState,
  data: EditorData,
  rounds?: (foodId: string) => boolean,
): EditorLine[] {
  return state.lines.map((l) => {
    const food = data.foods.get(l.foodId);
    const line: EditorLine = { grams: gramsOf(l.gramsText) };
    const kcal = kcalPer100g(food, state);
    if (kcal !== undefined) line.kcalPer100g = kcal;
    if (food?.kind === 'suplemento') line.supplement = true;
    if (rounds) line.round = rounds(l.foodId);
    return line;
  });
}

/**
 * A tool's result as a change of the editor state. A line whose grams did
 * not move keeps the text as typed; null when the recipe changed meanwhile.
 */
export function toolChange(state: EditorState, result: ToolResult): Partial<EditorState> | null {
  if (result.grams.length !== state.lines.length) return null;
  const lines = state.lines.map((l, i) => {
    const grams = result.grams[i];
    return parseDecimal(l.gramsText) === grams ? l : { ...l, gramsText: gramsText(grams) };
  });
  const change: Partial<EditorState> = { lines, recipeAsDay: result.recipeAsDay };
  if (result.portionGrams !== undefined) change.portionGrams = result.portionGrams;
  return change;
}

/** The number of days of the menu as saved (1 … 365; 1 when unreadable). */
export function menuDays(state: EditorState): number {
  const days = Number.parseInt(state.daysText, 10);
  return Number.isFinite(days) ? Math.min(365, Math.max(1, days)) : 1;
}

/** A percentage field's text: one decimal, decimal comma. */
export function percentText(value: number): string {
  return formatNumber(value, 1).replace(/\./g, '');
}

/** Each line's share of the recipe, as the "%" mode starts from. */
export function percentsFromGrams(lines: readonly RecipeLine[]): RecipeLine[] {
  const total = recipeTotal(lines);
  return lines.map((l) => ({
    ...l,
    percentText: total > 0 ? percentText((gramsOf(l.gramsText) / total) * 100) : '',
  }));
}

/** Sum of the typed percentages (unreadable counts 0). */
export function percentSum(lines: readonly RecipeLine[]): number {
  return lines.reduce((sum, l) => sum + (parseDecimal(l.percentText) ?? 0), 0);
}

/** Moves one line to another position. */
export function moveLine(lines: readonly RecipeLine[], from: number, to: number): RecipeLine[] {
  const out = [...lines];
  if (from < 0 || from >= out.length || to < 0 || to >= out.length) return out;
  const [line] = out.splice(from, 1);
  out.splice(to, 0, line!);
  return out;
}
