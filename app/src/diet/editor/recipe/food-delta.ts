// A change of Δ grams of one food, asked for by the supplementation panels
// and the ranking. An addition goes to the food's first line (a new line at
// the end when the food is not in the recipe); a removal larger than the
// first line takes the rest from the food's other lines, and when even all
// of them hold too little it is reported as falling short, never as done.
import { scalingRound, spreadChange } from '../../../calc';
import { indexEntry } from '../../../calc/food-index-service';
import { formatGrams } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { useDialogs } from '../../../ui/dialogs';
import { newLineKey, useEditor, type RecipeLine } from '../editor-model';
import { gramsOf, gramsText, recipeTotal, withLines } from './recipe-lines';

const gramsShown = formatGrams;

/** Changes the grams of one food by a delta (adding the food when absent); false when refused or cancelled. */
export function useFoodDelta(): (foodId: string, deltaGrams: number) => Promise<boolean> {
  const api = useEditor();
  const { confirm } = useDialogs();
  return async (foodId, deltaGrams) => {
    if (!api.data.canEdit || !Number.isFinite(deltaGrams)) return false;
    const amount = scalingRound(Math.abs(deltaGrams));
    if (amount <= 0) return false;
    const adding = deltaGrams > 0;
    const { state } = api;
    const indexes = state.lines.flatMap((l, i) => (l.foodId === foodId ? [i] : []));
    if (!adding && indexes.length === 0) {
      api.notify(t('Esse alimento não está no cardápio.'), { tone: 'error' });
      return false;
    }
    if (indexes.length === 0) {
      try {
        await api.ensureFoods([foodId]);
      } catch (e) {
        api.notify(e instanceof Error ? e.message : String(e), { tone: 'error' });
        return false;
      }
    }
    // A food just loaded is not yet in this render's data: the index knows its name.
    const name =
      api.data.foods.get(foodId)?.displayName ??
      indexEntry(
        { indexId: api.data.foodIndexId, clinicId: api.data.clinicId, size: 0, tables: [] },
        foodId,
      )?.displayName ??
      foodId;
    const total = recipeTotal(state.lines);
    if (adding && amount > Math.max(300, 2 * total)) {
      const yes = await confirm(
        t(
          'Isso acrescenta {g} g de {n}, mais que o dobro da receita inteira ({r} g). Esse alimento tem pouco do nutriente: é melhor escolher outro mais rico ou um suplemento. Acrescentar mesmo assim?',
          { g: gramsShown(amount), n: name, r: gramsShown(total) },
        ),
      );
      if (!yes) return false;
    }

    const spread = spreadChange({
      lines: indexes.map((i) => gramsOf(state.lines[i]!.gramsText)),
      deltaGrams: adding ? amount : -amount,
    });
    api.update((s) => {
      // Re-found on the state the change applies to, in case it moved meanwhile.
      const at = s.lines.flatMap((l, i) => (l.foodId === foodId ? [i] : []));
      const lines: RecipeLine[] = [...s.lines];
      spread.lines.forEach((g, k) => {
        const grams = scalingRound(g);
        const i = at[k];
        if (i === undefined) {
          lines.push({
            key: newLineKey(),
            foodId,
            gramsText: gramsText(grams),
            priceText: '',
            percentText: '',
          });
        } else if (gramsOf(lines[i]!.gramsText) !== grams) {
          lines[i] = { ...lines[i]!, gramsText: gramsText(grams) };
        }
      });
      return withLines(s, lines);
    });
    const applied = Math.abs(spread.appliedGrams);
    if (!spread.complete) {
      api.notify(
        t('Só havia {a} g de {n} no cardápio: foram retirados {a} g e faltaram {s} g.', {
          a: gramsShown(applied),
          n: name,
          s: gramsShown(spread.shortGrams),
        }),
        { tone: 'error' },
      );
      return false;
    }
    api.notify(
      adding
        ? t('Acrescentados {g} g de {n}.', { g: gramsShown(applied), n: name })
        : t('Retirados {g} g de {n}.', { g: gramsShown(applied), n: name }),
    );
    return true;
  };
}
