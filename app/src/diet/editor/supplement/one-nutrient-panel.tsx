// "Um nutriente": how many grams of one food of the menu bring a nutrient to
// the value wanted. The solver answers per 1000 kcal; the panel shows per day.
import { useMemo, useState } from 'react';
import {
  previewQuantityChange,
  rankFoodsByNutrient,
  solveAdjustment,
} from '../../../calc/supplement';
import { formatNumber } from '../../../lib/format-number';
import { parseDecimal } from '../../../lib/decimal-entry';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { Chip } from '../../../ui/chips';
import { SelectField, TextField } from '../../../ui/field';
import { useEditor } from '../editor-model';
import { useFoodDelta } from '../recipe/food-delta';
import { engineText } from './engine-texts';
import {
  amountDecimals,
  catalogueNutrient,
  compositionsOf,
  gramsDecimals,
  linesOf,
  menuForComputation,
  nutrientCatalogue,
  per1000,
  RATIO_CODES,
  ratioChanges,
} from './supplement-model';

export interface OneNutrientPanelProps {
  /** The nutrient the panel opens with. */
  code?: string;
  /** Opened from a row of the table: the nutrient stays that row's. */
  fixed?: boolean;
  onClose: () => void;
}

const amount = (v: number | undefined) =>
  v === undefined ? '—' : formatNumber(v, amountDecimals(v));

function rankFoods(
  menu: ReturnType<typeof menuForComputation>,
  code: string,
  compositions: ReturnType<typeof compositionsOf>,
) {
  try {
    return rankFoodsByNutrient({ menu, code, compositions });
  } catch {
    return [];
  }
}

function energyRefusal(code: string, min: number | undefined): string | null {
  try {
    solveAdjustment({ totals: {}, energyKcal: 0, code, targetPer1000kcal: min ?? 1, per100g: {} });
    return null;
  } catch (e) {
    return e instanceof Error ? e.message : String(e);
  }
}

export function OneNutrientPanel({
  code: initialCode,
  fixed = false,
  onClose,
}: OneNutrientPanelProps) {
  const { state, data, live } = useEditor();
  const applyDelta = useFoodDelta();
  const rows = useMemo(() => live.nutrientTable?.rows ?? [], [live.nutrientTable]);
  const below = rows.filter((r) => r.minPerDay !== undefined && r.status === 'abaixo');
  const [code, setCode] = useState(() => initialCode ?? below[0]?.code ?? 'calcio');
  const row = rows.find((r) => r.code === code);
  const nutrient = catalogueNutrient(code);
  const nutrientName = t(row?.name ?? nutrient?.name ?? code);
  const unit = row?.unit ?? nutrient?.unit ?? '';
  const day = live.dayKcal && live.dayKcal > 0 ? live.dayKcal : undefined;
  const basis = day ? t('{u} por dia', { u: unit }) : t('{u} por 1.000 kcal', { u: unit });
  const toShown = (per1000kcal: number) => (day ? (per1000kcal * day) / 1000 : per1000kcal);

  const min = row?.minPerDay;
  const defaultDesired = row?.targetPerDay ?? min;
  const [pctText, setPctText] = useState('');
  const [desiredText, setDesiredText] = useState<string | null>(null);
  const desiredShown =
    desiredText ??
    (defaultDesired === undefined ? '' : formatNumber(defaultDesired, 6).replace(/\./g, ''));
  // Untouched, the row's own target is used as it is (not re-read from its text).
  const desired = desiredText === null ? (defaultDesired ?? null) : parseDecimal(desiredText);

  const menu = menuForComputation(state, data, live);
  const compositions = useMemo(() => compositionsOf(data), [data]);
  const ranked = rankFoods(menu, code, compositions);
  const [chosenFood, setChosenFood] = useState<string | null>(null);
  const foodId = ranked.some((f) => f.foodId === chosenFood) ? chosenFood! : ranked[0]?.foodId;
  const food = foodId ? data.foods.get(foodId) : undefined;

  const composition = live.composition;
  // Without energy there is no nutrient table; the solver still says why nothing can be done.
  const noEnergy = composition !== undefined && !(composition.energyKcal > 0);
  const adjustable = !noEnergy && row !== undefined && min !== undefined && code !== 'fibra_total';
  const refusal = noEnergy
    ? energyRefusal(code, data.requirementTable?.per1000kcal?.[code]?.min)
    : null;

  const result = (() => {
    if (!adjustable || !food || !composition || desired === null) return null;
    const target = day ? per1000(desired, day) : desired;
    try {
      return {
        kind: 'solved' as const,
        solved: solveAdjustment({
          totals: composition.totals.toRecord(),
          energyKcal: composition.energyKcal,
          code,
          targetPer1000kcal: target,
          maxPer1000kcal: per1000(row?.maxPerDay, day),
          per100g: { ...food.per100g },
          atwater: state.atwater,
          lines: linesOf(food.id, state, live),
          foodKind: food.kind,
        }),
      };
    } catch (e) {
      return { kind: 'error' as const, error: e instanceof Error ? e.message : String(e) };
    }
  })();

  const ratios = (() => {
    if (result?.kind !== 'solved' || !result.solved.ok || !food || !composition) return [];
    const solved = result.solved;
    try {
      const codes = RATIO_CODES.filter((c) => catalogueNutrient(c));
      const after = previewQuantityChange({
        totals: composition.totals.toRecord(),
        energyKcal: composition.energyKcal,
        codes,
        deltaGrams: solved.addGrams,
        per100g: { ...food.per100g },
        atwater: state.atwater,
      });
      // A nutrient the food has no data for stays as it was, over the new energy.
      const values: Record<string, number | null> = {};
      for (const c of codes) {
        const total = composition.totals.get(c);
        values[c] =
          after.values[c] ??
          (total === undefined || !(after.energyKcal > 0)
            ? null
            : (total * 1000) / after.energyKcal);
      }
      return ratioChanges((c) => composition.per1000kcal.get(c), values);
    } catch {
      return [];
    }
  })();

  const [applying, setApplying] = useState(false);
  const apply = async (grams: number) => {
    if (!foodId) return;
    setApplying(true);
    try {
      if (await applyDelta(foodId, grams)) onClose();
    } finally {
      setApplying(false);
    }
  };

  const catalogue = nutrientCatalogue().filter((n) => n.code !== 'energia');
  const nutrientOptions = [
    ...below.map((r) => ({ value: r.code, label: `${t('Abaixo do mínimo')}: ${t(r.name)}` })),
    ...catalogue
      .filter((n) => !below.some((r) => r.code === n.code))
      .map((n) => ({ value: n.code, label: t(n.name) })),
  ];
  const current = row?.menuPerDay ?? (composition ? composition.per1000kcal.get(code) : undefined);
  const currentShown =
    row?.menuPerDay !== undefined
      ? row.menuPerDay
      : current !== undefined
        ? toShown(current)
        : undefined;

  return (
    <section className="supplement-panel" aria-label={t('Ajustar um nutriente')}>
      <div className="supplement-panel-head">
        <h3>{t('Ajustar um nutriente')}</h3>
        <Button small variant="ghost" onClick={onClose}>
          {t('Fechar')}
        </Button>
      </div>
      <div className="supplement-fields">
        {fixed ? (
          <p className="supplement-fixed">
            <span className="muted">{t('Nutriente')}</span> <strong>{nutrientName}</strong>
          </p>
        ) : (
          <SelectField
            label={t('Nutriente')}
            value={code}
            options={nutrientOptions}
            onChange={(e) => {
              setCode(e.target.value);
              setDesiredText(null);
              setPctText('');
            }}
          />
        )}
        {adjustable && !fixed && (
          <TextField
            label={t('% acima (+) ou abaixo (−) do mínimo')}
            hint={t('0% = o mínimo: {v} {b}', { v: amount(min), b: basis })}
            value={pctText}
            inputMode="decimal"
            onChange={(e) => {
              setPctText(e.target.value);
              const pct = parseDecimal(e.target.value.replace('−', '-'));
              if (pct !== null && pct > -100 && min !== undefined) {
                const v = min * (1 + pct / 100);
                setDesiredText(formatNumber(v, 6).replace(/\./g, ''));
              }
            }}
          />
        )}
        {adjustable && (
          <TextField
            label={
              day
                ? t('Valor desejado ({u} por dia)', { u: unit })
                : t('Valor desejado ({u} por 1.000 kcal)', { u: unit })
            }
            hint={
              currentShown === undefined
                ? t('Sem dado no cardápio')
                : t('Hoje o cardápio tem {v} {b}.', { v: amount(currentShown), b: basis })
            }
            value={desiredShown}
            inputMode="decimal"
            onChange={(e) => setDesiredText(e.target.value)}
          />
        )}
        {adjustable && ranked.length > 0 && (
          <SelectField
            label={t('Alimento para ajustar')}
            value={foodId ?? ''}
            options={ranked.map((f) => ({
              value: f.foodId,
              label: `${data.foods.get(f.foodId)?.displayName ?? f.name} — ${
                f.valuePer100g === undefined
                  ? t('sem dado')
                  : `${formatNumber(f.valuePer100g, amountDecimals(f.valuePer100g))} ${unit}/100 g`
              }`,
            }))}
            onChange={(e) => setChosenFood(e.target.value)}
          />
        )}
      </div>

      {refusal && (
        <p className="supplement-refusal" role="status">
          <Chip tone="warning">{t('Não dá')}</Chip> {engineText(refusal)}
        </p>
      )}
      {!adjustable && !refusal && (
        <p className="supplement-note">
          {t('Para ajustar {n}, aumente ou diminua no cardápio os alimentos mais ricos nele.', {
            n: nutrientName,
          })}
        </p>
      )}
      {adjustable && ranked.length === 0 && (
        <p className="supplement-note">
          {t('Adicione ao cardápio o alimento que vai usar no ajuste.')}
        </p>
      )}
      {result?.kind === 'solved' && result.solved.warning && (
        <p className="supplement-warning">{engineText(result.solved.warning)}</p>
      )}
      {result?.kind === 'error' && (
        <p className="supplement-refusal" role="status">
          <Chip tone="warning">{t('Não dá')}</Chip> {engineText(result.error)}
        </p>
      )}
      {result?.kind === 'solved' && food && (
        <SolvedResult
          solved={result.solved}
          foodName={food.displayName}
          nutrientName={nutrientName}
          basis={basis}
          toShown={toShown}
          ratios={ratios}
          applying={applying || !data.canEdit}
          onApply={(g) => void apply(g)}
        />
      )}
    </section>
  );
}

function SolvedResult({
  solved,
  foodName,
  nutrientName,
  basis,
  toShown,
  ratios,
  applying,
  onApply,
}: {
  solved: ReturnType<typeof solveAdjustment>;
  foodName: string;
  nutrientName: string;
  basis: string;
  toShown: (per1000kcal: number) => number;
  ratios: ReturnType<typeof ratioChanges>;
  applying: boolean;
  onApply: (grams: number) => void;
}) {
  if (!solved.ok) {
    return (
      <div className="supplement-refusal" role="status">
        <p>
          <Chip tone={solved.reason === 'ja_atingido' ? 'ok' : 'warning'}>
            {solved.reason === 'ja_atingido' ? t('Já atingido') : t('Não dá')}
          </Chip>{' '}
          {engineText(solved.message)}
        </p>
        {solved.reason !== 'ja_atingido' && (
          <p className="muted">
            {t(
              'Nenhum alimento do cardápio resolve. Adicione uma fonte de {n} (um suplemento, por exemplo) e volte aqui.',
              { n: nutrientName },
            )}
          </p>
        )}
      </div>
    );
  }
  const grams = solved.addGrams;
  const value = toShown(solved.resultPer1000kcal);
  const valueText = `${formatNumber(value, amountDecimals(value))} ${basis}`;
  const gramsText = `${formatNumber(Math.abs(grams), gramsDecimals(grams))} g`;
  return (
    <div className="supplement-result" role="status">
      {grams >= 0 ? (
        <p>
          {t('Acrescente')} <strong>{gramsText}</strong>{' '}
          {t('de {f}: o {n} fica em {v}.', { f: foodName, n: nutrientName, v: valueText })}
        </p>
      ) : (
        <p>
          {t('Tire')} <strong>{gramsText}</strong>{' '}
          {t('de {f} (fica com {g} g): o {n} fica em {v}.', {
            f: foodName,
            g: formatNumber(solved.remainingGrams ?? 0, gramsDecimals(solved.remainingGrams ?? 0)),
            n: nutrientName,
            v: valueText,
          })}
        </p>
      )}
      {ratios.length > 0 && (
        <p className="supplement-ratios">
          {t('Relações depois do ajuste:')}{' '}
          {ratios.map((r) => (
            <span key={r.label} className="supplement-ratio">
              {t(r.label)} {formatNumber(r.before, 2)} → {formatNumber(r.after, 2)}
            </span>
          ))}
        </p>
      )}
      <div className="btn-row">
        <Button variant="primary" disabled={applying} onClick={() => onApply(grams)}>
          {t('Aplicar no cardápio')}
        </Button>
      </div>
      <p className="muted small">
        {t('A energia do cardápio muda; use o Easy depois, se precisar.')}
      </p>
    </div>
  );
}
