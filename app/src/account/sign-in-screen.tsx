import { useState, type FormEvent } from 'react';
import { signIn } from '../data/auth';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { ErrorLine, SuccessLine } from '../ui/error-line';
import { TextField } from '../ui/field';
import { LanguageSelect } from './language-select';

/** Set in the per-window session store after an account is deleted; read once here. */
export const ACCOUNT_DELETED_KEY = 'zv-conta-excluida';

function takeAccountDeleted(): boolean {
  try {
    if (sessionStorage.getItem(ACCOUNT_DELETED_KEY) === null) return false;
    sessionStorage.removeItem(ACCOUNT_DELETED_KEY);
    return true;
  } catch {
    return false;
  }
}

/** Shown whenever nobody is signed in. */
export function SignInScreen() {
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(() =>
    takeAccountDeleted() ? t('Sua conta foi excluída.') : null,
  );
  const [sending, setSending] = useState(false);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError(null);
    setSuccess(null);
    setSending(true);
    try {
      const answer = await signIn(email.trim(), password);
      // On success the sign-in state opens the application by itself.
      if (answer.error) setError(answer.error);
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="sign-in">
      <section className="sign-in-intro">
        <div className="brand">
          <span className="mark" aria-hidden="true">
            ZV
          </span>
          <span className="brand-name">Zelvana</span>
        </div>
        <p className="sign-in-tagline">{t('Nutrição clínica para cães e gatos.')}</p>
        <ul className="sign-in-points">
          <li>{t('Dietas caseiras calculadas e conferidas nutriente por nutriente')}</li>
          <li>{t('Os dados de cada paciente ficam só com ele')}</li>
          <li>{t('Funciona no computador e no navegador')}</li>
        </ul>
      </section>
      <section className="sign-in-form-side">
        <form className="sign-in-form" onSubmit={submit} data-enter="submit" noValidate>
          <LanguageSelect className="language" />
          <h1>{t('Entrar')}</h1>
          <ErrorLine message={error} />
          <SuccessLine message={success} />
          <TextField
            label={t('E-mail')}
            type="email"
            autoComplete="username"
            autoFocus
            required
            value={email}
            onChange={(e) => setEmail(e.target.value)}
          />
          <TextField
            label={t('Senha')}
            type="password"
            autoComplete="current-password"
            required
            value={password}
            onChange={(e) => setPassword(e.target.value)}
          />
          <Button type="submit" variant="primary" disabled={sending}>
            {t('Entrar')}
          </Button>
        </form>
      </section>
    </div>
  );
}
