import { useEffect, useRef, useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router';
import {
  idealWeightFromScore,
  overallMuscleGrade,
  type MuscleGrade,
  type MuscleRegion,
  type Sex,
  type Species,
} from '../../calc';
import { errorMessage } from '../../data/api-error';
import { useCurrentClinic } from '../../data/session';
import { todayIso } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { language, t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { Chip } from '../../ui/chips';
import { useDialogs } from '../../ui/dialogs';
import { ErrorLine } from '../../ui/error-line';
import { Field, NumberField, SelectField, TextField } from '../../ui/field';
import { LoadingState } from '../../ui/states';
import { useFormGuard } from '../../ui/unsaved-guard';
import {
  regionsOf,
  useAssessmentPage,
  useDeleteAssessment,
  useSaveAssessment,
  useSavePatientSex,
  type AssessmentPage,
} from './api/assessments';
import { fatView, formProblem, rowOf, type AssessmentForm, type FatView } from './assessment-rules';
import {
  DOG_SECTION,
  FAT_CLASS_LABELS,
  MEASURE_GUIDE,
  MUSCLE_FIGURE,
  MUSCLE_GRADES,
  MUSCLE_REGIONS,
  muscleGradeLabel,
} from './body-data';
import { FatScale } from './fat-scale';
import { ScoreBoard } from './score-board';
import { MuscleSection, SideFigure } from './figures';
import { paths } from '../../lib/paths';
import './body.css';

const CONDITIONS = [
  { value: 'gestante', label: 'Gestante' },
  { value: 'lactante', label: 'Lactante' },
  { value: 'obeso', label: 'Obeso(a)' },
  { value: 'castrado', label: 'Castrado(a)' },
  { value: 'exotico', label: 'Exótico' },
];

const asSpecies = (s: string): Species => (s === 'gato' ? 'gato' : 'cao');
const asSex = (s: string | null): Sex | null => (s === 'femea' || s === 'macho' ? s : null);

function initialForm(page: AssessmentPage, today: string): AssessmentForm {
  const a = page.assessment;
  if (a) {
    const regions = regionsOf(a.muscle_regions);
    const overall = MUSCLE_GRADES.find((g) => g.code === a.muscle_mass)?.code ?? null;
    return {
      date: a.assessed_on,
      weight: a.weight_kg,
      score: a.body_score,
      regions,
      earlierOverall: Object.keys(regions).length === 0 ? overall : null,
      thoracic: a.thoracic_circ_cm,
      pelvic: a.pelvic_circ_cm,
      hockPatella: a.hock_patella_cm,
      condition: a.condition ?? '',
      notes: a.notes ?? '',
      addWeight: false,
    };
  }
  const w = page.newestWeight;
  const own = w !== null && w.patient_id === page.patient.id;
  return {
    date: today,
    weight: own ? w.weight_kg : null,
    score: own ? w.body_score : null,
    regions: {},
    earlierOverall: null,
    thoracic: null,
    pelvic: null,
    hockPatella: null,
    condition: page.patient.condition ?? '',
    notes: '',
    addWeight: true,
  };
}

/** "Nova avaliação corporal" and "Avaliação corporal": one body assessment of a patient. */
export function AssessmentScreen() {
  const { id: patientId = '', assessmentId } = useParams();
  const clinic = useCurrentClinic();
  const page = useAssessmentPage(clinic.clinicId, patientId, assessmentId ?? null);
  const title = assessmentId ? t('Avaliação corporal') : t('Nova avaliação corporal');
  return (
    <>
      <h1>{title}</h1>
      {page.isPending ? (
        <LoadingState />
      ) : page.isError ? (
        <ErrorLine message={errorMessage(page.error)} />
      ) : (
        <AssessmentEditor key={page.data.assessment?.id ?? 'nova'} page={page.data} />
      )}
    </>
  );
}

function AssessmentEditor({ page }: { page: AssessmentPage }) {
  const clinic = useCurrentClinic();
  const readOnly = clinic.role === 'auxiliar';
  const navigate = useNavigate();
  const dialogs = useDialogs();
  const today = todayIso();
  const lang = language();
  const patient = page.patient;
  const species = asSpecies(patient.species);
  const [sex, setSex] = useState<Sex | null>(asSex(patient.sex));
  const [form, setForm] = useState(() => initialForm(page, today));
  const [error, setError] = useState<string | null>(null);
  const save = useSaveAssessment();
  const remove = useDeleteAssessment(clinic.clinicId, patient.id);
  const saveSex = useSavePatientSex(clinic.clinicId, patient.id);
  // Once the row is written the form edits it, also when a later step failed.
  const [savedId, setSavedId] = useState(page.assessment?.id);
  const isNew = savedId === undefined;
  const fat = fatView({ id: patient.id, species, sex }, form, lang);
  const set = <K extends keyof AssessmentForm>(key: K, value: AssessmentForm[K]) =>
    setForm((f) => ({ ...f, [key]: value }));

  const markSavedRef = useRef<() => void>(() => {});
  // Saves without leaving: the leave dialog's "Salvar e sair" goes on by itself.
  const persist = async (): Promise<boolean> => {
    if (readOnly) return false;
    const problem = formProblem(form, today, species);
    setError(problem);
    if (problem) return false;
    try {
      const answer = await save.mutateAsync({
        clinicId: clinic.clinicId,
        patientId: patient.id,
        id: savedId,
        values: rowOf(form, fat),
        addWeight: isNew && form.addWeight,
      });
      markSavedRef.current();
      setSavedId(answer.id);
      if (answer.weightError) {
        // The assessment is saved: go on as that assessment, so a retry updates it.
        setError(
          t('A avaliação foi salva, mas o histórico de peso não: {m}', {
            m: errorMessage(answer.weightError),
          }),
        );
        return false;
      }
      return true;
    } catch (e) {
      setError(errorMessage(e));
      return false;
    }
  };
  const { dirty, markSaved } = useFormGuard(form, true, persist);
  useEffect(() => {
    markSavedRef.current = markSaved;
  }, [markSaved]);
  // Leaves once the saved state has reached the guard (it would ask otherwise).
  const [leaveTo, setLeaveTo] = useState<string | null>(null);
  useEffect(() => {
    if (leaveTo !== null && !dirty) void navigate(leaveTo);
  }, [leaveTo, dirty, navigate]);
  const submit = async () => {
    if (await persist()) setLeaveTo(paths.patients.record.href(patient.id));
  };

  const onDelete = async () => {
    if (!savedId) return;
    if (!(await dialogs.confirm(t('Excluir esta avaliação?'), t('Excluir')))) return;
    try {
      await remove.mutateAsync(savedId);
      markSaved();
      setLeaveTo(paths.patients.record.href(patient.id));
    } catch (e) {
      setError(errorMessage(e));
    }
  };

  return (
    <form
      className="body-assessment"
      onSubmit={(e) => {
        e.preventDefault();
        void submit();
      }}
    >
      <p className="page-subtitle">
        <Link to={paths.patients.record.href(patient.id)}>{patient.name}</Link>
        {' · '}
        {species === 'gato' ? t('Gato') : t('Cão')}
      </p>
      <Card title={t('Condição corporal')}>
        <div className="body-row">
          <TextField
            label={t('Data')}
            type="date"
            max={today}
            value={form.date}
            onChange={(e) => set('date', e.target.value)}
            disabled={readOnly}
          />
          <NumberField
            label={t('Peso (kg)')}
            value={form.weight}
            onValue={(v) => set('weight', v)}
            disabled={readOnly}
          />
        </div>
        <ScoreBoard
          species={species}
          score={form.score}
          onScore={(s) => set('score', s)}
          readOnly={readOnly}
        />
        <IdealFromScore weight={form.weight} score={form.score} />
        <MuscleBoard
          species={species}
          regions={form.regions}
          earlierOverall={form.earlierOverall}
          onRegions={(r) => set('regions', r)}
          readOnly={readOnly}
        />
        <SelectField
          label={t('Condição especial')}
          value={form.condition}
          onChange={(e) => set('condition', e.target.value)}
          options={[
            { value: '', label: t('Nenhuma') },
            ...CONDITIONS.map((c) => ({ value: c.value, label: t(c.label) })),
          ]}
          disabled={readOnly}
        />
        {isNew && (
          <label className="check">
            <input
              type="checkbox"
              checked={form.addWeight}
              onChange={(e) => set('addWeight', e.target.checked)}
              disabled={readOnly}
            />
            {t('Registrar também no histórico de peso')}
          </label>
        )}
      </Card>
      <Card title={t('Medidas e gordura corporal (opcional)')}>
        <div className="measures">
          <MeasureGuide species={species} />
          <div className="measure-fields">
            <NumberField
              label={t('Circunferência torácica (cm)')}
              value={form.thoracic}
              onValue={(v) => set('thoracic', v)}
              hint={
                species === 'gato'
                  ? t('Na altura da 9ª costela.')
                  : t(
                      'Na altura da 9ª costela. Fica registrada; no cão, a % de gordura usa a pélvica.',
                    )
              }
              disabled={readOnly}
            />
            <NumberField
              label={t('Circunferência pélvica (cm)')}
              value={form.pelvic}
              onValue={(v) => set('pelvic', v)}
              hint={
                species === 'gato'
                  ? t('Fica registrada; no gato, a % de gordura usa a torácica.')
                  : undefined
              }
              disabled={readOnly}
            />
            <NumberField
              label={t('Calcâneo ao ligamento patelar (cm)')}
              value={form.hockPatella}
              onValue={(v) => set('hockPatella', v)}
              hint={t('Membro pélvico esquerdo, em estação.')}
              disabled={readOnly}
            />
          </div>
        </div>
        {species === 'cao' && sex === null && (
          <div className="notice notice-warning">
            <p>
              {t(
                'Para calcular a gordura corporal de cães, a fórmula precisa do sexo, que não está no cadastro deste paciente.',
              )}
            </p>
            <SelectField
              label={t('Sexo do paciente')}
              hint={t('Fica gravado no cadastro.')}
              value=""
              disabled={readOnly || saveSex.isPending}
              onChange={(e) => {
                const chosen = asSex(e.target.value);
                if (!chosen) return;
                saveSex.mutate(chosen, {
                  onSuccess: () => setSex(chosen),
                  onError: (err) => setError(errorMessage(err)),
                });
              }}
              options={[
                { value: '', label: '—' },
                { value: 'femea', label: t('Fêmea') },
                { value: 'macho', label: t('Macho') },
              ]}
            />
          </div>
        )}
        <FatResult species={species} fat={fat} />
      </Card>
      <Card title={t('Observações')}>
        <Field label={t('Observações')}>
          {({ id, describedBy }) => (
            <textarea
              id={id}
              className="textarea"
              rows={4}
              aria-describedby={describedBy}
              placeholder={t('Pelagem, apetite, atividade física…')}
              value={form.notes}
              onChange={(e) => set('notes', e.target.value)}
              disabled={readOnly}
            />
          )}
        </Field>
      </Card>
      <ErrorLine message={error} />
      <div className="btn-row form-actions">
        {!readOnly && (
          <Button type="submit" variant="primary" disabled={save.isPending}>
            {save.isPending ? t('Salvando…') : t('Salvar')}
          </Button>
        )}
        {!readOnly && !isNew && (
          <Button variant="danger" onClick={() => void onDelete()} disabled={remove.isPending}>
            {t('Excluir')}
          </Button>
        )}
        <Link className="btn btn-ghost" to={paths.patients.record.href(patient.id)}>
          {t('Voltar')}
        </Link>
      </div>
    </form>
  );
}

function IdealFromScore({ weight, score }: { weight: number | null; score: number | null }) {
  if (weight === null || score === null || !(weight > 0)) return null;
  let text: string;
  try {
    const r = idealWeightFromScore(weight, score, language());
    const kg = formatNumber(r.idealKg, 2);
    text =
      r.changePercent === 0
        ? t('Pelo ECC {s}/9, o peso ideal estimado é {kg} kg.', { s: score, kg })
        : t(
            'Pelo ECC {s}/9, o peso ideal estimado é {kg} kg ({pct}% sobre o peso atual, tabela do Prof. Tavro).',
            {
              s: score,
              kg,
              pct: `${r.changePercent > 0 ? '+' : '−'}${formatNumber(Math.abs(r.changePercent), 1)}`,
            },
          );
  } catch (e) {
    text = e instanceof Error ? e.message : String(e);
  }
  return (
    <p className="body-note">
      {text} <Chip tone="warning">{t('A validar')}</Chip>
    </p>
  );
}

function MuscleBoard({
  species,
  regions,
  earlierOverall,
  onRegions,
  readOnly,
}: {
  species: Species;
  regions: Partial<Record<MuscleRegion, MuscleGrade>>;
  earlierOverall: MuscleGrade | null;
  onRegions: (r: Partial<Record<MuscleRegion, MuscleGrade>>) => void;
  readOnly: boolean;
}) {
  const [open, setOpen] = useState<MuscleRegion | null>(null);
  const figure = MUSCLE_FIGURE[species];
  const overall = overallMuscleGrade(regions);
  const choose = (region: MuscleRegion, grade: MuscleGrade | null) => {
    const next = { ...regions };
    if (grade === null) delete next[region];
    else next[region] = grade;
    onRegions(next);
    setOpen(null);
  };
  return (
    <fieldset className="muscle-board">
      <legend className="field-label">{t('Massa muscular')}</legend>
      <p className="field-hint">
        {t(
          'Clique em cada ponto do animal (ossos temporais, escápulas, ossos lombares e ossos pélvicos) e escolha a nota da palpação. Compare com a sensação no próprio rosto.',
        )}
      </p>
      <div className="muscle-layout">
        <div className="muscle-figure" style={{ maxWidth: figure.width }}>
          <SideFigure species={species} />
          {MUSCLE_REGIONS.map((r, i) => {
            const [x, y] = figure.points[r.code];
            return (
              <button
                key={r.code}
                type="button"
                className={regions[r.code] ? 'muscle-point assessed' : 'muscle-point'}
                style={{ left: `${x}%`, top: `${y}%` }}
                aria-label={`${i + 1}. ${t(r.label)}`}
                aria-expanded={open === r.code}
                disabled={readOnly}
                onClick={() => setOpen(open === r.code ? null : r.code)}
              >
                {i + 1}
              </button>
            );
          })}
        </div>
        <div className="muscle-side">
          {open && (
            <div className="muscle-grades" role="group" aria-label={t(regionLabel(open))}>
              <h3>{t(regionLabel(open))}</h3>
              {MUSCLE_GRADES.map((g) => (
                <button
                  key={g.code}
                  type="button"
                  className={regions[open] === g.code ? 'grade-choice chosen' : 'grade-choice'}
                  onClick={() => choose(open, g.code)}
                >
                  <MuscleSection grade={g.code} />
                  <span>
                    <strong>{t(g.label)}</strong>
                    <small>{t(g.hint)}</small>
                  </span>
                </button>
              ))}
              <p className="visually-hidden">
                {t('Corte da musculatura sobre a coluna: {nivel}', {
                  nivel: t(DOG_SECTION[regions[open] ?? 'normal'].label),
                })}
              </p>
              <Button small variant="ghost" onClick={() => choose(open, null)}>
                {t('Limpar este ponto')}
              </Button>
            </div>
          )}
          <ol className="muscle-legend">
            {MUSCLE_REGIONS.map((r) => (
              <li key={r.code}>
                {t(r.label)}:{' '}
                <strong>
                  {regions[r.code] ? t(muscleGradeLabel(regions[r.code]) ?? '') : t('Não avaliado')}
                </strong>
              </li>
            ))}
          </ol>
          <p>
            {t('Resultado geral:')}{' '}
            <strong>{overall ? t(muscleGradeLabel(overall) ?? '') : '—'}</strong>{' '}
            <small>{t('(a pior nota entre os pontos avaliados)')}</small>
          </p>
          {earlierOverall && !overall && (
            <p className="field-hint">
              {t('Nota geral registrada antes (sem pontos): {m}.', {
                m: t(muscleGradeLabel(earlierOverall) ?? ''),
              })}
            </p>
          )}
        </div>
      </div>
    </fieldset>
  );
}

const regionLabel = (code: MuscleRegion) => MUSCLE_REGIONS.find((r) => r.code === code)!.label;

function MeasureGuide({ species }: { species: Species }) {
  const g = MEASURE_GUIDE[species];
  const figure = MUSCLE_FIGURE[species];
  return (
    <figure className="measure-guide" style={{ maxWidth: figure.width }}>
      <SideFigure species={species}>
        <ellipse
          cx={g.ellipse.cx}
          cy={g.ellipse.cy}
          rx={g.ellipse.rx}
          ry={g.ellipse.ry}
          fill="none"
          stroke="#0f766e"
          strokeWidth={4}
          strokeDasharray="8 5"
        />
        <line
          x1={g.calcaneus[0]}
          y1={g.calcaneus[1]}
          x2={g.patella[0]}
          y2={g.patella[1]}
          stroke="#b45309"
          strokeWidth={5}
        />
        <circle cx={g.patella[0]} cy={g.patella[1]} r={7} fill="#b45309" />
        <circle cx={g.calcaneus[0]} cy={g.calcaneus[1]} r={7} fill="#b45309" />
        <text
          x={g.ellipse.cx + g.ellipse.rx + 8}
          y={g.ellipse.cy - g.ellipse.ry}
          className="guide-mark"
        >
          1
        </text>
        <text x={g.patella[0] + 12} y={g.patella[1] + 20} className="guide-mark">
          2
        </text>
      </SideFigure>
      <figcaption>
        <ol>
          <li>{t(g.circumference)}</li>
          <li>{t('Calcâneo → ligamento patelar (membro pélvico esquerdo, em estação)')}</li>
        </ol>
      </figcaption>
    </figure>
  );
}

const IMPOSSIBLE = /^O resultado \((.+)%\) está fora do possível\. Confira as medidas\.$/;

/** An engine message in the interface language (the one with a number is a template). */
function engineMessage(message: string): string {
  const impossible = IMPOSSIBLE.exec(message);
  return impossible
    ? t('O resultado ({r}%) está fora do possível. Confira as medidas.', { r: impossible[1] })
    : t(message);
}

function FatResult({ species, fat }: { species: Species; fat: FatView }) {
  if (fat.kind === 'waiting') {
    return (
      <p className="body-note">
        {species === 'gato'
          ? t(
              'Preencha a circunferência torácica e a medida do calcâneo ao ligamento patelar: a porcentagem de gordura aparece aqui na hora.',
            )
          : t(
              'Preencha a circunferência pélvica e a medida do calcâneo ao ligamento patelar: a porcentagem de gordura aparece aqui na hora.',
            )}
      </p>
    );
  }
  if (fat.kind === 'error') {
    return (
      <p className="notice notice-warning" role="status">
        {engineMessage(fat.message)}
      </p>
    );
  }
  return (
    <div className="fat-result">
      <div className="fat-figures">
        <div className="figure">
          <span>{t('Gordura corporal')}</span>
          <strong>{formatNumber(fat.result.bodyFatPct, 1)}%</strong>
          <small>
            {fat.result.formula} <Chip tone="warning">{t('A validar')}</Chip>
          </small>
        </div>
        <div className="figure">
          <span>{t('Massa magra')}</span>
          <strong>{fat.lean === null ? '—' : `${formatNumber(fat.lean, 2)} kg`}</strong>
        </div>
        <div className="figure">
          <span>{t('Peso ideal (20% de gordura)')}</span>
          <strong>{fat.ideal === null ? '—' : `${formatNumber(fat.ideal, 2)} kg`}</strong>
        </div>
      </div>
      <FatScale pct={fat.result.bodyFatPct} fatClass={fat.fatClass} />
      <span className="visually-hidden">{t(FAT_CLASS_LABELS[fat.fatClass])}</span>
    </div>
  );
}
