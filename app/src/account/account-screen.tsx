import { useState, type FormEvent } from 'react';
import { errorMessage } from '../data/api-error';
import { useSession } from '../data/session';
import { SPECIALTIES, withSpecialty } from '../data/specialties';
import { useSaveSpecialties, useUserSpecialties } from '../data/use-specialties';
import { chooseTextSize, storedTextSize, TEXT_SIZES } from '../lib/text-size';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { Card } from '../ui/card';
import { ErrorLine, SuccessLine } from '../ui/error-line';
import { TextField } from '../ui/field';
import { LoadingState } from '../ui/states';
import { deleteConfirmed } from './account-rules';
import { deleteMyAccount } from './api/clinic';
import { useProfile } from './api/profile';
import { ACCOUNT_DELETED_KEY } from './sign-in-screen';
import './account-pages.css';

/** "Minha conta": who is signed in, their specialties, the text size and account removal. */
export function AccountScreen() {
  return (
    <>
      <h1>{t('Minha conta')}</h1>
      <div className="account-pages">
        <WhoCard />
        <SpecialtiesCard />
        <TextSizeCard />
        <DeleteAccountCard />
      </div>
    </>
  );
}

function WhoCard() {
  const session = useSession();
  const profile = useProfile(session.session!.userId);
  const name = profile.data?.fullName ?? session.fullName;
  return (
    <Card title={t('Seus dados')}>
      {profile.isPending ? (
        <LoadingState />
      ) : (
        <>
          <ErrorLine message={profile.isError ? errorMessage(profile.error) : null} />
          <p className="account-summary">
            <strong>{name || '—'}</strong>
            <br />
            <span className="muted">{session.session?.email}</span>
          </p>
          <p>
            {t('Clínicas: {c}', {
              c: session.memberships.map((m) => m.clinicName).join(', '),
            })}
          </p>
        </>
      )}
    </Card>
  );
}

function SpecialtiesCard() {
  const { codes, loading, error: readError } = useUserSpecialties();
  const save = useSaveSpecialties();
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);

  const toggle = async (code: string, on: boolean) => {
    setError(null);
    setSaved(false);
    try {
      await save.mutateAsync(withSpecialty(codes, code, on));
      setSaved(true);
    } catch (e) {
      setError(errorMessage(e));
    }
  };

  return (
    <Card title={t('Minhas especialidades')}>
      <p className="muted">
        {t(
          'Marque as áreas em que você mais atende. As patologias e os nutracêuticos delas aparecem primeiro no cadastro do paciente, no cardápio e na prescrição. Não esconde nada: o resto continua lá.',
        )}
      </p>
      {loading ? (
        <LoadingState />
      ) : (
        <>
          <ErrorLine message={error ?? (readError ? errorMessage(readError) : null)} />
          <div className="specialty-grid" role="group" aria-label={t('Minhas especialidades')}>
            {SPECIALTIES.map((s) => (
              <label key={s.code} className="check-line">
                <input
                  type="checkbox"
                  checked={codes.includes(s.code)}
                  onChange={(e) => void toggle(s.code, e.target.checked)}
                />
                <span>{t(s.label)}</span>
              </label>
            ))}
          </div>
          <SuccessLine message={saved ? t('Salvo') : null} />
        </>
      )}
    </Card>
  );
}

const SIZE_LABELS: Record<number, string> = {
  0.9: 'Menor',
  1: 'Normal',
  1.15: 'Maior',
  1.3: 'Bem maior',
};

function TextSizeCard() {
  const [size, setSize] = useState(() => storedTextSize());
  return (
    <Card title={t('Tamanho do texto')}>
      <p className="muted small">{t('Só neste computador')}</p>
      <p>
        {t(
          'Menor mostra mais informação de uma vez; maior facilita a leitura. A impressão não muda.',
        )}
      </p>
      <div className="btn-row" role="group" aria-label={t('Tamanho do texto')}>
        {TEXT_SIZES.map((s) => (
          <Button
            key={s}
            variant={s === size ? 'primary' : 'secondary'}
            aria-pressed={s === size}
            onClick={() => {
              chooseTextSize(s);
              setSize(s);
            }}
          >
            {t(SIZE_LABELS[s])}
          </Button>
        ))}
      </div>
    </Card>
  );
}

function DeleteAccountCard() {
  const session = useSession();
  const [typed, setTyped] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const ready = deleteConfirmed(typed);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    setError(null);
    if (!deleteConfirmed(typed)) {
      setError(t('Digite EXCLUIR para confirmar.'));
      return;
    }
    setBusy(true);
    try {
      await deleteMyAccount(typed.trim());
      try {
        sessionStorage.setItem(ACCOUNT_DELETED_KEY, '1');
      } catch {
        // Without the session store the sign-in screen just does not say it.
      }
      await session.signOut();
    } catch (err) {
      setError(errorMessage(err));
      setBusy(false);
    }
  };

  return (
    <Card title={t('Excluir minha conta')} className="danger-card">
      <p>
        {t(
          'Apaga o seu login, o seu perfil e a sua assinatura digital. Depois disso não dá para entrar de novo com esta conta.',
        )}
      </p>
      <p className="muted">
        {t(
          'Os pacientes, cardápios e prescrições pertencem à clínica e continuam guardados com ela (prontuário veterinário). Para apagar também os dados da clínica, fale com o suporte do Zelvana.',
        )}
      </p>
      <form onSubmit={submit} noValidate data-enter="submit">
        <ErrorLine message={error} />
        <TextField
          label={t('Para confirmar, digite EXCLUIR')}
          autoComplete="off"
          value={typed}
          onChange={(e) => setTyped(e.target.value)}
          onKeyDown={(e) => {
            // The button is disabled until the word is typed, so Enter would do nothing.
            if (e.key === 'Enter' && !deleteConfirmed(typed)) {
              e.preventDefault();
              setError(t('Digite EXCLUIR para confirmar.'));
            }
          }}
          maxLength={40}
        />
        <div className="btn-row">
          <Button type="submit" variant="danger" disabled={!ready || busy}>
            {t('Excluir minha conta')}
          </Button>
        </div>
      </form>
    </Card>
  );
}
