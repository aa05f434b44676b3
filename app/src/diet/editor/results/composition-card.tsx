// "Composição completa": every nutrient of the catalogue (energy aside) in
// the recipe, per day, per 100 g of natural and of dry matter and per
// 1000 kcal, grouped as the catalogue groups them.
import { Fragment, useId, useState } from 'react';
import { catalogueNutrients, type CatalogueNutrient, type MenuComposition } from '../../../calc';
import { Card } from '../../../ui/card';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { useEditor, type EditorApi } from '../editor-model';
import {
  dayScale,
  foodNames,
  formatAmount,
  formatOne,
  NothingYet,
  nutrientName,
} from './results-shared';
import './results.css';

export type CompositionBasis = 'ambas' | 'mn' | 'ms';

/** The rows in display order; for a dog taurine closes the non-essential amino acids. */
export function compositionRows(species: string): CatalogueNutrient[] {
  const rows = catalogueNutrients().nutrients.filter((n) => n.code !== 'energia');
  if (species !== 'cao') return [...rows];
  const taurine = rows.find((n) => n.code === 'taurina');
  if (!taurine) return [...rows];
  const moved = { ...taurine, group: 'aminoacidos_ne' };
  const rest = rows.filter((n) => n.code !== 'taurina');
  let last = -1;
  rest.forEach((n, i) => {
    if (n.group === 'aminoacidos_ne') last = i;
  });
  rest.splice(last + 1, 0, moved);
  return rest;
}

const hasData = (c: MenuComposition, code: string) => c.totals.has(code);

/** Codes some recipe food lacks while another has them, when the screen works them out. */
const partialCodes = (api: EditorApi): ReadonlySet<string> =>
  new Set((api.live as { partialCodes?: string[] }).partialCodes ?? []);

/** "Composição completa". */
export function CompositionCard() {
  const api = useEditor();
  const c = api.live.composition;
  const [basis, setBasis] = useState<CompositionBasis>('ambas');
  const [group, setGroup] = useState('todos');
  const [showMissing, setShowMissing] = useState(false);
  const id = useId();
  return (
    <Card
      title={t('Composição completa')}
      className="results-card composition-card"
      actions={<span className="small muted">{t('todos os nutrientes')}</span>}
    >
      {!c || c.totalGrams <= 0 ? (
        <NothingYet api={api} />
      ) : (
        <>
          <div className="composition-controls">
            <div className="choice-row" role="radiogroup" aria-label={t('Base')}>
              {(
                [
                  ['ambas', t('Ambas')],
                  ['mn', t('Matéria natural')],
                  ['ms', t('Matéria seca')],
                ] as const
              ).map(([value, label]) => (
                <label key={value} className="composition-choice">
                  <input
                    type="radio"
                    name={`${id}-basis`}
                    value={value}
                    checked={basis === value}
                    onChange={() => setBasis(value)}
                  />{' '}
                  {label}
                </label>
              ))}
            </div>
            <label className="composition-group">
              <span className="visually-hidden">{t('Grupo de nutrientes')}</span>
              <select
                className="select"
                value={group}
                onChange={(e) => setGroup(e.target.value)}
                aria-label={t('Grupo de nutrientes')}
              >
                <option value="todos">{t('Todos os grupos')}</option>
                {catalogueNutrients().groups.map((g) => (
                  <option key={g.code} value={g.code}>
                    {t(g.label)}
                  </option>
                ))}
              </select>
            </label>
            <label className="composition-missing">
              <input
                type="checkbox"
                checked={showMissing}
                onChange={(e) => setShowMissing(e.target.checked)}
              />{' '}
              {t('Mostrar os sem dado')}
            </label>
          </div>
          <BasisNotes c={c} api={api} />
          <CompositionTable c={c} api={api} basis={basis} group={group} showMissing={showMissing} />
        </>
      )}
    </Card>
  );
}

function BasisNotes({ c, api }: { c: MenuComposition; api: EditorApi }) {
  return (
    <div className="small composition-notes">
      <p>
        {t('Matéria natural: o cardápio como é oferecido ({g} g).', {
          g: formatOne(c.totalGrams),
        })}{' '}
        {c.hasMoisture
          ? t('Matéria seca: sem a água ({g} g, {p}% do total).', {
              g: formatOne(c.dryMatterGrams),
              p: formatNumber((c.dryMatterGrams / c.totalGrams) * 100, 1),
            })
          : t('Matéria seca: sem dado de umidade nos alimentos.')}
      </p>
      {c.hasMoisture && c.foodsWithoutMoisture.length > 0 && (
        <p className="results-approx">
          {t('≈ Sem umidade cadastrada: {f}. Esses alimentos contam inteiros como matéria seca.', {
            f: foodNames(api, c.foodsWithoutMoisture),
          })}
        </p>
      )}
      {c.mineralMatter.noData.length > 0 && (
        <p className="results-approx">
          {t('≈ Matéria mineral sem umidade, proteína ou gordura para estimar: {f}.', {
            f: foodNames(api, c.mineralMatter.noData),
          })}
        </p>
      )}
      {c.missingFoods.length > 0 && (
        <p className="results-approx">
          {t('Sem composição carregada, fora das contas: {f}.', {
            f: foodNames(api, c.missingFoods),
          })}
        </p>
      )}
      <p className="muted">
        {t('— sem dado: nenhum alimento do cardápio tem o nutriente cadastrado.')}
      </p>
    </div>
  );
}

function CompositionTable({
  c,
  api,
  basis,
  group,
  showMissing,
}: {
  c: MenuComposition;
  api: EditorApi;
  basis: CompositionBasis;
  group: string;
  showMissing: boolean;
}) {
  const species = api.live.profile?.species ?? api.data.patient.species;
  const scale = dayScale(api);
  const partial = partialCodes(api);
  const rows = compositionRows(species).filter(
    (n) => (group === 'todos' || n.group === group) && (showMissing || hasData(c, n.code)),
  );
  if (rows.length === 0)
    return <p className="muted">{t('Nenhum nutriente com dado neste grupo.')}</p>;
  const showMn = basis !== 'ms';
  const showMs = basis !== 'mn';
  const headers = [
    t('Nutriente'),
    t('Receita'),
    t('Por dia'),
    ...(showMn ? [t('Por 100 g MN')] : []),
    ...(showMs ? [t('Por 100 g MS')] : []),
    t('Por 1.000 kcal'),
  ];
  const groupLabel = new Map(catalogueNutrients().groups.map((g) => [g.code, g.label]));
  return (
    <div className="results-table-wrap">
      <table className="table results-table composition-table">
        <caption className="visually-hidden">{t('Composição completa')}</caption>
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
          {rows.map((n, i) => {
            const total = c.totals.get(n.code);
            const heading = group === 'todos' && (i === 0 || rows[i - 1].group !== n.group);
            return (
              <Fragment key={n.code}>
                {heading && (
                  <tr className="composition-group-row">
                    <th scope="rowgroup" colSpan={headers.length}>
                      {t(groupLabel.get(n.group) ?? n.group)}
                    </th>
                  </tr>
                )}
                <tr className={total === undefined ? 'composition-nodata' : undefined}>
                  <th scope="row">
                    {partial.has(n.code) && total !== undefined && (
                      <span
                        className="results-approx"
                        title={t('Algum alimento do cardápio não tem este nutriente cadastrado.')}
                      >
                        ≈{' '}
                      </span>
                    )}
                    {nutrientName(n.code)} <span className="muted small">({n.unit})</span>
                  </th>
                  <td className="num">{formatAmount(total)}</td>
                  <td className="num">
                    {formatAmount(
                      total === undefined || scale === undefined ? undefined : total * scale,
                    )}
                  </td>
                  {showMn && <td className="num">{formatAmount(c.per100gAsFed.get(n.code))}</td>}
                  {showMs && (
                    <td className="num">
                      {n.code === 'umidade' ? '—' : formatAmount(c.per100gDryMatter.get(n.code))}
                    </td>
                  )}
                  <td className="num">{formatAmount(c.per1000kcal.get(n.code))}</td>
                </tr>
              </Fragment>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
