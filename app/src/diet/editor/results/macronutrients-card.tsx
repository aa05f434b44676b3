// "Macronutrientes": the energy split against its target, and the recipe's
// macronutrients in grams, in calories, on dry matter and the fibres.
import { useMemo, type ReactNode } from 'react';
import {
  distributionSuggestion,
  type Atwater,
  type Bounds,
  type Distribution,
  type DistributionSuggestion,
  type MenuComposition,
} from '../../../calc';
import { Button } from '../../../ui/button';
import { Card } from '../../../ui/card';
import { Chip } from '../../../ui/chips';
import { Tabs } from '../../../ui/tabs';
import { formatNumber } from '../../../lib/format-number';
import { language, t } from '../../../lib/translate';
import { useEditor, type EditorApi, type MacroShare } from '../editor-model';
import { shareTone } from './energy-card';
import {
  dayScale,
  foodNames,
  formatFixedOne,
  formatOne,
  NothingYet,
  nutrientName,
} from './results-shared';
import './results.css';

export const ATWATER_FACTORS: Record<Atwater, Record<MacroCode, number>> = {
  padrao: { proteina: 4, gordura_total: 9, carboidrato: 4 },
  modificado: { proteina: 3.5, gordura_total: 8.5, carboidrato: 3.5 },
};
type MacroCode = MacroShare['code'];
const MACROS: MacroCode[] = ['proteina', 'gordura_total', 'carboidrato'];
const MACRO_LABEL: Record<MacroCode, string> = {
  proteina: 'Proteína',
  gordura_total: 'Gordura',
  carboidrato: 'Carboidrato',
};

/** "alvo 18 a 30%", "alvo ≥ 25%", "alvo ≤ 10%"; empty without bounds. */
export function rangeText(range: Bounds | undefined): string {
  const min = range?.min;
  const max = range?.max;
  const f = (v: number) => formatNumber(v, 1);
  if (min !== undefined && max !== undefined) return t('alvo {a} a {b}%', { a: f(min), b: f(max) });
  if (min !== undefined) return t('alvo ≥ {a}%', { a: f(min) });
  if (max !== undefined) return t('alvo ≤ {b}%', { b: f(max) });
  return '';
}

/**
 * Brings the distribution target of "Parâmetros" into view and focuses it,
 * found by its label as a person finds it; false when it is not on screen.
 */
export function focusDistributionTarget(): boolean {
  const wanted = t('Distribuição calórica alvo');
  for (const label of document.querySelectorAll('label')) {
    if (!label.textContent?.trim().startsWith(wanted)) continue;
    const control = label.htmlFor
      ? document.getElementById(label.htmlFor)
      : label.querySelector<HTMLElement>('select, input');
    if (!control) continue;
    control.scrollIntoView?.({ block: 'center', behavior: 'smooth' });
    control.focus();
    return true;
  }
  return false;
}

/** "Macronutrientes". `onChangeTarget` replaces the default of focusing the target in Parâmetros. */
export function MacronutrientsCard({ onChangeTarget }: { onChangeTarget?: () => void } = {}) {
  const api = useEditor();
  const c = api.live.composition;
  return (
    <Card title={t('Macronutrientes')} className="results-card macro-card">
      {!c || c.totalGrams <= 0 ? (
        <NothingYet api={api} />
      ) : (
        <Tabs
          label={t('Vista dos macronutrientes')}
          items={[
            {
              value: 'distribuicao',
              label: t('Distribuição calórica'),
              content: <DistributionView onChangeTarget={onChangeTarget} />,
            },
            { value: 'gramas', label: t('% em gramas'), content: <GramsView c={c} /> },
            { value: 'calorias', label: t('% das calorias'), content: <CaloriesView c={c} /> },
            { value: 'ms', label: t('Matéria seca'), content: <DryMatterView c={c} /> },
            { value: 'fibra', label: t('Fibra'), content: <FiberView c={c} /> },
          ]}
        />
      )}
    </Card>
  );
}

/** The live results' fields the screen may add beyond the shared contract. */
interface SuggestedDistribution {
  suggestion?: DistributionSuggestion | { code: string; name: string; distribution: Distribution };
}

/**
 * The patient's disease suggestion: the one the live results judged against
 * (target source "sugestao"), else worked out here when no target is chosen.
 */
function useSuggestion(api: EditorApi): SuggestedDistribution['suggestion'] | null {
  const species = api.live.profile?.species ?? api.data.patient.species;
  const diseases = api.data.patient.diseases;
  const given = (api.live.distribution as SuggestedDistribution | undefined)?.suggestion;
  return useMemo(() => {
    if (given) return given;
    if (!Array.isArray(diseases) || (species !== 'cao' && species !== 'gato')) return null;
    const codes = diseases.filter((d): d is string => typeof d === 'string');
    try {
      return distributionSuggestion(species, codes, language());
    } catch {
      // A suggestion is an offer; without one the card simply shows none.
      return null;
    }
  }, [given, species, diseases]);
}

function DistributionView({ onChangeTarget }: { onChangeTarget?: () => void }) {
  const api = useEditor();
  const { live, state, data } = api;
  const distribution = live.distribution;
  const suggestion = useSuggestion(api);
  if (!distribution)
    return (
      <p className="muted">
        {t('Adicione alimentos com proteína, gordura ou carboidrato cadastrados.')}
      </p>
    );
  const source = distribution.targetSource;
  const targetName =
    source === 'personalizado'
      ? t('personalizado')
      : source === 'patologia'
        ? (data.pathologies.find((p) => p.id === state.pathologyId)?.name ?? t('patologia'))
        : t('nenhum');
  return (
    <div className="macro-distribution">
      <p className="macro-target">
        <strong>{t('Alvo:')}</strong> {targetName}
        {data.canEdit && (
          <>
            {' · '}
            <button
              type="button"
              className="btn btn-ghost btn-small results-link"
              onClick={() => (onChangeTarget ? onChangeTarget() : focusDistributionTarget())}
            >
              {t('Mudar o alvo (ou informar o seu)')}
            </button>
          </>
        )}
      </p>
      {(source === 'nenhum' || source === 'sugestao') && suggestion && (
        <div className="macro-suggestion">
          <Chip tone="accent">
            {t('Sugestão das patologias do paciente (a validar)')}: {suggestion.name}
          </Chip>
          <span className="small muted">
            {MACROS.map(
              (m) => `${t(MACRO_LABEL[m])} ${rangeText(suggestion.distribution[m])}`,
            ).join(' · ')}
          </span>
          {data.canEdit && (
            <Button
              small
              onClick={() =>
                api.update({ customDistribution: suggestion.distribution, pathologyId: null })
              }
            >
              {t('Usar a sugestão como alvo')}
            </Button>
          )}
        </div>
      )}
      <ul className="macro-shares">
        {distribution.shares.map((s) => (
          <ShareRow key={s.code} share={s} />
        ))}
      </ul>
    </div>
  );
}

function ShareRow({ share }: { share: MacroShare }) {
  const pct = share.percent;
  const min = share.range?.min;
  const max = share.range?.max;
  const clamp = (v: number) => Math.max(0, Math.min(100, v));
  const hasBand = min !== undefined || max !== undefined;
  const bandLeft = clamp(min ?? 0);
  const bandRight = clamp(max ?? 100);
  return (
    <li className="macro-share">
      <span className="macro-share-name">{t(MACRO_LABEL[share.code])}</span>
      <span className="macro-share-pct">{pct === undefined ? '—' : `${formatFixedOne(pct)}%`}</span>
      <span className="macro-share-range small muted">{rangeText(share.range)}</span>
      <span className="macro-bar" aria-hidden="true">
        {hasBand && (
          <span
            className="macro-bar-band"
            style={{ left: `${bandLeft}%`, width: `${Math.max(0, bandRight - bandLeft)}%` }}
          />
        )}
        {pct !== undefined && (
          <span
            className={`macro-bar-mark macro-bar-${shareTone(share.status)}`}
            style={{ left: `${clamp(pct)}%` }}
          />
        )}
      </span>
      <Chip tone={shareTone(share.status)}>{t(share.label)}</Chip>
    </li>
  );
}

/** A small numeric table; the first column is text. */
function MiniTable({
  headers,
  rows,
  caption,
}: {
  headers: string[];
  rows: { key: string; cells: ReactNode[]; total?: boolean }[];
  caption: string;
}) {
  return (
    <div className="results-table-wrap">
      <table className="table results-table">
        <caption className="visually-hidden">{caption}</caption>
        <thead>
          <tr>
            {headers.map((h, i) => (
              <th key={h} scope="col" className={i === 0 ? undefined : 'num'}>
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((r) => (
            <tr key={r.key} className={r.total ? 'results-total' : undefined}>
              {r.cells.map((cell, i) =>
                i === 0 ? (
                  <th key={i} scope="row">
                    {cell}
                  </th>
                ) : (
                  <td key={i} className="num">
                    {cell}
                  </td>
                ),
              )}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

const pctText = (v: number | undefined) => (v === undefined ? '—' : `${formatNumber(v, 1)}%`);
const times = (v: number | undefined, s: number | undefined) =>
  v === undefined || s === undefined ? undefined : v * s;

/** Grams of a row: the ash estimate for mineral matter, else the total. */
function gramsOf(c: MenuComposition, code: string): number | undefined {
  if (code === 'materia_mineral') return c.mineralMatter.ok ? c.mineralMatter.grams : undefined;
  return c.totals.get(code);
}

function AshNote({ c }: { c: MenuComposition }) {
  const api = useEditor();
  return (
    <>
      <p className="small muted">
        {t(
          'Matéria mineral: o valor cadastrado de cada alimento ou, sem ele, a diferença (100 − umidade − proteína − gordura − carboidrato).',
        )}
      </p>
      {c.mineralMatter.noData.length > 0 && (
        <p className="small results-approx">
          {t(
            '≈ Sem umidade, proteína ou gordura cadastrada: {f}. Por isso as partes não somam o total da receita.',
            { f: foodNames(api, c.mineralMatter.noData) },
          )}
        </p>
      )}
    </>
  );
}

function GramsView({ c }: { c: MenuComposition }) {
  const scale = dayScale(useEditor());
  const codes = [
    'proteina',
    'gordura_total',
    'carboidrato',
    'fibra_total',
    'materia_mineral',
    'umidade',
  ];
  const rows = codes.map((code) => {
    const g = gramsOf(c, code);
    const approx = code === 'materia_mineral' && c.mineralMatter.noData.length > 0;
    return {
      key: code,
      cells: [
        `${approx ? '≈ ' : ''}${nutrientName(code)}`,
        formatOne(g),
        formatOne(times(g, scale)),
        pctText(g === undefined || c.totalGrams <= 0 ? undefined : (g / c.totalGrams) * 100),
      ],
    };
  });
  return (
    <>
      <MiniTable
        caption={t('% em gramas')}
        headers={[t('Nutriente'), t('Receita (g)'), t('Por dia (g)'), t('% da receita')]}
        rows={rows}
      />
      <AshNote c={c} />
    </>
  );
}

function CaloriesView({ c }: { c: MenuComposition }) {
  const scale = dayScale(useEditor());
  const factors = ATWATER_FACTORS[c.atwater];
  const rows = MACROS.map((m) => {
    const kcal = (c.totals.get(m) ?? 0) * factors[m];
    return {
      key: m as string,
      cells: [
        t(MACRO_LABEL[m]),
        formatOne(kcal),
        formatOne(times(kcal, scale)),
        pctText(c.energyKcal > 0 ? (kcal / c.energyKcal) * 100 : undefined),
      ],
    };
  });
  rows.push({
    key: 'total',
    cells: [
      t('Total'),
      formatOne(c.energyKcal),
      formatOne(times(c.energyKcal, scale)),
      c.energyKcal > 0 ? '100%' : '—',
    ],
  });
  return (
    <MiniTable
      caption={t('% das calorias')}
      headers={[t('Nutriente'), t('kcal na receita'), t('kcal por dia'), t('% das calorias')]}
      rows={rows.map((r) => ({ ...r, total: r.key === 'total' }))}
    />
  );
}

function DryMatterView({ c }: { c: MenuComposition }) {
  const api = useEditor();
  if (!c.hasMoisture)
    return (
      <p className="muted">
        {t('Sem dado de umidade nos alimentos: não dá para calcular a matéria seca.')}
      </p>
    );
  const codes = ['proteina', 'gordura_total', 'carboidrato', 'fibra_total', 'materia_mineral'];
  const rows = codes.map((code) => {
    const g = gramsOf(c, code);
    return {
      key: code,
      cells: [
        nutrientName(code),
        formatOne(g),
        pctText(
          g === undefined || c.dryMatterGrams <= 0 ? undefined : (g / c.dryMatterGrams) * 100,
        ),
      ],
    };
  });
  return (
    <>
      <p>
        {t('Matéria seca da receita: {g} g ({p}% do total).', {
          g: formatOne(c.dryMatterGrams),
          p: formatNumber(c.totalGrams > 0 ? (c.dryMatterGrams / c.totalGrams) * 100 : 0, 1),
        })}
      </p>
      <MiniTable
        caption={t('Matéria seca')}
        headers={[t('Nutriente'), t('g na MS'), t('% da MS')]}
        rows={rows}
      />
      {c.foodsWithoutMoisture.length > 0 && (
        <p className="small results-approx">
          {t('≈ Sem umidade cadastrada: {f}. Esses alimentos contam inteiros como matéria seca.', {
            f: foodNames(api, c.foodsWithoutMoisture),
          })}
        </p>
      )}
    </>
  );
}

function FiberView({ c }: { c: MenuComposition }) {
  const scale = dayScale(useEditor());
  const codes = ['fibra_total', 'fibra_soluvel', 'fibra_insoluvel'];
  const rows = codes.map((code) => {
    const g = c.totals.get(code);
    const dm = c.per100gDryMatter.get(code);
    return {
      key: code,
      cells: [
        nutrientName(code),
        formatOne(g),
        formatOne(times(g, scale)),
        pctText(c.per100gAsFed.get(code)),
        pctText(dm),
        formatOne(c.per1000kcal.get(code)),
      ],
    };
  });
  const gap = c.fiberWithoutSplitGrams;
  return (
    <>
      <MiniTable
        caption={t('Fibra')}
        headers={[
          t('Fibra'),
          t('Receita (g)'),
          t('Por dia (g)'),
          t('% MN'),
          t('% MS'),
          t('g por 1.000 kcal'),
        ]}
        rows={rows}
      />
      {gap !== undefined && gap >= 0.05 && (
        <p className="small results-approx">
          {t(
            '≈ {g} g da fibra total vêm de alimentos sem a separação em solúvel e insolúvel (a tabela de origem só traz a fibra total). Para definir a quantidade de fibra, use a fibra total; a solúvel e a insolúvel são o mínimo de cada tipo.',
            { g: formatOne(gap) },
          )}
        </p>
      )}
    </>
  );
}
