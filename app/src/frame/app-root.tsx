import type { RootChoice } from './root-choice';
import { ScreenErrorBoundary } from './error-boundary';
import { ClinicRoot } from './clinic-root';
import { VerificationRoot } from '../prescriptions/verification/verification-root';
import { TutorRoot } from '../tutor/portal/tutor-root';

/** The root screen chosen at start, inside the screen error boundary. */
export function AppRoot({ choice }: { choice: RootChoice }) {
  return (
    <ScreenErrorBoundary>
      {choice.kind === 'verification' ? (
        <VerificationRoot code={choice.code} />
      ) : choice.kind === 'tutor' ? (
        <TutorRoot token={choice.token} />
      ) : (
        <ClinicRoot />
      )}
    </ScreenErrorBoundary>
  );
}
