// Reads of clinic records: one record at most, and it must be the one asked
// for, of this clinic and (for a child record) of this patient.
import { t } from '../lib/translate';
import { errorMessage } from './api-error';

/** "Paciente não encontrado nesta clínica." ("… não encontrada …" for feminine names). */
export function notFoundInClinic(name: string, feminine = false): string {
  return feminine
    ? t('{name} não encontrada nesta clínica.', { name: t(name) })
    : t('{name} não encontrado nesta clínica.', { name: t(name) });
}

/** "Este cardápio não pertence a este paciente." / "Esta anamnese …". */
export function notThisPatient(name: string, feminine = false): string {
  return feminine
    ? t('Esta {name} não pertence a este paciente.', { name: t(name) })
    : t('Este {name} não pertence a este paciente.', { name: t(name) });
}

/** A failure whose message is ready to show in the screen's error line. */
export class ScopedReadError extends Error {}

interface OneAnswer<T> {
  data: T | null;
  error: unknown;
}

export interface ThingName {
  /** The thing's name as it starts a sentence ("Paciente", "Anamnese"). */
  name: string;
  /** Its name inside a sentence ("paciente", "anamnese"). */
  lower?: string;
  feminine?: boolean;
}

/**
 * Checks an at-most-one-row answer: a backend failure becomes its message, no
 * row or a row with another key or clinic becomes "… não encontrado nesta
 * clínica.", a row of another patient "Este … não pertence a este paciente.".
 */
export function requireInClinic<
  T extends { id?: unknown; clinic_id?: unknown; patient_id?: unknown },
>(
  answer: OneAnswer<T>,
  thing: ThingName,
  expect: { id: string; clinicId: string; patientId?: string },
): T {
  if (answer.error) throw new ScopedReadError(errorMessage(answer.error));
  const row = answer.data;
  if (!row || (row.id !== undefined && row.id !== expect.id)) {
    throw new ScopedReadError(notFoundInClinic(thing.name, thing.feminine));
  }
  if (row.clinic_id !== undefined && row.clinic_id !== expect.clinicId) {
    throw new ScopedReadError(notFoundInClinic(thing.name, thing.feminine));
  }
  if (expect.patientId !== undefined && row.patient_id !== expect.patientId) {
    throw new ScopedReadError(
      notThisPatient(thing.lower ?? thing.name.toLowerCase(), thing.feminine),
    );
  }
  return row;
}

/**
 * Of several answers issued together, the first failure in the order issued is
 * the one reported; answers the data otherwise.
 */
export function firstFailure(answers: { error: unknown }[]): string | null {
  const failed = answers.find((a) => a.error);
  return failed ? errorMessage(failed.error) : null;
}
