import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Link, useNavigate, useParams } from 'react-router';
import { errorMessage } from '../../data/api-error';
import { ScopedReadError } from '../../data/clinic-scope';
import { useCurrentClinic } from '../../data/session';
import { todayIso } from '../../lib/format-date';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { ErrorLine, SuccessLine } from '../../ui/error-line';
import { TextField } from '../../ui/field';
import { LoadingState } from '../../ui/states';
import { useFormGuard } from '../../ui/unsaved-guard';
import { links } from '../patients/links';
import { ageText, SPECIES_LABELS } from '../patients/patient-rules';
import { useDeleteTutor, useSaveTutor, useTutor, type TutorRow } from './api';
import {
  TutorContactFields,
  tutorContactErrors,
  tutorContactRow,
  type TutorContactErrors,
} from './tutor-contact';
import '../patients/patients.css';

/** "/tutores/novo" and "/tutores/:id": the tutor's contact and, once saved, their pets. */
export function TutorFormScreen() {
  const { id } = useParams();
  const clinic = useCurrentClinic();
  const tutor = useTutor(clinic.clinicId, id);
  if (id && tutor.isPending) return <LoadingState />;
  if (id && (tutor.error || !tutor.data)) {
    return (
      <>
        <h1>{t('Tutor')}</h1>
        <ErrorLine
          message={
            tutor.error instanceof ScopedReadError ? tutor.error.message : errorMessage(tutor.error)
          }
        />
        <Link to={links.tutors}>{t('Tutores')}</Link>
      </>
    );
  }
  return <TutorForm key={id ?? 'novo'} tutor={id ? (tutor.data ?? null) : null} />;
}

function TutorForm({ tutor }: { tutor: TutorRow | null }) {
  const clinic = useCurrentClinic();
  const canEdit = clinic.role !== 'auxiliar';
  const navigate = useNavigate();
  const save = useSaveTutor(clinic.clinicId);
  const remove = useDeleteTutor(clinic.clinicId);
  const [values, setValues] = useState({
    name: tutor?.full_name ?? '',
    phone: tutor?.phone ?? '',
    email: tutor?.email ?? '',
    notes: tutor?.notes ?? '',
  });
  const [contactErrors, setContactErrors] = useState<TutorContactErrors>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [saved, setSaved] = useState<string | null>(null);
  const [asking, setAsking] = useState(false);

  // The guard's "Salvar e sair" runs the same save as the button.
  const saveRef = useRef<(go: boolean) => Promise<boolean>>(async () => false);
  // Leaving through the guard goes where the person was going, not to the saved record.
  const { markSaved } = useFormGuard(values, true, () => saveRef.current(false));
  // Moves on only after the render that marks the form saved, or the guard would ask.
  const [leaveTo, setLeaveTo] = useState<{ to: string; replace: boolean } | null>(null);
  useEffect(() => {
    if (leaveTo) navigate(leaveTo.to, { replace: leaveTo.replace });
  }, [leaveTo, navigate]);
  const submit = async (go = true): Promise<boolean> => {
    setSaved(null);
    const errors = tutorContactErrors(values);
    setContactErrors(errors);
    if (errors.name || errors.email) return false;
    setFailure(null);
    const orNull = (s: string) => (s.trim() === '' ? null : s.trim());
    try {
      const id = await save.mutateAsync({
        id: tutor?.id ?? null,
        values: {
          ...tutorContactRow(values),
          notes: orNull(values.notes),
        },
      });
      markSaved();
      if (!tutor && go) setLeaveTo({ to: links.tutor(id), replace: true });
      else setSaved(t('Alterações salvas.'));
      return true;
    } catch (e) {
      setFailure(e instanceof ScopedReadError ? e.message : errorMessage(e));
      return false;
    }
  };
  useEffect(() => {
    saveRef.current = submit;
  });
  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void submit();
  };
  const title = tutor ? values.name.trim() || t('Tutor') : t('Novo tutor');
  const set = (key: keyof typeof values) => (e: { target: { value: string } }) =>
    setValues((v) => ({ ...v, [key]: e.target.value }));
  const today = todayIso();
  const pets = tutor?.patients ?? [];

  return (
    <div className="tutor-form">
      <Link className="back-link" to={links.tutors}>
        {t('Tutores')}
      </Link>
      <h1>{title}</h1>
      <form onSubmit={onSubmit} noValidate>
        <Card title={t('Contato')}>
          <fieldset disabled={!canEdit} className="form-grid plain">
            <TutorContactFields
              labels="own"
              value={values}
              errors={contactErrors}
              onChange={(field, text) => setValues((v) => ({ ...v, [field]: text }))}
            />
            <TextField label={t('Observações')} value={values.notes} onChange={set('notes')} />
          </fieldset>
          <ErrorLine message={failure} />
          <SuccessLine message={saved} />
          {canEdit && (
            <div className="btn-row">
              <Button type="submit" variant="primary" disabled={save.isPending}>
                {tutor ? t('Salvar') : t('Cadastrar tutor')}
              </Button>
            </div>
          )}
        </Card>
      </form>
      {tutor && (
        <Card
          title={t('Pets')}
          actions={
            canEdit && (
              <Link className="btn btn-secondary btn-small" to={links.newPatient(tutor.id)}>
                {t('Novo pet')}
              </Link>
            )
          }
        >
          {pets.length === 0 ? (
            <p className="muted">{t('Nenhum pet vinculado.')}</p>
          ) : (
            <ul className="plain-list">
              {pets.map((p) => (
                <li key={p.id}>
                  <Link to={links.patient(p.id)}>{p.name}</Link>
                  {!p.active && ` ${t('(arquivado)')}`}
                  <span className="muted">
                    {' · '}
                    {t(SPECIES_LABELS[p.species])} · {ageText(p.birth_date, today)}
                  </span>
                </li>
              ))}
            </ul>
          )}
        </Card>
      )}
      {tutor && pets.length === 0 && canEdit && (
        <Card title={t('Excluir tutor')}>
          <p className="muted">
            {t(
              'Use para apagar um cadastro duplicado ou feito por engano. Só aparece para tutor sem pets.',
            )}
          </p>
          {asking ? (
            <div className="btn-row">
              <span>
                {t('Excluir {nome} de vez? Não dá para desfazer.', {
                  nome: tutor.full_name.trim() || t('este tutor'),
                })}
              </span>
              <Button onClick={() => setAsking(false)}>{t('Cancelar')}</Button>
              <Button
                variant="danger"
                disabled={remove.isPending}
                onClick={async () => {
                  try {
                    await remove.mutateAsync(tutor.id);
                    markSaved();
                    setLeaveTo({ to: links.tutors, replace: false });
                  } catch (e) {
                    setFailure(errorMessage(e));
                    setAsking(false);
                  }
                }}
              >
                {t('Sim, excluir')}
              </Button>
            </div>
          ) : (
            <Button variant="danger" onClick={() => setAsking(true)}>
              {t('Excluir tutor')}
            </Button>
          )}
        </Card>
      )}
    </div>
  );
}
