import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { errorMessage } from '../../data/api-error';
import { useCurrentClinic } from '../../data/session';
import { t } from '../../lib/translate';
import { ErrorLine } from '../../ui/error-line';
import { EmptyState, LoadingState } from '../../ui/states';
import { RouteTabs } from '../../ui/tabs';
import { links } from '../patients/links';
import { SECTION_TABS } from '../patients/patient-list-screen';
import { fold } from '../patients/patient-rules';
import { useTutorList, type TutorRow } from './api';
import '../patients/patients.css';

/** Name, phone, e-mail or the name of one of the pets holds the query. */
export function tutorMatches(tutor: TutorRow, query: string): boolean {
  const q = fold(query.trim());
  if (!q) return true;
  return (
    fold(tutor.full_name).includes(q) ||
    (tutor.phone ?? '').includes(query.trim()) ||
    fold(tutor.email ?? '').includes(q) ||
    (tutor.patients ?? []).some((p) => fold(p.name).includes(q))
  );
}

/** "/tutores": the clinic's active tutors with their pets. */
export function TutorListScreen() {
  const clinic = useCurrentClinic();
  const canEdit = clinic.role !== 'auxiliar';
  const list = useTutorList(clinic.clinicId);
  const [query, setQuery] = useState('');
  const rows = useMemo(
    () => (list.data?.rows ?? []).filter((r) => tutorMatches(r, query)),
    [list.data, query],
  );
  const count = list.data?.rows.length ?? 0;
  return (
    <div className="tutor-list">
      <RouteTabs label={t('Pacientes e tutores')} items={SECTION_TABS()} />
      <div className="page-head">
        <div>
          <h1>{t('Tutores')}</h1>
          <p className="muted">
            {list.data ? (count === 1 ? t('1 tutor') : t('{n} tutores', { n: count })) : ' '}
          </p>
        </div>
        {canEdit && (
          <div className="btn-row">
            <Link className="btn btn-primary" to={links.newTutor}>
              {t('Novo tutor')}
            </Link>
          </div>
        )}
      </div>
      <div className="toolbar">
        <input
          type="search"
          className="input"
          aria-label={t('Buscar por nome, telefone, e-mail ou pet')}
          placeholder={t('Buscar por nome, telefone, e-mail ou pet')}
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
      </div>
      {list.isPending ? (
        <LoadingState />
      ) : list.error ? (
        <ErrorLine message={errorMessage(list.error)} />
      ) : count === 0 ? (
        <EmptyState>
          <strong>{t('Nenhum tutor cadastrado ainda')}</strong>
          <p>{t('Você também pode cadastrar o tutor direto na ficha do paciente.')}</p>
        </EmptyState>
      ) : rows.length === 0 ? (
        <EmptyState>{t('Nenhum tutor encontrado')}</EmptyState>
      ) : (
        <ul className="record-list">
          {rows.map((r) => {
            const pets = (r.patients ?? []).filter((p) => p.active).map((p) => p.name);
            const contact = [r.phone, r.email].filter(Boolean).join(' · ');
            return (
              <li key={r.id} className="record-row">
                <span className="species-mark tutor-mark" aria-hidden="true">
                  {r.full_name.trim().charAt(0).toUpperCase()}
                </span>
                <div className="record-main">
                  <Link className="record-name" to={links.tutor(r.id)}>
                    {r.full_name}
                  </Link>
                  <span className="muted">{contact || t('Sem contato')}</span>
                  <span className="muted small">
                    {pets.length ? pets.join(', ') : t('Sem pets')}
                  </span>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
