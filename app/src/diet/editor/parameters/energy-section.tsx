// The energy target of "Parâmetros": mode, factor, weight basis and the
// target itself, recomputed at once on every change of those fields.
import { useId, useMemo } from 'react';
import type { EnergyMode } from '../../../calc';
import { parseDecimal } from '../../../lib/decimal-entry';
import { formatNumber } from '../../../lib/format-number';
import { mark, t } from '../../../lib/translate';
import { Field, TextField } from '../../../ui/field';
import { useEditor, type EnergyBasis, type EnergyTarget } from '../editor-model';
import {
  factorSuggestions,
  idealWeightOf,
  kcalText,
  legacyFactorHint,
  runPatientCalculation,
  switchMode,
  tryTargetFigure,
  withTarget,
  type EnergyContext,
} from './energy-target';

/** A stored target the patient's situation formula no longer gives (filled in by the screen). */
interface EnergyOffer {
  targetKcal: number;
  message: string;
}

const MODE_LABELS: Record<EnergyMode, string> = {
  situacao: mark('Pela situação do paciente (fórmula específica)'),
  legado: mark('Fator energia × peso (como no sistema antigo)'),
  ner: mark('NER × fator'),
  manual: mark('Digitar a meta'),
};

export function EnergySection() {
  const { state, data, live, update, notify } = useEditor();
  const energy = state.energy;
  const basisName = useId();
  const ctx: EnergyContext = useMemo(
    () => ({
      patientId: data.patient.id,
      profile: live.profile ?? null,
      hasWeight: live.hasWeight,
      situation: data.situation,
    }),
    [data.patient.id, live.profile, live.hasWeight, data.situation],
  );
  const outcome = useMemo(() => tryTargetFigure(energy, ctx), [energy, ctx]);
  const suggestions = useMemo(
    () => factorSuggestions(ctx.profile, data.patient.species),
    [ctx.profile, data.patient.species],
  );
  const ideal = idealWeightOf(ctx.profile);
  const offer = (data as { energyOffer?: EnergyOffer }).energyOffer;
  const shownTarget = parseDecimal(energy.targetText);

  const change = (edit: (e: EnergyTarget) => EnergyTarget) =>
    update((s) => ({ energy: withTarget(edit(s.energy), ctx) }));

  const modes: EnergyMode[] = data.situation
    ? ['situacao', 'legado', 'ner', 'manual']
    : ['legado', 'ner', 'manual'];

  const calculate = () => {
    const run = runPatientCalculation(energy, ctx);
    if ('error' in run) {
      notify(run.error, { tone: 'error' });
      return;
    }
    update({ energy: run.energy });
    notify(run.message);
  };

  const applyOffer = (o: EnergyOffer) =>
    update((s) => {
      const onSituation = data.situation ? switchMode(s.energy, 'situacao', ctx) : s.energy;
      return { energy: { ...onSituation, targetText: kcalText(o.targetKcal) } };
    });

  const weightedMode = energy.mode === 'legado' || energy.mode === 'ner';
  const targetHint =
    energy.mode === 'manual'
      ? t('Digite a meta.')
      : energy.mode === 'situacao'
        ? t('Calculada pela situação atual do paciente (idade, peso, gestação, lactação).')
        : t('Calculada; mude o fator ou o peso para ajustar.');

  return (
    <div className="params-energy">
      {offer && shownTarget !== offer.targetKcal && (
        <div className="params-notice" role="status">
          <span>{offer.message}</span>
          <button type="button" className="btn btn-small" onClick={() => applyOffer(offer)}>
            {t('Usar {k} kcal', { k: formatNumber(offer.targetKcal, 0) })}
          </button>
        </div>
      )}
      <div className="params-grid">
        <Field label={t('Como calcular a meta de energia')} className="params-wide">
          {({ id, describedBy }) => (
            <select
              id={id}
              className="select"
              aria-describedby={describedBy}
              value={energy.mode}
              onChange={(e) => {
                const mode = e.target.value as EnergyMode;
                change((current) => switchMode(current, mode, ctx));
              }}
            >
              {modes.map((m) => (
                <option key={m} value={m}>
                  {t(MODE_LABELS[m])}
                </option>
              ))}
            </select>
          )}
        </Field>

        {weightedMode && (
          <TextField
            label={energy.mode === 'legado' ? t('Fator energia (kcal)') : t('Fator (× NER)')}
            inputMode="decimal"
            autoComplete="off"
            value={energy.factorText}
            hint={
              energy.mode === 'legado'
                ? legacyFactorHint(ctx.profile)
                : t('Meta = 70 × peso^0,75 × fator.')
            }
            onChange={(e) => {
              const text = e.target.value;
              change((current) => ({ ...current, factorText: text }));
            }}
          />
        )}

        <TextField
          label={t('Meta de energia (kcal/dia)')}
          inputMode="decimal"
          autoComplete="off"
          readOnly={energy.mode !== 'manual'}
          className={energy.mode !== 'manual' ? 'params-readonly' : undefined}
          value={
            energy.mode !== 'manual' && shownTarget !== null
              ? formatNumber(shownTarget, 0)
              : energy.targetText
          }
          hint={targetHint}
          onChange={(e) => {
            const text = e.target.value;
            update((s) => ({ energy: { ...s.energy, targetText: text } }));
          }}
        />
        {energy.mode === 'legado' && (
          <Field label={t('Sugerir fator (tabelas do Prof. Tavro)')} className="params-wide">
            {({ id, describedBy }) => (
              <select
                id={id}
                className="select"
                aria-describedby={describedBy}
                value=""
                onChange={(e) => {
                  const level = suggestions.find((l) => l.id === e.target.value);
                  if (!level) return;
                  change((current) => ({
                    ...current,
                    factorText: formatNumber(level.value, 0).replace(/\./g, ''),
                  }));
                }}
              >
                <option value="">{t('Escolha a idade ou a atividade…')}</option>
                {suggestions.map((l) => (
                  <option key={l.id} value={l.id}>
                    {t(l.label)}
                  </option>
                ))}
              </select>
            )}
          </Field>
        )}
      </div>

      {energy.mode !== 'manual' && !live.hasWeight && (
        <p className="params-warning">
          {t(
            'O paciente não tem peso registrado, então a meta não é calculada. Registre o peso na ficha do paciente (quadro "Peso" → "Registrar") ou escolha "Digitar a meta".',
          )}
        </p>
      )}
      {'error' in outcome ? (
        <p className="error-line" role="alert">
          {outcome.error}
        </p>
      ) : (
        outcome.figure && (
          <p className="params-explanation">
            <strong>{t('Conta da NEM:')}</strong> {outcome.figure.explanation}
          </p>
        )
      )}

      {weightedMode && (
        <fieldset className="params-basis">
          <legend className="field-label">{t('Peso usado')}</legend>
          <div className="params-choices">
            {(
              [
                [
                  'atual',
                  live.hasWeight && ctx.profile
                    ? t('Atual ({w} kg)', { w: formatNumber(ctx.profile.currentWeightKg, 2) })
                    : t('Atual'),
                  false,
                ],
                [
                  'ideal',
                  ideal !== undefined
                    ? t('Ideal ({w} kg)', { w: formatNumber(ideal, 2) })
                    : t('Ideal (não informado)'),
                  ideal === undefined,
                ],
                ['meta', t('Outro (peso-meta)'), false],
              ] as [EnergyBasis, string, boolean][]
            ).map(([basis, label, disabled]) => (
              <label key={basis} className="params-choice">
                <input
                  type="radio"
                  name={basisName}
                  value={basis}
                  checked={energy.basis === basis}
                  disabled={disabled}
                  onChange={() => change((current) => ({ ...current, basis }))}
                />
                {label}
              </label>
            ))}
          </div>
        </fieldset>
      )}
      {weightedMode && energy.basis === 'meta' && (
        <TextField
          label={t('Peso-meta (kg)')}
          inputMode="decimal"
          autoComplete="off"
          placeholder="4,25"
          className="params-narrow"
          value={energy.targetWeightText}
          hint={t('Só deste cardápio: não muda o peso nem o peso ideal do cadastro.')}
          onChange={(e) => {
            const text = e.target.value;
            change((current) => ({ ...current, targetWeightText: text }));
          }}
        />
      )}

      {energy.mode !== 'situacao' && (
        <div className="btn-row">
          <button type="button" className="btn btn-small" onClick={calculate}>
            {t('Calcular pela situação do paciente')}
          </button>
        </div>
      )}
    </div>
  );
}
