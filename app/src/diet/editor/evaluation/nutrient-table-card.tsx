// "Nutrientes da dieta": the full nutrient table at the foot of the menu
// editor. Rows come from the screen's live table (per day); percentages are
// typed here and written into the menu's saved percentages, the screen
// recomputes, and only rows whose figures changed render again.
import {
  createContext,
  Fragment,
  memo,
  useCallback,
  useContext,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
} from 'react';
import type { MouseEvent } from 'react';
import { readPercentage } from '../../../calc';
import type { GuidelineChange, NutrientTable, NutrientTableRow } from '../../../calc';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { Chip } from '../../../ui/chips';
import { useEditor } from '../editor-model';
import { ChangeChip, DiseaseLines } from './disease-changes';
import {
  calciumPhosphorusFlag,
  nutrientCatalogue,
  nutrientName,
  optimisedHint,
  percentText,
  tableNumber,
  withPercentage,
  type CalciumPhosphorusFlag,
} from './evaluation-model';
import type { NutrientTableExtensions } from './extensions';
import './evaluation.css';

export const TABLE_ID = 'tabela-nutrientes';

const FILTERS = [
  ['geral', 'Geral'],
  ['minerais', 'Minerais'],
  ['vitaminas', 'Vitaminas'],
  ['aminoacidos', 'Aminoácidos'],
  ['omegas', 'Ômegas'],
  ['fibras', 'Fibras'],
  ['todos', 'Todos'],
] as const;
type Filter = (typeof FILTERS)[number][0];

const FIBER = 'fibra_total';

// The extensions reach the rows' own cells through a context: when the
// supplementation panel changes its cells, only those cells render again,
// not the rows with their inputs.
const ExtensionsContext = createContext<NutrientTableExtensions>({});

function UseCell({ row }: { row: NutrientTableRow }) {
  return <>{useContext(ExtensionsContext).useCell?.(row)}</>;
}

function SupplementCell({ row }: { row: NutrientTableRow }) {
  const cell = useContext(ExtensionsContext).supplementCell;
  return cell ? (
    <>{cell(row)}</>
  ) : (
    <span className="st-below">
      {tableNumber(row.supplementPerDay)} {row.unit}
    </span>
  );
}
const isOff = (r: NutrientTableRow) => r.status === 'abaixo' || r.status === 'acima';

/** A typed percentage that the table cannot use (unreadable or out of −100 … 5000). */
function badPercent(text: string | undefined): boolean {
  if (!text || !text.trim()) return false;
  const v = readPercentage({ text });
  return v === null || v < -100 || v > 5000;
}

/** "Nutrientes da dieta": the full nutrient table at the foot of the editor. */
export function NutrientTableCard(props: { extensions: NutrientTableExtensions }) {
  const { extensions } = props;
  const { state, data, live, update } = useEditor();
  const table = live.nutrientTable;
  const [filter, setFilter] = useState<Filter>('todos');
  const [onlyOff, setOnlyOff] = useState(false);
  const [selected, setSelected] = useState<string[]>([]);
  const pcts = state.supplementPcts;

  // Handlers read the latest render through a ref, so they keep one identity
  // and the memoised rows do not render again for a new closure.
  const latest = useRef({ pcts, update, extensions });
  useLayoutEffect(() => {
    latest.current = { pcts, update, extensions };
  });

  const write = useCallback(
    (key: 'all' | 'groups' | 'nutrients' | 'fiberDm', text: string, entry?: string) => {
      const next = withPercentage(latest.current.pcts, key, text, entry);
      if (next) latest.current.update({ supplementPcts: next });
    },
    [],
  );

  const onPct = useCallback(
    (code: string, text: string) => write('nutrients', text, code),
    [write],
  );
  const onFiber = useCallback((text: string) => write('fiberDm', text), [write]);
  const onStep = useCallback(
    (code: string, inForce: number, delta: number) =>
      write('nutrients', percentText(inForce + delta), code),
    [write],
  );
  const onName = useCallback((row: NutrientTableRow) => {
    latest.current.extensions.onNutrientClick?.(row);
  }, []);
  const onSelect = useCallback((code: string, add: boolean) => {
    setSelected((sel) => {
      if (add) return sel.includes(code) ? sel.filter((c) => c !== code) : [...sel, code];
      return sel.length === 1 && sel[0] === code ? [] : [code];
    });
  }, []);

  const changes = useMemo(
    () => new Map<string, GuidelineChange>((live.merged?.changes ?? []).map((c) => [c.code, c])),
    [live.merged],
  );
  const tableMins = useMemo(
    () => new Map((live.evaluation?.checks ?? []).map((c) => [c.code, c.tableMin])),
    [live.evaluation],
  );

  const rows = table?.rows ?? [];
  // Why the obesity column is missing although the target restricts energy (the screen's).
  const obesityMessage = (live as { obesityMessage?: string }).obesityMessage;
  const calcium = rows.find((r) => r.code === 'calcio')?.menuPerDay;
  const phosphorus = rows.find((r) => r.code === 'fosforo')?.menuPerDay;
  const profile = live.profile;
  const caP = useMemo(
    () =>
      profile
        ? calciumPhosphorusFlag(calcium, phosphorus, profile.species, profile.lifeStage)
        : null,
    [calcium, phosphorus, profile],
  );

  const head = (
    <div className="card-head">
      <h2>{t('Nutrientes da dieta')}</h2>
      {table && (
        <span className="muted nt-basis">
          {live.merged?.profile.name ?? data.requirementTable?.name ?? ''}
          {' · '}
          {t('por dia ({k} kcal)', { k: tableNumber(table.dayKcal) })}
        </span>
      )}
    </div>
  );

  if (!table) {
    const reason =
      (live.nutrientTableError && t(live.nutrientTableError)) ??
      (data.requirementTable
        ? t('A tabela de nutrientes aparece quando o cardápio tiver energia.')
        : t('Sem tabela de exigências para esta espécie e fase de vida.'));
    return (
      <section className="card nt-card" id={TABLE_ID}>
        {head}
        {extensions.panels}
        <div className="nt-info" role="status">
          {reason}
        </div>
      </section>
    );
  }

  const required = rows.filter((r) => r.hasRequirement);
  const count = (status: string) => required.filter((r) => r.status === status).length;
  const optimised = required.filter((r) => r.meetsTableMinimum).length;
  const adequate = count('adequado');
  const below = count('abaixo') - optimised;
  const offIn = (f: Filter) =>
    rows.filter((r) => (f === 'todos' || r.group === f) && isOff(r)).length;
  const visible = rows.filter(
    (r) =>
      (filter === 'todos' || r.group === filter) &&
      (!onlyOff || isOff(r) || r.status === 'sem_dado'),
  );
  const selectable = visible.filter((r) => r.minPerDay !== undefined);
  const inTable = new Set(rows.map((r) => r.code));
  const chosen = rows.filter((r) => selected.includes(r.code) && inTable.has(r.code));
  const chosenCodes = chosen.map((r) => r.code);
  const withTargets = chosen.filter((r) => r.code !== FIBER && r.targetPerDay !== undefined);
  const allChosen = selectable.length > 0 && selectable.every((r) => selected.includes(r.code));
  const groupLabels = nutrientCatalogue().evaluationGroups;
  const readOnly = !data.canEdit;
  const columns = 10 + (table.obesity ? 1 : 0) + (table.ration ? 1 : 0);

  return (
    <section className="card nt-card" id={TABLE_ID}>
      {head}
      <DiseaseLines />
      <div className="eval-summary" aria-label={t('Resumo')}>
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
      <div className="eval-filter" role="group" aria-label={t('Grupo')}>
        {FILTERS.map(([code, label]) => (
          <button
            key={code}
            type="button"
            className="eval-toggle"
            aria-pressed={filter === code}
            onClick={() => setFilter(code)}
          >
            {t(label)} ({offIn(code)})
          </button>
        ))}
      </div>
      <Warnings table={table} />
      {extensions.ratiosLine}
      <div className="nt-tools">
        <label className="nt-all">
          <span>{t('% para todos')}</span>
          <PctInput
            label={t('% para todos')}
            value={pcts.all ?? ''}
            placeholder="0"
            readOnly={readOnly}
            invalid={badPercent(pcts.all)}
            onText={(text) => write('all', text)}
          />
        </label>
        <label className="eval-check">
          <input type="checkbox" checked={onlyOff} onChange={(e) => setOnlyOff(e.target.checked)} />
          {t('Só o que não está adequado')}
        </label>
      </div>
      {chosen.length > 0 && (
        <div className="nt-selection" role="group" aria-label={t('Seleção')}>
          <strong>
            {chosen.length === 1 ? t('1 selecionado') : t('{n} selecionados', { n: chosen.length })}
          </strong>
          {extensions.onAdjustSelected && (
            <Button
              small
              variant="primary"
              disabled={withTargets.length === 0 || readOnly}
              onClick={() => extensions.onAdjustSelected?.(chosenCodes)}
            >
              {t('Ajustar com um alimento')}
            </Button>
          )}
          <Button small variant="ghost" onClick={() => setSelected([])}>
            {t('Limpar seleção')}
          </Button>
        </div>
      )}
      {table.obesity && (
        <p className="nt-note">
          {t(
            'Restrição de energia: a coluna "{l}" mostra o mínimo de cada nutriente para {k} kcal por dia. O que o cardápio der abaixo dele fica em vermelho.',
            { l: table.obesity.label, k: tableNumber(table.obesity.referenceKcal) },
          )}
        </p>
      )}
      {obesityMessage && !table.obesity && <p className="nt-note">{t(obesityMessage)}</p>}
      {table.ration && <p className="nt-note">{table.ration.note}</p>}
      {extensions.panels}
      <div className="nt-scroll">
        <ExtensionsContext.Provider value={extensions}>
          <table className="table nt-table">
            <thead>
              <tr>
                <th scope="col" className="nt-select">
                  <input
                    type="checkbox"
                    aria-label={t('Selecionar todos com mínimo')}
                    checked={allChosen}
                    disabled={selectable.length === 0}
                    onChange={() =>
                      setSelected(
                        allChosen
                          ? selected.filter((c) => !selectable.some((r) => r.code === c))
                          : [...new Set([...selected, ...selectable.map((r) => r.code)])],
                      )
                    }
                  />
                </th>
                <th scope="col">{t('Nutriente')}</th>
                <th scope="col" className="num">
                  {t('Mín.')}
                </th>
                <th scope="col" className="num">
                  {t('Máx.')}
                </th>
                <th scope="col" className="num">
                  {t('Cardápio')}
                </th>
                {table.obesity && (
                  <th scope="col" className="num">
                    {table.obesity.label}
                  </th>
                )}
                {table.ration && (
                  <th scope="col" className="num">
                    {t('Só a ração')}
                  </th>
                )}
                <th scope="col">{t('Situação')}</th>
                <th scope="col">%</th>
                <th scope="col" className="num">
                  {t('Meta')}
                </th>
                <th scope="col">{t('Suplementar / restringir')}</th>
                <th scope="col">{t('Usar')}</th>
              </tr>
            </thead>
            <tbody>
              {visible.map((r, i) => {
                const group = r.group;
                const heading =
                  i === 0 || visible[i - 1].group !== group ? (
                    <GroupHeading
                      group={group}
                      label={t(groupLabels.get(group) ?? group)}
                      columns={columns}
                      before={columns - 4}
                      text={pcts.groups?.[group] ?? ''}
                      inherited={pcts.all ?? ''}
                      readOnly={readOnly}
                      onText={(text) => write('groups', text, group)}
                    />
                  ) : null;
                const own = r.code === FIBER ? pcts.fiberDm : pcts.nutrients?.[r.code];
                const inherited = pcts.groups?.[group]?.trim() || pcts.all?.trim() || '0';
                const caPHere = r.code === 'calcio' || r.code === 'fosforo' ? caP : null;
                return (
                  <Fragment key={r.code}>
                    {heading}
                    <TableRow
                      row={r}
                      ownText={own ?? ''}
                      inherited={inherited}
                      selected={selected.includes(r.code)}
                      readOnly={readOnly}
                      obesity={table.obesity !== undefined}
                      ration={table.ration !== undefined}
                      factor={table.dayKcal / 1000}
                      change={changes.get(r.code)}
                      tableMin={tableMins.get(r.code)}
                      caP={caPHere}
                      hasNameClick={extensions.onNutrientClick !== undefined}
                      onPct={onPct}
                      onFiber={onFiber}
                      onStep={onStep}
                      onName={onName}
                      onSelect={onSelect}
                    />
                  </Fragment>
                );
              })}
            </tbody>
          </table>
        </ExtensionsContext.Provider>
        {visible.length === 0 && <p className="muted">{t('Nada a mostrar neste filtro.')}</p>}
      </div>
      {extensions.afterTable?.(filter)}
    </section>
  );
}

function Warnings({ table }: { table: NutrientTable }) {
  const above = table.rows.filter((r) => r.aboveMax);
  const invalid = table.invalidPercentages;
  if (above.length === 0 && invalid.length === 0) return null;
  return (
    <div className="nt-warnings">
      {above.length > 0 && (
        <p className="nt-warning" role="alert">
          {t(
            'Com a % marcada, a meta passa do máximo (limite legal/nutricional da FEDIAF): {l}. Confira antes de prescrever.',
            {
              l: above
                .map(
                  (r) =>
                    `${nutrientName(r.code, r.name)} ${tableNumber(r.targetPerDay)} ${r.unit} (${t('máx.')} ${tableNumber(r.maxPerDay)})`,
                )
                .join(', '),
            },
          )}
        </p>
      )}
      {invalid.length > 0 && (
        <p className="nt-warning" role="alert">
          {t(
            'Porcentagem fora da faixa (use de −100% a 5.000%; fibra de 0% a 80%), por isso não foi usada: {l}. Corrija o valor; o resto da tabela continua valendo.',
            {
              l: invalid
                .map((i) => {
                  const name =
                    i.scope === 'nutriente'
                      ? nutrientName(i.key, i.name)
                      : i.scope === 'grupo'
                        ? t(nutrientCatalogue().evaluationGroups.get(i.key) ?? i.name)
                        : t(i.name);
                  return `${name} (${String(i.value).replace('.', ',')}%)`;
                })
                .join(', '),
            },
          )}
        </p>
      )}
    </div>
  );
}

function GroupHeading({
  group,
  label,
  columns,
  before,
  text,
  inherited,
  readOnly,
  onText,
}: {
  group: string;
  label: string;
  columns: number;
  /** Columns before "%": the group's input sits in that column. */
  before: number;
  text: string;
  inherited: string;
  readOnly: boolean;
  onText: (text: string) => void;
}) {
  const takesPct = group !== 'fibras';
  return (
    <tr className="nt-heading">
      <th scope="rowgroup" colSpan={takesPct ? before : columns}>
        {label}
      </th>
      {takesPct && (
        <td colSpan={columns - before}>
          <label className="nt-group-pct">
            <span>{t('% do grupo')}</span>
            <PctInput
              label={`${t('% do grupo')}: ${label}`}
              value={text}
              placeholder={inherited.trim() || '0'}
              readOnly={readOnly}
              invalid={badPercent(text)}
              onText={onText}
            />
          </label>
        </td>
      )}
    </tr>
  );
}

/**
 * A percentage input. While focused it shows what is being typed, so a text
 * whose saved form does not change ("0" for all, a trailing blank) stays
 * visible until the field is left.
 */
function PctInput({
  label,
  value,
  placeholder,
  readOnly,
  invalid,
  onText,
}: {
  label: string;
  value: string;
  placeholder: string;
  readOnly: boolean;
  invalid: boolean;
  onText: (text: string) => void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      className="input nt-pct-input"
      inputMode="decimal"
      aria-label={label}
      value={draft ?? value}
      placeholder={placeholder}
      readOnly={readOnly}
      aria-invalid={invalid || undefined}
      onFocus={() => setDraft(value)}
      onBlur={() => setDraft(null)}
      onChange={(e) => {
        setDraft(e.target.value);
        onText(e.target.value);
      }}
    />
  );
}

interface RowProps {
  row: NutrientTableRow;
  ownText: string;
  inherited: string;
  selected: boolean;
  readOnly: boolean;
  obesity: boolean;
  ration: boolean;
  /** Day kcal ÷ 1000: the per-1000-kcal figures of the change chips as per day. */
  factor: number;
  change?: GuidelineChange;
  tableMin?: number;
  caP: CalciumPhosphorusFlag | null;
  hasNameClick: boolean;
  onPct: (code: string, text: string) => void;
  onFiber: (text: string) => void;
  onStep: (code: string, inForce: number, delta: number) => void;
  onName: (row: NutrientTableRow) => void;
  onSelect: (code: string, add: boolean) => void;
}

function sameRow(a: NutrientTableRow, b: NutrientTableRow): boolean {
  if (a === b) return true;
  const keys = Object.keys(a) as (keyof NutrientTableRow)[];
  if (keys.length !== Object.keys(b).length) return false;
  for (const k of keys) {
    if (k === 'rationGap') {
      if (a.rationGap?.kind !== b.rationGap?.kind || a.rationGap?.amount !== b.rationGap?.amount)
        return false;
    } else if (a[k] !== b[k]) return false;
  }
  return true;
}

function sameProps(a: RowProps, b: RowProps): boolean {
  for (const k of Object.keys(a) as (keyof RowProps)[]) {
    if (k === 'row') {
      if (!sameRow(a.row, b.row)) return false;
    } else if (k === 'caP' || k === 'change') {
      // Recomputed objects with the same content: compared by content.
      if (JSON.stringify(a[k]) !== JSON.stringify(b[k])) return false;
    } else if (a[k] !== b[k]) return false;
  }
  return true;
}

const INTERACTIVE = 'input, button, a, select, textarea, label';

const TableRow = memo(function TableRow(p: RowProps) {
  const { row: r, readOnly } = p;
  const u = r.unit;
  const name = nutrientName(r.code, r.name);
  const canSelect = r.minPerDay !== undefined;
  const isFiber = r.code === FIBER;
  const click = (e: MouseEvent) => {
    if (!canSelect || (e.target as HTMLElement).closest(INTERACTIVE)) return;
    p.onSelect(r.code, e.ctrlKey || e.metaKey || e.shiftKey);
  };
  const showDm = (r.group === 'geral' || r.group === 'fibras') && r.dmPercent !== undefined;
  return (
    <tr
      className={['nt-row', p.selected ? 'nt-selected' : '', rowTone(r)].join(' ').trim()}
      aria-selected={canSelect ? p.selected : undefined}
      onClick={click}
    >
      <td className="nt-select">
        {canSelect && (
          <input
            type="checkbox"
            aria-label={`${t('Selecionar')} ${name}`}
            checked={p.selected}
            onChange={() => p.onSelect(r.code, true)}
          />
        )}
      </td>
      <th scope="row" className="nt-name">
        {p.hasNameClick ? (
          <button type="button" className="nt-name-btn" onClick={() => p.onName(r)}>
            {name}
          </button>
        ) : (
          <span className="nt-name-text">{name}</span>
        )}{' '}
        <span className="muted">{u}</span>
        {r.partial && (
          <span
            className="nt-partial"
            title={t(
              'Algum alimento do cardápio não tem dado deste nutriente: o valor pode ser maior.',
            )}
          >
            {' ≈'}
          </span>
        )}
        {p.change && <ChangeChip change={p.change} unit={u} factor={p.factor} />}
      </th>
      <td className="num">{tableNumber(r.minPerDay)}</td>
      <td className="num">{tableNumber(r.maxPerDay)}</td>
      <td className={r.belowObesityMin ? 'num st-above' : 'num'}>
        {tableNumber(r.menuPerDay)}
        {showDm && (
          <div className="small muted">{t('{p}% MS', { p: tableNumber(r.dmPercent) })}</div>
        )}
      </td>
      {p.obesity && <td className="num">{tableNumber(r.obesityMinPerDay)}</td>}
      {p.ration && (
        <td className="num">
          {tableNumber(r.rationPerDay)}
          {r.rationGap && (
            <div className={r.rationGap.kind === 'falta' ? 'small st-below' : 'small st-above'}>
              {r.rationGap.kind === 'falta'
                ? t('falta {v}', { v: tableNumber(r.rationGap.amount) })
                : t('passa {v}', { v: tableNumber(r.rationGap.amount) })}
            </div>
          )}
        </td>
      )}
      <td>
        <RowSituation row={r} change={p.change} tableMin={p.tableMin} factor={p.factor} />
        {p.caP && (
          <>
            {' '}
            <span
              className="chip chip-danger"
              title={t('Relação cálcio:fósforo fora de {a}:1 a {b}:1.', {
                a: tableNumber(p.caP.min),
                b: tableNumber(p.caP.max),
              })}
            >
              {p.caP.status === 'baixa'
                ? t('Ca:P baixa ({r}:1)', { r: tableNumber(p.caP.ratio) })
                : t('Ca:P alta ({r}:1)', { r: tableNumber(p.caP.ratio) })}
            </span>
          </>
        )}
      </td>
      <td className="nt-pct">
        {isFiber ? (
          <label className="nt-fiber">
            <PctInput
              label={t('Fibra total: % MS')}
              value={p.ownText}
              placeholder=""
              readOnly={readOnly}
              invalid={fiberInvalid(p.ownText)}
              onText={p.onFiber}
            />
            <span className="small">{t('% MS')}</span>
          </label>
        ) : (
          canSelect && (
            <span className="nt-stepper">
              <button
                type="button"
                className="nt-step"
                aria-label={`${t('Menos 10%')}: ${name}`}
                disabled={readOnly}
                onClick={() => p.onStep(r.code, r.pct ?? 0, -10)}
              >
                −
              </button>
              <PctInput
                label={`%: ${name}`}
                value={p.ownText}
                placeholder={p.inherited}
                readOnly={readOnly}
                invalid={badPercent(p.ownText)}
                onText={(text) => p.onPct(r.code, text)}
              />
              <button
                type="button"
                className="nt-step"
                aria-label={`${t('Mais 10%')}: ${name}`}
                disabled={readOnly}
                onClick={() => p.onStep(r.code, r.pct ?? 0, 10)}
              >
                +
              </button>
            </span>
          )
        )}
      </td>
      <td className="num">
        {r.targetPerDay !== undefined && tableNumber(r.targetPerDay)}
        {r.aboveMax && (
          <div className="small st-above">
            {t('acima do máximo ({m})', { m: tableNumber(r.maxPerDay) })}
          </div>
        )}
      </td>
      <td>
        <SupplementOrRestrict row={r} />
      </td>
      <td>
        <UseCell row={r} />
      </td>
    </tr>
  );
}, sameProps);

function fiberInvalid(text: string): boolean {
  if (!text.trim()) return false;
  const v = readPercentage({ text });
  return v === null || v < 0 || v > 80;
}

function rowTone(r: NutrientTableRow): string {
  if (r.meetsTableMinimum) return 'st-optimised';
  if (r.status === 'abaixo') return 'st-below';
  if (r.status === 'acima') return 'st-above';
  return '';
}

function RowSituation({
  row: r,
  change,
  tableMin,
  factor,
}: {
  row: NutrientTableRow;
  change?: GuidelineChange;
  tableMin?: number;
  factor: number;
}) {
  if (r.status === 'sem_dado') return <span className="st-none">{t('sem dado')}</span>;
  if (r.status === 'sem_exigencia' || r.status === 'sem_referencia')
    return <span className="st-none">{t('sem exigência')}</span>;
  if (r.meetsTableMinimum && r.minPerDay !== undefined) {
    const gap = tableNumber(r.deficitPerDay);
    const ownMin = tableMin ?? change?.from.min;
    return (
      <span
        title={optimisedHint({
          tableMin: ownMin === undefined ? undefined : ownMin * factor,
          min: r.minPerDay,
          gap: r.deficitPerDay ?? 0,
          unit: r.unit,
          by: change?.by.join(' + ') ?? '',
        })}
      >
        <Chip tone="accent">{t('atende o mínimo')}</Chip>{' '}
        <span className="small">
          {t('falta {v} p/ a meta de {p}', {
            v: `${gap} ${r.unit}`,
            p: change?.by.join(' + ') ?? '',
          })}
        </span>
      </span>
    );
  }
  if (r.status === 'abaixo')
    return <span className="st-below">{t('falta {v}', { v: tableNumber(r.deficitPerDay) })}</span>;
  if (r.status === 'acima')
    return <span className="st-above">{t('passa {v}', { v: tableNumber(r.excessPerDay) })}</span>;
  return <span className="st-ok">{t('adequado')}</span>;
}

function SupplementOrRestrict({ row: r }: { row: NutrientTableRow }) {
  if (r.restrictPerDay !== undefined && r.restrictPerDay > 0)
    return (
      <span className="st-above">
        {t('restringir {v} {u}', { v: tableNumber(r.restrictPerDay), u: r.unit })}
      </span>
    );
  if (r.supplementPerDay !== undefined && r.supplementPerDay > 0) return <SupplementCell row={r} />;
  // Met only when both the target and the menu's amount exist (no data is not "enough").
  if (r.targetPerDay !== undefined && r.supplementPerDay !== undefined)
    return <span className="muted">{t('0 (já chega)')}</span>;
  return <span className="muted">—</span>;
}
