import { useState, type FormEvent } from 'react';
import { sendRecovery, signIn, signUp } from '../data/auth';
import { openExternalLink } from '../lib/open-external';
import { publicWebAddress } from '../lib/public-address';
import { mark, t } from '../lib/translate';
import { Button } from '../ui/button';
import { ErrorLine, SuccessLine } from '../ui/error-line';
import { TextField } from '../ui/field';
import { EntryBrand } from './entry-brand';
import { LanguageSelect } from './language-select';
import './entry.css';

/** Set in the per-window session store after an account is deleted; read once here. */
export const ACCOUNT_DELETED_KEY = 'zv-conta-excluida';

/** Passwords shorter than this are refused before asking the server. */
export const MIN_PASSWORD = 8;

function takeAccountDeleted(): boolean {
  try {
    if (sessionStorage.getItem(ACCOUNT_DELETED_KEY) === null) return false;
    sessionStorage.removeItem(ACCOUNT_DELETED_KEY);
    return true;
  } catch {
    return false;
  }
}

type Mode = 'entrar' | 'criar' | 'esqueci';

const TITLES: Record<Mode, string> = {
  entrar: mark('Entrar'),
  criar: mark('Criar conta'),
  esqueci: mark('Recuperar senha'),
};

/** Shown whenever nobody is signed in: sign in, create an account or ask for a recovery link. */
export function SignInScreen() {
  const [mode, setMode] = useState<Mode>('entrar');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(() =>
    takeAccountDeleted() ? t('Sua conta foi excluída.') : null,
  );
  const [sending, setSending] = useState(false);

  const switchTo = (next: Mode) => {
    setMode(next);
    setError(null);
    setSuccess(null);
  };

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError(null);
    setSuccess(null);
    if (mode === 'criar' && password.length < MIN_PASSWORD) {
      setError(t('A senha precisa ter pelo menos 8 caracteres.'));
      return;
    }
    setSending(true);
    try {
      if (mode === 'entrar') {
        // On success the sign-in state opens the application by itself.
        const answer = await signIn(email.trim(), password);
        if (answer.error) setError(answer.error);
      } else if (mode === 'esqueci') {
        const answer = await sendRecovery(email.trim(), publicWebAddress());
        if (answer.error) setError(answer.error);
        else
          setSuccess(
            t(
              'Se houver uma conta com este e-mail, enviamos um link para criar uma nova senha (olhe também o spam). Se é o seu primeiro acesso ao sistema novo, use Criar conta.',
            ),
          );
      } else {
        const answer = await signUp(email.trim(), password, publicWebAddress());
        if (answer.kind === 'existing') {
          setMode('entrar');
          setPassword('');
          setSuccess(
            t(
              'Este e-mail já tem conta no Zelvana. Entre com a sua senha. Se não lembrar, clique em "Esqueci a senha".',
            ),
          );
        } else if (answer.kind === 'confirm-email') {
          setSuccess(
            t(
              'Conta criada. Enviamos um link de confirmação para o seu e-mail. Depois de confirmar, volte aqui e entre.',
            ),
          );
        } else if (answer.kind === 'error') {
          setError(answer.error);
        }
      }
    } finally {
      setSending(false);
    }
  };

  const openPrivacy = () => {
    void openExternalLink(publicWebAddress() + '/privacidade.html').catch(() => undefined);
  };

  return (
    <div className="sign-in">
      <section className="sign-in-intro">
        <EntryBrand />
        <p className="sign-in-tagline">{t('Nutrição clínica para cães e gatos.')}</p>
        <p className="sign-in-invite">
          {t(
            'Recebeu um convite de uma clínica? Crie a conta com o e-mail convidado: você entra direto na clínica.',
          )}
        </p>
        <ul className="sign-in-points">
          <li>{t('Dietas caseiras calculadas e conferidas nutriente por nutriente')}</li>
          <li>{t('Os dados de cada paciente ficam só com ele')}</li>
          <li>{t('Funciona no computador e no navegador')}</li>
        </ul>
      </section>
      <section className="sign-in-form-side">
        <form className="sign-in-form" onSubmit={submit} data-enter="submit" noValidate>
          <LanguageSelect className="language" />
          <h1>{t(TITLES[mode])}</h1>
          <ErrorLine message={error} />
          <SuccessLine message={success} />
          {mode === 'esqueci' && (
            <p className="sign-in-tip">
              {t('Primeira vez no Zelvana 2.0? A senha do sistema antigo não vale aqui: use')}{' '}
              <button type="button" className="link-button" onClick={() => switchTo('criar')}>
                {t('Criar conta')}
              </button>{' '}
              {t('com o mesmo e-mail.')}
            </p>
          )}
          {mode === 'criar' && (
            <p className="sign-in-tip">
              {t('Já usava o Zelvana antigo? Use')}{' '}
              <strong>{t('o mesmo e-mail do sistema antigo')}</strong>
              {t(': assim a sua clínica e os seus pacientes aparecem aqui automaticamente.')}
            </p>
          )}
          <TextField
            key={`email-${mode}`}
            label={t('E-mail')}
            type="email"
            autoComplete="username"
            autoFocus
            required
            value={email}
            onChange={(e) => setEmail(e.target.value)}
          />
          {mode !== 'esqueci' && (
            <TextField
              label={t('Senha')}
              type="password"
              autoComplete={mode === 'criar' ? 'new-password' : 'current-password'}
              required
              hint={
                mode === 'criar'
                  ? t(
                      'Pelo menos 8 caracteres, com letra minúscula, letra MAIÚSCULA e número (ex.: Lua1983cao). Senhas comuns como 24682468 são recusadas.',
                    )
                  : undefined
              }
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          )}
          <Button type="submit" variant="primary" disabled={sending}>
            {mode === 'esqueci' ? t('Enviar link') : t(TITLES[mode])}
          </Button>
          <div className="sign-in-links">
            {mode === 'entrar' ? (
              <>
                <button type="button" className="link-button" onClick={() => switchTo('criar')}>
                  {t('Criar conta')}
                </button>
                <button type="button" className="link-button" onClick={() => switchTo('esqueci')}>
                  {t('Esqueci a senha')}
                </button>
              </>
            ) : (
              <button type="button" className="link-button" onClick={() => switchTo('entrar')}>
                {t('Já tenho conta')}
              </button>
            )}
          </div>
          <p className="sign-in-privacy">
            <button type="button" className="link-button" onClick={openPrivacy}>
              {t('Política de privacidade')}
            </button>
          </p>
        </form>
      </section>
    </div>
  );
}
