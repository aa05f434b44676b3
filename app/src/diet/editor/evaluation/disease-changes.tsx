// The disease suggestions as both evaluation cards show them: the summary
// line with its two buttons, the conflicts line and one row's change chip.
// Every choice goes into the menu's applied codes through update().
import type { MouseEvent } from 'react';
import type { GuidelineChange } from '../../../calc';
import { t } from '../../../lib/translate';
import { Button } from '../../../ui/button';
import { useEditor } from '../editor-model';
import { changeAuthors, nutrientName, rangeText, toggledApplied } from './evaluation-model';

/** The suggestion line and the conflicts line; nothing without changes. */
export function DiseaseLines() {
  const { state, data, live, update } = useEditor();
  const merged = live.merged;
  if (!merged || merged.changes.length === 0) {
    return merged?.conflicts.length ? <ConflictsLine codes={merged.conflicts} /> : null;
  }
  const changes = merged.changes;
  const inUse = changes.filter((c) => c.applied).length;
  return (
    <>
      <p className="eval-disease">
        {t(
          'Sugestões das diretrizes para {p} em {n} nutrientes (a validar). O mínimo e o máximo da tabela continuam valendo; a sugestão só entra no cálculo quando você clica em "Usar".',
          { p: changeAuthors(changes), n: changes.length },
        )}{' '}
        <strong>{t('{n} em uso.', { n: inUse })}</strong>{' '}
        {data.canEdit && (
          <span className="eval-disease-actions">
            <Button
              small
              disabled={inUse === changes.length}
              onClick={() => update({ diseaseApplied: changes.map((c) => c.code) })}
            >
              {t('Usar todas as sugestões')}
            </Button>
            <Button
              small
              variant="ghost"
              disabled={inUse === 0 && state.diseaseApplied.length === 0}
              onClick={() => update({ diseaseApplied: [] })}
            >
              {t('Voltar todas à tabela')}
            </Button>
          </span>
        )}
      </p>
      {merged.conflicts.length > 0 && <ConflictsLine codes={merged.conflicts} />}
    </>
  );
}

function ConflictsLine({ codes }: { codes: string[] }) {
  return (
    <p className="eval-conflicts" role="alert">
      {t(
        'As patologias marcadas pedem metas que se contradizem (mínimo acima do máximo) em: {n}. Decida qual priorizar.',
        { n: codes.map((c) => nutrientName(c)).join(', ') },
      )}
    </p>
  );
}

/**
 * One nutrient's change: in use, the guidelines' names with "voltar à
 * tabela"; otherwise "sugestão {p}: {r}" with "Usar". `factor` turns the
 * per-1000-kcal target into the basis shown.
 */
export function ChangeChip({
  change,
  unit,
  factor,
}: {
  change: GuidelineChange;
  unit: string;
  factor: number;
}) {
  const { state, data, live, update } = useEditor();
  const by = change.by.join(' + ');
  const tip = [
    ...change.notes,
    change.applied ? '' : t('Sugestão (a validar): só vale se você clicar em "Usar".'),
  ]
    .filter(Boolean)
    .join(' ');
  const set = (use: boolean) =>
    update({
      diseaseApplied: toggledApplied(
        state.diseaseApplied,
        change.code,
        use,
        live.merged?.changes ?? [],
      ),
    });
  // The chip sits inside clickable rows: its own clicks stay its own.
  const stop = (e: MouseEvent) => e.stopPropagation();
  return (
    <span
      className={change.applied ? 'eval-change eval-change-on' : 'eval-change'}
      title={tip}
      onClick={stop}
    >
      <span>
        {change.applied
          ? by
          : t('sugestão {p}: {r}', { p: by, r: rangeText(change.to, factor, unit) })}
      </span>
      {data.canEdit && (
        <button
          type="button"
          className="eval-change-btn"
          aria-label={
            change.applied
              ? `${t('voltar à tabela')}: ${nutrientName(change.code)}`
              : `${t('Usar')}: ${nutrientName(change.code)}`
          }
          onClick={() => set(!change.applied)}
        >
          {change.applied ? t('voltar à tabela') : t('Usar')}
        </button>
      )}
    </span>
  );
}
