import { createContext, Suspense, useContext, type ComponentType, type ReactNode } from 'react';
import { LoadingState } from './states';

// The patient page (records) gathers cards that other areas own, such as the
// menus (diet). The page names the place of each card; the shell says which
// component fills it, so the page never imports another feature.

/** The cards other areas put on the patient page. */
export type PatientSectionName = 'menus';

export type PatientSections = Partial<
  Record<PatientSectionName, ComponentType<{ patientId: string }>>
>;

const SectionsContext = createContext<PatientSections>({});

export function PatientSectionsProvider({
  sections,
  children,
}: {
  sections: PatientSections;
  children: ReactNode;
}) {
  return <SectionsContext.Provider value={sections}>{children}</SectionsContext.Provider>;
}

/** The card registered under `name` for this patient; nothing when none is. */
export function PatientSection({
  name,
  patientId,
}: {
  name: PatientSectionName;
  patientId: string;
}) {
  const Section = useContext(SectionsContext)[name];
  if (!Section) return null;
  return (
    <Suspense fallback={<LoadingState />}>
      <Section patientId={patientId} />
    </Suspense>
  );
}
