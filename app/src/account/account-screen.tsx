import { useEffect, useRef, useState, type FormEvent } from 'react';
import { errorMessage } from '../data/api-error';
import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { Card } from '../ui/card';
import { ErrorLine, SuccessLine } from '../ui/error-line';
import { TextField } from '../ui/field';
import { LoadingState } from '../ui/states';
import { useFormGuard } from '../ui/unsaved-guard';
import { useProfile, useSaveFullName, type Profile } from './api/profile';

/**
 * "Minha conta": the person's own data. Today the name; the professional
 * data, signature, specialties and account removal come with the clinic screens.
 */
export function AccountScreen() {
  const session = useSession();
  const userId = session.session!.userId;
  const profile = useProfile(userId);
  return (
    <>
      <h1>{t('Minha conta')}</h1>
      {profile.isPending ? (
        <LoadingState />
      ) : profile.isError ? (
        <ErrorLine message={errorMessage(profile.error)} />
      ) : (
        <NameForm key={profile.data.fullName ?? ''} profile={profile.data} />
      )}
    </>
  );
}

function NameForm({ profile }: { profile: Profile }) {
  const session = useSession();
  const save = useSaveFullName(profile.userId);
  const [name, setName] = useState(profile.fullName ?? '');
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<string | null>(null);
  // The guard's "Salvar e sair" runs the same save as the button.
  const submitRef = useRef<() => Promise<boolean>>(async () => false);
  const guard = useFormGuard({ name }, true, () => submitRef.current());

  const submit = async (): Promise<boolean> => {
    setError(null);
    setSaved(null);
    const trimmed = name.trim();
    if (trimmed === '') {
      setError(t('Informe o nome.'));
      return false;
    }
    try {
      await save.mutateAsync(trimmed);
      guard.markSaved();
      setSaved(t('Dados salvos.'));
      // The account card in the sidebar shows the name too.
      void session.reload();
      return true;
    } catch (e) {
      setError(errorMessage(e));
      return false;
    }
  };
  useEffect(() => {
    submitRef.current = submit;
  });

  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void submit();
  };

  return (
    <Card title={t('Dados pessoais')}>
      <p className="account-summary">
        <strong>{profile.fullName}</strong>
        <br />
        <span className="muted">{session.session?.email}</span>
      </p>
      <form onSubmit={onSubmit} noValidate>
        <ErrorLine message={error} />
        <SuccessLine message={saved} />
        <TextField
          label={t('Nome completo')}
          autoComplete="name"
          value={name}
          onChange={(e) => setName(e.target.value)}
          maxLength={200}
        />
        <div className="btn-row">
          <Button type="submit" variant="primary" disabled={save.isPending || !guard.dirty}>
            {t('Salvar')}
          </Button>
        </div>
      </form>
    </Card>
  );
}
