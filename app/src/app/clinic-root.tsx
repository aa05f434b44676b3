import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { SignInScreen } from '../account/sign-in-screen';
import { NoClinicScreen } from '../account/no-clinic-screen';
import { ClinicRouter } from './router';

/** The clinic application: start screen, sign-in, or the routed pages in the frame. */
export function ClinicRoot() {
  const session = useSession();
  if (session.loading) {
    return (
      <div className="start-screen" aria-busy="true">
        <p>{t('Abrindo o Zelvana…')}</p>
      </div>
    );
  }
  if (!session.session) return <SignInScreen />;
  if (!session.clinic) return <NoClinicScreen />;
  return <ClinicRouter />;
}
