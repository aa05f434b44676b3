import * as Tooltip from '@radix-ui/react-tooltip';
import { QueryClientProvider } from '@tanstack/react-query';
import { queryClient } from '../data/query-client';
import { SessionProvider } from '../data/session';
import { TutorRoot } from '../tutor/portal/tutor-root';
import { VerificationRoot } from '../prescriptions/verification/verification-root';
import { DialogProvider } from '../ui/dialogs';
import { ScreenErrorBoundary } from '../ui/error-boundary';
import { GuardProvider } from '../ui/unsaved-guard';
import { ClinicRoot } from './clinic-root';
import type { RootChoice } from './root-choice';

/**
 * The providers every screen relies on, around the root chosen at start:
 * server-state cache, sign-in state, in-page dialogs and the unsaved-changes
 * guard. The language needs no provider: it is fixed for the life of the page.
 */
export function App({ choice }: { choice: RootChoice }) {
  return (
    <ScreenErrorBoundary>
      {choice.kind === 'verification' ? (
        <VerificationRoot code={choice.code} />
      ) : choice.kind === 'tutor' ? (
        <TutorRoot token={choice.token} />
      ) : (
        <div data-root="clinic">
          {/* Its own boundary: without a backend the data layer fails here, not the page. */}
          <ScreenErrorBoundary>
            <QueryClientProvider client={queryClient}>
              <Tooltip.Provider>
                <SessionProvider>
                  <DialogProvider>
                    <GuardProvider>
                      <ClinicRoot />
                    </GuardProvider>
                  </DialogProvider>
                </SessionProvider>
              </Tooltip.Provider>
            </QueryClientProvider>
          </ScreenErrorBoundary>
        </div>
      )}
    </ScreenErrorBoundary>
  );
}
