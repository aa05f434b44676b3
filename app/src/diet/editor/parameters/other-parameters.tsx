// Days, meals, Atwater factors, the water rule, the requirement table (shown
// only) and the notes for the owner with the saved guidance texts.
import { useId } from 'react';
import { t } from '../../../lib/translate';
import { Field, SelectField, TextField } from '../../../ui/field';
import { useEditor, type WaterRule } from '../editor-model';
import { appendGuidance, type GuidanceTemplate } from './guidance-templates';

/** Digits only, at most three, kept within 1 … 365; empty while the person types. */
export function clampDays(typed: string): string {
  const digits = typed.replace(/\D/g, '').slice(0, 3);
  if (digits === '') return '';
  return String(Math.min(365, Math.max(1, Number(digits))));
}

export const DEFAULT_ML_PER_KG = '60';
export const defaultMlPerKcal = (species: string) => (species === 'gato' ? '1,3' : '1,5');

export interface GuidanceState {
  templates: GuidanceTemplate[];
  loading: boolean;
  /** Why the saved texts could not be read. */
  error?: string;
}

export function OtherParameters({ guidance }: { guidance: GuidanceState }) {
  const { state, data, update } = useEditor();
  const notesId = useId();
  const species = data.patient.species;
  const mlPerKcalDefault = defaultMlPerKcal(species);

  return (
    <div className="params-grid">
      <TextField
        label={t('Número de dias')}
        inputMode="numeric"
        autoComplete="off"
        maxLength={3}
        value={state.daysText}
        hint={t('Para quantos dias é a dieta (sai na impressão).')}
        onChange={(e) => update({ daysText: clampDays(e.target.value) })}
      />
      <SelectField
        label={t('Refeições por dia')}
        value={String(state.mealsPerDay)}
        options={[1, 2, 3, 4, 5, 6].map((n) => ({ value: String(n), label: String(n) }))}
        onChange={(e) => update({ mealsPerDay: Number(e.target.value) })}
      />
      <SelectField
        label={t('Fatores de Atwater')}
        value={state.atwater}
        hint={t('Padrão para todos: 4 / 9 / 4. O modificado só se você escolher.')}
        options={[
          { value: 'padrao', label: t('Padrão (4 / 9 / 4)') },
          { value: 'modificado', label: t('Modificado (NRC: 3,5 / 8,5 / 3,5)') },
        ]}
        onChange={(e) => update({ atwater: e.target.value as typeof state.atwater })}
      />
      <SelectField
        label={t('Cálculo da água')}
        value={state.waterRule}
        options={[
          { value: 'peso', label: t('Pelo peso (ml por kg)') },
          { value: 'kcal', label: t('Pelas calorias da dieta (ml por kcal)') },
        ]}
        onChange={(e) => {
          const rule = e.target.value as WaterRule;
          update((s) => ({
            waterRule: rule,
            // The field of the new rule starts from its default rather than empty.
            ...(rule === 'peso' && s.waterMlPerKgText.trim() === ''
              ? { waterMlPerKgText: DEFAULT_ML_PER_KG }
              : {}),
            ...(rule === 'kcal' && s.waterMlPerKcalText.trim() === ''
              ? { waterMlPerKcalText: mlPerKcalDefault }
              : {}),
          }));
        }}
      />
      {state.waterRule === 'peso' ? (
        <TextField
          label={t('Fator hídrico (ml por kg por dia)')}
          inputMode="decimal"
          autoComplete="off"
          placeholder={DEFAULT_ML_PER_KG}
          value={state.waterMlPerKgText}
          hint={t('Sistema antigo: peso × 60 a 70 ml. Padrão {v} ml/kg.', { v: DEFAULT_ML_PER_KG })}
          onChange={(e) => update({ waterMlPerKgText: e.target.value })}
        />
      ) : (
        <TextField
          label={t('ml de água por kcal da dieta')}
          inputMode="decimal"
          autoComplete="off"
          placeholder={mlPerKcalDefault}
          value={state.waterMlPerKcalText}
          hint={t('Mais indicado para diluição urinária.')}
          onChange={(e) => update({ waterMlPerKcalText: e.target.value })}
        />
      )}
      <TextField
        label={t('Exigências nutricionais')}
        readOnly
        className="params-readonly params-wide"
        value={data.requirementTable?.name ?? t('Nenhuma tabela para esta espécie')}
        hint={t(
          'Vêm do cadastro do paciente (espécie e fase de vida). Para mudar, edite o paciente.',
        )}
      />
      <div className="params-wide params-notes">
        <Field label={t('Orientações ao tutor')}>
          {({ id, describedBy }) => (
            <textarea
              id={id}
              className="input params-notes-text"
              aria-describedby={describedBy}
              rows={5}
              value={state.notes}
              placeholder={t('Modo de preparo, como dividir as refeições, cuidados…')}
              onChange={(e) => update({ notes: e.target.value })}
            />
          )}
        </Field>
        {guidance.error ? (
          <p className="error-line">{guidance.error}</p>
        ) : !guidance.loading && guidance.templates.length === 0 ? (
          <p className="muted small">
            {t(
              'Dica: em Clínica → "Orientações salvas", deixe prontos os textos que você sempre usa.',
            )}
          </p>
        ) : (
          <>
            <label className="visually-hidden" htmlFor={notesId}>
              {t('Inserir orientação salva')}
            </label>
            <select
              id={notesId}
              className="select params-guidance"
              value=""
              disabled={guidance.loading}
              onChange={(e) => {
                const chosen = guidance.templates.find((g) => g.id === e.target.value);
                if (chosen) update((s) => ({ notes: appendGuidance(s.notes, chosen.body) }));
              }}
            >
              <option value="">{t('+ Inserir orientação salva…')}</option>
              {guidance.templates.map((g) => (
                <option key={g.id} value={g.id}>
                  {g.name}
                </option>
              ))}
            </select>
          </>
        )}
      </div>
    </div>
  );
}
