import { timeToIdeal, weightChange, type Species } from '../../calc';
import { t } from '../../lib/translate';
import { Card } from '../../ui/card';
import { Chip } from '../../ui/chips';
import { presentRateText, timeToIdealText, weightChangeText } from './weeks-text';
import './body.css';

export interface BodyCardPatient {
  id: string;
  species: string;
  life_stage: string;
  ideal_weight_kg: number | null;
}

export interface BodyCardWeight {
  measured_on: string;
  weight_kg: number;
  created_at?: string | null;
}

/** Newest first: date, then creation time. */
function newestFirst(weights: BodyCardWeight[]): BodyCardWeight[] {
  return [...weights].sort(
    (a, b) =>
      b.measured_on.localeCompare(a.measured_on) ||
      (b.created_at ?? '').localeCompare(a.created_at ?? ''),
  );
}

/** What a calculation answers, or its message in place of the value. */
function attempt<T>(f: () => T): { value: T } | { message: string } {
  try {
    return { value: f() };
  } catch (e) {
    return { message: e instanceof Error ? e.message : String(e) };
  }
}

/**
 * "Composição corporal" of the patient page: the change between the two newest
 * weighings and, for an adult with an ideal weight, the time to reach it at the
 * recommended rates of loss and at the present rate.
 */
export function BodyCompositionCard({
  patient,
  weights,
}: {
  patient: BodyCardPatient;
  weights: BodyCardWeight[];
}) {
  const sorted = newestFirst(weights);
  const species: Species = patient.species === 'gato' ? 'gato' : 'cao';
  const [newest, previous] = sorted;
  const change =
    newest && previous
      ? attempt(() => weightChange(patient.id, previous.weight_kg, newest.weight_kg))
      : null;
  const adult = patient.life_stage === 'adulto';
  const time =
    newest && adult
      ? attempt(() =>
          timeToIdeal(
            {
              id: patient.id,
              species,
              currentWeightKg: newest.weight_kg,
              idealWeightKg: patient.ideal_weight_kg,
            },
            sorted.map((w) => ({ date: w.measured_on, kg: w.weight_kg })),
          ),
        )
      : null;
  const shownChange = change && 'value' in change && change.value.patientId === patient.id;
  const shownTime =
    time && 'value' in time && time.value !== null && time.value.patientId === patient.id
      ? time.value
      : null;
  return (
    <Card title={t('Composição corporal')} className="body-card">
      {!newest && <p className="body-note">{t('Registre o peso para ver a evolução.')}</p>}
      {change && 'message' in change && (
        <p className="notice notice-warning">{t(change.message)}</p>
      )}
      {shownChange && 'value' in change && (
        <p>
          {t('Variação desde a pesagem anterior:')}{' '}
          <strong>{weightChangeText(change.value.kg, change.value.pct)}</strong>
        </p>
      )}
      {time && 'message' in time && <p className="notice notice-warning">{t(time.message)}</p>}
      {shownTime && (
        <div className="time-to-ideal">
          <p>
            {t('Tempo estimado até o peso ideal:')} <strong>{timeToIdealText(shownTime)}</strong>
          </p>
          {presentRateText(shownTime) && (
            <p>
              {presentRateText(shownTime)} <Chip tone="warning">{t('A validar')}</Chip>
            </p>
          )}
        </div>
      )}
    </Card>
  );
}
