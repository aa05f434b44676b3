// "Energia e porção": the calories of the recipe (or of the fixed daily
// portion) against the energy target, the quantity tools, the recipe, the
// day and the meal, and the energy split between the macronutrients.
import type { ReactNode } from 'react';
import { Card } from '../../../ui/card';
import { Chip, type ChipTone } from '../../../ui/chips';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { useEditor, type MacroShare } from '../editor-model';
import { formatFixedOne, formatWhole, NothingYet } from './results-shared';
import './results.css';

/** How the shown calories compare with the target. */
export interface TargetComparison {
  kcal: number;
  target: number;
  /** Within max(1 kcal, 1 % of the target). */
  equal: boolean;
  /** Shown minus target. */
  difference: number;
  /** |difference| as a percentage of the target. */
  percent: number;
}

export function compareWithTarget(kcal: number, target: number): TargetComparison {
  const difference = kcal - target;
  const tolerance = Math.max(1, target * 0.01);
  return {
    kcal,
    target,
    equal: Math.abs(difference) <= tolerance,
    difference,
    percent: (Math.abs(difference) / target) * 100,
  };
}

export function comparisonText(c: TargetComparison): string {
  if (c.equal) return t('kcal · igual à meta ✓');
  const values = {
    d: formatWhole(Math.abs(c.difference)),
    p: formatNumber(c.percent, c.percent < 10 ? 1 : 0),
  };
  return c.difference < 0
    ? t('kcal · {d} abaixo da meta ({p}%)', values)
    : t('kcal · {d} acima da meta ({p}%)', values);
}

const MACRO_LABEL: Record<MacroShare['code'], string> = {
  proteina: 'Proteína',
  gordura_total: 'Gordura',
  carboidrato: 'Carboidrato',
};

export const shareTone = (status: string): ChipTone =>
  status === 'adequado'
    ? 'ok'
    : status === 'abaixo'
      ? 'warning'
      : status === 'acima'
        ? 'danger'
        : 'neutral';

/** "Energia e porção"; `tools` holds the quantity tools (Easy, Arredondar, Porção diária). */
export function EnergyPortionCard({ tools }: { tools: ReactNode }) {
  const api = useEditor();
  const { live, state } = api;
  const c = live.composition;
  const portion = live.portion ?? null;
  const target = live.targetKcal;
  const fixed = portion?.mode === 'fixa';
  // A fixed portion is what the patient eats; otherwise the recipe is what
  // the tools bring to the target (the day is scaled to it anyway).
  const shown = c ? (fixed ? portion.kcalPerDay : c.energyKcal) : undefined;
  const comparison =
    shown !== undefined && target !== undefined && target > 0
      ? compareWithTarget(shown, target)
      : undefined;
  const tone = comparison ? (comparison.equal ? 'ok' : 'warning') : 'none';

  return (
    <Card title={t('Energia e porção')} className="results-card energy-card">
      {!c ? (
        <NothingYet api={api} />
      ) : (
        <>
          <div className={`energy-kpi energy-kpi-${tone}`}>
            <span className="energy-kpi-label">
              {fixed ? t('Porção fixa do dia') : t('Receita')}
            </span>
            <span className="energy-kpi-value">{formatWhole(shown)}</span>
            <span className="energy-kpi-text">
              {comparison ? comparisonText(comparison) : t('kcal · sem meta de energia')}
            </span>
          </div>
          <dl className="energy-target">
            <dt>{t('Meta')}</dt>
            <dd>
              {target !== undefined
                ? t('{k} kcal/dia', { k: formatWhole(target) })
                : t('Informe a meta de energia em Parâmetros.')}
            </dd>
          </dl>
        </>
      )}
      {tools && <div className="energy-tools btn-row">{tools}</div>}
      {c && (
        <>
          <div className="energy-chips" aria-label={t('Quantidades')}>
            <Chip>
              {t('Receita')}:{' '}
              {t('{g} g · {k} kcal', {
                g: formatWhole(c.totalGrams),
                k: formatWhole(c.energyKcal),
              })}
            </Chip>
            <Chip tone="accent">
              {`${t('Por dia')}: ${
                portion
                  ? t('{g} g · {k} kcal', {
                      g: formatWhole(portion.gramsPerDay),
                      k: formatWhole(portion.kcalPerDay),
                    })
                  : '—'
              }`}
            </Chip>
            {state.mealsPerDay > 1 && (
              <Chip>
                {`${t('Por refeição')}: ${
                  portion
                    ? t('{g} g · {k} kcal', {
                        g: formatWhole(portion.gramsPerMeal),
                        k: formatWhole(portion.kcalPerDay / state.mealsPerDay),
                      })
                    : '—'
                }`}
              </Chip>
            )}
          </div>
          {live.distribution && (
            <div className="energy-chips" aria-label={t('Distribuição calórica')}>
              {live.distribution.shares.map((s) => (
                <Chip key={s.code} tone={shareTone(s.status)}>
                  {`${t(MACRO_LABEL[s.code])} ${formatFixedOne(s.percent ?? NaN)}% · ${t(s.label)}`}
                </Chip>
              ))}
            </div>
          )}
          <DayNote />
        </>
      )}
    </Card>
  );
}

/** Why the day differs from the recipe (or that it does not). */
function DayNote() {
  const { live, state } = useEditor();
  const c = live.composition!;
  const portion = live.portion;
  const target = live.targetKcal;
  if (!portion) {
    const text =
      c.energyKcal <= 0
        ? t('Adicione alimentos com proteína, gordura ou carboidrato cadastrados.')
        : t('Sem meta de energia: o dia não é calculado. Informe a meta em Parâmetros.');
    return <p className="muted small energy-note">{text}</p>;
  }
  if (portion.mode === 'fixa') {
    if (state.recipeAsDay)
      return (
        <p className="muted small energy-note">
          {t('A receita é a quantidade do dia: o que você digitar é o que sai na impressão.')}
        </p>
      );
    return (
      <p className="muted small energy-note">
        {t('Porção fixa de {g} g por dia ({k} kcal).', {
          g: formatWhole(portion.gramsPerDay),
          k: formatWhole(portion.kcalPerDay),
        })}
        {target !== undefined && t(' A meta continua {m} kcal.', { m: formatWhole(target) })}
      </p>
    );
  }
  if (Math.abs(portion.scale - 1) > 0.005)
    return (
      <p className="muted small energy-note">
        {t(
          'O dia é a receita × {x}, ajustada à meta de {m} kcal: {g} g por dia. Use "Easy" ou "Arredondar" para a receita ser o dia.',
          {
            x: formatNumber(portion.scale, 2),
            m: formatWhole(target),
            g: formatWhole(portion.gramsPerDay),
          },
        )}
      </p>
    );
  return null;
}
