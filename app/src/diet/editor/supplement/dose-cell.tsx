// The dose field of a supplementable row. The placeholder is the computed
// amount rounded for dosing; a typed dose is read the safe way and the field
// says how it read it ("0.500" is 0,5), and a "1.000" that may mean a thousand
// is not taken until the person says which.
import { useId } from 'react';
import { formatNumber } from '../../../lib/format-number';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import type { SupplementFormula } from '../../../calc/supplement';
import type { NutrientTableRow } from '../../../calc';
import { useEditor, type SupplementPcts } from '../editor-model';
import { engineText } from './engine-texts';
import { amountDecimals } from './supplement-model';

export type FormulaRow = SupplementFormula['rows'][number];

const DOSE_CHARS = /[^0-9.,]/g;

/** Typed doses keep digits, point and comma only, at most 12 characters. */
export function cleanDose(text: string): string {
  return text.replace(DOSE_CHARS, '').slice(0, 12);
}

/** The menu's doses with one code's typed dose set (or removed when blank). */
export function withDose(pcts: SupplementPcts, code: string, text: string): SupplementPcts {
  const doses = { ...(pcts.doses ?? {}) };
  if (text === '') delete doses[code];
  else doses[code] = text;
  const out: SupplementPcts = { ...pcts, doses };
  if (Object.keys(doses).length === 0) delete out.doses;
  return out;
}

const amount = (v: number) => formatNumber(v, amountDecimals(v));

export function DoseCell({ row, formulaRow }: { row: NutrientTableRow; formulaRow: FormulaRow }) {
  const { state, data, update } = useEditor();
  const hintId = useId();
  const typed = state.supplementPcts.doses?.[row.code] ?? '';
  const reading = formulaRow.typedDose;
  const setDose = (text: string) =>
    update((s) => ({ supplementPcts: withDose(s.supplementPcts, row.code, text) }));
  const invalid = reading.how === 'invalido';
  return (
    <div className="dose-cell">
      <span className="dose-needed">{t('suplementação necessária')}</span>
      <span className="dose-field">
        <input
          aria-label={t('Dose de {n} por dia ({u})', { n: t(row.name), u: row.unit })}
          className="input input-number dose-input"
          inputMode="decimal"
          autoComplete="off"
          maxLength={12}
          placeholder={formatNumber(formulaRow.computedDose, 6)}
          value={typed}
          disabled={!data.canEdit}
          aria-invalid={invalid || undefined}
          aria-describedby={hintId}
          onChange={(e) => setDose(cleanDose(e.target.value))}
        />
        <span className="dose-unit">{row.unit}</span>
      </span>
      <div id={hintId} className="dose-hint">
        {reading.message && (
          <span className={invalid || reading.ambiguous ? 'dose-warning' : 'muted'}>
            {engineText(reading.message)}
          </span>
        )}
        {reading.ambiguous && reading.value !== undefined && reading.alternative !== undefined && (
          <span className="dose-choice">
            {t('Qual dose?')}{' '}
            <Button small onClick={() => setDose(String(reading.value).replace('.', ','))}>
              {amount(reading.value)}
            </Button>{' '}
            <Button small onClick={() => setDose(String(reading.alternative))}>
              {amount(reading.alternative)}
            </Button>
          </span>
        )}
        {typed !== '' && data.canEdit && (
          <Button small variant="ghost" onClick={() => setDose('')}>
            {t('usar a calculada')}
          </Button>
        )}
        {(formulaRow.aboveMax || formulaRow.targetAboveMax) && (
          <span className="dose-warning" role="note">
            {formulaRow.maxPerDay !== undefined
              ? t('passa do máximo ({m} {u})', { m: amount(formulaRow.maxPerDay), u: row.unit })
              : t('passa do máximo')}
          </span>
        )}
      </div>
    </div>
  );
}

export function UseCell({
  row,
  formulaRow,
  onChange,
}: {
  row: NutrientTableRow;
  formulaRow: FormulaRow;
  onChange: (code: string, used: boolean) => void;
}) {
  const { data } = useEditor();
  return (
    <label
      className="use-cell"
      title={
        formulaRow.coveredByAmino
          ? t('Vai na fórmula de aminoácidos em proporção ideal')
          : undefined
      }
    >
      <input
        type="checkbox"
        checked={formulaRow.used}
        disabled={formulaRow.coveredByAmino || !data.canEdit}
        onChange={(e) => onChange(row.code, e.target.checked)}
      />
      <span className="visually-hidden">{t('Usar {n} na fórmula', { n: t(row.name) })}</span>
    </label>
  );
}

/** Typed doses that could mean two values, or none, block the prescription until settled. */
export function unsettledDoses(formula: SupplementFormula): string[] {
  return formula.rows
    .filter((r) => r.used && (r.typedDose.ambiguous || r.typedDose.how === 'invalido'))
    .map((r) => r.name);
}
