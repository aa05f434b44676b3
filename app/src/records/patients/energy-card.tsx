import { useMemo, useState } from 'react';
import {
  buildProfile,
  energyRequirement,
  neonatalEnergy,
  neonatalMilkVolumes,
  stomachCapacity,
  sourceForDisplay,
  weaningStage,
  type PatientProfile,
} from '../../calc';
import { parseDecimal } from '../../lib/decimal-entry';
import { todayIso } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { language, t } from '../../lib/translate';
import { Card } from '../../ui/card';
import { TextField } from '../../ui/field';
import type { PatientPage } from './api/patients';

/** The clinical profile of the patient on screen; null without a weight. */
export function usePatientProfile(page: PatientPage): PatientProfile | null {
  const { patient, weights } = page;
  const latest = weights[0]?.weight_kg ?? null;
  const today = todayIso();
  return useMemo(
    () =>
      buildProfile(
        {
          id: patient.id,
          species: patient.species,
          lifeStage: patient.life_stage,
          birthDate: patient.birth_date,
          idealWeightKg: patient.ideal_weight_kg,
          condition: patient.condition,
          pregnantWeek: patient.pregnant_week,
          lactationWeek: patient.lactation_week,
          litterSize: patient.litter_size,
          breedSize: patient.breed_size ?? undefined,
          activityFactor: patient.activity_factor,
        },
        latest,
        today,
      ),
    [patient, latest, today],
  );
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/** "Energia (NEM)": the figure, the weight used and the formula ("Conta"). */
export function EnergyCard({ page }: { page: PatientPage }) {
  const profile = usePatientProfile(page);
  const outcome = useMemo(() => {
    if (!profile) return null;
    try {
      return { result: energyRequirement(profile) };
    } catch (e) {
      return { error: messageOf(e) };
    }
  }, [profile]);
  if (outcome?.result && outcome.result.patientId !== page.patient.id) return null;
  return (
    <Card title={t('Energia (NEM)')} className="energy-card">
      {!outcome ? (
        <p className="muted">{t('Registre o peso para calcular a energia.')}</p>
      ) : outcome.error !== undefined ? (
        <p className="warning-line" role="alert">
          {outcome.error}
        </p>
      ) : (
        <>
          <p className="energy-figure">
            <strong>
              {t('{kcal} kcal/dia', { kcal: formatNumber(outcome.result.maintenanceKcal, 0) })}
            </strong>{' '}
            <span className="muted">
              {t('· peso usado {w} kg', { w: formatNumber(outcome.result.weightUsedKg, 2) })}
            </span>
            {!outcome.result.factorValidated && (
              <span className="chip chip-warning">{t('A validar')}</span>
            )}
          </p>
          <p className="energy-source">
            <strong>{t('Conta:')}</strong>{' '}
            {sourceForDisplay(outcome.result.factorSource, language())}
          </p>
          <p className="muted small">
            {t(
              'A conta muda sozinha com a idade e o peso. No cardápio, em Parâmetros, dá para trocar o fator.',
            )}
          </p>
        </>
      )}
    </Card>
  );
}

const pct = ([a, b]: [number, number]) =>
  a === b ? `${formatNumber(a, 0)}%` : `${formatNumber(a, 0)}–${formatNumber(b, 0)}%`;

/** "Neonato e desmame": for a dog puppy up to 56 days old. */
export function NeonatalPanel({ page }: { page: PatientPage }) {
  const profile = usePatientProfile(page);
  const [milkText, setMilkText] = useState('1,37');
  if (!profile || profile.species !== 'cao' || profile.ageDays === undefined) return null;
  const days = profile.ageDays;
  let neonate: ReturnType<typeof neonatalEnergy> | null;
  try {
    neonate = neonatalEnergy(profile);
  } catch {
    // Past the neonatal days: only the weaning line may apply.
    neonate = null;
  }
  if (neonate && neonate.patientId !== page.patient.id) return null;
  const stage = weaningStage(days);
  if (!neonate && !stage) return null;

  const milk = parseDecimal(milkText);
  let volumes: ReturnType<typeof neonatalMilkVolumes> | null = null;
  if (neonate && milk !== null && milk > 0) {
    try {
      volumes = neonatalMilkVolumes(profile, milk);
    } catch {
      volumes = null;
    }
  }
  const tenth = (n: number) => Math.round(n * 10) / 10;
  let capacity: number | null = null;
  if (neonate && days <= 7) {
    try {
      capacity = stomachCapacity(page.patient.id, profile.currentWeightKg).ml;
    } catch {
      capacity = null;
    }
  }
  return (
    <Card title={t('Neonato e desmame')} className="neonatal-card">
      <h3>{days === 1 ? t('Filhote com 1 dia') : t('Filhote com {n} dias', { n: days })}</h3>
      {neonate && (
        <>
          <p>
            <strong>{t('Faixa de energia:')}</strong>{' '}
            {neonate.minKcal === neonate.maxKcal
              ? t('{a} kcal/dia', { a: formatNumber(neonate.minKcal, 0) })
              : t('{a} a {b} kcal/dia', {
                  a: formatNumber(neonate.minKcal, 0),
                  b: formatNumber(neonate.maxKcal, 0),
                })}
            {t('. Ajuste pelo ganho de peso diário (meta: 5% a 10% do peso ao nascer por dia).')}
          </p>
          <TextField
            label={t('Leite ou sucedâneo (kcal/ml)')}
            inputMode="decimal"
            value={milkText}
            hint={t('Sucedâneo caseiro da aula: 1,37 kcal/ml. Leite de cadela: 1,2 a 1,5.')}
            onChange={(e) => setMilkText(e.target.value)}
          />
          {volumes ? (
            <p>
              {t('{n} mamadas por dia de', { n: volumes.feedingsPerDay })}{' '}
              <strong>
                {tenth(volumes.mlPerFeedingMin) === tenth(volumes.mlPerFeedingMax)
                  ? t('{a} ml', { a: formatNumber(volumes.mlPerFeedingMin, 1) })
                  : t('{a} a {b} ml', {
                      a: formatNumber(volumes.mlPerFeedingMin, 1),
                      b: formatNumber(volumes.mlPerFeedingMax, 1),
                    })}
              </strong>{' '}
              {Math.round(volumes.mlPerDayMin) === Math.round(volumes.mlPerDayMax)
                ? t('({a} ml/dia)', { a: formatNumber(volumes.mlPerDayMin, 0) })
                : t('({a} a {b} ml/dia)', {
                    a: formatNumber(volumes.mlPerDayMin, 0),
                    b: formatNumber(volumes.mlPerDayMax, 0),
                  })}
            </p>
          ) : (
            <p className="muted">{t('Informe a energia do leite para calcular o volume.')}</p>
          )}
          {capacity !== null &&
            (volumes && volumes.mlPerFeedingMax > capacity ? (
              <p className="warning-line">
                {t(
                  'Atenção: na primeira semana o estômago comporta cerca de {c} ml por mamada (4 ml por 100 g). Volume maior causa distensão, desconforto e risco de pneumonia por aspiração: aumente o número de mamadas.',
                  { c: formatNumber(capacity, 1) },
                )}
              </p>
            ) : (
              <p>
                {t(
                  'Capacidade do estômago na primeira semana: cerca de {c} ml por mamada (4 ml por 100 g).',
                  { c: formatNumber(capacity, 1) },
                )}
              </p>
            ))}
        </>
      )}
      {stage && (
        <p>
          {t('Desmame: {a} das calorias do leite e {b} do alimento sólido ({g}).', {
            a: pct(stage.milkPct),
            b: pct(stage.solidPct),
            g: t(stage.goal).toLowerCase(),
          })}
          {stage.fromDay !== 0 && ` ${t('Consistência: {c}.', { c: t(stage.consistency) })}`}
        </p>
      )}
      {neonate && (
        <p className="muted">
          {t(
            'Neonatos não controlam a temperatura até a 3ª semana: nunca alimente um filhote frio (temperatura retal abaixo de 35 °C). Estimule a região anogenital com algodão morno após cada mamada até 15 a 21 dias.',
          )}
        </p>
      )}
      <p className="muted small">{t('Valores da aula Filhotes do Prof. Tavro.')}</p>
    </Card>
  );
}
