import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { useDialogs } from '../ui/dialogs';
import { ErrorLine } from '../ui/error-line';

/**
 * Signed in without a clinic. Creating the first clinic comes with the clinic
 * screens; until then the person can only see why and sign out.
 */
export function NoClinicScreen() {
  const session = useSession();
  const dialogs = useDialogs();
  return (
    <div className="start-screen">
      <div className="card">
        {session.loadError ? (
          <>
            <h1>{t('Não foi possível abrir a clínica')}</h1>
            <ErrorLine message={session.loadError} />
          </>
        ) : (
          <>
            <h1>{t('Nenhuma clínica')}</h1>
            <p>{t('Esta conta ainda não participa de nenhuma clínica.')}</p>
          </>
        )}
        <p className="muted">{session.session?.email}</p>
        <div className="btn-row">
          {session.loadError && (
            <Button variant="primary" onClick={() => void session.reload()}>
              {t('Tentar de novo')}
            </Button>
          )}
          <Button onClick={() => session.signOut((text) => dialogs.confirm(text))}>
            {t('Sair')}
          </Button>
        </div>
      </div>
    </div>
  );
}
