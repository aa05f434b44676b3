/*
 * Validation helpers that throw the engine's error types, with Portuguese messages, when a
 * calculation input, patient id or menu owner is wrong.
 */
#include "zelvana/errors.h"

#include <cmath>

#include "zelvana/numerics.h"

namespace zelvana {

// Accepts only a present, finite, strictly positive number; otherwise the message names the label
// and echoes the value received, absent included.
double RequirePositive(std::optional<double> value, std::string_view label) {
  if (value && std::isfinite(*value) && *value > 0) {
    return *value;
  }
  throw CalculationInputError(
      std::string(label) +
      " deve ser um número maior que zero (recebido: " + js::OptionalNumberToString(value) + ").");
}

void RequireMenuOfPatient(std::string_view menu_patient_id, std::string_view patient_id) {
  if (menu_patient_id == patient_id) {
    return;
  }
  throw PatientMismatchError("Cardápio do paciente " + std::string(menu_patient_id) +
                             " usado no cálculo do paciente " + std::string(patient_id));
}

void RequirePatientId(std::string_view patient_id) {
  if (patient_id.empty()) {
    throw CalculationInputError("Paciente não informado.");
  }
}

}  // namespace zelvana
