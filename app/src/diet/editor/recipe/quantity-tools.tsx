// The quantity tools of the menu editor: "Easy", "Arredondar" with its
// per-food choice, the daily portion and the total weight. Each one runs an
// engine rule over the recipe as typed, asks first when the rule says so,
// writes through update() and says what it did through notify().
import { useState } from 'react';
import {
  dailyPortion,
  easyAdjust,
  percentToGrams,
  roundForPrint,
  totalWeight,
  type ToolResult,
} from '../../../calc';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatNumber } from '../../../lib/format-number';
import { mark, t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { useDialogs, type Dialogs } from '../../../ui/dialogs';
import { useEditor, type EditorApi, type EditorState } from '../editor-model';
import { gramsText, recipeTotal, round2, toolChange, toolLines } from './recipe-lines';
import { rounds, saveRoundChoice, storedRoundChoice, type RoundChoice } from './round-choice';
import './recipe.css';

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

/**
 * Runs a tool: its refusal is shown as an error, its question asked first,
 * and its result applied (with `extra`) to the recipe it was computed from.
 */
export async function runTool(
  api: EditorApi,
  confirm: Dialogs['confirm'],
  compute: () => ToolResult,
  extra: Partial<EditorState> = {},
): Promise<boolean> {
  let result: ToolResult;
  try {
    result = compute();
  } catch (e) {
    // The engine words its refusals in Portuguese; the fixed ones have Spanish.
    api.notify(t(messageOf(e)), { tone: 'error' });
    return false;
  }
  if (result.confirm && !(await confirm(result.confirm))) return false;
  let applied = false;
  api.update((s) => {
    const change = toolChange(s, result);
    applied = change !== null;
    return change ? { ...change, ...extra } : {};
  });
  if (applied) api.notify(t(result.message));
  return applied;
}

/** "Easy" of the energy card. */
export function EasyButton() {
  const api = useEditor();
  const { confirm } = useDialogs();
  if (!api.data.canEdit) return null;
  return (
    <Button
      disabled={api.state.lines.length === 0}
      title={t('Ajusta as quantidades na mesma proporção até bater a meta de energia.')}
      onClick={() =>
        void runTool(api, confirm, () =>
          easyAdjust(toolLines(api.state, api.data), api.live.targetKcal),
        )
      }
    >
      {t('Easy')}
    </Button>
  );
}

/** "Arredondar" with its per-food choice. */
export function RoundButton() {
  const api = useEditor();
  const { state, data, live } = api;
  const { confirm } = useDialogs();
  const menuId = data.menu.id;
  const [stored, setStored] = useState<{ menuId: string; choice: RoundChoice }>(() => ({
    menuId,
    choice: storedRoundChoice(menuId),
  }));
  const choice = stored.menuId === menuId ? stored.choice : storedRoundChoice(menuId);
  const [open, setOpen] = useState(false);
  if (!data.canEdit) return null;

  const foodIds = [...new Set(state.lines.map((l) => l.foodId))];
  const marked = (id: string) => rounds(choice, id, data.foods.get(id));
  const count = foodIds.filter(marked).length;
  const choose = (next: RoundChoice) => {
    saveRoundChoice(menuId, next);
    setStored({ menuId, choice: next });
  };

  const run = () =>
    runTool(api, confirm, () =>
      roundForPrint(toolLines(state, data, marked), live.portion?.scale ?? 1, live.targetKcal),
    );

  return (
    <div className="recipe-round">
      <Button disabled={state.lines.length === 0} onClick={() => void run()}>
        {t('Arredondar')}
      </Button>
      {foodIds.length > 0 && (
        <button
          type="button"
          className="recipe-link"
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
        >
          {count === foodIds.length
            ? t('arredonda todos · escolher')
            : t('arredonda {n} de {total} · escolher', { n: count, total: foodIds.length })}
        </button>
      )}
      {open && foodIds.length > 0 && (
        <div className="recipe-round-list" role="group" aria-label={t('Arredondar')}>
          <label className="recipe-check">
            <input
              type="checkbox"
              checked={count === foodIds.length}
              onChange={(e) =>
                choose({
                  ...choice,
                  ...Object.fromEntries(foodIds.map((id) => [id, e.target.checked])),
                })
              }
            />
            {t('Arredondar todos')}
          </label>
          <p className="field-hint">
            {t(
              'Marque o que o Arredondar deve arredondar. Os desmarcados ficam na quantidade que você deixou. Fica lembrado neste cardápio.',
            )}
          </p>
          {foodIds.map((id) => (
            <label key={id} className="recipe-check">
              <input
                type="checkbox"
                checked={marked(id)}
                onChange={(e) => choose({ ...choice, [id]: e.target.checked })}
              />
              {data.foods.get(id)?.displayName ?? id}
            </label>
          ))}
        </div>
      )}
    </div>
  );
}

/** Makes the recipe the day: the fixed portion is the recipe total. */
export function recipeAsDayChange(state: EditorState): Partial<EditorState> | null {
  const total = round2(recipeTotal(state.lines));
  if (total <= 0) return null;
  return { portionGrams: total, recipeAsDay: true };
}

export const RECIPE_IS_DAY = mark(
  'A receita é a quantidade do dia: o que você digitar é o que sai na impressão.',
);
export const NO_QUANTITIES = mark('O cardápio ainda não tem quantidades para ajustar.');

/** The "Porção diária" figure, which asks for a fixed portion. */
export function DailyPortionButton() {
  const api = useEditor();
  const { state, data, live } = api;
  const { prompt, confirm } = useDialogs();
  const total = recipeTotal(state.lines);
  const perDay = live.portion?.gramsPerDay;

  const ask = async () => {
    const answer = await prompt(
      t('Porção diária'),
      state.portionGrams !== null ? gramsText(state.portionGrams) : '',
      {
        numeric: true,
        unit: t('g por dia'),
        hint: t(
          'A receita inteira tem {g} g e {k} kcal. A meta de energia continua a dos Parâmetros. Deixe vazio para a porção voltar a seguir a meta.',
          {
            g: formatNumber(total, 1),
            k: formatNumber(live.composition?.energyKcal ?? 0, 0),
          },
        ),
      },
    );
    if (answer === null) return;
    const typed = answer.trim() === '' ? null : parseDecimal(answer);
    if (answer.trim() !== '' && (typed === null || typed <= 0)) {
      api.notify(t('Informe a porção diária em gramas.'), { tone: 'error' });
      return;
    }
    await runTool(
      api,
      confirm,
      () => dailyPortion(toolLines(state, data), typed, live.targetKcal),
      typed === null ? { portionGrams: null } : {},
    );
  };

  const differs =
    state.portionGrams !== null && total > 0 && Math.abs(state.portionGrams - total) > 0.5;
  return (
    <div className="recipe-portion">
      <button
        type="button"
        className="recipe-kpi"
        disabled={!data.canEdit}
        onClick={() => void ask()}
      >
        <span className="recipe-kpi-label">{t('Porção diária')}</span>
        <strong>{perDay !== undefined ? `${formatNumber(perDay, 1)} g` : '—'}</strong>
      </button>
      {data.canEdit && differs && (
        <button
          type="button"
          className="recipe-link"
          onClick={() => {
            const change = recipeAsDayChange(state);
            if (!change) return;
            api.update(change);
            api.notify(t(RECIPE_IS_DAY));
          }}
        >
          {t('Usar a receita ({g} g) como porção do dia', { g: formatNumber(total, 1) })}
        </button>
      )}
    </div>
  );
}

/** "Receita de 1 kg" and "Outro peso total". */
export function TotalWeightTools() {
  const api = useEditor();
  const { state, data } = api;
  const { prompt, confirm } = useDialogs();
  if (!data.canEdit) return null;
  const toTotal = (grams: number | null) =>
    runTool(api, confirm, () => totalWeight(toolLines(state, data), grams), {
      recipeAsDay: false,
    });
  const other = async () => {
    const total = recipeTotal(state.lines);
    if (total <= 0) {
      api.notify(t(NO_QUANTITIES), { tone: 'error' });
      return;
    }
    const answer = await prompt(t('Peso total do cardápio'), gramsText(round2(total)), {
      numeric: true,
      unit: 'g',
      hint: t('As quantidades mudam todas na mesma proporção.'),
    });
    if (answer === null) return;
    const grams = parseDecimal(answer);
    if (grams === null || grams <= 0) {
      api.notify(t('Informe o peso total desejado (g).'), { tone: 'error' });
      return;
    }
    await toTotal(grams);
  };
  return (
    <>
      <Button small disabled={state.lines.length === 0} onClick={() => void toTotal(1000)}>
        {t('Receita de 1 kg')}
      </Button>
      <Button small disabled={state.lines.length === 0} onClick={() => void other()}>
        {t('Outro peso total')}
      </Button>
    </>
  );
}

/** "Calcular as gramas" of the "%" mode: the percentages become the day's grams. */
export function usePercentToGrams(): () => Promise<boolean> {
  const api = useEditor();
  const { confirm } = useDialogs();
  return () =>
    runTool(
      api,
      confirm,
      () =>
        percentToGrams(
          toolLines(api.state, api.data),
          api.state.lines.map((l) => parseDecimal(l.percentText)),
          api.live.targetKcal,
        ),
      { percentMode: false },
    );
}
