// The supplementation of the menu editor: what the full nutrient table draws
// in its dose and "Usar" cells, the ratios line before → after, the
// adjustment panels its rows open, the ideal-protein block after the table and
// the "Receituário" flow; and the shortcut near the recipe. Everything is
// derived from the editor's shared model; typed doses and the amino-acid
// choice are written into the menu's supplement_pcts through update().
import { useCallback, useMemo, useState } from 'react';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import type { NutrientTableRow } from '../../../calc';
import type { NutrientTableExtensions } from '../evaluation/extensions';
import { useEditor } from '../editor-model';
import { DoseCell, UseCell } from './dose-cell';
import { engineText } from './engine-texts';
import { IdealProteinBlock } from './ideal-protein-block';
import { SupplementPanels, type OpenPanel } from './supplement-panels';
import { amountDecimals, formulaOf } from './supplement-model';
import './supplement.css';

/** The dose, "Usar", ratios, panels and "Receituário" of the full nutrient table. */
export function useSupplementExtensions(): NutrientTableExtensions {
  const { state, data, live } = useEditor();
  // The "Usar" choices of this visit (the defaults follow the rows).
  const [used, setUsed] = useState<Record<string, boolean>>({});
  const [open, setOpen] = useState<OpenPanel>(null);

  const built = useMemo(
    () => formulaOf(state, data, live, used),
    // The formula reads the table rows, the saved settings and the choices.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [
      live.nutrientTable,
      live.profile,
      live.distribution,
      live.composition,
      live.dayKcal,
      state.supplementPcts,
      used,
      data.menu.id,
    ],
  );
  const formula = built && 'formula' in built ? built.formula : undefined;
  const formulaRow = useCallback(
    (code: string) => formula?.rows.find((r) => r.code === code),
    [formula],
  );
  const choose = useCallback(
    (code: string, value: boolean) => setUsed((u) => ({ ...u, [code]: value })),
    [],
  );

  const shownRatios =
    formula?.ratios.filter((r) => r.before !== undefined || r.after !== undefined) ?? [];
  const ratiosLine =
    shownRatios.length > 0 ? (
      <p className="supplement-ratios-line">
        {shownRatios.map((r) => (
          <span key={r.key} className="supplement-ratio">
            {t(r.label)} {formatNumber(r.before, 2)}
            {r.shown && (
              <>
                {' → '}
                <span className={r.status && r.status !== 'adequado' ? 'ratio-off' : undefined}>
                  {formatNumber(r.after, 2)}
                </span>
              </>
            )}
          </span>
        ))}
      </p>
    ) : undefined;

  return {
    supplementCell: (row: NutrientTableRow) => {
      const f = formulaRow(row.code);
      if (f) return <DoseCell row={row} formulaRow={f} />;
      // Not a row of the formula (energy, protein, an excluded nutrient): the amount alone.
      const v = row.supplementPerDay;
      return v === undefined ? null : (
        <span className="st-below">
          {formatNumber(v, amountDecimals(v))} {row.unit}
        </span>
      );
    },
    useCell: (row: NutrientTableRow) => {
      const f = formulaRow(row.code);
      return f ? <UseCell row={row} formulaRow={f} onChange={choose} /> : null;
    },
    ratiosLine,
    onNutrientClick: (row: NutrientTableRow) =>
      setOpen({ kind: 'one', code: row.code, fixed: true }),
    onAdjustSelected: (codes: string[]) => setOpen({ kind: 'several', codes }),
    afterTable: (filter: string) =>
      filter === 'todos' || filter === 'aminoacidos' ? <IdealProteinBlock /> : null,
    panels: (
      <>
        {formula?.aboveMaxWarning && (
          <p className="supplement-warning" role="note">
            {engineText(formula.aboveMaxWarning)}
          </p>
        )}
        {built && 'error' in built && <p className="supplement-note">{engineText(built.error)}</p>}
        <SupplementPanels open={open} setOpen={setOpen} formula={formula} used={used} />
      </>
    ),
  };
}

/** Near the recipe: "Faltam {n} nutrientes: montar a fórmula ↓". */
export function FormulaShortcut() {
  const { state, data, live } = useEditor();
  const built = useMemo(
    () => formulaOf(state, data, live, {}),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [live.nutrientTable, live.profile, live.distribution, live.composition, state.supplementPcts],
  );
  const text = built && 'formula' in built ? built.formula.missingText : undefined;
  if (!text) return null;
  return (
    <button
      type="button"
      className="formula-shortcut"
      onClick={() =>
        document
          .getElementById('tabela-nutrientes')
          ?.scrollIntoView({ behavior: 'smooth', block: 'start' })
      }
    >
      {engineText(text)}
    </button>
  );
}
