import { useState, type FormEvent } from 'react';
import { updatePassword } from '../data/auth';
import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { ErrorLine } from '../ui/error-line';
import { TextField } from '../ui/field';
import { EntryBrand } from './entry-brand';
import { MIN_PASSWORD } from './sign-in-screen';
import './entry.css';

/** A recovery link signed the person in: they choose a new password before anything else. */
export function NewPasswordScreen() {
  const session = useSession();
  const [password, setPassword] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError(null);
    if (password.length < MIN_PASSWORD) {
      setError(t('A senha precisa ter pelo menos 8 caracteres.'));
      return;
    }
    setSaving(true);
    const answer = await updatePassword(password);
    setSaving(false);
    if (answer.error) setError(answer.error);
    else session.finishRecovery();
  };

  return (
    <div className="entry-screen">
      <form className="card entry-card" onSubmit={submit} data-enter="submit" noValidate>
        <EntryBrand />
        <p className="muted">{t('Crie uma nova senha.')}</p>
        <h1>{t('Nova senha')}</h1>
        <p className="entry-email">{session.session?.email}</p>
        <ErrorLine message={error} />
        <TextField
          label={t('Nova senha')}
          type="password"
          autoComplete="new-password"
          autoFocus
          hint={t('Pelo menos 8 caracteres, com letra minúscula, letra MAIÚSCULA e número.')}
          value={password}
          onChange={(e) => setPassword(e.target.value)}
        />
        <Button type="submit" variant="primary" disabled={saving}>
          {t('Salvar nova senha')}
        </Button>
      </form>
    </div>
  );
}
