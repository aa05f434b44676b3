import { Suspense, useEffect, useState } from 'react';
import { AssistantPanel } from '../assistant/assistant-panel';
import { Outlet, useLocation } from 'react-router';
import { useSession } from '../data/session';
import { startWatchdog, stopWatchdog } from '../lib/error-report';
import { t } from '../lib/translate';
import { ScreenErrorBoundary } from '../ui/error-boundary';
import { LoadingState } from '../ui/states';
import { NavigationGuard } from '../ui/unsaved-guard';
import { Sidebar, useCollapsed } from './navigation';

/** The frame around every clinic page: sidebar, notices and the routed page. */
export function ClinicLayout() {
  const { pathname } = useLocation();
  const session = useSession();
  const [collapsed, setCollapsed] = useCollapsed();
  // Once opened, the panel stays mounted (hidden when closed), so the
  // conversation lasts as long as the page, and no longer.
  const [assistantOpen, setAssistantOpen] = useState(false);
  const [assistantUsed, setAssistantUsed] = useState(false);
  if (assistantOpen && !assistantUsed) setAssistantUsed(true);

  useEffect(() => {
    startWatchdog();
    return () => stopWatchdog();
  }, []);

  const clinicId = session.clinic?.clinicId ?? '';
  return (
    <div className="frame" data-collapsed={collapsed}>
      <NavigationGuard />
      <Sidebar
        collapsed={collapsed}
        onCollapse={setCollapsed}
        assistantOpen={assistantOpen}
        onToggleAssistant={() => setAssistantOpen((open) => !open)}
      />
      <main className="page-area">
        {session.clinic?.role === 'auxiliar' && (
          <p className="readonly-notice" role="note">
            {t('Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.')}
          </p>
        )}
        {/* A new identity per clinic and route: a failed page recovers on navigation. */}
        <ScreenErrorBoundary key={`${clinicId}|${pathname}`}>
          <Suspense fallback={<LoadingState />}>
            <div className="page">
              <Outlet />
            </div>
          </Suspense>
        </ScreenErrorBoundary>
      </main>
      {assistantUsed && (
        <AssistantPanel open={assistantOpen} onClose={() => setAssistantOpen(false)} />
      )}
    </div>
  );
}
