import { Suspense, useEffect, useState } from 'react';
import { AssistantPanel } from '../assistant/assistant-panel';
import { Outlet, useLocation } from 'react-router';
import { useSession } from '../data/session';
import { startWatchdog, stopWatchdog } from '../lib/error-report';
import { SatisfactionSurvey } from '../survey/satisfaction-survey';
import { t } from '../lib/translate';
import { ScreenErrorBoundary } from '../ui/error-boundary';
import { LoadingState } from '../ui/states';
import { FillPageSlot, PageSlotProvider } from '../ui/page-slot';
import { PatientSectionsProvider } from '../ui/patient-sections';
import { PATIENT_SECTIONS } from './patient-sections';
import { NavigationGuard } from '../ui/unsaved-guard';
import type { GuideRoutes } from '../guide/first-steps';
import { PatientListPanels } from '../guide/patient-list-panels';
import { TourProvider } from '../guide/tour-overlay';
import { Sidebar, useCollapsed } from './navigation';
import { paths } from '../lib/paths';
import { tourOfPath } from './tour-routes';

// Where the first-steps checklist leads (the guide cannot read the route table itself).
const GUIDE_ROUTES: GuideRoutes = {
  newPatient: paths.patients.new.href(),
  patient: (id) => paths.patients.record.href(id),
  menu: (patientId, menuId) => paths.patients.menu.href(patientId, menuId),
  clinic: paths.clinic.href(),
  account: paths.account.href(),
};

/** The frame around every clinic page: sidebar, notices and the routed page. */
export function ClinicLayout() {
  const { pathname, key: visit } = useLocation();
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
  const tourCode = tourOfPath(pathname);
  return (
    <TourProvider code={tourCode} routeKey={`${pathname}|${visit}`}>
      <PageSlotProvider>
        <div className="frame" data-collapsed={collapsed}>
          <NavigationGuard />
          <Sidebar
            collapsed={collapsed}
            onCollapse={setCollapsed}
            assistantOpen={assistantOpen}
            onToggleAssistant={() => setAssistantOpen((open) => !open)}
          />
          <main className="page-area">
            {clinicId && <SatisfactionSurvey key={clinicId} clinicId={clinicId} />}
            {session.clinic?.role === 'auxiliar' && (
              <p className="readonly-notice" role="note">
                {t('Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.')}
              </p>
            )}
            {/* The patient list's announcement, first-steps and quick-guide panels, in its slot. */}
            {pathname === paths.patients.list.pattern && (
              <FillPageSlot>
                <PatientListPanels key={clinicId} routes={GUIDE_ROUTES} />
              </FillPageSlot>
            )}
            {/* A new identity per clinic and route: a failed page recovers on navigation. */}
            <ScreenErrorBoundary key={`${clinicId}|${pathname}`}>
              <Suspense fallback={<LoadingState />}>
                <PatientSectionsProvider sections={PATIENT_SECTIONS}>
                  <div className="page">
                    <Outlet />
                  </div>
                </PatientSectionsProvider>
              </Suspense>
            </ScreenErrorBoundary>
          </main>
          {assistantUsed && (
            <AssistantPanel open={assistantOpen} onClose={() => setAssistantOpen(false)} />
          )}
        </div>
      </PageSlotProvider>
    </TourProvider>
  );
}
