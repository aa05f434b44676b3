/*
 * Converts patient enums to and from their Portuguese codes. It builds the PatientProfile for
 * calculations from a stored record and its latest weight. It derives age in whole months or days
 * from ISO date text. Age helpers validate today first and throw Failure when it is invalid, even
 * without a birth date. An invalid or future birth date yields no age instead. WeightByBasis and
 * CheckWeightPlausibility read or check the weights a profile carries.
 */
#include "zelvana/profile.h"

#include <cmath>
#include <cstdint>

#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana {
namespace {

// A bad today is a caller fault, so it throws Failure rather than the input error used for patient
// data.
std::int64_t TodayDayNumber(std::string_view today) {
  const auto day = js::DayNumber(today);
  if (!day) {
    throw Failure("today is not a valid ISO date: \"" + std::string(today) + "\"");
  }
  return *day;
}

// Reads count decimal digits at fixed offsets with no checks, so callers pass only strings
// js::DayNumber has parsed.
int Field(std::string_view iso, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    value = value * 10 + (iso[i] - '0');
  }
  return value;
}

}  // namespace

std::string_view SpeciesCode(Species species) { return species == Species::kDog ? "cao" : "gato"; }

std::string_view LifeStageCode(LifeStage stage) {
  return stage == LifeStage::kPuppy ? "filhote" : "adulto";
}

std::string_view ConditionCode(Condition condition) {
  switch (condition) {
    case Condition::kNeutered:
      return "castrado";
    case Condition::kObese:
      return "obeso";
    case Condition::kPregnant:
      return "gestante";
    case Condition::kLactating:
      return "lactante";
    case Condition::kExotic:
      return "exotico";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

std::string_view BreedSizeCode(BreedSize size) {
  switch (size) {
    case BreedSize::kSmall:
      return "pequena";
    case BreedSize::kMedium:
      return "media";
    case BreedSize::kLarge:
      return "grande";
    case BreedSize::kGiant:
      return "gigante";
  }
  return "";
}

std::string_view WeightBasisCode(WeightBasis basis) {
  return basis == WeightBasis::kCurrent ? "atual" : "ideal";
}

std::optional<Species> ParseSpecies(std::string_view code) {
  if (code == "cao") {
    return Species::kDog;
  }
  if (code == "gato") {
    return Species::kCat;
  }
  return std::nullopt;
}

std::optional<LifeStage> ParseLifeStage(std::string_view code) {
  if (code == "filhote") {
    return LifeStage::kPuppy;
  }
  if (code == "adulto") {
    return LifeStage::kAdult;
  }
  return std::nullopt;
}

std::optional<Condition> ParseCondition(std::string_view code) {
  // Reuses ConditionCode so both directions share one spelling; an unknown code gives nullopt.
  for (Condition c : {Condition::kNeutered, Condition::kObese, Condition::kPregnant,
                      Condition::kLactating, Condition::kExotic}) {
    if (ConditionCode(c) == code) {
      return c;
    }
  }
  return std::nullopt;
}

std::optional<BreedSize> ParseBreedSize(std::string_view code) {
  for (BreedSize s :
       {BreedSize::kSmall, BreedSize::kMedium, BreedSize::kLarge, BreedSize::kGiant}) {
    if (BreedSizeCode(s) == code) {
      return s;
    }
  }
  return std::nullopt;
}

std::optional<WeightBasis> ParseWeightBasis(std::string_view code) {
  if (code == "atual") {
    return WeightBasis::kCurrent;
  }
  if (code == "ideal") {
    return WeightBasis::kIdeal;
  }
  return std::nullopt;
}

std::optional<PatientProfile> BuildProfile(const PatientRecord& patient,
                                           std::optional<double> latest_weight_kg,
                                           std::string_view today) {
  // Without a recorded weight there is no profile at all.
  if (!latest_weight_kg) {
    return std::nullopt;
  }
  PatientProfile profile;
  profile.id = patient.id;
  profile.species = patient.species;
  profile.life_stage = patient.life_stage;
  profile.current_weight_kg = *latest_weight_kg;
  std::optional<std::string_view> birth;
  if (patient.birth_date) {
    birth = *patient.birth_date;
  }
  profile.age_months = WholeMonthsOfAge(birth, today);
  // Age in days is filled only for puppies, and week and litter fields only for the matching
  // condition, so values left on the record do not leak in.
  if (patient.life_stage == LifeStage::kPuppy) {
    profile.age_days = WholeDaysOfAge(birth, today);
  }
  profile.ideal_weight_kg = patient.ideal_weight_kg;
  profile.condition = patient.condition;
  if (patient.condition == Condition::kPregnant) {
    profile.pregnant_week = patient.pregnant_week;
  }
  if (patient.condition == Condition::kLactating) {
    profile.lactation_week = patient.lactation_week;
    profile.litter_size = patient.litter_size;
  }
  profile.breed_size = patient.breed_size;
  profile.activity_factor = patient.activity_factor;
  return profile;
}

// Carries only identity, species and life stage. Current weight is 1 kg, so WeightByBasis on the
// current basis returns rather than throws.
PatientProfile StandByProfile(const PatientRecord& patient) {
  PatientProfile profile;
  profile.id = patient.id;
  profile.species = patient.species;
  profile.life_stage = patient.life_stage;
  profile.current_weight_kg = 1;
  return profile;
}

double WeightByBasis(const PatientProfile& profile, WeightBasis basis) {
  if (basis == WeightBasis::kIdeal) {
    // A missing ideal weight gets its own message; a present but non-positive one gets
    // RequirePositive's.
    if (!profile.ideal_weight_kg) {
      throw CalculationInputError("Peso ideal não informado para este paciente.");
    }
    return RequirePositive(profile.ideal_weight_kg, "Peso ideal");
  }
  return RequirePositive(profile.current_weight_kg, "Peso atual");
}

std::optional<int> WholeMonthsOfAge(std::optional<std::string_view> birth_date,
                                    std::string_view today) {
  // Called only for its throw, so an invalid today fails even when birth_date is absent.
  TodayDayNumber(today);
  if (!birth_date || !js::DayNumber(*birth_date)) {
    return std::nullopt;
  }
  // Counts the year and month difference in months, less one when today's day of month is before
  // the birth day. Born on day 15 and checked on day 14 of the same month a year later gives 12 +
  // 0 - 1 = 11.
  const int months = (Field(today, 0, 4) - Field(*birth_date, 0, 4)) * 12 +
                     (Field(today, 5, 2) - Field(*birth_date, 5, 2)) -
                     (Field(today, 8, 2) < Field(*birth_date, 8, 2) ? 1 : 0);
  // A birth date after today yields no age.
  if (months < 0) {
    return std::nullopt;
  }
  return months;
}

std::optional<int> WholeDaysOfAge(std::optional<std::string_view> birth_date,
                                  std::string_view today) {
  const std::int64_t now = TodayDayNumber(today);
  if (!birth_date) {
    return std::nullopt;
  }
  const auto born = js::DayNumber(*birth_date);
  // A birth on the same day gives 0; a birth day after today gives no age.
  if (!born || *born > now) {
    return std::nullopt;
  }
  return static_cast<int>(now - *born);
}

std::optional<LifeStage> SuggestLifeStage(std::optional<std::string_view> birth_date,
                                          std::string_view today) {
  const auto months = WholeMonthsOfAge(birth_date, today);
  if (!months) {
    return std::nullopt;
  }
  // Under 12 whole months suggests puppy; an unknown age suggests nothing.
  return *months < 12 ? LifeStage::kPuppy : LifeStage::kAdult;
}

std::optional<ImplausibleWeight> CheckWeightPlausibility(Species species, double weight_kg) {
  // Any species other than cat uses the 120 kg ceiling.
  const double max_kg = species == Species::kCat ? 20 : 120;
  // Written as a negated comparison, so NaN is not flagged.
  if (!(weight_kg > max_kg)) {
    return std::nullopt;
  }
  ImplausibleWeight result{max_kg, std::nullopt};
  // Reads the weight as if typed in grams. A dog's 5000 becomes 5 kg and is offered as the likely
  // value. A cat's 25 becomes 0.025, not above 0.05, so there is no suggestion.
  const double as_grams = weight_kg / 1000;
  if (as_grams > 0.05 && as_grams <= max_kg) {
    result.as_grams_kg = as_grams;
  }
  return result;
}

}  // namespace zelvana
