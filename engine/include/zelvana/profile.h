// The patient clinical profile: the value record every clinical calculation
// takes, how it is built from the stored patient, and the helpers that read a
// weight or an age from it.
#ifndef ZELVANA_PROFILE_H_
#define ZELVANA_PROFILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace zelvana {

enum class Species { kDog, kCat };                                           // "cao", "gato"
enum class LifeStage { kPuppy, kAdult };                                     // "filhote", "adulto"
enum class Condition { kNeutered, kObese, kPregnant, kLactating, kExotic };  // see ConditionCode
enum class BreedSize {
  kSmall,
  kMedium,
  kLarge,
  kGiant
};                                            // "pequena", "media", "grande", "gigante"
enum class WeightBasis { kCurrent, kIdeal };  // "atual", "ideal"

// Stored codes, as the database and the interface write them.
std::string_view SpeciesCode(Species species);
std::string_view LifeStageCode(LifeStage stage);
std::string_view ConditionCode(Condition condition);  // "castrado", "obeso", "gestante", ...
std::string_view BreedSizeCode(BreedSize size);
std::string_view WeightBasisCode(WeightBasis basis);
std::optional<Species> ParseSpecies(std::string_view code);
std::optional<LifeStage> ParseLifeStage(std::string_view code);
std::optional<Condition> ParseCondition(std::string_view code);
std::optional<BreedSize> ParseBreedSize(std::string_view code);
std::optional<WeightBasis> ParseWeightBasis(std::string_view code);

// The patient clinical profile. Absent fields are absent, never zero; every
// rule tests presence.
struct PatientProfile {
  std::string id;  // copied into every result as patientId
  Species species = Species::kDog;
  LifeStage life_stage = LifeStage::kAdult;
  double current_weight_kg = 0;           // newest weight record, kg
  std::optional<int> age_months;          // whole months, when the birth date is known
  std::optional<int> age_days;            // whole days, only for a "filhote"
  std::optional<double> ideal_weight_kg;  // for a "filhote": the expected ADULT weight
  std::optional<Condition> condition;
  std::optional<double> pregnant_week;   // only with "gestante"
  std::optional<double> lactation_week;  // only with "lactante"
  std::optional<double> litter_size;     // only with "lactante"
  std::optional<BreedSize> breed_size;
  std::optional<double> activity_factor;  // old-system kcal coefficient typed in the record
};

// The stored patient columns the profile is built from, already converted to
// numbers by the caller (a database null is absent, never 0).
struct PatientRecord {
  std::string id;
  Species species = Species::kDog;
  LifeStage life_stage = LifeStage::kAdult;
  std::optional<std::string> birth_date;  // ISO "YYYY-MM-DD"
  std::optional<double> ideal_weight_kg;
  std::optional<Condition> condition;
  std::optional<double> pregnant_week;
  std::optional<double> lactation_week;
  std::optional<double> litter_size;
  std::optional<BreedSize> breed_size;
  std::optional<double> activity_factor;
};

// Builds the profile from the patient and the weight (kg) of its newest
// weight record; none without a weight record. `today` is the local calendar
// date, ISO. Weeks and litter size are kept only with their condition, days
// of age only for a "filhote"; an unknown or future birth date gives no age.
// REQUIRES: `today` is a valid ISO date (otherwise throws Failure).
std::optional<PatientProfile> BuildProfile(const PatientRecord& patient,
                                           std::optional<double> latest_weight_kg,
                                           std::string_view today);

// The stand-by profile of a patient without a weight record, for callers that
// only need species and life stage: id, species, life stage and a current
// weight of 1 kg.
PatientProfile StandByProfile(const PatientRecord& patient);

// The weight (kg) of the patient on a basis. "ideal" throws
// CalculationInputError "Peso ideal não informado para este paciente." when
// there is no ideal weight, then checks it with the label "Peso ideal";
// "atual" checks the current weight with the label "Peso atual".
double WeightByBasis(const PatientProfile& profile, WeightBasis basis);

// Whole months of age: (Y2 - Y1) * 12 + (M2 - M1), minus 1 when D2 < D1.
// None without a birth date, with an invalid one, or when negative.
// Example: born 2024-03-31, today 2024-04-30 -> 0.
// REQUIRES: `today` is a valid ISO date (otherwise throws Failure).
std::optional<int> WholeMonthsOfAge(std::optional<std::string_view> birth_date,
                                    std::string_view today);

// Whole days between the two dates (UTC midnights). None without a birth
// date, with an invalid one, or when negative.
// Example: born 2024-03-31, today 2024-04-30 -> 30.
// REQUIRES: `today` is a valid ISO date (otherwise throws Failure).
std::optional<int> WholeDaysOfAge(std::optional<std::string_view> birth_date,
                                  std::string_view today);

// The life stage the patient form fills in from a birth date: "filhote"
// below 12 whole months, otherwise "adulto"; none when the age is unknown.
std::optional<LifeStage> SuggestLifeStage(std::optional<std::string_view> birth_date,
                                          std::string_view today);

// Outcome of the weight plausibility check for an implausible weight.
struct ImplausibleWeight {
  double max_kg;                      // 20 for a cat, 120 for a dog
  std::optional<double> as_grams_kg;  // weight / 1000 when that would be plausible
};

// None when `weight_kg` is not above the species' maximum (a cat 20 kg, a dog
// 120 kg). Above it, the maximum and, when weight / 1000 is above 0.05 and
// not above the maximum, that quotient (the entry read as grams).
// Example: a cat of 4300 kg -> {20, 4.3}; a dog of 200000 kg -> {120, none}.
std::optional<ImplausibleWeight> CheckWeightPlausibility(Species species, double weight_kg);

}  // namespace zelvana

#endif  // ZELVANA_PROFILE_H_
