import { useState, type FormEvent } from 'react';
import { errorMessage } from '../data/api-error';
import { getClient } from '../data/client';
import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { useDialogs } from '../ui/dialogs';
import { ErrorLine } from '../ui/error-line';
import { TextField } from '../ui/field';
import { EntryBrand } from './entry-brand';
import './entry.css';

/**
 * Signed in without a clinic: the first clinic is created here. When the
 * memberships could not be read, the list is unknown rather than empty, so
 * the person retries instead of creating a second clinic.
 */
export function NoClinicScreen() {
  const session = useSession();
  return session.loadError ? <LoadFailed /> : <FirstClinic />;
}

function SignOutButton() {
  const session = useSession();
  const dialogs = useDialogs();
  return (
    <Button onClick={() => session.signOut((text) => dialogs.confirm(text))}>{t('Sair')}</Button>
  );
}

function LoadFailed() {
  const session = useSession();
  return (
    <div className="entry-screen">
      <div className="card entry-card">
        <h1>{t('Não foi possível abrir a clínica')}</h1>
        <ErrorLine message={session.loadError} />
        <p className="muted">{session.session?.email}</p>
        <div className="btn-row">
          <Button variant="primary" onClick={() => void session.reload()}>
            {t('Tentar de novo')}
          </Button>
          <SignOutButton />
        </div>
      </div>
    </div>
  );
}

function FirstClinic() {
  const session = useSession();
  const [fullName, setFullName] = useState(session.fullName ?? '');
  const [crmv, setCrmv] = useState('');
  const [clinicName, setClinicName] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError(null);
    const name = fullName.trim();
    const clinic = clinicName.trim();
    if (name === '' || clinic === '') {
      setError(t('Preencha o seu nome e o nome da clínica.'));
      return;
    }
    setSaving(true);
    try {
      const { error: failure } = await getClient().rpc('create_clinic', {
        p_clinic_name: clinic,
        p_full_name: name,
        p_crmv: crmv.trim() === '' ? null : crmv.trim(),
      });
      if (failure) {
        setError(errorMessage(failure));
        return;
      }
      // The reload finds the new membership, which becomes the current clinic.
      await session.reload();
    } catch (failure) {
      setError(errorMessage(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="entry-screen">
      <form className="card entry-card" onSubmit={submit} noValidate>
        <EntryBrand />
        <p className="entry-lead">{t('Falta só um passo.')}</p>
        <p className="muted">
          {t(
            'Os pacientes, tutores e dietas ficam guardados na clínica. Depois você pode convidar outros veterinários para a mesma clínica.',
          )}
        </p>
        <h1>{t('Sua clínica')}</h1>
        <p className="entry-email">
          {t('Entrou como {email}', { email: session.session?.email ?? '' })}
        </p>
        <ErrorLine message={error} />
        <TextField
          label={t('Seu nome')}
          autoComplete="name"
          autoFocus
          value={fullName}
          onChange={(e) => setFullName(e.target.value)}
        />
        <TextField
          label={t('Registro profissional (CRMV, CRF...)')}
          hint={t('Opcional. Aparece nas prescrições.')}
          placeholder="CRMV-SP 00000"
          value={crmv}
          onChange={(e) => setCrmv(e.target.value)}
        />
        <TextField
          label={t('Nome da clínica ou consultório')}
          autoComplete="organization"
          value={clinicName}
          onChange={(e) => setClinicName(e.target.value)}
        />
        <div className="btn-row">
          <Button type="submit" variant="primary" disabled={saving}>
            {t('Começar')}
          </Button>
          <SignOutButton />
        </div>
      </form>
    </div>
  );
}
