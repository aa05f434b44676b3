import { useMemo, useState } from 'react';
import { Link, useParams } from 'react-router';
import { errorMessage } from '../../data/api-error';
import { useCurrentClinic } from '../../data/session';
import { formatDate, todayIso } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { mark, t } from '../../lib/translate';
import { ErrorLine } from '../../ui/error-line';
import {
  ClinicHeader,
  PrintToolbar,
  Sheet,
  SignatureBlock,
  useClinicHeaderChoice,
} from '../../ui/print/print-parts';
import { LoadingState } from '../../ui/states';
import {
  PatientNotFound,
  useEvolutionReport,
  type EvolutionReportData,
  type ReportAssessment,
} from './api/evolution-report';
import { WeightChart } from './weight-chart';
import { timeToIdeal, weightChange } from '../../calc';
import { ageText, examAnalytes, examTable, roundedWeeks, weekText } from './weight-rules';
import { paths } from '../../lib/paths';
import './weights.css';

const SPECIES = { cao: mark('Cão'), gato: mark('Gato') } as Record<string, string>;
const SEXES = { femea: mark('Fêmea'), macho: mark('Macho') } as Record<string, string>;
const MUSCLE = {
  normal: mark('Normal'),
  leve: mark('Perda leve'),
  moderado: mark('Perda moderada'),
  grave: mark('Perda grave'),
} as Record<string, string>;

/** "/pacientes/:id/relatorio-evolucao": weight, body assessment and exams for the tutor. */
export function EvolutionReportScreen() {
  const { id = '' } = useParams();
  const clinic = useCurrentClinic();
  const report = useEvolutionReport(clinic.clinicId, id);
  const back = paths.patients.record.href(id);
  if (report.isPending) return <LoadingState />;
  if (report.isError) {
    return (
      <>
        <ErrorLine
          message={
            report.error instanceof PatientNotFound
              ? report.error.message
              : errorMessage(report.error)
          }
        />
        <Link to={back}>{t('← Voltar ao paciente')}</Link>
      </>
    );
  }
  return <EvolutionReport data={report.data} back={back} />;
}

function Comment() {
  return (
    <textarea
      className="report-comment"
      aria-label={t('Comentário do veterinário')}
      placeholder={t('Comentário do veterinário para o tutor (opcional): clique e escreva.')}
      rows={2}
    />
  );
}

function EvolutionReport({ data, back }: { data: EvolutionReportData; back: string }) {
  const { patient, weights, assessments, results } = data;
  const today = todayIso();
  const headerChoice = useClinicHeaderChoice();
  const [showWeight, setShowWeight] = useState(true);
  const [showBody, setShowBody] = useState(true);
  const [showExams, setShowExams] = useState(true);
  const [showGoal, setShowGoal] = useState(false);
  const analytes = useMemo(() => examAnalytes(results), [results]);
  // Every analyte is ticked at first: the page keeps the ones taken out.
  const [left, setLeft] = useState<string[]>([]);
  const chosen = analytes.filter((a) => !left.includes(a));

  const current = weights[0];
  const oldest = weights[weights.length - 1];
  const ideal = patient.ideal_weight_kg;
  const species = patient.species === 'gato' ? 'gato' : 'cao';
  const goal = useMemo(() => {
    if (!current || ideal === null) return null;
    try {
      return timeToIdeal(
        { id: patient.id, species, currentWeightKg: current.weight_kg, idealWeightKg: ideal },
        weights.map((w) => ({ date: w.measured_on, kg: w.weight_kg })),
      );
    } catch {
      return null;
    }
  }, [current, ideal, patient.id, species, weights]);

  const since = useMemo(() => {
    if (!current || !oldest || weights.length < 2) return null;
    try {
      return weightChange(patient.id, oldest.weight_kg, current.weight_kg);
    } catch {
      return null;
    }
  }, [current, oldest, patient.id, weights.length]);

  const fileName = `${t('Relatório de evolução')} - ${patient.name}`;
  const speciesBreed = [SPECIES[patient.species] ? t(SPECIES[patient.species]!) : null]
    .concat(patient.breedName ? [patient.breedName] : [])
    .filter(Boolean)
    .join(' / ');
  const sexAge = [
    patient.sex && SEXES[patient.sex] ? t(SEXES[patient.sex]!) : null,
    ageText(patient.birth_date, today),
  ]
    .filter(Boolean)
    .join(' / ');
  const table = examTable(results, chosen);
  const signed = (v: number, d: number) => {
    const text = formatNumber(v, d);
    return v > 0 && text !== '0' ? `+${text}` : text;
  };

  return (
    <div className="evolution-report">
      <PrintToolbar
        backTo={back}
        backLabel={t('← Voltar ao paciente')}
        fileName={fileName}
        headerChoice={headerChoice}
      >
        <label>
          <input
            type="checkbox"
            checked={showWeight}
            onChange={(e) => setShowWeight(e.target.checked)}
          />{' '}
          {t('Peso')}
        </label>
        <label>
          <input
            type="checkbox"
            checked={showBody}
            onChange={(e) => setShowBody(e.target.checked)}
          />{' '}
          {t('Avaliação corporal')}
        </label>
        <label>
          <input
            type="checkbox"
            checked={showExams}
            onChange={(e) => setShowExams(e.target.checked)}
          />{' '}
          {t('Exames')}
        </label>
        {goal && (
          <label
            title={t(
              'Estimativa pelo ritmo de perda de peso recomendado (a validar pelo Prof. Tavro).',
            )}
          >
            <input
              type="checkbox"
              checked={showGoal}
              onChange={(e) => setShowGoal(e.target.checked)}
            />{' '}
            {t('Tempo estimado até o peso ideal')}
          </label>
        )}
      </PrintToolbar>

      {showExams && analytes.length > 0 && (
        <div className="exam-picker no-print card">
          <strong>
            {t('Exames que entram no relatório ({n} de {m})', {
              n: chosen.length,
              m: analytes.length,
            })}
          </strong>
          <p className="muted small">
            {t(
              'Escolha só o que faz sentido mostrar ao tutor. O programa não interpreta os exames: escreva a referência e explique no comentário.',
            )}
          </p>
          <fieldset>
            {analytes.map((a) => (
              <label key={a}>
                <input
                  type="checkbox"
                  checked={chosen.includes(a)}
                  onChange={(e) =>
                    setLeft((l) => (e.target.checked ? l.filter((x) => x !== a) : [...l, a]))
                  }
                />{' '}
                {a}
              </label>
            ))}
          </fieldset>
        </div>
      )}

      <Sheet>
        {headerChoice[0] && <ClinicHeader />}
        <h1 className="report-title">{t('Relatório de evolução')}</h1>
        <dl className="report-patient sheet-box">
          <div>
            <dt>{t('Paciente')}</dt>
            <dd>{patient.name}</dd>
          </div>
          <div>
            <dt>{t('Espécie / raça')}</dt>
            <dd>{speciesBreed || '—'}</dd>
          </div>
          <div>
            <dt>{t('Sexo / idade')}</dt>
            <dd>{sexAge || '—'}</dd>
          </div>
          <div>
            <dt>{t('Tutor')}</dt>
            <dd>{patient.tutorName ?? '—'}</dd>
          </div>
          <div>
            <dt>{t('Data')}</dt>
            <dd>{formatDate(today)}</dd>
          </div>
        </dl>

        {showWeight && (
          <section className="report-section">
            <h2>{t('Peso')}</h2>
            {!current ? (
              <p>{t('Nenhum peso registrado.')}</p>
            ) : (
              <>
                <dl className="report-figures">
                  <div>
                    <dt>{t('Peso atual')}</dt>
                    <dd>
                      {formatNumber(current.weight_kg, 2)} kg ({formatDate(current.measured_on)})
                    </dd>
                  </div>
                  {since && oldest && (
                    <div>
                      <dt>{t('Desde {d}', { d: formatDate(oldest.measured_on) })}</dt>
                      <dd>
                        {signed(since.kg, 2)} kg · {t('{p}% do peso', { p: signed(since.pct, 1) })}
                      </dd>
                    </div>
                  )}
                  {ideal !== null && (
                    <div>
                      <dt>{t('Peso ideal (meta)')}</dt>
                      <dd>{formatNumber(ideal, 2)} kg</dd>
                    </div>
                  )}
                  {showGoal && goal && (
                    <div>
                      <dt>{t('Tempo estimado até a meta')}</dt>
                      <dd>
                        {t('{a} a {b}', {
                          a: roundedWeeks(goal.weeksFast),
                          b: weekText(goal.weeksSlow),
                        })}
                      </dd>
                    </div>
                  )}
                </dl>
                {showGoal && goal && (
                  <p className="report-note">
                    {t('estimativa, se a perda seguir no ritmo recomendado')}
                  </p>
                )}
                <WeightChart weights={weights} idealKg={ideal} fixedWidth />
              </>
            )}
            <Comment />
          </section>
        )}

        {showBody && <AssessmentSection assessments={assessments} />}

        {showExams && (
          <section className="report-section">
            <h2>{t('Exames')}</h2>
            {table.rows.length === 0 ? (
              <p>{t('Nenhum exame escolhido.')}</p>
            ) : (
              <table>
                <thead>
                  <tr>
                    <th scope="col">{t('Exame')}</th>
                    {table.dates.map((d) => (
                      <th scope="col" key={d}>
                        {formatDate(d)}
                      </th>
                    ))}
                    <th scope="col">
                      <span className="visually-hidden">{t('Tendência')}</span>
                    </th>
                    <th scope="col">{t('Referência')}</th>
                  </tr>
                </thead>
                <tbody>
                  {table.rows.map((r) => (
                    <tr key={r.analyte}>
                      <th scope="row">
                        {r.analyte}
                        {r.unit ? ` (${r.unit})` : ''}
                      </th>
                      {r.values.map((v, i) => (
                        <td key={table.dates[i]}>{v ?? '—'}</td>
                      ))}
                      <td>{r.trend}</td>
                      <td>
                        <input
                          className="report-reference"
                          placeholder={t('escreva')}
                          aria-label={t('Referência de {p}', { p: r.analyte })}
                        />
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            )}
            <p className="report-legend">
              {t(
                '↑ subiu e ↓ desceu em relação ao exame anterior. Quem interpreta os exames é o veterinário.',
              )}
            </p>
            <Comment />
          </section>
        )}

        <SignatureBlock />
      </Sheet>
    </div>
  );
}

function AssessmentSection({ assessments }: { assessments: ReportAssessment[] }) {
  const first = assessments[0];
  const last = assessments.length >= 2 ? assessments[assessments.length - 1] : undefined;
  const rows: [string | null, ReportAssessment][] = [];
  if (first) rows.push([last ? t('Primeira') : null, first]);
  if (last) rows.push([t('Última'), last]);
  return (
    <section className="report-section">
      <h2>{t('Avaliação corporal')}</h2>
      {rows.length === 0 ? (
        <p>{t('Nenhuma avaliação corporal registrada.')}</p>
      ) : (
        <table>
          <thead>
            <tr>
              {last && (
                <th scope="col">
                  <span className="visually-hidden">{t('Avaliação')}</span>
                </th>
              )}
              <th scope="col">{t('Data')}</th>
              <th scope="col">{t('Peso')}</th>
              <th scope="col">{t('Escore corporal (ECC)')}</th>
              <th scope="col">{t('Massa muscular')}</th>
              <th scope="col">{t('Gordura corporal')}</th>
            </tr>
          </thead>
          <tbody>
            {rows.map(([label, a]) => (
              <tr key={a.id}>
                {last && <th scope="row">{label}</th>}
                <td>{formatDate(a.assessed_on)}</td>
                <td>{a.weight_kg !== null ? `${formatNumber(a.weight_kg, 2)} kg` : '—'}</td>
                <td>{a.body_score !== null ? t('{n} de 9', { n: a.body_score }) : '—'}</td>
                <td>{a.muscle_mass && MUSCLE[a.muscle_mass] ? t(MUSCLE[a.muscle_mass]!) : '—'}</td>
                <td>{a.body_fat_pct !== null ? `${formatNumber(a.body_fat_pct, 1)}%` : '—'}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <p className="report-legend">
        {t('Escore corporal: 4 a 5 de 9 é o ideal; acima de 5, sobrepeso; abaixo de 4, magreza.')}
      </p>
      <Comment />
    </section>
  );
}
