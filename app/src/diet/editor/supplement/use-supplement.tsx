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
import { amountDecimals, cachedFormula, formulaOf } from './supplement-model';
import './supplement.css';

/**
 * The dose, "Usar", ratios, panels and "Receituário" of the full nutrient
 * table. The hook holds only this visit's choices (the "Usar" boxes and the
 * open panel); what it returns reads the editor where it is drawn, inside the
 * screen's editor context, so it may be called by the component that provides it.
 */
export function useSupplementExtensions(): NutrientTableExtensions {
  // The "Usar" choices of this visit (the defaults follow the rows).
  const [used, setUsed] = useState<Record<string, boolean>>({});
  const [open, setOpen] = useState<OpenPanel>(null);
  const choose = useCallback(
    (code: string, value: boolean) => setUsed((u) => ({ ...u, [code]: value })),
    [],
  );
  return {
    supplementCell: (row: NutrientTableRow) => <SupplementCell row={row} used={used} />,
    useCell: (row: NutrientTableRow) => <UseCellSlot row={row} used={used} onChange={choose} />,
    ratiosLine: <RatiosLine used={used} />,
    onNutrientClick: (row: NutrientTableRow) =>
      setOpen({ kind: 'one', code: row.code, fixed: true }),
    onAdjustSelected: (codes: string[]) => setOpen({ kind: 'several', codes }),
    afterTable: (filter: string) =>
      filter === 'todos' || filter === 'aminoacidos' ? <IdealProteinBlock /> : null,
    panels: <Panels open={open} setOpen={setOpen} used={used} />,
  };
}

function useFormula(used: Record<string, boolean>) {
  const { state, data, live } = useEditor();
  return cachedFormula(state, data, live, used);
}

function SupplementCell({ row, used }: { row: NutrientTableRow; used: Record<string, boolean> }) {
  const built = useFormula(used);
  const f =
    built && 'formula' in built ? built.formula.rows.find((r) => r.code === row.code) : undefined;
  if (f) return <DoseCell row={row} formulaRow={f} />;
  // Not a row of the formula (energy, protein, an excluded nutrient): the amount alone.
  const v = row.supplementPerDay;
  return v === undefined ? null : (
    <span className="st-below">
      {formatNumber(v, amountDecimals(v))} {row.unit}
    </span>
  );
}

function UseCellSlot({
  row,
  used,
  onChange,
}: {
  row: NutrientTableRow;
  used: Record<string, boolean>;
  onChange: (code: string, used: boolean) => void;
}) {
  const built = useFormula(used);
  const f =
    built && 'formula' in built ? built.formula.rows.find((r) => r.code === row.code) : undefined;
  return f ? <UseCell row={row} formulaRow={f} onChange={onChange} /> : null;
}

function RatiosLine({ used }: { used: Record<string, boolean> }) {
  const built = useFormula(used);
  const formula = built && 'formula' in built ? built.formula : undefined;
  const shown =
    formula?.ratios.filter((r) => r.before !== undefined || r.after !== undefined) ?? [];
  if (shown.length === 0) return null;
  return (
    <p className="supplement-ratios-line">
      {shown.map((r) => (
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
  );
}

function Panels({
  open,
  setOpen,
  used,
}: {
  open: OpenPanel;
  setOpen: (next: OpenPanel) => void;
  used: Record<string, boolean>;
}) {
  const built = useFormula(used);
  const formula = built && 'formula' in built ? built.formula : undefined;
  return (
    <>
      {formula?.aboveMaxWarning && (
        <p className="supplement-warning" role="note">
          {engineText(formula.aboveMaxWarning)}
        </p>
      )}
      {built && 'error' in built && <p className="supplement-note">{engineText(built.error)}</p>}
      <SupplementPanels open={open} setOpen={setOpen} formula={formula} used={used} />
    </>
  );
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
