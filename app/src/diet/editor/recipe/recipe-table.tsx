// The recipe lines: quantity (grams or %), price, the day's grams and the
// line's energy, with per-line details, sorting that rewrites the recipe
// order, moving by buttons or by dragging, and the totals.
import { useState, type DragEvent } from 'react';
import { Link } from 'react-router';
import { tableShortLabel } from '../../../calc/food-index-service';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatAuto, formatNumber } from '../../../lib/format-number';
import { paths } from '../../../lib/paths';
import { t } from '../../../lib/translate';
import { Chip } from '../../../ui/chips';
import { useEditor, type RecipeLine } from '../editor-model';
import { foodRestrictions } from './food-picker';
import { gramsOf, kcalPer100g, moveLine, recipeTotal, withLines } from './recipe-lines';

type Sort = { by: 'name' | 'qty'; dir: 'asc' | 'desc' } | null;

const money = new Intl.NumberFormat('pt-BR', { style: 'currency', currency: 'BRL' });

/** The heading of the day's column, from the portion in force. */
export function perDayHeading(
  portion: { mode: 'fixa' | 'meta'; scale: number } | null | undefined,
  recipeAsDay: boolean,
): string {
  if (!portion) return t('Por dia');
  if (portion.mode === 'fixa')
    return recipeAsDay ? t('Por dia (= receita)') : t('Por dia (porção fixa)');
  return Math.abs(portion.scale - 1) > 0.0005 ? t('Por dia na meta') : t('Por dia');
}

export function RecipeTable({ compact }: { compact: boolean }) {
  const { state, data, live, update } = useEditor();
  const [sort, setSort] = useState<Sort>(null);
  const [dragKey, setDragKey] = useState<string | null>(null);
  const canEdit = data.canEdit;
  const lines = state.lines;
  const total = recipeTotal(lines);
  const scale = live.portion?.scale ?? 1;
  const nameOf = (l: RecipeLine) => data.foods.get(l.foodId)?.displayName ?? '';

  const setLines = (next: RecipeLine[]) => update((s) => withLines(s, next));
  const edit = (key: string, change: Partial<RecipeLine>) =>
    update((s) =>
      withLines(
        s,
        s.lines.map((l) => (l.key === key ? { ...l, ...change } : l)),
      ),
    );

  const sortBy = (by: 'name' | 'qty') => {
    const dir: 'asc' | 'desc' =
      sort?.by === by ? (sort.dir === 'asc' ? 'desc' : 'asc') : by === 'name' ? 'asc' : 'desc';
    setSort({ by, dir });
    const sign = dir === 'asc' ? 1 : -1;
    const qty = (l: RecipeLine) =>
      state.percentMode ? (parseDecimal(l.percentText) ?? 0) : gramsOf(l.gramsText);
    update((s) => ({
      lines: [...s.lines].sort((a, b) =>
        by === 'name'
          ? sign * nameOf(a).localeCompare(nameOf(b), 'pt-BR', { sensitivity: 'base' })
          : sign * (qty(a) - qty(b)),
      ),
    }));
  };

  const onDrop = (e: DragEvent, targetKey: string) => {
    e.preventDefault();
    if (!dragKey || dragKey === targetKey) return;
    const from = lines.findIndex((l) => l.key === dragKey);
    const to = lines.findIndex((l) => l.key === targetKey);
    setDragKey(null);
    if (from >= 0 && to >= 0) setLines(moveLine(lines, from, to));
  };

  const ariaSort = (by: 'name' | 'qty') =>
    sort?.by === by ? (sort.dir === 'asc' ? 'ascending' : 'descending') : undefined;

  if (lines.length === 0) {
    return (
      <p className="empty-state recipe-empty">
        {canEdit
          ? t('Nenhum alimento ainda. Busque acima e tecle Enter para adicionar.')
          : t('Nenhum alimento neste cardápio.')}
      </p>
    );
  }

  const dayTotal = live.portion?.gramsPerDay ?? total;
  return (
    <div className="recipe-table-wrap">
      <table className={compact ? 'table recipe-table recipe-compact' : 'table recipe-table'}>
        <caption className="visually-hidden">{t('Alimentos do cardápio')}</caption>
        <thead>
          <tr>
            <th scope="col" aria-sort={ariaSort('name')}>
              <button type="button" className="recipe-sort" onClick={() => sortBy('name')}>
                {t('Alimento')}{' '}
                <span aria-hidden="true">
                  {sort?.by === 'name' ? (sort.dir === 'asc' ? 'A–Z' : 'Z–A') : '↕'}
                </span>
              </button>
            </th>
            <th scope="col" className="num" aria-sort={ariaSort('qty')}>
              <button type="button" className="recipe-sort" onClick={() => sortBy('qty')}>
                {state.percentMode ? t('Receita (%)') : t('Receita (g)')}{' '}
                <span aria-hidden="true">
                  {sort?.by === 'qty' ? (sort.dir === 'desc' ? '↓' : '↑') : '↕'}
                </span>
              </button>
            </th>
            {state.showPrices && (
              <th scope="col" className="num">
                {t('R$/100 g')}
              </th>
            )}
            <th scope="col" className="num">
              {perDayHeading(live.portion, state.recipeAsDay)}
            </th>
            <th scope="col" className="num">
              {t('kcal (receita)')}
            </th>
            {canEdit && (
              <th scope="col">
                <span className="visually-hidden">{t('Ordem')}</span>
              </th>
            )}
          </tr>
        </thead>
        <tbody>
          {lines.map((line, i) => {
            const food = data.foods.get(line.foodId);
            const grams = gramsOf(line.gramsText);
            const kcal100 = kcalPer100g(food, state);
            const restricted = food
              ? foodRestrictions([food.name, food.displayName], data.restrictions)
              : [];
            const price = parseDecimal(line.priceText.replace(/^R\$\s*/i, ''));
            const macro = (code: string) => {
              const v = food?.per100g[code];
              return v === undefined ? '—' : formatAuto((v * grams) / 100);
            };
            const name = food?.displayName ?? t('Alimento não encontrado');
            return (
              <tr
                key={line.key}
                className={[
                  restricted.length > 0 ? 'recipe-restricted' : '',
                  dragKey === line.key ? 'recipe-dragging' : '',
                ]
                  .filter(Boolean)
                  .join(' ')}
                onDragOver={canEdit ? (e) => e.preventDefault() : undefined}
                onDrop={canEdit ? (e) => onDrop(e, line.key) : undefined}
              >
                <td className="recipe-food">
                  <div className="recipe-food-name">
                    {canEdit && (
                      <span
                        className="recipe-grip"
                        draggable
                        title={t('Arraste para mudar a ordem')}
                        aria-hidden="true"
                        onDragStart={(e) => {
                          e.dataTransfer.effectAllowed = 'move';
                          e.dataTransfer.setData('text/plain', line.key);
                          setDragKey(line.key);
                        }}
                        onDragEnd={() => setDragKey(null)}
                      >
                        ⋮⋮
                      </span>
                    )}
                    {food ? <Link to={paths.foods.record.href(food.id)}>{name}</Link> : name}
                    {food?.kind === 'racao' && <Chip tone="accent">{t('Ração')}</Chip>}
                    {food?.archived && <Chip tone="warning">{t('Fora do cadastro')}</Chip>}
                  </div>
                  {restricted.length > 0 && (
                    <div className="recipe-line-warn recipe-line-restriction">
                      {t('Restrição do paciente: {r}', { r: restricted.join(', ') })}
                    </div>
                  )}
                  {grams === 0 && (
                    <div className="recipe-line-warn">{t('Informe a quantidade')}</div>
                  )}
                  {!compact && (
                    <div className="muted small recipe-line-details">
                      {food && <span>{tableShortLabel(food.table)}</span>}
                      <span>
                        {t('P {p} · G {f} · C {c}', {
                          p: macro('proteina'),
                          f: macro('gordura_total'),
                          c: macro('carboidrato'),
                        })}
                      </span>
                      {total > 0 && grams > 0 && (
                        <span>
                          {t('{p}% da receita', { p: formatNumber((grams / total) * 100, 1) })}
                        </span>
                      )}
                      {state.showPrices && price !== null && price > 0 && grams > 0 && (
                        <span>{money.format((grams * scale * price) / 100)}</span>
                      )}
                    </div>
                  )}
                </td>
                <td className="num">
                  {state.percentMode ? (
                    <input
                      id={`recipe-qty-${line.key}`}
                      className="input input-number recipe-qty"
                      inputMode="decimal"
                      autoComplete="off"
                      aria-label={t('Porcentagem de {n}', { n: name })}
                      disabled={!canEdit}
                      value={line.percentText}
                      onChange={(e) => edit(line.key, { percentText: e.target.value })}
                    />
                  ) : (
                    <input
                      id={`recipe-qty-${line.key}`}
                      className="input input-number recipe-qty"
                      inputMode="decimal"
                      autoComplete="off"
                      aria-label={t('Gramas de {n}', { n: name })}
                      aria-invalid={
                        line.gramsText.trim() !== '' && parseDecimal(line.gramsText) === null
                          ? true
                          : undefined
                      }
                      disabled={!canEdit}
                      value={line.gramsText}
                      onChange={(e) => edit(line.key, { gramsText: e.target.value })}
                    />
                  )}
                </td>
                {state.showPrices && (
                  <td className="num">
                    <input
                      className="input input-number recipe-price"
                      inputMode="decimal"
                      autoComplete="off"
                      aria-label={t('Preço por 100 g de {n}', { n: name })}
                      disabled={!canEdit}
                      value={line.priceText}
                      onChange={(e) => edit(line.key, { priceText: e.target.value })}
                    />
                  </td>
                )}
                <td className="num">{formatAuto(grams * scale)}</td>
                <td className="num">
                  {kcal100 === undefined ? '—' : formatAuto((grams * kcal100) / 100)}
                </td>
                {canEdit && (
                  <td className="recipe-actions">
                    <button
                      type="button"
                      className="recipe-icon"
                      aria-label={t('Subir {n}', { n: name })}
                      disabled={i === 0}
                      onClick={() => setLines(moveLine(lines, i, i - 1))}
                    >
                      ↑
                    </button>
                    <button
                      type="button"
                      className="recipe-icon"
                      aria-label={t('Descer {n}', { n: name })}
                      disabled={i === lines.length - 1}
                      onClick={() => setLines(moveLine(lines, i, i + 1))}
                    >
                      ↓
                    </button>
                    <button
                      type="button"
                      className="recipe-icon recipe-remove"
                      aria-label={t('Remover {n}', { n: name })}
                      onClick={() => setLines(lines.filter((l) => l.key !== line.key))}
                    >
                      ×
                    </button>
                  </td>
                )}
              </tr>
            );
          })}
        </tbody>
        <tfoot>
          <tr>
            <th scope="row">{t('Total')}</th>
            <td className="num">{formatAuto(total)}</td>
            {state.showPrices && <td />}
            <td className="num">{formatAuto(dayTotal)}</td>
            <td className="num recipe-kcal-total">
              {live.composition ? formatAuto(live.composition.energyKcal) : '—'}
            </td>
            {canEdit && <td />}
          </tr>
        </tfoot>
      </table>
    </div>
  );
}
