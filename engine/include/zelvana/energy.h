// Daily energy of a dog or cat: resting energy (NER), the energy requirement
// chosen by the patient's situation, the old-system coefficient, neonatal
// feeding, weaning, stomach capacity and water.
//
// Every formula text is Portuguese with comma numbers and is returned
// verbatim for the screens' "Conta"; figures are unrounded.
#ifndef ZELVANA_ENERGY_H_
#define ZELVANA_ENERGY_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zelvana/profile.h"

namespace zelvana {

// Resting energy (NER), kcal/day = 70 * weight_kg^0.75, dogs and cats alike.
// Throws CalculationInputError (label "Peso") unless weight_kg > 0.
// Example: RestingEnergy(10) = 70 * 5.6234 = 393.6 kcal/day.
double RestingEnergy(double weight_kg);

// The patient's daily energy requirement.
struct EnergyResult {
  std::string patient_id;
  WeightBasis weight_basis = WeightBasis::kCurrent;
  double weight_used_kg = 0;  // weight the NER was computed on
  double resting_kcal = 0;    // NER(weight_used_kg), kcal/day
  double factor = 0;          // maintenance_kcal / resting_kcal
  std::string factor_source;  // the formula with its numbers
  bool factor_validated = false;
  double maintenance_kcal = 0;  // kcal/day
  // Only for an old-system result (their presence marks one):
  std::optional<double> energy_factor;  // kcal coefficient used
  std::optional<double> exponent;       // 0.75 dog, 0.67 cat
};

// The energy requirement of a profile: the first rule of the decision order
// that applies (neonatal dog, gestation, exotic cat, growth, obese cat,
// adult lactation or old system, puppy factor table), normalised to an
// EnergyResult. Throws CalculationInputError with the rule's message when the
// situation has no rule or an input is invalid.
// Examples: adult dog of 10 kg, no condition: 95 * 10^0.75 = 534.2 kcal,
//   NER 393.6, factor 1.357, "Cão adulto: 95 × peso^0,75 (sistema antigo)".
//   Obese cat of 6 kg, ideal 4 kg: target 4.8 kg, 130 * 4.8^0.4 = 243.5 kcal.
// An obese "filhote" is fed by its age like an intact one: its
// ideal_weight_kg is the expected adult weight, never a loss target.
EnergyResult EnergyRequirement(const PatientProfile& profile);

// Old-system energy with a coefficient chosen by the veterinarian.
struct OldSystemEnergy {
  std::string patient_id;
  WeightBasis weight_basis = WeightBasis::kCurrent;
  double weight_used_kg = 0;
  double exponent = 0;          // 0.75 dog, 0.67 cat
  double factor = 0;            // the coefficient
  double maintenance_kcal = 0;  // coefficient * weight^exponent
};

// Throws CalculationInputError (label "Fator energia") unless coefficient > 0,
// then reads the weight by basis.
// Example: dog of 10 kg, coefficient 110: 110 * 10^0.75 = 618.6 kcal.
OldSystemEnergy OldSystemEnergyFor(const PatientProfile& profile, double coefficient,
                                   WeightBasis basis = WeightBasis::kCurrent);

// The coefficient the menu editor pre-fills in its old-system mode, and the
// range it words as a hint.
struct DefaultCoefficient {
  double factor = 0;
  std::optional<std::pair<double, double>> range;  // cats only: [52, 75] or [75, 100]
  bool from_activity = false;                      // the patient's activity factor was taken
};
DefaultCoefficient DefaultOldSystemCoefficient(const PatientProfile& profile);

// Activity levels offered as coefficient suggestions, in display order.
struct ActivityLevel {
  std::string_view id;
  double value;
  std::string_view label;
};
std::span<const ActivityLevel> ActivityLevels(Species species);

// Energy of a neonatal dog (0 to 27 days), by the band of its age.
struct NeonatalEnergy {
  std::string patient_id;
  double weight_used_kg = 0;
  double min_kcal = 0;          // band minimum * weight
  double max_kcal = 0;          // band maximum * weight
  double maintenance_kcal = 0;  // middle of the band
  int feedings_per_day = 0;
  std::string source;
  bool validated = false;
};
// Throws CalculationInputError "Cálculo de neonato só para filhotes de cão com
// até 27 dias de vida." unless the profile is a dog "filhote" with
// 0 <= age_days < 28 and no condition "gestante", "lactante" or "exotico".
// Example: 3 days, 0.4 kg: band 0–7, 52 to 60 kcal, 56 kcal, 6 feedings.
NeonatalEnergy NeonatalEnergyFor(const PatientProfile& profile);

// Milk or replacer volumes for a neonate.
struct MilkVolumes {
  std::string patient_id;
  double kcal_per_ml = 0;
  int feedings_per_day = 0;
  double ml_per_day_min = 0;
  double ml_per_day_max = 0;
  double ml_per_feeding_min = 0;
  double ml_per_feeding_max = 0;
};
inline constexpr double kDefaultMilkKcalPerMl = 1.37;
// Checks kcal_per_ml (label "Energia do leite (kcal/ml)"), then the neonatal
// energy. Example: 3 days, 0.4 kg, 1.37 kcal/ml: 6.3 to 7.3 ml per feeding.
MilkVolumes NeonatalMilkVolumes(const PatientProfile& profile,
                                double kcal_per_ml = kDefaultMilkKcalPerMl);

// A row of the weaning table (dogs, 0 to 56 days); percentages of calories.
struct WeaningStage {
  int from_day;
  int to_day;
  double milk_pct_min, milk_pct_max;
  double solid_pct_min, solid_pct_max;
  std::string_view goal;
  std::string_view consistency;
};
// None when age_days is not finite, below 0 or above 56. A boundary day (21,
// 28, 35, 42) belongs to the later stage; day 56 to the last.
std::optional<WeaningStage> WeaningStageAt(double age_days);

// Stomach capacity in the first week: 4 ml per 100 g of body weight.
struct StomachCapacity {
  std::string patient_id;
  double ml = 0;  // weight_kg * 10 * 4
};
// Throws CalculationInputError "Paciente não informado." for an empty id and
// "Peso inválido." unless weight_kg > 0.
StomachCapacity StomachCapacityFor(std::string_view patient_id, double weight_kg);

// Water need, ml/day = weight_kg * ml_per_kg. Checks "Peso" and "ml por kg".
double WaterByWeight(double weight_kg, double ml_per_kg = 60);

// Water need, ml/day = kcal * ml_per_kcal; the default is 1.5 ml/kcal for a
// dog and 1.3 for a cat. Checks "Calorias da dieta" and "ml por kcal".
double WaterByEnergy(double kcal, Species species,
                     std::optional<double> ml_per_kcal = std::nullopt);

// Water to offer, ml/day = max(0, need - moisture of the day's food); none
// when the need is not a number >= 0 or the moisture is absent or not >= 0.
std::optional<double> WaterToOffer(std::optional<double> need_ml, std::optional<double> moisture_g);

enum class Language { kPortuguese, kSpanish };  // "pt", "es"

// A formula text as shown in the interface language: unchanged in Portuguese,
// passed through the Spanish phrase list in Spanish.
// Example: "Cão adulto: 95 × peso^0,75 (sistema antigo)" ->
//   "Perro adulto: 95 × peso^0,75 (sistema anterior)".
std::string SourceForDisplay(std::string_view text, Language language);

}  // namespace zelvana

#endif  // ZELVANA_ENERGY_H_
