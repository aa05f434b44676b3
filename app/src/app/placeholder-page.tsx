import { useLocation } from 'react-router';
import { t } from '../lib/translate';
import { PageSlot } from '../ui/page-slot';
import { RouteTabs } from '../ui/tabs';
import { paths } from '../lib/paths';

const SECTION_TABS = [
  {
    label: 'Pacientes e tutores',
    items: [
      { to: paths.patients.list.pattern, label: 'Pacientes' },
      { to: paths.tutors.list.pattern, label: 'Tutores' },
    ],
  },
  {
    label: 'Agenda e retornos',
    items: [
      { to: paths.agenda.pattern, label: 'Calendário' },
      { to: paths.followups.pattern, label: 'Retornos' },
    ],
  },
];

/**
 * A page whose screen has not been built yet: its title (and its section
 * tabs), nothing that would pretend to work.
 */
export function PlaceholderPage({ title }: { title: string }) {
  const { pathname } = useLocation();
  const tabs = SECTION_TABS.find((s) => s.items.some((i) => i.to === pathname));
  return (
    <>
      {tabs && (
        <RouteTabs
          label={t(tabs.label)}
          items={tabs.items.map((i) => ({ to: i.to, label: t(i.label) }))}
        />
      )}
      <h1>{t(title)}</h1>
      <PageSlot />
    </>
  );
}
