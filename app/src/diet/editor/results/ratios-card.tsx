// "Relações": Ca:P, K:Na, Zn:Cu, Ômega 6:3 and EPA:DHA of the whole menu
// against their reference ranges, and where the supplementation of the
// nutrient table moves them.
import { useMemo } from 'react';
import { menuRatios, type MenuRatio, type RatioRange } from '../../../calc';
import { Card } from '../../../ui/card';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { useEditor, type EditorApi } from '../editor-model';
import { CardError, dayScale, messageOf, NothingYet, nutrientName } from './results-shared';
import './results.css';

const f = (v: number) => formatNumber(v, 2);

/** "Faixa usada: {a}:1 a {b}:1 (a validar)." or "Sugestão: até {b}:1 (a validar).". */
export function rangeLine(range: RatioRange): string {
  return range.suggestion
    ? t('Sugestão: até {b}:1 (a validar).', { b: f(range.max) })
    : t('Faixa usada: {a}:1 a {b}:1 (a validar).', { a: f(range.min), b: f(range.max) });
}

export function outOfRangeLine(range: RatioRange): string {
  return t('Fora da faixa de {a}:1 a {b}:1.', { a: f(range.min), b: f(range.max) });
}

/** "sem dado" or "{n} = 0" for a ratio that does not exist. */
export function missingText(r: MenuRatio): string {
  return r.reason === 'zero' ? t('{n} = 0', { n: nutrientName(r.missing ?? '') }) : t('sem dado');
}

export function missingHint(r: MenuRatio): string {
  return t(
    'Nenhum alimento do cardápio tem {n}. Inclua uma fonte de {n} para calcular a relação.',
    {
      n: nutrientName(r.missing ?? ''),
    },
  );
}

const RATIO_CODES = [
  'calcio',
  'fosforo',
  'potassio',
  'sodio',
  'zinco',
  'cobre',
  'omega6_total',
  'omega3_total',
  'omega3_epa',
  'omega3_dha',
];

interface RatiosView {
  before: MenuRatio[];
  /** The ratios once the nutrient table's supplementation is added, when it adds any. */
  after?: MenuRatio[];
}

function ratiosView(api: EditorApi): RatiosView | undefined {
  const { live } = api;
  const c = live.composition;
  const profile = live.profile;
  if (!c || !profile) return undefined;
  const before = menuRatios(c.totals, profile.species, profile.lifeStage);
  const rows = live.nutrientTable?.rows ?? [];
  const added = rows.filter((r) => RATIO_CODES.includes(r.code) && (r.supplementPerDay ?? 0) > 0);
  if (added.length === 0) return { before };
  // Ratios do not depend on the scale: compare the day's amounts.
  const scale = dayScale(api) ?? 1;
  const day: Record<string, number> = {};
  for (const code of RATIO_CODES) {
    const total = c.totals.get(code);
    if (total !== undefined) day[code] = total * scale;
  }
  for (const r of added) day[r.code] = (day[r.code] ?? 0) + r.supplementPerDay!;
  return { before, after: menuRatios(day, profile.species, profile.lifeStage) };
}

/** The ratios card. */
export function RatiosCard() {
  const api = useEditor();
  const view = useMemo(() => {
    try {
      return { ok: ratiosView(api) };
    } catch (e) {
      return { error: messageOf(e) };
    }
  }, [api]);
  const c = api.live.composition;
  const title = t('Relações');
  if (!c || c.totalGrams <= 0 || (!view.error && !view.ok))
    return (
      <Card title={title} className="results-card ratios-card">
        <NothingYet api={api} />
      </Card>
    );
  if (view.error !== undefined)
    return (
      <Card title={title} className="results-card ratios-card">
        <CardError>{view.error}</CardError>
      </Card>
    );
  const { before, after } = view.ok!;
  return (
    <Card title={title} className="results-card ratios-card">
      <p className="small muted">
        {after ? t('cardápio → com a suplementação') : t('do cardápio inteiro')}
      </p>
      <ul className="ratios">
        {before.map((r, i) => (
          <RatioRow key={r.key} ratio={r} after={after?.[i]} />
        ))}
      </ul>
    </Card>
  );
}

const outOf = (r: MenuRatio | undefined) =>
  r?.status !== undefined && r.status !== 'ok' && r.range !== undefined;

function RatioRow({ ratio, after }: { ratio: MenuRatio; after?: MenuRatio }) {
  const bad = outOf(ratio);
  const changed = after && after.value !== ratio.value;
  return (
    <li className={`ratio${bad ? ' ratio-out' : ''}`}>
      <span className="ratio-label">{t(ratio.label)}</span>
      <span className="ratio-value">
        {ratio.value !== undefined ? ratio.text : missingText(ratio)}
        {changed && (
          <span className={outOf(after) ? 'ratio-after ratio-out' : 'ratio-after'}>
            {' → '}
            {after.value !== undefined ? after.text : missingText(after)}
          </span>
        )}
      </span>
      <span className="ratio-notes small">
        {bad && <span className="ratio-out-text">{outOfRangeLine(ratio.range!)} </span>}
        {ratio.value === undefined && ratio.missing && (
          <span className="muted">{missingHint(ratio)} </span>
        )}
        {ratio.range && <span className="muted">{rangeLine(ratio.range)}</span>}
      </span>
    </li>
  );
}
