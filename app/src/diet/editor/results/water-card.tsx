// "Porção, densidade e água": the day's portion, the recipe's density, the
// day's water need by the menu's rule and what the food already brings, and
// the worked Atwater sum of the recipe's energy.
import { useMemo } from 'react';
import { menuWater, waterNeed, type MenuWater, type WaterNeed } from '../../../calc';
import { Card } from '../../../ui/card';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { useEditor, type EditorApi } from '../editor-model';
import { ATWATER_FACTORS } from './macronutrients-card';
import {
  CardError,
  dayScale,
  formatFixedOne,
  formatOne,
  formatWhole,
  messageOf,
  NothingYet,
} from './results-shared';
import './results.css';

const positive = (text: string) => {
  const v = parseDecimal(text);
  return v !== null && v > 0 ? v : undefined;
};

export interface WaterView {
  need: WaterNeed;
  balance?: MenuWater;
  /** "Pelo peso: …" / "Pelas calorias: …" (absent when the need is missing). */
  rule?: string;
}

/** The day's water by the menu's rule; the weight only from a weight record. */
export function waterView(api: EditorApi): WaterView {
  const { state, data, live } = api;
  const c = live.composition;
  const species = live.profile?.species ?? (data.patient.species === 'gato' ? 'gato' : 'cao');
  const byWeight = state.waterRule === 'peso';
  const mlPerKg = positive(state.waterMlPerKgText);
  const mlPerKcal = positive(state.waterMlPerKcalText);
  const weightKg = data.latestWeight?.weight_kg ?? undefined;
  const dayKcal = live.dayKcal ?? c?.energyKcal;
  const need = waterNeed({
    rule: byWeight ? 'peso' : 'calorias',
    species,
    weightKg,
    mlPerKg,
    mlPerKcal,
    dayKcal: dayKcal !== undefined && dayKcal > 0 ? dayKcal : undefined,
  });
  if (need.needMl === undefined) return { need };
  const moisture = c?.hasMoisture ? c.totals.get('umidade') : undefined;
  const balance = menuWater({
    needMlPerDay: need.needMl,
    moistureGrams: moisture,
    scale: dayScale(api),
  });
  const rule = byWeight
    ? t('Pelo peso: {w} kg × {m} ml/kg.', {
        w: formatNumber(weightKg, 2),
        m: formatNumber(mlPerKg ?? 60, 1),
      })
    : t('Pelas calorias: {k} kcal × {m} ml/kcal.', {
        k: formatWhole(dayKcal),
        m: formatNumber(mlPerKcal ?? (species === 'gato' ? 1.3 : 1.5), 2),
      });
  return { need, balance, rule };
}

/** "Porção, densidade e água". */
export function PortionWaterCard() {
  const api = useEditor();
  const { live, state } = api;
  const c = live.composition;
  const water = useMemo(() => {
    try {
      return { view: waterView(api) };
    } catch (e) {
      return { error: messageOf(e) };
    }
  }, [api]);
  if (!c || c.totalGrams <= 0)
    return (
      <Card title={t('Porção, densidade e água')} className="results-card water-card">
        <NothingYet api={api} />
      </Card>
    );
  const portion = live.portion;
  const factors = ATWATER_FACTORS[c.atwater];
  const setName = c.atwater === 'padrao' ? t('padrão') : t('modificado');
  const sum = (['proteina', 'gordura_total', 'carboidrato'] as const)
    .map(
      (m) =>
        `${t(m === 'proteina' ? 'proteína' : m === 'gordura_total' ? 'gordura' : 'carboidrato')} ${formatFixedOne(c.totals.get(m) ?? 0)} g × ${formatNumber(factors[m], 1)}`,
    )
    .join(' + ');
  return (
    <Card title={t('Porção, densidade e água')} className="results-card water-card">
      <dl className="results-kpis">
        <div>
          <dt>{t('Porção diária')}</dt>
          <dd>
            {portion ? (
              <>
                <span className="results-kpi-value">
                  {t('{g} g por dia', { g: formatWhole(portion.gramsPerDay) })}
                </span>
                {portion.mode === 'fixa' && <span className="muted"> ({t('fixa')})</span>}
                {state.mealsPerDay > 1 && (
                  <span className="small muted results-kpi-sub">
                    {t('{g} g por refeição', { g: formatWhole(portion.gramsPerMeal) })}
                  </span>
                )}
              </>
            ) : (
              '—'
            )}
          </dd>
        </div>
        <div>
          <dt>{t('Densidade')}</dt>
          <dd>
            <span className="results-kpi-value">
              {formatWhole(c.kcalPer100g ?? (c.energyKcal / c.totalGrams) * 100)}
            </span>{' '}
            {t('kcal em 100 g')}
          </dd>
        </div>
        <div>
          <dt>{t('Necessidade hídrica')}</dt>
          <dd>
            {water.error !== undefined ? (
              <CardError>{water.error}</CardError>
            ) : water.view.need.needMl === undefined ? (
              <span className="results-missing">{t(water.view.need.message ?? '—')}</span>
            ) : (
              <WaterLines view={water.view} />
            )}
          </dd>
        </div>
      </dl>
      <p className="small">
        {t('Receita: {g} g e {k} kcal (Atwater {a}).', {
          g: formatWhole(c.totalGrams),
          k: formatWhole(c.energyKcal),
          a: setName,
        })}
      </p>
      <p className="small muted results-sum">
        {t('Conta ({s}):', {
          s: c.atwater === 'padrao' ? t('Atwater padrão') : t('Atwater modificado'),
        })}{' '}
        {sum} = {formatWhole(c.energyKcal)} kcal
      </p>
      <p className="small">
        {t('Matéria seca: {g} g', { g: formatOne(c.dryMatterGrams) })}
        {!c.hasMoisture && ` ${t('(sem dado de umidade)')}`}
      </p>
    </Card>
  );
}

function WaterLines({ view }: { view: WaterView }) {
  const b = view.balance;
  return (
    <>
      <span className="results-kpi-value">
        {t('{v} ml/dia', { v: formatWhole(view.need.needMl) })}
      </span>
      {view.rule && <span className="small muted results-kpi-sub">{view.rule}</span>}
      {b?.foodWaterMl !== undefined && (
        <span className="small results-kpi-sub">
          {t('a porção do dia traz {v} ml', { v: formatWhole(b.foodWaterMl) })}
        </span>
      )}
      {b?.showRecipeWater && b.recipeWaterMl !== undefined && (
        <span className="small muted results-kpi-sub">
          {t('a receita inteira traz {v} ml', { v: formatWhole(b.recipeWaterMl) })}
        </span>
      )}
      {b?.offerMlPerDay !== undefined && (
        <strong className="results-kpi-sub water-offer">
          {t('Oferecer {v} ml de água por dia', { v: formatWhole(b.offerMlPerDay) })}
        </strong>
      )}
    </>
  );
}
