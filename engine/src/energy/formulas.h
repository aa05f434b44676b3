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

// Dogs, "gestante" (Prof. Tavro): 130 * P^0.75, plus 26 * P from week 5; P
// the current weight in kg. Example: 20 kg, week 5: 1229.5 + 520 = 1749.5 kcal.
FormulaResult GestationFormula(const PatientProfile& profile);
// "lactante" (NRC 2006): dog k * P^0.75 + P * (24 d + 12 u) * L (k 130, or
// the activity factor within 130-145; d the first 4 puppies, u the others; L
// the week factor); cat 100 * P^0.67 + P * c * L (c 18, 60 or 70 by litter).
// Example: bitch 20 kg, 6 puppies, week 2, k 140:
//   140 * 20^0.75 + 20 * (24 * 4 + 12 * 2) * 0.95 = 3604.0 kcal.
FormulaResult LactationFormula(const PatientProfile& profile);
// Exotic cat (Maine Coon) of 6 months to 4 years: 1.3 * 100 * P^0.67.
// Example: 7 kg: 478.8 kcal.
FormulaResult ExoticCatFormula(const PatientProfile& profile);
// Obese cat: 130 * target^0.4, target the ideal weight but at most 20 % below
// the current weight (a kitten's expected adult weight is never a target).
// Example: 6 kg, ideal 4 kg: target 4.8 kg, 243.5 kcal.
FormulaResult ObeseCatFormula(const PatientProfile& profile);
// Growth. With the expected adult weight A (p = P / A, at most 1.2):
// dog 130 * P^0.75 * 3.2 * (e^(-0.87 p) - 0.1), cat
// 100 * P^0.67 * 6.7 * (e^(-0.189 p) - 0.66); without it the FEDIAF 2014
// multipliers by age (dog * 130 * P^0.75, cat * 100 * P^0.67).
// Examples: dog 12 kg expected at 30 kg: 1625.6 kcal; dog of 56 days, 4 kg,
// no adult weight: 2 * 130 * 4^0.75 = 735.4 kcal.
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
