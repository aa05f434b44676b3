import { useMemo, useState, type FormEvent } from 'react';
import type { Species } from '../../calc';
import { errorMessage } from '../../data/api-error';
import { useCurrentClinic } from '../../data/session';
import { formatDate, todayIso } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { useDialogs } from '../../ui/dialogs';
import { ErrorLine } from '../../ui/error-line';
import { TextField } from '../../ui/field';
import { LoadingState } from '../../ui/states';
import { useAddWeight, useDeleteWeight, useWeights } from './api/weights';
import { WeightChart } from './weight-chart';
import { timeToIdeal } from '../../calc';
import {
  checkWeightEntry,
  timeToIdealText,
  variationText,
  weekTextWithMonths,
  type WeightEntry,
} from './weight-rules';
import './weights.css';

/** What the card needs of the patient record. */
export interface WeightCardPatient {
  id: string;
  species: Species | string;
  life_stage: string;
  ideal_weight_kg: number | null;
}

const kgText = (kg: number) => `${formatNumber(kg, 2)} kg`;

/** The weight history of the patient page: entry, variation, time to the ideal weight, list. */
export function WeightCard({ patient }: { patient: WeightCardPatient }) {
  const clinic = useCurrentClinic();
  const weights = useWeights(clinic.clinicId, patient.id);
  const readOnly = clinic.role === 'auxiliar';
  return (
    <Card title={t('Peso')} className="weight-card">
      {weights.isPending ? (
        <LoadingState />
      ) : weights.isError ? (
        <ErrorLine message={errorMessage(weights.error)} />
      ) : (
        <WeightCardBody patient={patient} weights={weights.data} readOnly={readOnly} />
      )}
    </Card>
  );
}

function WeightCardBody({
  patient,
  weights,
  readOnly,
}: {
  patient: WeightCardPatient;
  weights: WeightEntry[];
  readOnly: boolean;
}) {
  const clinic = useCurrentClinic();
  const add = useAddWeight(clinic.clinicId, patient.id);
  const remove = useDeleteWeight(clinic.clinicId, patient.id);
  const { confirm } = useDialogs();
  const today = todayIso();
  const [date, setDate] = useState(today);
  const [weightText, setWeightText] = useState('');
  const [scoreText, setScoreText] = useState('');
  const [error, setError] = useState<string | null>(null);

  const current = weights[0];
  const oldest = weights[weights.length - 1];
  const ideal = patient.ideal_weight_kg !== null ? Number(patient.ideal_weight_kg) : null;
  const puppy = patient.life_stage === 'filhote';
  const species: Species = patient.species === 'gato' ? 'gato' : 'cao';

  const goal = useMemo(() => {
    if (!current || puppy || ideal === null) return null;
    try {
      return timeToIdeal(
        { id: patient.id, species, currentWeightKg: current.weight_kg, idealWeightKg: ideal },
        weights.map((w) => ({ date: w.measured_on, kg: w.weight_kg })),
      );
    } catch {
      return null;
    }
  }, [current, puppy, ideal, patient.id, species, weights]);

  const maxKg = Math.max(0, ...weights.map((w) => w.weight_kg));

  async function submit(e: FormEvent) {
    e.preventDefault();
    if (add.isPending) return;
    const check = checkWeightEntry({ species, weightText, scoreText, date, today: todayIso() });
    if (!check.ok) {
      setError(check.message);
      return;
    }
    setError(null);
    try {
      await add.mutateAsync({
        weightKg: check.weightKg,
        bodyScore: check.bodyScore,
        measuredOn: check.date,
      });
      setWeightText('');
      setScoreText('');
    } catch (err) {
      setError(errorMessage(err));
    }
  }

  async function ask(w: WeightEntry) {
    const yes = await confirm(
      t('Apagar o peso de {kg} kg de {d}?', {
        kg: formatNumber(w.weight_kg, 2),
        d: formatDate(w.measured_on),
      }),
      t('Apagar'),
    );
    if (!yes) return;
    setError(null);
    try {
      await remove.mutateAsync(w.id);
    } catch (err) {
      setError(errorMessage(err));
    }
  }

  return (
    <>
      {!readOnly && (
        <form className="weight-form" data-enter="submit" onSubmit={submit} noValidate>
          <TextField
            label={t('Data')}
            type="date"
            value={date}
            max={today}
            onChange={(e) => setDate(e.target.value)}
          />
          <TextField
            label={t('Peso (kg)')}
            inputMode="decimal"
            autoComplete="off"
            placeholder={current ? formatNumber(current.weight_kg, 2) : ''}
            value={weightText}
            onChange={(e) => setWeightText(e.target.value)}
          />
          <TextField
            label={t('ECC (1–9)')}
            inputMode="numeric"
            autoComplete="off"
            placeholder={current?.body_score != null ? String(current.body_score) : ''}
            value={scoreText}
            onChange={(e) => setScoreText(e.target.value)}
          />
          <Button type="submit" variant="primary" disabled={add.isPending}>
            {t('Registrar')}
          </Button>
        </form>
      )}

      {current && oldest && weights.length >= 2 && (
        <p className="weight-since">
          {t('Desde {d}:', { d: formatDate(oldest.measured_on) })}{' '}
          {variationText(patient.id, oldest.weight_kg, current.weight_kg)}
          {!puppy && ideal !== null && Math.abs(current.weight_kg - ideal) >= 0.05 && (
            <>
              {' · '}
              {t('para o peso ideal ({i} kg): {d}', {
                i: formatNumber(ideal, 2),
                d: variationText(patient.id, current.weight_kg, ideal),
              })}
            </>
          )}
        </p>
      )}

      {goal && (
        <p className="weight-goal">
          <strong>{t('Tempo estimado até o peso ideal:')}</strong> {timeToIdealText(goal)}.
          {goal.currentRate != null && goal.weeksAtCurrentRate != null && (
            <>
              {' '}
              {t('No ritmo atual ({p}% por semana): {w}.', {
                p: formatNumber(goal.currentRate * 100, 1),
                w: weekTextWithMonths(goal.weeksAtCurrentRate),
              })}
            </>
          )}{' '}
          <span className="chip chip-warning">{t('A validar')}</span>
        </p>
      )}

      <ErrorLine message={error} />

      {weights.length === 0 ? (
        <p className="empty-state">{t('Nenhum peso registrado.')}</p>
      ) : (
        <>
          <WeightChart weights={weights} idealKg={ideal} />
          <div className="weight-table-wrap">
            <table className="table weight-table">
              <thead>
                <tr>
                  <th scope="col">{t('Data')}</th>
                  <th scope="col" className="num">
                    {t('Peso')}
                  </th>
                  <th scope="col" aria-hidden="true" className="weight-bar-col" />
                  <th scope="col" className="num">
                    {t('Variação')}
                  </th>
                  <th scope="col" className="num">
                    {t('ECC')}
                  </th>
                  {!readOnly && (
                    <th scope="col">
                      <span className="visually-hidden">{t('Apagar')}</span>
                    </th>
                  )}
                </tr>
              </thead>
              <tbody>
                {weights.map((w, i) => {
                  const older = weights[i + 1];
                  return (
                    <tr key={w.id}>
                      <td>
                        {formatDate(w.measured_on)}{' '}
                        {i === 0 && <span className="chip chip-accent">{t('atual')}</span>}
                      </td>
                      <td className="num">{kgText(w.weight_kg)}</td>
                      <td className="weight-bar-col" aria-hidden="true">
                        <span
                          className="weight-bar"
                          style={{ width: `${maxKg > 0 ? (w.weight_kg / maxKg) * 100 : 0}%` }}
                        />
                      </td>
                      <td className="num">
                        {older
                          ? variationText(patient.id, older.weight_kg, w.weight_kg) || '—'
                          : '—'}
                      </td>
                      <td className="num">{w.body_score != null ? `${w.body_score}/9` : '—'}</td>
                      {!readOnly && (
                        <td className="weight-delete">
                          <Button
                            small
                            variant="ghost"
                            aria-label={t('Apagar peso de {d}', { d: formatDate(w.measured_on) })}
                            title={t('Apagar peso de {d}', { d: formatDate(w.measured_on) })}
                            disabled={remove.isPending}
                            onClick={() => void ask(w)}
                          >
                            ×
                          </Button>
                        </td>
                      )}
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        </>
      )}
    </>
  );
}
