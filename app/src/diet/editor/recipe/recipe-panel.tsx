// "Alimentos do cardápio": the patient's food restrictions, the food picker,
// the quantity mode, the day flag, the recipe lines and their prices. Every
// change goes through update(); the panel keeps only view state (compact
// list, sort direction, the field to focus).
import { useEffect, useRef, useState } from 'react';
import { menuCost, type FoodHit } from '../../../calc';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { Card } from '../../../ui/card';
import { useDialogs } from '../../../ui/dialogs';
import { newLineKey, useEditor } from '../editor-model';
import { FoodPicker, foodRestrictions } from './food-picker';
import {
  NO_QUANTITIES,
  RECIPE_IS_DAY,
  TotalWeightTools,
  recipeAsDayChange,
  usePercentToGrams,
} from './quantity-tools';
import { RecipeTable } from './recipe-table';
import { gramsOf, menuDays, percentSum, percentsFromGrams, withLines } from './recipe-lines';
import './recipe.css';

const COMPACT_KEY = 'zv-cardapio-compacto';

function storedCompact(): boolean {
  try {
    return localStorage.getItem(COMPACT_KEY) === '1';
  } catch {
    return false;
  }
}

const money = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' });

/** "Total: {s}%" with ✓, or what is missing or over. */
function PercentTotal({ sum }: { sum: number }) {
  const gap = 100 - sum;
  const ok = Math.abs(gap) <= 0.05;
  return (
    <span className={ok ? 'recipe-percent-ok' : 'recipe-percent-off'}>
      {t('Total: {s}%', { s: formatNumber(sum, 1) })}{' '}
      {ok
        ? '✓'
        : gap > 0
          ? t('faltam {n}%', { n: formatNumber(gap, 1) })
          : t('passou {n}%', { n: formatNumber(-gap, 1) })}
    </span>
  );
}

/** The restriction alert, or the list of what the patient must not eat. */
function RestrictionAlert() {
  const { state, data } = useEditor();
  if (data.restrictions.length === 0) return null;
  const patient = data.patient.name;
  const hits: { name: string; hits: string[] }[] = [];
  for (const foodId of new Set(state.lines.map((l) => l.foodId))) {
    const food = data.foods.get(foodId);
    if (!food) continue;
    const found = foodRestrictions([food.name, food.displayName], data.restrictions);
    if (found.length > 0) hits.push({ name: food.displayName, hits: found });
  }
  if (hits.length > 0) {
    return (
      <div className="recipe-alert" role="alert">
        <strong>{t('Atenção: restrição alimentar de {p}', { p: patient })}</strong>
        <ul>
          {hits.map((h) => (
            <li key={h.name}>{t('{a} (não pode: {r})', { a: h.name, r: h.hits.join(', ') })}</li>
          ))}
        </ul>
      </div>
    );
  }
  return (
    <p className="recipe-restrictions">
      <strong>{t('Não pode comer:')}</strong> {data.restrictions.join(', ')}
    </p>
  );
}

/** "Alimentos do cardápio": restrictions, picker, quantity mode, lines, prices. */
export function RecipePanel() {
  const api = useEditor();
  const { state, data, live, update, notify, ensureFoods } = api;
  const { confirm } = useDialogs();
  const calculate = usePercentToGrams();
  const [compact, setCompactState] = useState(storedCompact);
  // The new line's grams field takes the focus once the line is drawn.
  const focusKey = useRef<string | null>(null);
  const canEdit = data.canEdit;

  useEffect(() => {
    if (!focusKey.current) return;
    const input = document.getElementById(
      `recipe-qty-${focusKey.current}`,
    ) as HTMLInputElement | null;
    if (input) {
      input.focus();
      input.select();
      focusKey.current = null;
    }
  }, [state.lines]);

  const setCompact = (on: boolean) => {
    setCompactState(on);
    try {
      localStorage.setItem(COMPACT_KEY, on ? '1' : '0');
    } catch {
      // Only the memory of the choice is lost.
    }
  };

  const add = async (hit: FoodHit): Promise<boolean> => {
    const restricted = foodRestrictions([hit.name, hit.displayName], data.restrictions);
    if (restricted.length > 0) {
      const yes = await confirm(
        t('{a} está nas restrições alimentares de {p} ({r}). Adicionar mesmo assim?', {
          a: hit.displayName,
          p: data.patient.name,
          r: restricted.join(', '),
        }),
      );
      if (!yes) return false;
    }
    try {
      await ensureFoods([hit.id]);
    } catch (e) {
      notify(e instanceof Error ? e.message : String(e), { tone: 'error' });
      return false;
    }
    const key = newLineKey();
    update((s) =>
      withLines(s, [
        { key, foodId: hit.id, gramsText: '0', priceText: '', percentText: '' },
        ...s.lines,
      ]),
    );
    focusKey.current = key;
    return true;
  };

  const setPercentMode = (on: boolean) => {
    if (on === state.percentMode) return;
    update((s) =>
      on ? { percentMode: true, lines: percentsFromGrams(s.lines) } : { percentMode: false },
    );
  };

  const setRecipeAsDay = (on: boolean) => {
    if (on) {
      const change = recipeAsDayChange(state);
      if (!change) {
        notify(t(NO_QUANTITIES), { tone: 'error' });
        return;
      }
      update(change);
      notify(t(RECIPE_IS_DAY));
    } else {
      update({ recipeAsDay: false, portionGrams: null });
      notify(t('O dia volta a ser ajustado à meta de energia (coluna "Por dia").'));
    }
  };

  const scale = live.portion?.scale;
  const cost = state.showPrices
    ? (() => {
        try {
          return menuCost(
            state.lines.map((l) => {
              const price = parseDecimal(l.priceText.replace(/^R\$\s*/i, ''));
              return { grams: gramsOf(l.gramsText), pricePer100g: price ?? undefined };
            }),
            scale,
            menuDays(state),
          );
        } catch {
          return null;
        }
      })()
    : null;

  return (
    <Card title={t('Alimentos do cardápio')} className="recipe-panel">
      <RestrictionAlert />
      {canEdit && <FoodPicker onChoose={add} />}
      <div className="recipe-toolbar">
        {canEdit && (
          <span className="recipe-mode" role="group" aria-label={t('Quantidades em')}>
            <button
              type="button"
              className={
                state.percentMode ? 'btn btn-small btn-secondary' : 'btn btn-small btn-primary'
              }
              aria-pressed={!state.percentMode}
              onClick={() => setPercentMode(false)}
            >
              {t('Gramas')}
            </button>
            <button
              type="button"
              className={
                state.percentMode ? 'btn btn-small btn-primary' : 'btn btn-small btn-secondary'
              }
              aria-pressed={state.percentMode}
              onClick={() => setPercentMode(true)}
            >
              %
            </button>
          </span>
        )}
        {canEdit && (
          <label className="recipe-check">
            <input
              type="checkbox"
              checked={state.recipeAsDay}
              onChange={(e) => setRecipeAsDay(e.target.checked)}
            />
            {t('Usar a receita como quantidade do dia')}
          </label>
        )}
        <label className="recipe-check">
          <input type="checkbox" checked={compact} onChange={(e) => setCompact(e.target.checked)} />
          {t('Lista compacta')}
        </label>
        <label className="recipe-check">
          <input
            type="checkbox"
            checked={state.showPrices}
            onChange={(e) => update({ showPrices: e.target.checked })}
          />
          {t('Preços (R$ por 100 g)')}
        </label>
        <span className="recipe-toolbar-end">
          <TotalWeightTools />
        </span>
      </div>
      {state.percentMode && (
        <div className="recipe-percent-bar">
          <PercentTotal sum={percentSum(state.lines)} />
          {canEdit && (
            <Button small variant="primary" onClick={() => void calculate()}>
              {t('Calcular as gramas')}
            </Button>
          )}
        </div>
      )}
      <RecipeTable compact={compact} />
      {cost && (
        <p className="recipe-cost">
          <strong>{t('Custo:')}</strong>{' '}
          {cost.perRecipe
            ? t('{v} por dia (receita)', { v: money.format(cost.perDay) })
            : t('{v} por dia', { v: money.format(cost.perDay) })}
          {menuDays(state) > 1 &&
            ` · ${t('{v} em {n} dias', { v: money.format(cost.forDays), n: menuDays(state) })}`}
        </p>
      )}
    </Card>
  );
}
