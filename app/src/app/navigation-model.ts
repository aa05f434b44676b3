import { mark } from '../lib/translate';
import { paths } from '../lib/paths';

export interface NavEntry {
  label: string;
  to: string;
  /** Other routes under which the entry is also active. */
  also?: string[];
  /** A feature switch that must be on for the entry to show. */
  feature?: string;
}

export interface NavGroup {
  /** Section title; null draws a plain divider instead. */
  title: string | null;
  entries: NavEntry[];
}

export const NAV_GROUPS: NavGroup[] = [
  {
    title: mark('Atendimento'),
    entries: [
      {
        label: mark('Pacientes'),
        to: paths.patients.list.pattern,
        also: [paths.tutors.list.pattern],
      },
      { label: mark('App do tutor'), to: paths.tutorApp.pattern, feature: 'plano_tutor' },
      { label: mark('Agenda'), to: paths.agenda.pattern, also: [paths.followups.pattern] },
    ],
  },
  {
    title: mark('Consulta'),
    entries: [
      { label: mark('Alimentos'), to: paths.foods.list.pattern },
      { label: mark('Nutracêuticos'), to: paths.nutraceuticals.list.pattern },
      { label: mark('Medicamentos'), to: paths.medications.pattern },
      { label: mark('Diretrizes'), to: paths.guidelines.pattern },
    ],
  },
  { title: null, entries: [{ label: mark('Clínica'), to: paths.clinic.pattern }] },
];

/** Active on its route or below it, or on anything starting with one of its "also" routes. */
export function isActive(entry: NavEntry, pathname: string): boolean {
  if (pathname === entry.to || pathname.startsWith(entry.to + '/')) return true;
  return (entry.also ?? []).some((a) => pathname.startsWith(a));
}

const SKIPPED = new Set(['da', 'de', 'do', 'das', 'dos', 'e']);

/** Two letters for the account card: from the name, else the e-mail before "@". */
export function initials(
  fullName: string | null | undefined,
  email: string | null | undefined,
): string {
  const source = (fullName?.trim() || (email ?? '').split('@')[0]).trim();
  const pieces = source
    .split(/[\s._-]+/)
    .filter((p) => [...p].length > 1 && !SKIPPED.has(p.toLowerCase()));
  if (pieces.length > 0) {
    return pieces
      .slice(0, 2)
      .map((p) => [...p][0].toUpperCase())
      .join('');
  }
  const first = [...source][0];
  return first ? first.toUpperCase() : '?';
}
