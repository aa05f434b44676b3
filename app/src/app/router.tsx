import { useEffect, useState } from 'react';
import {
  createHashRouter,
  Navigate,
  RouterProvider,
  useRouteError,
  type RouteObject,
} from 'react-router';
import { reportScreenError } from '../lib/error-report';
import { ScreenErrorNotice } from '../ui/error-boundary';
import { ClinicLayout } from './clinic-layout';
import { HOME, PAGE_ROUTES, paths, type PageRoute } from '../lib/paths';
import { PlaceholderPage } from './placeholder-page';

/**
 * Screens that exist, by route pattern, each loaded with its area's chunk.
 * A route not listed here shows its title only.
 */
const SCREENS: Record<string, RouteObject['lazy']> = {
  [paths.account.pattern]: async () => {
    const m = await import('../account/account-screen');
    return { Component: m.AccountScreen };
  },
  [paths.clinic.pattern]: async () => {
    const m = await import('../account/clinic-screen');
    return { Component: m.ClinicScreen };
  },
  [paths.patients.assessmentNew.pattern]: async () => {
    const m = await import('../records/body/assessment-screen');
    return { Component: m.AssessmentScreen };
  },
  [paths.patients.assessment.pattern]: async () => {
    const m = await import('../records/body/assessment-screen');
    return { Component: m.AssessmentScreen };
  },
  [paths.patients.list.pattern]: async () => {
    const m = await import('../records/patients/patient-list-screen');
    return { Component: m.PatientListScreen };
  },
  [paths.patients.new.pattern]: async () => {
    const m = await import('../records/patients/patient-form-screen');
    return { Component: m.PatientFormScreen };
  },
  [paths.patients.edit.pattern]: async () => {
    const m = await import('../records/patients/patient-form-screen');
    return { Component: m.PatientFormScreen };
  },
  [paths.patients.record.pattern]: async () => {
    const m = await import('../records/patients/patient-screen');
    return { Component: m.PatientScreen };
  },
  [paths.tutors.list.pattern]: async () => {
    const m = await import('../records/tutors/tutor-list-screen');
    return { Component: m.TutorListScreen };
  },
  [paths.tutors.new.pattern]: async () => {
    const m = await import('../records/tutors/tutor-form-screen');
    return { Component: m.TutorFormScreen };
  },
  [paths.tutors.record.pattern]: async () => {
    const m = await import('../records/tutors/tutor-form-screen');
    return { Component: m.TutorFormScreen };
  },
  [paths.guidelines.pattern]: async () => {
    const m = await import('../prescriptions/guidelines/guidelines-screen');
    return { Component: m.GuidelinesScreen };
  },
  [paths.patients.menu.pattern]: async () => {
    const m = await import('../diet/editor/menu-editor-screen');
    return { Component: m.MenuEditorScreen };
  },
  [paths.patients.evolutionReport.pattern]: async () => {
    const m = await import('../records/weights/evolution-report-screen');
    return { Component: m.EvolutionReportScreen };
  },
  [paths.patients.prescription.pattern]: async () => {
    const m = await import('../diet/editor/supplement/prescription-view-screen');
    return { Component: m.PrescriptionViewScreen };
  },
};

function pageRoute(route: PageRoute): RouteObject {
  const lazy = SCREENS[route.pattern];
  if (lazy) return { path: route.pattern, lazy };
  return { path: route.pattern, element: <PlaceholderPage title={route.title} /> };
}

/** A failure the router caught itself (a screen's chunk that did not load). */
function RouteError() {
  const error = useRouteError();
  useEffect(() => {
    reportScreenError(error instanceof Error ? error : new Error(String(error)), '');
  }, [error]);
  return <ScreenErrorNotice error={error} />;
}

export function buildRoutes(): RouteObject[] {
  return [
    {
      element: <ClinicLayout />,
      errorElement: <RouteError />,
      children: [
        ...PAGE_ROUTES.map(pageRoute),
        { path: '/', element: <Navigate to={HOME} replace /> },
        { path: '*', element: <Navigate to={HOME} replace /> },
      ],
    },
  ];
}

/** The clinic application's pages on the URL hash. */
export function ClinicRouter() {
  const [router] = useState(() => createHashRouter(buildRoutes()));
  useEffect(() => () => router.dispose(), [router]);
  return <RouterProvider router={router} />;
}
