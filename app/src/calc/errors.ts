/**
 * The engine's two error kinds. Each carries the Portuguese message that
 * screens show as it stands. A plain failure of the engine (kind "Error",
 * e.g. "Resultado de outro paciente.") is rethrown as an ordinary Error.
 */
export class CalculationInputError extends Error {
  override name = 'CalculationInputError';
}

export class PatientMismatchError extends Error {
  override name = 'PatientMismatchError';
}
