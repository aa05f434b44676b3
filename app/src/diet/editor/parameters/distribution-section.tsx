// "Distribuição calórica alvo": none, a custom range per macronutrient, or a
// pathology's ranges; the patient's disease suggestion can become the custom one.
import { useMemo } from 'react';
import { distributionSuggestion, specialtyNameMatches, type Bounds } from '../../../calc';
import { language, t } from '../../../lib/translate';
import { Field, NumberField } from '../../../ui/field';
import { useEditor } from '../editor-model';
import {
  MACROS,
  copyDistribution,
  distributionSummary,
  emptyDistribution,
  withBound,
} from './distribution-target';

const CUSTOM = '__custom';

/** What is wrong with one end of a typed range, shown under its field. */
function boundError(b: Bounds, end: 'min' | 'max'): string | null {
  const v = b[end];
  if (v === undefined) return null;
  if (v < 0 || v > 100) return t('Use um valor de 0 a 100.');
  if (end === 'max' && b.min !== undefined && b.min > v)
    return t('O máximo está abaixo do mínimo.');
  return null;
}

function diseaseCodes(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((c): c is string => typeof c === 'string') : [];
}

export function DistributionSection({ specialtyCodes }: { specialtyCodes: string[] }) {
  const { state, data, update } = useEditor();
  const species = data.patient.species === 'gato' ? 'gato' : 'cao';
  const diseases = data.patient.diseases;
  const suggestion = useMemo(() => {
    const codes = diseaseCodes(diseases);
    if (codes.length === 0) return null;
    try {
      return distributionSuggestion(species, codes, language());
    } catch {
      // Unknown codes give no suggestion; the rest of the panel still works.
      return null;
    }
  }, [species, diseases]);

  const { mine, others } = useMemo(() => {
    if (specialtyCodes.length === 0) return { mine: [], others: data.pathologies };
    const matches = data.pathologies.map((p) => specialtyNameMatches(p.name, specialtyCodes));
    return {
      mine: data.pathologies.filter((_, i) => matches[i]),
      others: data.pathologies.filter((_, i) => !matches[i]),
    };
  }, [data.pathologies, specialtyCodes]);

  const pathology = data.pathologies.find((p) => p.id === state.pathologyId) ?? null;
  const inForce =
    state.customDistribution ?? pathology?.distribution ?? suggestion?.distribution ?? null;
  const summary = distributionSummary(inForce);
  const custom = state.customDistribution;
  const choice = custom ? CUSTOM : (state.pathologyId ?? '');

  const choose = (value: string) => {
    if (value === CUSTOM) {
      update((s) => {
        const chosen = data.pathologies.find((p) => p.id === s.pathologyId);
        const start =
          s.customDistribution ?? chosen?.distribution ?? suggestion?.distribution ?? null;
        return {
          customDistribution: start ? copyDistribution(start) : emptyDistribution(),
          pathologyId: null,
        };
      });
    } else if (value === '') {
      update({ customDistribution: null, pathologyId: null });
    } else {
      update({ pathologyId: value, customDistribution: null });
    }
  };

  const option = (p: { id: string; name: string }) => (
    <option key={p.id} value={p.id}>
      {p.name}
    </option>
  );

  return (
    <fieldset className="params-section">
      <legend>{t('Distribuição calórica alvo')}</legend>
      <p className={summary ? 'params-summary' : 'params-summary muted'}>
        {summary ?? t('Nenhuma escolhida: escolha abaixo para comparar o cardápio.')}
      </p>
      <Field label={t('Distribuição calórica alvo')} className="params-wide params-hidden-label">
        {({ id, describedBy }) => (
          <select
            id={id}
            className="select"
            aria-describedby={describedBy}
            value={choice}
            onChange={(e) => choose(e.target.value)}
          >
            <option value="">{t('Nenhuma')}</option>
            <option value={CUSTOM}>{t('Personalizada (eu informo)')}</option>
            {pathology === null && state.pathologyId && (
              // A stored pathology that is no longer offered still shows as chosen.
              <option value={state.pathologyId}>{t('Patologia fora da lista')}</option>
            )}
            {mine.length > 0 ? (
              <>
                <optgroup label={t('Da sua especialidade')}>{mine.map(option)}</optgroup>
                <optgroup label={t('Todas')}>{others.map(option)}</optgroup>
              </>
            ) : (
              others.map(option)
            )}
          </select>
        )}
      </Field>
      {custom && (
        <div className="params-macros">
          {MACROS.map(({ code, label }) =>
            (['min', 'max'] as const).map((end) => (
              <NumberField
                key={`${code}-${end}`}
                label={
                  end === 'min'
                    ? t('{m} mínimo (%)', { m: t(label) })
                    : t('{m} máximo (%)', { m: t(label) })
                }
                value={custom[code][end] ?? null}
                error={boundError(custom[code], end)}
                onValue={(v) =>
                  update((s) => ({
                    customDistribution: withBound(
                      s.customDistribution ?? emptyDistribution(),
                      code,
                      end,
                      v,
                    ),
                  }))
                }
              />
            )),
          )}
        </div>
      )}
      {suggestion && (
        <div className="params-suggestion">
          <span className="muted">
            {t('Sugestão pelas doenças do paciente ({n}): {s}', {
              n: suggestion.name,
              s: distributionSummary(suggestion.distribution) ?? '—',
            })}
          </span>
          <button
            type="button"
            className="btn btn-small"
            onClick={() =>
              update({
                customDistribution: copyDistribution(suggestion.distribution),
                pathologyId: null,
              })
            }
          >
            {t('Usar a sugestão como alvo')}
          </button>
        </div>
      )}
    </fieldset>
  );
}
