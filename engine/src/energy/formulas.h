// The single formulas behind the energy requirement, and their tables. Each
// formula guards its own preconditions so that it is safe on its own; through
// the decision order none of those guards can trigger.
#ifndef ZELVANA_ENERGY_FORMULAS_H_
#define ZELVANA_ENERGY_FORMULAS_H_

#include <optional>
#include <string>

#include "zelvana/energy.h"
#include "zelvana/profile.h"

namespace zelvana::energy {

// What a special formula returns before normalisation.
struct FormulaResult {
  std::string patient_id;
  double weight_used_kg = 0;
  double maintenance_kcal = 0;
  std::string source;
  bool validated = false;
  std::optional<double> week_factor;  // lactation only
};

// Normalises a formula result for `profile`: throws Failure "Resultado de
// outro paciente." when it belongs to another patient; basis "atual".
EnergyResult Normalise(const PatientProfile& profile, const FormulaResult& result);

// Dogs, "gestante": 130 * P^0.75, plus 26 * P from week 5.
FormulaResult GestationFormula(const PatientProfile& profile);
// "lactante" (NRC 2006): dog k * P^0.75 + P * (24 d + 12 u) * L; cat
// 100 * P^0.67 + P * c * L.
FormulaResult LactationFormula(const PatientProfile& profile);
// Exotic cat of 6 months to 4 years: 1.3 * 100 * P^0.67.
FormulaResult ExoticCatFormula(const PatientProfile& profile);
// Obese cat: 130 * target^0.4, target at most 20 % below the current weight.
FormulaResult ObeseCatFormula(const PatientProfile& profile);
// Growth, with the expected adult weight or by the age tables.
FormulaResult GrowthFormula(const PatientProfile& profile);

bool IsNeonatalDog(const PatientProfile& profile);
bool IsExoticCatOfFormulaAge(const PatientProfile& profile);
bool IsGrowthEligible(const PatientProfile& profile);

// Rows of the maintenance factor table (NER multiples) for a "filhote".
enum class FactorKey {
  kAdultIntact,
  kAdultNeutered,
  kObese,
  kPuppyUpTo4Months,
  kPuppy4MonthsOn,
  kPregnant,
  kWeaning,
};
std::optional<FactorKey> FactorKeyFor(const PatientProfile& profile);
std::string_view FactorKeyCode(FactorKey key);  // "adulto_intacto", ...

// Old-system default coefficient for species and condition ("padrao" when
// none).
double OldSystemDefault(Species species, std::optional<Condition> condition);
double OldSystemExponent(Species species);

// The patient's activity factor as a coefficient: present and non-zero (a
// stored 0 means "not recorded").
std::optional<double> RecordedActivityFactor(const PatientProfile& profile);

}  // namespace zelvana::energy

#endif  // ZELVANA_ENERGY_FORMULAS_H_
