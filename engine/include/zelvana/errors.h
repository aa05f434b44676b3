// The engine's failure vocabulary. Every message is the Portuguese text that
// screens show unchanged.
#ifndef ZELVANA_ERRORS_H_
#define ZELVANA_ERRORS_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelvana {

// An input is missing, not a number, out of range, or the situation has no
// rule.
class CalculationInputError : public std::runtime_error {
 public:
  explicit CalculationInputError(const std::string& message) : std::runtime_error(message) {}
};

// A menu of one patient was handed to the calculation of another patient.
class PatientMismatchError : public std::runtime_error {
 public:
  explicit PatientMismatchError(const std::string& message) : std::runtime_error(message) {}
};

// A guard with a fixed text that is neither of the two kinds above (e.g.
// "Resultado de outro paciente."); the boundary reports it as kind "Error".
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// The positive-number check: returns the value when it is a finite number
// above zero, otherwise throws CalculationInputError
// "{label} deve ser um número maior que zero (recebido: {value})." where
// {value} is the JavaScript text of the value ("0", "-2", "NaN") and
// "undefined" when absent.
// Example: RequirePositive(0, "Peso atual") throws
//   "Peso atual deve ser um número maior que zero (recebido: 0)."
double RequirePositive(std::optional<double> value, std::string_view label);

// Patient-identity rule for menus: throws PatientMismatchError
// "Cardápio do paciente {menu_patient_id} usado no cálculo do paciente
// {patient_id}" (no final period) when the ids differ.
void RequireMenuOfPatient(std::string_view menu_patient_id, std::string_view patient_id);

// Throws CalculationInputError "Paciente não informado." for an empty id.
void RequirePatientId(std::string_view patient_id);

}  // namespace zelvana

#endif  // ZELVANA_ERRORS_H_
