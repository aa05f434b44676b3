// Newborn puppies: energy by age band, milk volumes, weaning and stomach
// capacity (values of the Prof. Tavro "Filhotes" lesson).
#include <array>
#include <cmath>

#include "energy/formulas.h"
#include "zelvana/energy.h"
#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana {
namespace {

// One age band with an inclusive day span, a daily kcal per kg range, and the number of feedings
// per day.
struct NeonatalBand {
  int from_day;
  int to_day;
  double kcal_per_kg_min;
  double kcal_per_kg_max;
  int feedings_per_day;
};

// The bands cover days 0 to 27 without gaps. The last band is a single value, 200 to 200.
constexpr std::array<NeonatalBand, 4> kNeonatalBands = {{
    {0, 7, 130, 150, 6},
    {8, 14, 150, 180, 5},
    {15, 21, 180, 200, 5},
    {22, 27, 200, 200, 4},
}};

// Neighbouring stages share their boundary days (21, 28, 35 and 42), and WeaningStageAt gives a
// shared day to the later stage.
constexpr std::array<WeaningStage, 5> kWeaningStages = {{
    {0, 21, 100, 100, 0, 0, "Crescimento neonatal", "Só leite ou sucedâneo"},
    {21, 28, 75, 90, 10, 25, "Apresentação alimentar",
     "Papa líquida (1 parte de alimento : 2–3 de sucedâneo)"},
    {28, 35, 50, 75, 25, 50, "Adaptação digestiva", "Mingau espesso (1 : 1)"},
    {35, 42, 25, 50, 50, 75, "Crescimento dependente do alimento",
     "Papa grossa (2–3 partes de alimento : 1 de sucedâneo)"},
    {42, 56, 0, 25, 75, 100, "Desmame completo", "Alimento úmido ou ração umedecida"},
}};

}  // namespace

// The target is the middle of the band. For example, a 0.5 kg puppy on day 10 gets 75 to 90 kcal,
// a target of 82.5 kcal, and 5 feedings.
NeonatalEnergy NeonatalEnergyFor(const PatientProfile& profile) {
  if (!energy::IsNeonatalDog(profile)) {
    throw CalculationInputError(
        "Cálculo de neonato só para filhotes de cão com até 27 dias de vida.");
  }
  const double weight = WeightByBasis(profile, WeightBasis::kCurrent);
  const int day = *profile.age_days;
  // For every day allowed by IsNeonatalDog the loop finds a band, so this starting value is only a
  // default.
  const NeonatalBand* band = &kNeonatalBands.back();
  for (const auto& candidate : kNeonatalBands) {
    if (candidate.from_day <= day && day <= candidate.to_day) {
      band = &candidate;
      break;
    }
  }
  NeonatalEnergy result;
  result.patient_id = profile.id;
  result.weight_used_kg = weight;
  result.min_kcal = band->kcal_per_kg_min * weight;
  result.max_kcal = band->kcal_per_kg_max * weight;
  result.maintenance_kcal = (result.min_kcal + result.max_kcal) / 2;
  result.feedings_per_day = band->feedings_per_day;
  // A band with equal limits prints one number ("200") instead of a range.
  const std::string range =
      band->kcal_per_kg_min == band->kcal_per_kg_max
          ? js::CommaNumber(band->kcal_per_kg_min)
          : js::CommaNumber(band->kcal_per_kg_min) + " a " + js::CommaNumber(band->kcal_per_kg_max);
  result.source = "Neonato, " + std::to_string(band->from_day) + "–" +
                  std::to_string(band->to_day) + " dias: " + range +
                  " kcal/kg/dia (aula Filhotes, Prof. Tavro; meta no meio da faixa)";
  return result;
}

// The milk energy is checked before the profile. For example, 75 to 90 kcal at 1 kcal/ml with 5
// feedings gives 75 to 90 ml a day and 15 to 18 ml per feeding.
MilkVolumes NeonatalMilkVolumes(const PatientProfile& profile, double kcal_per_ml) {
  RequirePositive(kcal_per_ml, "Energia do leite (kcal/ml)");
  const NeonatalEnergy energy = NeonatalEnergyFor(profile);
  MilkVolumes result;
  result.patient_id = profile.id;
  result.kcal_per_ml = kcal_per_ml;
  result.feedings_per_day = energy.feedings_per_day;
  result.ml_per_day_min = energy.min_kcal / kcal_per_ml;
  result.ml_per_day_max = energy.max_kcal / kcal_per_ml;
  result.ml_per_feeding_min = result.ml_per_day_min / energy.feedings_per_day;
  result.ml_per_feeding_max = result.ml_per_day_max / energy.feedings_per_day;
  return result;
}

// NaN, infinite and negative ages, and ages over 56, get no stage. The scan runs from the last
// stage backwards, so a boundary day such as 28 returns the stage starting at 28, and day 56 stays
// in the stage starting at 42.
std::optional<WeaningStage> WeaningStageAt(double age_days) {
  if (!std::isfinite(age_days) || age_days < 0 || age_days > 56) {
    return std::nullopt;
  }
  for (auto it = kWeaningStages.rbegin(); it != kWeaningStages.rend(); ++it) {
    if (it->from_day <= age_days) {
      return *it;
    }
  }
  return std::nullopt;
}

StomachCapacity StomachCapacityFor(std::string_view patient_id, double weight_kg) {
  RequirePatientId(patient_id);
  // Written as a negated comparison so that NaN is rejected along with zero and negative weights.
  // For example, 0.5 kg gives 20 ml.
  if (!(weight_kg > 0)) {
    throw CalculationInputError("Peso inválido.");
  }
  // 4 ml per 100 g of body weight.
  return {std::string(patient_id), weight_kg * 10 * 4};
}

}  // namespace zelvana
