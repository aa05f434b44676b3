import { useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router';
import { guideline } from '../../calc';
import { errorMessage } from '../../data/api-error';
import { ScopedReadError } from '../../data/clinic-scope';
import { useCurrentClinic } from '../../data/session';
import { formatDate, todayIso } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { language, t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { ErrorLine } from '../../ui/error-line';
import { LoadingState } from '../../ui/states';
import { usePatientPage, useSetPatientActive, type PatientPage } from './api/patients';
import { EnergyCard, NeonatalPanel } from './energy-card';
import {
  ageText,
  CONDITION_LABELS,
  implausibleWeight,
  LIFE_STAGE_LABELS,
  SEX_LABELS,
  SIZE_LABELS,
  SPECIES_LABELS,
} from './patient-rules';
import { PhotoCard } from './photo-card';
import { AssessmentsList } from '../body/assessments-list';
import { WeightCard } from '../weights/weight-card';
import { PatientSection } from '../../ui/patient-sections';
import { SpeciesMark } from './species-mark';
import { links } from './links';
import './patients.css';

/** "/pacientes/:id": the patient's record, one section per card. */
export function PatientScreen() {
  const { id = '' } = useParams();
  const clinic = useCurrentClinic();
  const page = usePatientPage(clinic.clinicId, id);
  if (page.isPending) return <LoadingState />;
  if (page.error || !page.data) {
    return (
      <>
        <h1>{t('Paciente')}</h1>
        <ErrorLine
          message={
            page.error instanceof ScopedReadError ? page.error.message : errorMessage(page.error)
          }
        />
        <Link to={links.patients}>{t('Voltar para pacientes')}</Link>
      </>
    );
  }
  const canEdit = clinic.role !== 'auxiliar';
  const data = page.data;
  return (
    <div className="patient-page">
      <PatientHeader page={data} canEdit={canEdit} />
      <ImplausibleWeightWarning page={data} />
      <div className="patient-columns">
        <div className="patient-column">
          <PhotoCard page={data} canEdit={canEdit} />
          <PatientDataCard page={data} />
          <TutorCard page={data} canEdit={canEdit} />
          <EnergyCard page={data} />
          <NeonatalPanel page={data} />
        </div>
        <div className="patient-column">
          <PatientSection name="menus" patientId={data.patient.id} />
          <WeightCard patient={data.patient} />
          <AssessmentsList patient={data.patient} />
        </div>
      </div>
    </div>
  );
}

function PatientHeader({ page, canEdit }: { page: PatientPage; canEdit: boolean }) {
  const { patient, breed } = page;
  const navigate = useNavigate();
  const clinic = useCurrentClinic();
  const setActive = useSetPatientActive(clinic.clinicId);
  const [failure, setFailure] = useState<string | null>(null);
  const subtitle = [
    t(SPECIES_LABELS[patient.species]),
    breed?.name,
    patient.sex ? t(SEX_LABELS[patient.sex]) : null,
    patient.birth_date ? ageText(patient.birth_date, todayIso()) : null,
  ]
    .filter(Boolean)
    .join(' · ');
  const flip = async () => {
    setFailure(null);
    try {
      await setActive.mutateAsync({ id: patient.id, active: !patient.active });
      if (patient.active) navigate(links.patients);
    } catch (e) {
      setFailure(errorMessage(e));
    }
  };
  return (
    <header className="patient-header">
      <button
        type="button"
        className="back-link"
        onClick={() => (window.history.length > 1 ? navigate(-1) : navigate(links.patients))}
      >
        {t('Voltar')}
      </button>
      <div className="patient-title">
        <SpeciesMark species={patient.species} />
        <div>
          <h1>
            {patient.name}{' '}
            {!patient.active && <span className="chip chip-warning">{t('Arquivado')}</span>}
          </h1>
          <p className="muted">{subtitle}</p>
        </div>
      </div>
      <div className="btn-row">
        <Link
          className="btn"
          to={links.evolutionReport(patient.id)}
          title={t(
            'Peso, avaliação corporal e exames, com o seu comentário, para imprimir ou mandar ao tutor',
          )}
        >
          {t('Relatório de evolução')}
        </Link>
        {canEdit && (
          <>
            <Button onClick={() => void flip()} disabled={setActive.isPending}>
              {patient.active ? t('Arquivar') : t('Reativar')}
            </Button>
            <Link
              className="btn btn-primary"
              to={links.editPatient(patient.id)}
              title={t('Mudar peso adulto, condição, gestação, lactação, raça e outros dados')}
            >
              {t('Editar cadastro (peso, condição)')}
            </Link>
          </>
        )}
      </div>
      <ErrorLine message={failure} />
    </header>
  );
}

function ImplausibleWeightWarning({ page }: { page: PatientPage }) {
  const latest = page.weights[0];
  if (!latest || !implausibleWeight(page.patient.species, latest.weight_kg)) return null;
  return (
    <p className="warning-line" role="alert">
      {t(
        'O peso atual ({w} kg) não é possível e deixa a energia e a água errados. Provavelmente foi digitado em gramas. Registre o peso correto em kg (ex.: 4,3) e apague o errado na lista de pesos.',
        { w: formatNumber(latest.weight_kg, 3) },
      )}
    </p>
  );
}

function PatientDataCard({ page }: { page: PatientPage }) {
  const p = page.patient;
  const rows: [string, string][] = [];
  if (p.microchip) rows.push([t('Microchip'), p.microchip]);
  rows.push([t('Fase de vida'), t(LIFE_STAGE_LABELS[p.life_stage])]);
  rows.push([t('Nascimento'), formatDate(p.birth_date)]);
  rows.push([t('Condição'), p.condition ? t(CONDITION_LABELS[p.condition]) : t('Nenhuma')]);
  if (p.condition === 'gestante') {
    rows.push([t('Semana de gestação'), p.pregnant_week?.toString() ?? '—']);
  }
  if (p.condition === 'lactante') {
    rows.push([t('Semana de lactação'), p.lactation_week?.toString() ?? '—']);
  }
  if (p.condition === 'gestante' || p.condition === 'lactante') {
    rows.push([t('Filhotes'), p.litter_size?.toString() ?? '—']);
  }
  if (p.breed_size) rows.push([t('Porte'), t(SIZE_LABELS[p.breed_size])]);
  rows.push([
    t('Peso ideal'),
    p.ideal_weight_kg === null ? '—' : `${formatNumber(p.ideal_weight_kg, 2)} kg`,
  ]);
  const diseases = (p.diseases ?? []).map((code) => guideline(code, language())?.name ?? code);
  return (
    <Card title={t('Dados')}>
      <dl className="data-list">
        {rows.map(([k, v]) => (
          <div key={k}>
            <dt>{k}</dt>
            <dd>{v}</dd>
          </div>
        ))}
      </dl>
      {diseases.length > 0 && (
        <p>
          <strong>{t('Patologias:')}</strong> {diseases.join(', ')}
          <span className="muted">
            {' · '}
            {t('a avaliação dos cardápios usa as metas das diretrizes')}
          </span>
        </p>
      )}
      {(p.food_restrictions ?? []).length > 0 && (
        <p>
          <strong>{t('Não pode comer:')}</strong> {(p.food_restrictions ?? []).join(', ')}
        </p>
      )}
      {p.notes && <p className="notes">{p.notes}</p>}
    </Card>
  );
}

function TutorCard({ page, canEdit }: { page: PatientPage; canEdit: boolean }) {
  const { tutor, patient } = page;
  const edit = links.editPatient(patient.id);
  return (
    <Card title={t('Tutor')}>
      {tutor ? (
        <>
          <p>
            <Link to={links.tutor(tutor.id)}>{tutor.full_name}</Link>
            {tutor.phone && <span className="muted"> · {tutor.phone}</span>}
          </p>
          {!tutor.phone && (
            <p className="muted">
              {t(
                'Sem WhatsApp do tutor: cadastre para enviar a receita e o plano direto para ele.',
              )}{' '}
              {canEdit && <Link to={links.tutor(tutor.id)}>{t('Cadastrar')}</Link>}
            </p>
          )}
        </>
      ) : (
        <p className="muted">
          {t('Sem tutor.')} {canEdit && <Link to={edit}>{t('Vincular')}</Link>}
        </p>
      )}
    </Card>
  );
}
