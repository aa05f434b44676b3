/*
 * Computes a dog's or cat's daily energy requirement. EnergyRequirement walks a fixed decision
 * order: neonatal dog, pregnant dog with its week, exotic cat of formula age, growth, obese cat,
 * adults with lactation data or the old system, then other puppies through the factor table. The
 * first case that applies returns. Every result carries resting energy (70 × weight^0.75),
 * maintenance energy, the factor between them and a source text. The old system uses coefficient ×
 * weight^exponent, with the coefficient taken from a recorded activity factor where allowed or
 * from the species default. Activity-level lists and default coefficient ranges are also exposed
 * for the form.
 */
#include "zelvana/energy.h"

#include <array>
#include <cmath>

#include "energy/formulas.h"
#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana {
namespace {

using energy::FactorKey;
using js::CommaNumber;

// One row per factor key: the weight basis, and for each species the NER multiple with the text
// shown as its source.
struct FactorRow {
  FactorKey key;
  WeightBasis basis;
  double dog_factor;
  std::string_view dog_source;
  double cat_factor;
  std::string_view cat_source;
};

// NER multiples for a "filhote" that no specific formula covers.
constexpr std::array<FactorRow, 7> kFactorTable = {{
    {FactorKey::kAdultIntact, WeightBasis::kCurrent, 1.8, "Literatura clínica (NER × 1,8)", 1.4,
     "Literatura clínica (NER × 1,4)"},
    {FactorKey::kAdultNeutered, WeightBasis::kCurrent, 1.6, "Literatura clínica (NER × 1,6)", 1.2,
     "Literatura clínica (NER × 1,2)"},
    {FactorKey::kObese, WeightBasis::kIdeal, 1.0, "Perda de peso: NER do peso ideal × 1,0", 0.8,
     "Perda de peso: NER do peso ideal × 0,8"},
    {FactorKey::kPuppyUpTo4Months, WeightBasis::kCurrent, 3.0, "Literatura clínica (NER × 3,0)",
     2.5, "Literatura clínica (NER × 2,5)"},
    {FactorKey::kPuppy4MonthsOn, WeightBasis::kCurrent, 2.0, "Literatura clínica (NER × 2,0)", 2.5,
     "Literatura clínica (NER × 2,5)"},
    {FactorKey::kPregnant, WeightBasis::kCurrent, 3.0, "Terço final da gestação (NER × 3,0)", 2.0,
     "Gestação (NER × 2,0)"},
    {FactorKey::kWeaning, WeightBasis::kCurrent, 3.25,
     "Desmame, 4 a 8 semanas (aula Filhotes, Prof. Tavro: 3 a 3,5 × NER; usado o meio da faixa)",
     2.5, "Literatura clínica (NER × 2,5)"},
}};

const FactorRow& RowOf(FactorKey key) {
  for (const auto& row : kFactorTable) {
    if (row.key == key) {
      return row;
    }
  }
  // A key missing from the table falls back to the first row, the intact adult.
  return kFactorTable[0];
}

// The activity factor counts for the old system only in situations that have
// no condition-specific coefficient.
bool ActivityFactorApplies(const PatientProfile& profile) {
  const auto condition = profile.condition;
  // True with no condition, when neutered, exotic, or for an obese dog. Pregnant, lactating and
  // obese cat profiles always use the default coefficient.
  return !condition || condition == Condition::kNeutered || condition == Condition::kExotic ||
         (condition == Condition::kObese && profile.species == Species::kDog);
}

std::string_view SpeciesWord(Species species) { return species == Species::kDog ? "Cão" : "Gato"; }

std::string_view ConditionSuffix(const PatientProfile& profile) {
  if (!profile.condition) {
    return " adulto";
  }
  switch (*profile.condition) {
    case Condition::kNeutered:
      // A neutered dog gets no suffix; a neutered cat reads "castrado".
      return profile.species == Species::kCat ? " castrado" : "";
    case Condition::kObese:
      return " obeso";
    case Condition::kPregnant:
      return " (gestante)";
    case Condition::kLactating:
      return " (lactante)";
    case Condition::kExotic:
      return " exótico";
  }
  return "";
}

// Step 6b of the decision order: old-system energy with the default
// coefficient of the species and condition, or the recorded activity factor.
EnergyResult OldSystemWithDefaultCoefficient(const PatientProfile& profile) {
  const auto activity = energy::RecordedActivityFactor(profile);
  const bool from_activity = activity && ActivityFactorApplies(profile);
  // The activity factor replaces the species default only where ActivityFactorApplies, and
  // RequirePositive validates whichever value is chosen.
  const double coefficient = RequirePositive(
      from_activity ? *activity : energy::OldSystemDefault(profile.species, profile.condition),
      "Fator energia");
  // Obese patients are computed on ideal weight; everyone else on current weight.
  const WeightBasis basis =
      profile.condition == Condition::kObese ? WeightBasis::kIdeal : WeightBasis::kCurrent;
  const double weight = WeightByBasis(profile, basis);
  const double exponent = energy::OldSystemExponent(profile.species);

  EnergyResult result;
  result.patient_id = profile.id;
  result.weight_basis = basis;
  result.weight_used_kg = weight;
  result.maintenance_kcal = coefficient * std::pow(weight, exponent);
  result.resting_kcal = RestingEnergy(weight);
  // Here the factor is derived as maintenance over resting, rather than chosen.
  result.factor = result.maintenance_kcal / result.resting_kcal;
  result.energy_factor = coefficient;
  result.exponent = exponent;

  const std::string head =
      std::string(SpeciesWord(profile.species)) + std::string(ConditionSuffix(profile)) + ": ";
  const std::string term = CommaNumber(coefficient) + " × peso" +
                           (basis == WeightBasis::kIdeal ? " ideal" : "") + "^" +
                           CommaNumber(exponent);
  if (from_activity) {
    result.factor_source = head + "fator de atividade do cadastro " + term;
  } else {
    result.factor_source = head + term + " (sistema antigo)";
    // Adults with full lactation data never reach this function, so a lactating patient here lacks
    // the week or litter size, and the text asks for them.
    if (profile.condition == Condition::kLactating) {
      result.factor_source +=
          " Informe a semana de lactação e o número de filhotes no cadastro para o cálculo "
          "completo.";
    }
  }
  return result;
}

EnergyResult FromFactorTable(const PatientProfile& profile, FactorKey key) {
  const FactorRow& row = RowOf(key);
  const bool dog = profile.species == Species::kDog;
  const double weight = WeightByBasis(profile, row.basis);
  EnergyResult result;
  result.patient_id = profile.id;
  result.weight_basis = row.basis;
  result.weight_used_kg = weight;
  result.resting_kcal = RestingEnergy(weight);
  result.factor = dog ? row.dog_factor : row.cat_factor;
  // For example, an intact 10 kg adult dog gives about 393.6 × 1.8 ≈ 708.5 kcal. The obese row
  // uses ideal weight for both numbers.
  result.maintenance_kcal = result.resting_kcal * result.factor;
  result.factor_source = dog ? row.dog_source : row.cat_source;
  return result;
}

bool HasLactationData(const PatientProfile& profile) {
  // Needs both the lactation week and the litter size, besides the lactating condition.
  return profile.condition == Condition::kLactating && profile.lactation_week &&
         profile.litter_size;
}

// Each entry pairs a key and a coefficient with the label shown to the user, which names the
// coefficient's range.
constexpr std::array<ActivityLevel, 10> kDogActivityLevels = {{
    {"pouca", 95, "Pouca atividade (< 1 h/dia, passeio na coleira): 95"},
    {"moderada-baixo", 110, "Atividade moderada, baixo impacto (1–3 h/dia): 110"},
    {"moderada-alto", 125, "Atividade moderada, alto impacto (1–3 h/dia): 125"},
    {"muita", 160, "Muita atividade (3–6 h/dia, cães de trabalho): 150 a 175"},
    {"propenso-obesidade", 90, "Adulto propenso à obesidade: até 90"},
    {"idade-1-2", 130, "Adulto de 1 a 2 anos: 130 (125 a 140)"},
    {"idade-3-7", 110, "Adulto de 3 a 7 anos: 110 (95 a 130)"},
    {"senior", 95, "Sênior, mais de 7 anos: 95 (80 a 120)"},
    {"dogue-alemao", 200, "Dogue Alemão: 200 (200 a 250)"},
    {"terra-nova", 105, "Terra Nova: 105 (80 a 132)"},
}};

constexpr std::array<ActivityLevel, 3> kCatActivityLevels = {{
    {"nao-castrado", 100, "Não castrado: 75 a 100"},
    {"castrado-interno", 55, "Castrado ou vive em ambiente interno: 52 a 75"},
    {"ativo", 100, "Gato ativo: 100"},
}};

}  // namespace

double RestingEnergy(double weight_kg) {
  // The weight is validated first. 10 kg gives 70 × 5.623 ≈ 393.6 kcal.
  return 70 * std::pow(RequirePositive(weight_kg, "Peso"), 0.75);
}

// The order matters: a profile matching several cases gets the earliest. For example, a
// growth-eligible obese cat uses the growth formula.
EnergyResult EnergyRequirement(const PatientProfile& profile) {
  // 1. Neonatal dog.
  if (energy::IsNeonatalDog(profile)) {
    const NeonatalEnergy neonatal = NeonatalEnergyFor(profile);
    EnergyResult result;
    result.patient_id = profile.id;
    result.weight_basis = WeightBasis::kCurrent;
    result.weight_used_kg = neonatal.weight_used_kg;
    result.resting_kcal = RestingEnergy(neonatal.weight_used_kg);
    result.maintenance_kcal = neonatal.maintenance_kcal;
    result.factor = result.maintenance_kcal / result.resting_kcal;
    result.factor_source = neonatal.source;
    return result;
  }
  // 2. Pregnant bitch with its week.
  if (profile.species == Species::kDog && profile.condition == Condition::kPregnant &&
      profile.pregnant_week) {
    return energy::Normalise(profile, energy::GestationFormula(profile));
  }
  // 3. Exotic cat of 6 months to 4 years.
  if (energy::IsExoticCatOfFormulaAge(profile)) {
    return energy::Normalise(profile, energy::ExoticCatFormula(profile));
  }
  // 4. Growth.
  if (energy::IsGrowthEligible(profile)) {
    return energy::Normalise(profile, energy::GrowthFormula(profile));
  }
  // 5. Obese cat: NER and factor refer to the current weight.
  if (profile.species == Species::kCat && profile.condition == Condition::kObese) {
    return energy::Normalise(profile, energy::ObeseCatFormula(profile));
  }
  // 6. Adults.
  if (profile.life_stage != LifeStage::kPuppy) {
    if (HasLactationData(profile)) {
      return energy::Normalise(profile, energy::LactationFormula(profile));
    }
    return OldSystemWithDefaultCoefficient(profile);
  }
  // 7. Any other "filhote".
  if (const auto key = energy::FactorKeyFor(profile)) {
    return FromFactorTable(profile, *key);
  }
  if (HasLactationData(profile)) {
    return energy::Normalise(profile, energy::LactationFormula(profile));
  }
  if (profile.condition == Condition::kLactating) {
    throw CalculationInputError(
        "Para lactantes, informe a semana de lactação e o número de filhotes no cadastro (ou o "
        "fator energético).");
  }
  throw CalculationInputError(
      "Esta situação não tem fator padrão (exótico ou filhote sem idade). Informe o fator "
      "energético.");
}

OldSystemEnergy OldSystemEnergyFor(const PatientProfile& profile, double coefficient,
                                   WeightBasis basis) {
  // Validates only the coefficient; the weight is checked by WeightByBasis. Unlike
  // EnergyRequirement, no resting energy or factor is returned.
  RequirePositive(coefficient, "Fator energia");
  const double weight = WeightByBasis(profile, basis);
  const double exponent = energy::OldSystemExponent(profile.species);
  return {profile.id, basis,       weight,
          exponent,   coefficient, coefficient * std::pow(weight, exponent)};
}

DefaultCoefficient DefaultOldSystemCoefficient(const PatientProfile& profile) {
  const bool cat = profile.species == Species::kCat;
  std::optional<std::pair<double, double>> range;
  // Ranges exist only for cats: 52–75 when neutered and 75–100 with no condition. They are
  // returned whether or not the activity factor is used.
  if (cat && profile.condition == Condition::kNeutered) {
    range = std::pair{52.0, 75.0};
  }
  if (cat && !profile.condition) {
    range = std::pair{75.0, 100.0};
  }
  const auto activity = energy::RecordedActivityFactor(profile);
  // The final flag reports that the coefficient came from the recorded activity factor.
  if (activity && ActivityFactorApplies(profile)) {
    return {*activity, range, true};
  }
  return {energy::OldSystemDefault(profile.species, profile.condition), range, false};
}

std::span<const ActivityLevel> ActivityLevels(Species species) {
  // Any species other than dog gets the cat list.
  if (species == Species::kDog) {
    return kDogActivityLevels;
  }
  return kCatActivityLevels;
}

}  // namespace zelvana
