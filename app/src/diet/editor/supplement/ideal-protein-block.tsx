// "Proteína ideal": the essential amino acids scaled to their proportion of
// lysine, what each needs added per day and whether it then reaches the
// table's minimum. Its check sends these doses to the formula prescription.
import { formatGrams } from '../../../lib/format-number';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { Chip } from '../../../ui/chips';
import { useEditor } from '../editor-model';
import { engineText } from './engine-texts';
import { balanceOf, proteinShare, proteinStatus } from './supplement-model';

// Amounts are mg per day, shown in grams (3 mg reads 0,003 g, never 0).
const grams = (mg: number | undefined) => (mg === undefined ? '—' : formatGrams(mg / 1000));

export function IdealProteinBlock() {
  const { state, data, live, update } = useEditor();
  const built = balanceOf(data, live);
  if (!built) return null;
  const check = proteinStatus(data, live);
  const pct = proteinShare(live);
  const species = live.profile?.species ?? data.patient.species;
  const speciesWord = species === 'gato' ? t('gatos') : t('cães');
  const foodsWithout = state.lines
    .map((l) => data.foods.get(l.foodId))
    .filter((f) => f && f.per100g.lisina === undefined)
    .map((f) => f!.displayName);
  const uniqueWithout = [...new Set(foodsWithout)];
  const open = Boolean(check?.low || check?.near);

  const warning =
    check && pct !== undefined && check.low ? (
      <p className="supplement-warning">
        {t(
          'Proteína com {p}% da energia: abaixo de {m}% para {e}. Com pouca proteína, os aminoácidos essenciais tendem a faltar.',
          { p: formatNumber(pct, 1), m: check.min, e: speciesWord },
        )}
        {uniqueWithout.length > 0 &&
          ` ${t('Sem aminograma no cadastro (os aminoácidos desses alimentos não entram na conta):')} ${uniqueWithout.join(', ')}`}
      </p>
    ) : check && pct !== undefined && check.near ? (
      <p className="supplement-note">
        {t(
          'Proteína com {p}% da energia, perto do mínimo de {m}%: vale conferir os aminoácidos em proporção ideal.',
          { p: formatNumber(pct, 1), m: check.min },
        )}
      </p>
    ) : null;

  if ('error' in built) {
    return (
      <div className="ideal-protein">
        {warning}
        <p className="supplement-note">{engineText(built.error)}</p>
      </div>
    );
  }
  const { balance } = built;
  const withMinimum = balance.rows.some((r) => r.minimum !== undefined);
  const short = balance.shortOfMinimum.length;
  return (
    <details className="ideal-protein" open={open || undefined}>
      <summary>
        <strong>{t('Proteína ideal: aminoácidos em proporção (lisina = 100%)')}</strong>{' '}
        {withMinimum && balance.lysineFinal !== undefined && (
          <Chip tone={short > 0 ? 'warning' : 'ok'}>
            {short > 0
              ? t('Na proporção, {n} não chega ao mínimo', { n: short })
              : t('Na proporção, todos chegam ao mínimo')}
          </Chip>
        )}
      </summary>
      {warning}
      {balance.lysineFinal === undefined ? (
        <>
          <p className="supplement-note">{engineText(balance.missingText)}</p>
          {uniqueWithout.length > 0 && (
            <p className="muted">
              {t('Alimentos sem aminograma:')} {uniqueWithout.join(', ')}
            </p>
          )}
        </>
      ) : (
        <>
          {withMinimum &&
            (short > 0 ? (
              <p className="supplement-warning">
                {t(
                  'Mesmo com a suplementação na proporção ideal, não chegam ao mínimo: {l}. A dieta precisa de mais proteína (ou de suplementar esses aminoácidos além da proporção).',
                  {
                    l: balance.rows
                      .filter((r) => r.reachesMinimum === false)
                      .map(
                        (r) =>
                          `${t(r.name)} (${t('{f} de {m}', { f: grams(r.final), m: grams(r.minimum) })})`,
                      )
                      .join('; '),
                  },
                )}
              </p>
            ) : (
              <p className="supplement-note">
                {t(
                  'Com a suplementação na proporção ideal, todos os aminoácidos com exigência na tabela chegam pelo menos ao mínimo.',
                )}
              </p>
            ))}
          <label className="ideal-protein-check">
            <input
              type="checkbox"
              checked={Boolean(state.supplementPcts.equimolar)}
              disabled={!data.canEdit}
              onChange={(e) =>
                update((s) => {
                  const next = { ...s.supplementPcts };
                  if (e.target.checked) next.equimolar = true;
                  else delete next.equimolar;
                  return { supplementPcts: next };
                })
              }
            />{' '}
            {t('Levar estes aminoácidos para o receituário')}{' '}
            <span className="muted">
              {t(
                '(com as doses da coluna "Suplementar"; os aminoácidos da tabela acima saem da receita para não duplicar)',
              )}
            </span>
          </label>
          <div className="supplement-table-wrap">
            <table className="table supplement-table">
              <thead>
                <tr>
                  <th scope="col">{t('Aminoácido')}</th>
                  <th scope="col" className="num">
                    {t('% da lisina')}
                  </th>
                  <th scope="col" className="num">
                    {t('Cardápio')}
                  </th>
                  <th scope="col" className="num">
                    {t('Total na proporção')}
                  </th>
                  <th scope="col" className="num">
                    {t('Suplementar')}
                  </th>
                  <th scope="col" className="num">
                    {t('Mínimo')}
                  </th>
                  <th scope="col">{t('Chega ao mínimo?')}</th>
                </tr>
              </thead>
              <tbody>
                {balance.rows.map((r) => (
                  <tr key={r.code}>
                    <td>
                      {t(r.name)}
                      {r.limiting && <span className="muted">{t(' · define a lisina')}</span>}
                    </td>
                    <td className="num">{formatNumber(r.proportion, 0)}</td>
                    <td className="num">{grams(r.current)}</td>
                    <td className="num">{grams(r.final)}</td>
                    <td className="num">
                      {r.supplement !== undefined && r.supplement > 0.5 ? grams(r.supplement) : '—'}
                    </td>
                    <td className="num">{grams(r.minimum)}</td>
                    <td>
                      {r.minimum === undefined
                        ? '—'
                        : r.reachesMinimum
                          ? t('Sim')
                          : t('Não, falta {v}', { v: grams(r.shortBy) })}
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </>
      )}
      <p className="muted small">
        {t(
          'Por dia. Não muda a tabela (mínimos e metas). A proporção parte do que o cardápio já tem (o aminoácido mais alto em relação à lisina define o total). Proporções do Prof. Tavro (a validar).',
        )}
        {uniqueWithout.length > 0 &&
          ` ${t('Alimentos sem aminograma:')} ${uniqueWithout.join(', ')}`}
      </p>
    </details>
  );
}
