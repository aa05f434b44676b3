import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { patientFitsSpecialty, specialties } from '../../calc';
import { errorMessage } from '../../data/api-error';
import { useCurrentClinic } from '../../data/session';
import { useUserSpecialties } from '../../data/use-specialties';
import { formatDate, todayIso } from '../../lib/format-date';
import { t } from '../../lib/translate';
import { ErrorLine } from '../../ui/error-line';
import { PageSlot } from '../../ui/page-slot';
import { EmptyState, LoadingState } from '../../ui/states';
import { RouteTabs } from '../../ui/tabs';
import { usePatientActivity, usePatientList, type PatientListRow } from './api/patients';
import { DeletePatientButton } from './delete-patient';
import { links } from './links';
import {
  ageText,
  byRecentActivity,
  CONDITION_LABELS,
  matchesSearch,
  SPECIES_LABELS,
} from './patient-rules';
import { SpeciesMark } from './species-mark';
import './patients.css';

const ORDER_KEY = 'zv-pacientes-ordem';
type Order = 'recentes' | 'nome';

function storedOrder(): Order {
  try {
    return localStorage.getItem(ORDER_KEY) === 'nome' ? 'nome' : 'recentes';
  } catch {
    return 'recentes';
  }
}

export const SECTION_TABS = () => [
  { to: links.patients, label: t('Pacientes') },
  { to: links.tutors, label: t('Tutores') },
];

const ACTIVITY_LABELS: Record<string, string> = {
  cardapio: 'Último cardápio: {d}',
  receita: 'Última receita: {d}',
  peso: 'Última pesagem: {d}',
};

/** "/pacientes": the clinic's patients with search, filters and archive. */
export function PatientListScreen() {
  const clinic = useCurrentClinic();
  const canEdit = clinic.role !== 'auxiliar';
  const [archived, setArchived] = useState(false);
  const [query, setQuery] = useState('');
  const [species, setSpecies] = useState<'' | 'cao' | 'gato'>('');
  const [order, setOrder] = useState<Order>(storedOrder);
  const [specialty, setSpecialty] = useState<string | null>(null);
  const list = usePatientList(clinic.clinicId, !archived);
  const activity = usePatientActivity(clinic.clinicId);
  const mine = useUserSpecialties();
  const today = todayIso();

  const rows = useMemo(() => {
    const all = list.data?.rows ?? [];
    const lastAt = new Map([...(activity.data ?? new Map())].map(([id, a]) => [id, a.lastAt]));
    const ordered = order === 'recentes' ? byRecentActivity(all, lastAt) : all;
    return ordered.filter(
      (r) =>
        (species === '' || r.species === species) &&
        matchesSearch(r, query) &&
        (!specialty || fits(r, specialty, today)),
    );
  }, [list.data, activity.data, order, species, query, specialty, today]);

  const count = list.data?.rows.length ?? 0;
  const subtitle = archived
    ? count === 1
      ? t('1 arquivado')
      : t('{n} arquivados', { n: count })
    : count === 1
      ? t('1 paciente ativo')
      : t('{n} pacientes ativos', { n: count });

  const chooseOrder = (o: Order) => {
    setOrder(o);
    try {
      localStorage.setItem(ORDER_KEY, o);
    } catch {
      // Only the remembered choice is lost.
    }
  };

  return (
    <div className="patient-list">
      <RouteTabs label={t('Pacientes e tutores')} items={SECTION_TABS()} />
      <div className="page-head">
        <div>
          <h1>{t('Pacientes')}</h1>
          <p className="muted">{list.data ? subtitle : ' '}</p>
        </div>
        {canEdit && (
          <div className="btn-row">
            <Link className="btn btn-secondary" to={links.importPatients}>
              {t('Importar planilha')}
            </Link>
            <Link className="btn btn-primary" to={links.newPatient()}>
              {t('Novo paciente')}
            </Link>
          </div>
        )}
      </div>
      {!archived && <PageSlot />}
      {!archived && mine.codes.length > 0 && list.data && (
        <SpecialtyPanel
          codes={mine.codes}
          rows={list.data.rows}
          selected={specialty}
          onSelect={(c) => setSpecialty((s) => (s === c ? null : c))}
        />
      )}
      <div className="toolbar">
        <input
          type="search"
          className="input"
          data-tour="busca"
          aria-label={t('Buscar por pet, tutor ou raça (ex.: Nina João)')}
          placeholder={t('Buscar por pet, tutor ou raça (ex.: Nina João)')}
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        <select
          className="select"
          aria-label={t('Espécie')}
          value={species}
          onChange={(e) => setSpecies(e.target.value as '' | 'cao' | 'gato')}
        >
          <option value="">{t('Cães e gatos')}</option>
          <option value="cao">{t('Só cães')}</option>
          <option value="gato">{t('Só gatos')}</option>
        </select>
        <select
          className="select"
          aria-label={t('Ordem')}
          value={order}
          onChange={(e) => chooseOrder(e.target.value as Order)}
        >
          <option value="recentes">{t('Últimos atendidos')}</option>
          <option value="nome">{t('Nome (A–Z)')}</option>
        </select>
        <label className="check">
          <input
            type="checkbox"
            checked={archived}
            onChange={(e) => {
              setArchived(e.target.checked);
              setSpecialty(null);
            }}
          />
          {t('Arquivados')}
        </label>
      </div>
      {list.isPending ? (
        <LoadingState />
      ) : list.error ? (
        <ErrorLine message={errorMessage(list.error)} />
      ) : count === 0 && !archived ? (
        <EmptyState>
          <strong>{t('Nenhum paciente cadastrado ainda')}</strong>
          <p>
            {t(
              'Cadastre o primeiro paciente para calcular a necessidade energética e montar a dieta.',
            )}
          </p>
          {canEdit && (
            <Link className="btn btn-primary" to={links.newPatient()}>
              {t('Cadastrar paciente')}
            </Link>
          )}
        </EmptyState>
      ) : rows.length === 0 ? (
        <EmptyState>{t('Nenhum paciente encontrado com esse filtro')}</EmptyState>
      ) : (
        <ul className="record-list">
          {rows.map((r) => (
            <PatientRow
              key={r.id}
              row={r}
              today={today}
              activity={order === 'recentes' ? activity.data?.get(r.id) : undefined}
              canEdit={canEdit}
            />
          ))}
        </ul>
      )}
      {list.data?.truncated && (
        <p className="warning-line">
          {t('A lista mostra só os primeiros 20.000 pacientes. Use a busca para achar os outros.')}
        </p>
      )}
    </div>
  );
}

function fits(r: PatientListRow, code: string, today: string): boolean {
  try {
    return patientFitsSpecialty(
      {
        species: r.species,
        life_stage: r.life_stage,
        condition: r.condition,
        birth_date: r.birth_date,
        diseases: r.diseases ?? [],
      },
      code,
      today,
    );
  } catch {
    return false;
  }
}

function SpecialtyPanel({
  codes,
  rows,
  selected,
  onSelect,
}: {
  codes: string[];
  rows: PatientListRow[];
  selected: string | null;
  onSelect: (code: string) => void;
}) {
  const today = todayIso();
  // Overdue returns compare with the local date, like every other "today".
  const cards = specialties()
    .filter((s) => codes.includes(s.code))
    .map((s) => {
      const of = rows.filter((r) => fits(r, s.code, today));
      const overdue = of.filter((r) => r.next_return_on && r.next_return_on < today).length;
      return { s, n: of.length, overdue };
    });
  return (
    <section className="specialty-panel" aria-label={t('Suas especialidades')}>
      <h2>{t('Suas especialidades')}</h2>
      <div className="specialty-cards">
        {cards.map(({ s, n, overdue }) => (
          <button
            key={s.code}
            type="button"
            className="specialty-card"
            aria-pressed={selected === s.code}
            onClick={() => onSelect(s.code)}
          >
            <strong>{t(s.label)}</strong>
            <span>{n === 1 ? t('1 paciente') : t('{n} pacientes', { n })}</span>
            {overdue > 0 && (
              <span className="chip chip-warning">
                {overdue === 1
                  ? t('1 com retorno vencido')
                  : t('{n} com retorno vencido', { n: overdue })}
              </span>
            )}
          </button>
        ))}
      </div>
    </section>
  );
}

function PatientRow({
  row,
  today,
  activity,
  canEdit,
}: {
  row: PatientListRow;
  today: string;
  activity?: { lastAt: string; kind: string };
  canEdit: boolean;
}) {
  const line = [
    t(SPECIES_LABELS[row.species]),
    row.breedName,
    row.birth_date ? ageText(row.birth_date, today) : null,
    row.tutorName ? t('Tutor: {n}', { n: row.tutorName }) : null,
  ]
    .filter(Boolean)
    .join(' · ');
  return (
    <li className="record-row">
      <SpeciesMark species={row.species} />
      <div className="record-main">
        <Link className="record-name" to={links.patient(row.id)}>
          {row.name}
        </Link>
        <span className="muted">{line}</span>
        {activity && (
          <span className="muted small">
            {t(ACTIVITY_LABELS[activity.kind] ?? 'Cadastrado em {d}', {
              d: formatDate(activity.lastAt),
            })}
          </span>
        )}
      </div>
      <div className="record-badges">
        {row.condition && <span className="chip">{t(CONDITION_LABELS[row.condition])}</span>}
        {row.life_stage === 'filhote' && <span className="chip chip-accent">{t('Filhote')}</span>}
      </div>
      {canEdit && <DeletePatientButton patientId={row.id} name={row.name} />}
    </li>
  );
}
