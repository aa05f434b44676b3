import { matchPath } from 'react-router';
import type { TourCode } from '../guide/tours';
import { paths } from '../lib/paths';

// Fixed addresses that the patterns below would otherwise take for an id.
const NOT_A_PATIENT = new Set(['novo', 'importar']);
const NOT_A_PRESCRIPTION = new Set(['imprimir-varias']);

/** The guided tour of the page at this address, if it has one. */
export function tourOfPath(pathname: string): TourCode | null {
  if (matchPath(paths.patients.list.pattern, pathname)) return 'pacientes';
  const patient = matchPath(paths.patients.record.pattern, pathname);
  if (patient && !NOT_A_PATIENT.has(patient.params.id ?? '')) return 'paciente';
  if (matchPath(paths.patients.menu.pattern, pathname)) return 'cardapio';
  const rx = matchPath(paths.patients.prescription.pattern, pathname);
  if (rx && !NOT_A_PRESCRIPTION.has(rx.params.rxId ?? '')) return 'prescricao';
  return null;
}
