// Which foods "Arredondar" rounds, remembered per menu on this computer. A
// food without a choice follows the default: every food except supplements
// and the fats and seasonings, which are weighed in small exact amounts.
import type { EditorFood } from '../editor-model';

export type RoundChoice = Record<string, boolean>;

const keyOf = (menuId: string) => `zv-arredondar-${menuId}`;

export function storedRoundChoice(menuId: string): RoundChoice {
  try {
    const raw: unknown = JSON.parse(localStorage.getItem(keyOf(menuId)) ?? '{}');
    if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return {};
    const out: RoundChoice = {};
    for (const [id, v] of Object.entries(raw)) if (typeof v === 'boolean') out[id] = v;
    return out;
  } catch {
    return {};
  }
}

export function saveRoundChoice(menuId: string, choice: RoundChoice): void {
  try {
    localStorage.setItem(keyOf(menuId), JSON.stringify(choice));
  } catch {
    // A full or blocked storage only loses the memory of the choice.
  }
}

export function roundsByDefault(food: EditorFood | undefined): boolean {
  if (!food) return true;
  if (food.kind === 'suplemento') return false;
  return food.culinaryGroup !== 'gorduras' && food.culinaryGroup !== 'temperos';
}

export function rounds(choice: RoundChoice, foodId: string, food: EditorFood | undefined): boolean {
  return choice[foodId] ?? roundsByDefault(food);
}
