import { useSession } from '../data/session';
import { t } from '../lib/translate';
import { SignInScreen } from '../account/sign-in-screen';
import { NewPasswordScreen } from '../account/new-password-screen';
import { NoClinicScreen } from '../account/no-clinic-screen';
import { TermsGate } from '../account/terms-gate';
import { ClinicRouter } from './router';

/**
 * The clinic application: start screen, sign-in, new password after a
 * recovery link, first clinic, terms of use, then the routed pages in the frame.
 */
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
  if (session.recovering) return <NewPasswordScreen />;
  if (!session.clinic) return <NoClinicScreen />;
  return (
    <TermsGate>
      <ClinicRouter />
    </TermsGate>
  );
}
