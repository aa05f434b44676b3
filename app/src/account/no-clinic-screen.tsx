import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { Button } from '../ui/button';
import { useDialogs } from '../ui/dialogs';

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
        <h1>{t('Nenhuma clínica')}</h1>
        <p>{t('Esta conta ainda não participa de nenhuma clínica.')}</p>
        <p className="muted">{session.session?.email}</p>
        <Button onClick={() => session.signOut((text) => dialogs.confirm(text))}>{t('Sair')}</Button>
      </div>
    </div>
  );
}
