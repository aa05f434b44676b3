// "Avaliação nutricional": the compact evaluation near the top of the menu
// editor. It reads the screen's live evaluation (per 1000 kcal) and shows it
// per day or per 1000 kcal; a click on a row goes to the full table.
import { Fragment, memo, useMemo, useState } from 'react';
import type { AdequacyCheck, GuidelineChange } from '../../../calc';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { Card } from '../../../ui/card';
import { Chip } from '../../../ui/chips';
import { useEditor } from '../editor-model';
import { ChangeChip, DiseaseLines } from './disease-changes';
import { nutrientCatalogue, nutrientName, optimisedHint, tableNumber } from './evaluation-model';
import './evaluation.css';

export const BASIS_KEY = 'zv.evalBasis';
type Basis = 'dia' | 'mil';

function readBasis(): Basis {
  try {
    return localStorage.getItem(BASIS_KEY) === 'mil' ? 'mil' : 'dia';
  } catch {
    return 'dia';
  }
}

function storeBasis(basis: Basis) {
  try {
    localStorage.setItem(BASIS_KEY, basis);
  } catch {
    // Without storage the choice lasts for this visit only.
  }
}

/** The card's filter groups; everything outside them counts as Geral. */
const FILTERS = [
  ['geral', 'Geral'],
  ['minerais', 'Minerais'],
  ['vitaminas', 'Vitaminas'],
  ['aminoacidos', 'Aminoácidos'],
  ['todos', 'Todos'],
] as const;
type Filter = (typeof FILTERS)[number][0];

function filterOf(evaluationGroup: string): Filter {
  return evaluationGroup === 'minerais' ||
    evaluationGroup === 'vitaminas' ||
    evaluationGroup === 'aminoacidos'
    ? evaluationGroup
    : 'geral';
}

/** A row of the card: a check of the table, or a nutrient shown without requirement. */
interface CardRow {
  code: string;
  name: string;
  unit: string;
  /** Catalogue group (heading rows) and filter group. */
  group: string;
  filter: Filter;
  position: number;
  value?: number;
  check?: AdequacyCheck;
}

const isOff = (r: CardRow) => r.check?.status === 'abaixo' || r.check?.status === 'acima';

/** "Avaliação nutricional"; a click on a row (or the link) goes to the full table. */
export function EvaluationCard(props: { onOpenTable: (code?: string) => void }) {
  const { onOpenTable } = props;
  const { live, data } = useEditor();
  const [basis, setBasis] = useState<Basis>(readBasis);
  const [filter, setFilter] = useState<Filter>('todos');
  const [onlyOff, setOnlyOff] = useState(false);
  const evaluation = live.evaluation;
  const composition = live.composition;

  const rows = useMemo(() => {
    if (!evaluation) return [];
    const cat = nutrientCatalogue();
    const out: CardRow[] = [];
    const listed = new Set<string>();
    for (const check of evaluation.checks) {
      const n = cat.byCode.get(check.code);
      listed.add(check.code);
      out.push({
        code: check.code,
        name: nutrientName(check.code, check.name),
        unit: check.unit,
        group: n?.group ?? 'outros',
        filter: filterOf(n?.evaluationGroup ?? 'outros'),
        position: n?.position ?? 9999,
        value: check.status === 'sem_dado' ? undefined : check.valuePer1000kcal,
        check,
      });
    }
    // Fibre and omegas the table does not list but the menu has.
    for (const n of cat.nutrients) {
      if (listed.has(n.code) || (n.group !== 'fibras' && n.group !== 'omegas')) continue;
      const value = composition?.per1000kcal.get(n.code);
      if (value === undefined) continue;
      out.push({
        code: n.code,
        name: nutrientName(n.code),
        unit: n.unit,
        group: n.group,
        filter: 'geral',
        position: n.position,
        value,
      });
    }
    const groupRank = new Map([...cat.groups.keys()].map((g, i) => [g, i]));
    const rankOf = (g: string) => groupRank.get(g) ?? groupRank.size;
    return out.sort((a, b) => rankOf(a.group) - rankOf(b.group) || a.position - b.position);
  }, [evaluation, composition]);

  const changes = useMemo(
    () => new Map<string, GuidelineChange>((live.merged?.changes ?? []).map((c) => [c.code, c])),
    [live.merged],
  );

  if (!evaluation) {
    return (
      <Card title={t('Avaliação nutricional')} className="eval-card">
        <p className="muted">
          {data.requirementTable
            ? t('Sem avaliação enquanto o cardápio não puder ser calculado.')
            : t('Sem tabela de exigências para esta espécie e fase de vida.')}
        </p>
      </Card>
    );
  }

  const dayKcal = live.dayKcal && live.dayKcal > 0 ? live.dayKcal : undefined;
  const shownBasis: Basis = dayKcal ? basis : 'mil';
  const factor = shownBasis === 'dia' ? (dayKcal as number) / 1000 : 1;
  const checks = rows.filter((r) => r.check);
  const count = (status: string) => checks.filter((r) => r.check?.status === status).length;
  const optimised = checks.filter((r) => r.check?.meetsTableMinimum).length;
  const adequate = count('adequado');
  const below = count('abaixo') - optimised;
  const offIn = (f: Filter) => rows.filter((r) => (f === 'todos' || r.filter === f) && isOff(r));

  const visible = rows.filter(
    (r) =>
      (filter === 'todos' || r.filter === filter) &&
      (!onlyOff || (r.check !== undefined && r.check.status !== 'adequado')),
  );
  const labels = nutrientCatalogue().groups;

  const chooseBasis = (b: Basis) => {
    setBasis(b);
    storeBasis(b);
  };

  return (
    <Card
      title={t('Avaliação nutricional')}
      className="eval-card"
      actions={
        <div className="eval-basis" role="group" aria-label={t('Base dos valores')}>
          <button
            type="button"
            className="eval-toggle"
            aria-pressed={shownBasis === 'dia'}
            disabled={!dayKcal}
            onClick={() => chooseBasis('dia')}
          >
            {t('Por dia ({k} kcal)', { k: tableNumber(dayKcal ?? 0) })}
          </button>
          <button
            type="button"
            className="eval-toggle"
            aria-pressed={shownBasis === 'mil'}
            onClick={() => chooseBasis('mil')}
          >
            {t('Por 1.000 kcal')}
          </button>
        </div>
      }
    >
      <DiseaseLines />
      <div className="eval-summary" aria-label={t('Resumo')} data-tour="resumo-avaliacao">
        <Chip tone="ok">
          {adequate === 1 ? t('1 adequado') : t('{n} adequados', { n: adequate })}
        </Chip>
        <Chip tone={below > 0 ? 'warning' : 'neutral'}>
          {t('{n} abaixo do mínimo', { n: below })}
        </Chip>
        {optimised > 0 && (
          <Chip tone="accent">{t('{n} abaixo da meta otimizada', { n: optimised })}</Chip>
        )}
        <Chip tone={count('acima') > 0 ? 'danger' : 'neutral'}>
          {t('{n} acima do máximo', { n: count('acima') })}
        </Chip>
        <Chip>{t('{n} sem dado', { n: count('sem_dado') })}</Chip>
      </div>
      <div className="eval-tools" data-tour="abas-avaliacao">
        <div className="eval-filter" role="group" aria-label={t('Grupo')}>
          {FILTERS.map(([code, label]) => (
            <button
              key={code}
              type="button"
              className="eval-toggle"
              aria-pressed={filter === code}
              onClick={() => setFilter(code)}
            >
              {t(label)} ({offIn(code).length})
            </button>
          ))}
        </div>
        <label className="eval-check">
          <input type="checkbox" checked={onlyOff} onChange={(e) => setOnlyOff(e.target.checked)} />
          {t('Só o que não está adequado')}
        </label>
      </div>
      <div className="eval-scroll">
        <table className="table eval-table">
          <thead>
            <tr>
              <th scope="col">{t('Nutriente')}</th>
              <th scope="col" className="num">
                {t('No cardápio')}
              </th>
              <th scope="col" className="num">
                {t('Mínimo')}
              </th>
              <th scope="col" className="num">
                {t('Máximo')}
              </th>
              <th scope="col">{t('Situação')}</th>
              {shownBasis === 'mil' && <th scope="col">{t('Por dia')}</th>}
            </tr>
          </thead>
          <tbody>
            {visible.map((r, i) => {
              const heading = (i === 0 || visible[i - 1].group !== r.group) && (
                <tr className="eval-heading">
                  <th scope="rowgroup" colSpan={shownBasis === 'mil' ? 6 : 5}>
                    {t(labels.get(r.group) ?? r.group)}
                  </th>
                </tr>
              );
              return (
                <Fragment key={r.code}>
                  {heading}
                  <CheckRow
                    row={r}
                    factor={factor}
                    dayFactor={shownBasis === 'mil' && dayKcal ? dayKcal / 1000 : undefined}
                    change={changes.get(r.code)}
                    onOpen={onOpenTable}
                  />
                </Fragment>
              );
            })}
          </tbody>
        </table>
        {visible.length === 0 && <p className="muted">{t('Nada a mostrar neste filtro.')}</p>}
      </div>
      <div className="btn-row">
        <Button variant="ghost" onClick={() => onOpenTable()}>
          {t('Ir para a tabela completa: % e suplementação ↓')}
        </Button>
      </div>
    </Card>
  );
}

function statusClass(status: string | undefined): string {
  switch (status) {
    case 'adequado':
      return 'st-ok';
    case 'abaixo':
      return 'st-below';
    case 'acima':
      return 'st-above';
    default:
      return 'st-none';
  }
}

interface CheckRowProps {
  row: CardRow;
  factor: number;
  /** Day kcal ÷ 1000 when the "Por dia" column shows (basis per 1000 kcal). */
  dayFactor?: number;
  change?: GuidelineChange;
  onOpen: (code: string) => void;
}

// The screen recomputes on every keystroke: a row renders again only when
// its own figures, basis or disease change do.
function sameCheckRow(a: CheckRowProps, b: CheckRowProps): boolean {
  return (
    a.factor === b.factor &&
    a.dayFactor === b.dayFactor &&
    a.onOpen === b.onOpen &&
    a.row.value === b.row.value &&
    a.row.name === b.row.name &&
    JSON.stringify(a.row.check) === JSON.stringify(b.row.check) &&
    JSON.stringify(a.change) === JSON.stringify(b.change)
  );
}

const CheckRow = memo(function CheckRow({ row, factor, dayFactor, change, onOpen }: CheckRowProps) {
  const c = row.check;
  const u = row.unit;
  const scaled = (v: number | undefined) => (v === undefined ? undefined : v * factor);
  return (
    <tr
      className={`eval-row ${statusClass(c?.status)}`}
      onClick={() => onOpen(row.code)}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && e.target === e.currentTarget) onOpen(row.code);
      }}
      tabIndex={0}
      title={t('Abrir na tabela completa')}
    >
      <th scope="row">
        <span className="eval-name">{row.name}</span> <span className="muted">{u}</span>
        {change && <ChangeChip change={change} unit={u} factor={factor} />}
      </th>
      <td className="num">{tableNumber(scaled(row.value))}</td>
      <td className="num">{tableNumber(scaled(c?.min))}</td>
      <td className="num">{tableNumber(scaled(c?.max))}</td>
      <td>
        <Situation row={row} factor={factor} change={change} />
      </td>
      {dayFactor !== undefined && (
        <td>{c ? <PerDayGap check={c} dayFactor={dayFactor} /> : null}</td>
      )}
    </tr>
  );
}, sameCheckRow);

function Situation({
  row,
  factor,
  change,
}: {
  row: CardRow;
  factor: number;
  change?: GuidelineChange;
}) {
  const c = row.check;
  const u = row.unit;
  if (!c) return <span className="eval-status st-none">{t('Sem exigência')}</span>;
  if (c.meetsTableMinimum && c.min !== undefined) {
    const gap = tableNumber((c.min - c.valuePer1000kcal) * factor);
    const p = change?.by.join(' + ') ?? '';
    const ownMin = c.tableMin ?? change?.from.min;
    const hint = optimisedHint({
      tableMin: ownMin === undefined ? undefined : ownMin * factor,
      min: c.min * factor,
      gap: (c.min - c.valuePer1000kcal) * factor,
      unit: u,
      by: p,
    });
    return (
      <span className="eval-status st-optimised" title={hint}>
        <Chip tone="accent">{t('atende o mínimo')}</Chip>{' '}
        <span className="small">{t('falta {v} p/ a meta de {p}', { v: `${gap} ${u}`, p })}</span>
      </span>
    );
  }
  if (c.status === 'abaixo' && c.min !== undefined) {
    return (
      <span className="eval-status st-below">
        {t('Faltam {v} {u}', { v: tableNumber((c.min - c.valuePer1000kcal) * factor), u })}
      </span>
    );
  }
  if (c.status === 'acima' && c.max !== undefined) {
    return (
      <span className="eval-status st-above">
        {t('Passou {v} {u}', { v: tableNumber((c.valuePer1000kcal - c.max) * factor), u })}
      </span>
    );
  }
  return <span className={`eval-status ${statusClass(c.status)}`}>{t(c.label)}</span>;
}

function PerDayGap({ check, dayFactor }: { check: AdequacyCheck; dayFactor: number }) {
  const u = check.unit;
  const v = check.valuePer1000kcal;
  if (check.status === 'abaixo' && check.min !== undefined) {
    const values = { v: tableNumber((check.min - v) * dayFactor), u };
    if (check.meetsTableMinimum) return <span>{t('opcional: {v} {u}', values)}</span>;
    return <span className="st-below">{t('falta {v} {u}', values)}</span>;
  }
  if (check.status === 'acima' && check.max !== undefined) {
    return (
      <span className="st-above">
        {t('passa {v} {u}', { v: tableNumber((v - check.max) * dayFactor), u })}
      </span>
    );
  }
  return null;
}
