/*
 * Computes the special energy formulas (gestation, lactation, exotic cat, obese cat and growth)
 * and the predicates and table keys that pick among them for a profile. Each formula checks its
 * own inputs and reads the current weight through WeightByBasis. It returns a FormulaResult
 * holding the kcal and a Portuguese source text built from the same numbers. Normalise then turns
 * that into an EnergyResult whose factor is maintenance divided by NER. The only shared state is
 * read-only constant tables, so the functions need no call order.
 */
#include "energy/formulas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana::energy {
namespace {

using js::CommaNumber;
using js::NumberToString;
using js::RoundHundredths;

// Average month length the growth tables are indexed with.
constexpr double kDaysPerMonth = 30.44;
// Dogs younger than this are not growth eligible; days 28 to 55 are keyed as weaning in
// FactorKeyFor instead.
constexpr int kDogGrowthStartDay = 56;
// Both exotic limits form a half-open window: day 183 is inside and day 1461 is outside, as the
// tests' boundary rows expect.
constexpr int kExoticCatFirstDay = 183;  // 6 months
constexpr int kExoticCatEndDay = 1461;   // 4 * 365.25
// Growth with an expected adult weight throws above this ratio; for example, 13 kg current against
// 10 kg expected gives 1.3.
constexpr double kExpectedAdultWeightMaxRatio = 1.2;

// Condition is compared by equality, so a profile matches at most one condition at a time.
bool Has(const PatientProfile& profile, Condition condition) {
  return profile.condition == condition;
}

double CurrentWeight(const PatientProfile& profile) {
  return WeightByBasis(profile, WeightBasis::kCurrent);
}

// Number.isInteger(x) && x >= 1 on an optional field.
bool IsCountFromOne(std::optional<double> value) {
  // Rejects a missing value, a fraction such as 2.5, and anything below 1 such as 0.
  return value && js::IsInteger(*value) && *value >= 1;
}

// Limits are exclusive upper bounds checked in table order, so each row covers from the previous
// limit up to but not including its own.
struct GrowthRow {
  double below;  // months (dogs) or days (cats)
  double multiplier;
  std::string_view label;  // cats only
};

// Limits are in months. For example, 5.98 months gives 1.6, 6.01 gives 1.2, and 12.02 finds no
// row.
constexpr std::array<GrowthRow, 3> kSmallDogGrowth = {{{3, 2.0, ""}, {6, 1.6, ""}, {12, 1.2, ""}}};
// Same multipliers as the small table, stretched to 9 and 18 months; for example, 8.97 months
// still gives 1.6.
constexpr std::array<GrowthRow, 3> kLargeDogGrowth = {{{3, 2.0, ""}, {9, 1.6, ""}, {18, 1.2, ""}}};
// Limits are in days. Day 34 is in the first row, and day 35 moves to the second because the limit
// is exclusive.
constexpr std::array<GrowthRow, 5> kCatGrowth = {{
    {35, 3.0, "recém-nascido"},
    {70, 2.5, "5 semanas"},
    {140, 2.0, "10 semanas"},
    {183, 1.5, "20 semanas"},
    {365, 1.2, "6 meses a 1 ano"},
}};

// Returns the first row whose limit is greater than the age, so an age equal to a limit falls into
// the next row. Past the last limit it returns nullptr, which GrowthFormula turns into an error.
template <std::size_t N>
const GrowthRow* FirstRowAbove(const std::array<GrowthRow, N>& rows, double age) {
  for (const auto& row : rows) {
    if (row.below > age) {
      return &row;
    }
  }
  return nullptr;
}

// An unset breed size counts as not large, so it uses the small or medium limits.
bool IsLargeBreed(const PatientProfile& profile) {
  return profile.breed_size == BreedSize::kLarge || profile.breed_size == BreedSize::kGiant;
}

// Indexed by week minus one, with later weeks clamped to the last entry; for example, dog week 9
// uses 1.2.
constexpr std::array<double, 4> kDogLactationWeekFactors = {0.75, 0.95, 1.1, 1.2};
constexpr std::array<double, 7> kCatLactationWeekFactors = {0.9, 0.9, 1.2, 1.2, 1.1, 1.0, 0.8};

}  // namespace

// The factor is derived so that factor times resting equals maintenance. For example, maintenance
// 787.3 kcal over a resting 393.6 kcal gives 2.0. The weight basis is always reported as current
// and the factor as unvalidated, whatever the formula was.
EnergyResult Normalise(const PatientProfile& profile, const FormulaResult& result) {
  if (result.patient_id != profile.id) {
    throw Failure("Resultado de outro paciente.");
  }
  EnergyResult out;
  out.patient_id = result.patient_id;
  out.weight_basis = WeightBasis::kCurrent;
  out.weight_used_kg = result.weight_used_kg;
  out.resting_kcal = RestingEnergy(result.weight_used_kg);
  out.factor = result.maintenance_kcal / out.resting_kcal;
  out.factor_source = result.source;
  out.factor_validated = false;
  out.maintenance_kcal = result.maintenance_kcal;
  return out;
}

// Week is an integer of 1 or more with no upper limit. For example, 10 kg in week 3 gives 130 ×
// 10^0.75 = 731.0 kcal with no per-kg term.
FormulaResult GestationFormula(const PatientProfile& profile) {
  if (profile.species != Species::kDog || !Has(profile, Condition::kPregnant)) {
    throw CalculationInputError("Fórmula de gestação só para cadelas gestantes.");
  }
  if (!IsCountFromOne(profile.pregnant_week)) {
    throw CalculationInputError("Informe a semana de gestação (1 ou mais).");
  }
  const double week = *profile.pregnant_week;
  const double p = CurrentWeight(profile);
  const double base = 130 * std::pow(p, 0.75);
  // The result starts with the base value, so weeks 1 to 4 return it unchanged and only week 5
  // onward replaces it.
  FormulaResult result{profile.id, p, base, "", false, std::nullopt};
  if (week >= 5) {
    result.maintenance_kcal = base + 26 * p;
    result.source = "Gestação, semana " + NumberToString(week) +
                    " (últimas 5 semanas): 130 × P^0,75 + 26 × P (Prof. Tavro)";
  } else {
    result.source = "Gestação, semana " + NumberToString(week) +
                    " (primeiras 4 semanas): 130 × P^0,75 (Prof. Tavro)";
  }
  return result;
}

// Every species other than dog takes the cat branch. Inputs are checked in order: condition, then
// week, then litter size, and the first failure decides the message.
FormulaResult LactationFormula(const PatientProfile& profile) {
  if (!Has(profile, Condition::kLactating)) {
    throw CalculationInputError("Cálculo de lactação só para lactantes.");
  }
  if (!IsCountFromOne(profile.lactation_week)) {
    throw CalculationInputError("Informe a semana de lactação (1 ou mais).");
  }
  if (!IsCountFromOne(profile.litter_size)) {
    throw CalculationInputError("Informe o número de filhotes (1 ou mais).");
  }
  const double week = *profile.lactation_week;
  const double n = *profile.litter_size;
  const double p = CurrentWeight(profile);
  FormulaResult result{profile.id, p, 0, "", false, std::nullopt};
  if (profile.species == Species::kDog) {
    const auto& factors = kDogLactationWeekFactors;
    // Since week is at least 1, the index runs from 0 to 3; for example, week 2 gives 0.95.
    const double l = factors[static_cast<std::size_t>(std::min<double>(week, factors.size())) - 1];
    const auto activity = profile.activity_factor;
    // A missing activity factor, or one outside 130 to 145, falls back to 130; for example, 150
    // becomes 130.
    const double k = activity && *activity >= 130 && *activity <= 145 ? *activity : 130;
    // A litter of 6 splits into d 4 and u 2. A litter of 3 gives d 3 and u 0, and the source then
    // leaves out the "+ 12 ×" part.
    const double d = std::min(n, 4.0);
    const double u = std::max(n - 4, 0.0);
    result.maintenance_kcal = k * std::pow(p, 0.75) + p * (24 * d + 12 * u) * l;
    result.week_factor = l;
    result.source = "Lactação, NRC 2006: " + CommaNumber(k) + " × P^0,75 + P × (24 × " +
                    CommaNumber(d) + (u > 0 ? " + 12 × " + CommaNumber(u) : "") + ") × " +
                    CommaNumber(l) + " (semana " + NumberToString(week) + ")";
  } else {
    const auto& factors = kCatLactationWeekFactors;
    const double l = factors[static_cast<std::size_t>(std::min<double>(week, factors.size())) - 1];
    // Litters of 1 to 2 use 18, 3 to 4 use 60, and 5 or more use 70. For example, a 4 kg queen
    // with 3 kittens in week 3 gets 100 × 4^0.67 + 4 × 60 × 1.2 = 541.2 kcal.
    const double c = n <= 2 ? 18 : n <= 4 ? 60 : 70;
    result.maintenance_kcal = 100 * std::pow(p, 0.67) + p * c * l;
    result.week_factor = l;
    result.source = "Lactação, NRC 2006: 100 × P^0,67 + P × " + CommaNumber(c) + " × " +
                    CommaNumber(l) + " (semana " + NumberToString(week) + ", " + NumberToString(n) +
                    (n > 1 ? " filhotes)" : " filhote)");
  }
  return result;
}

// age_days takes precedence whenever it is present; age_months is read only without it, and with
// neither the answer is false.
bool IsExoticCatOfFormulaAge(const PatientProfile& profile) {
  if (profile.species != Species::kCat || !Has(profile, Condition::kExotic)) {
    return false;
  }
  if (profile.age_days) {
    return *profile.age_days >= kExoticCatFirstDay && *profile.age_days < kExoticCatEndDay;
  }
  // Whole months, not months * 30.44 days: a cat of 6 whole months is six
  // months old even though 6 * 30.44 = 182.64 falls short of day 183.
  if (profile.age_months) {
    return *profile.age_months >= 6 && *profile.age_months < 48;
  }
  return false;
}

// weight_used_kg and the kcal both use the current weight, and no week factor is set.
FormulaResult ExoticCatFormula(const PatientProfile& profile) {
  if (!IsExoticCatOfFormulaAge(profile)) {
    throw CalculationInputError(
        "Fórmula de gato exótico só de 6 meses a 4 anos (informe a idade).");
  }
  const double p = CurrentWeight(profile);
  return {profile.id,
          p,
          1.3 * 100 * std::pow(p, 0.67),
          "Gato exótico (Maine Coon), 6 meses a 4 anos: 1,3 × 100 × P^0,67",
          false,
          std::nullopt};
}

// weight_used_kg stays the current weight even though the kcal come from the target. For example,
// 5 kg with ideal 3 kg gives target 4.0 kg and 130 × 4^0.4 = 226.3 kcal, while ideal 4.5 kg would
// be used as the target as it stands.
FormulaResult ObeseCatFormula(const PatientProfile& profile) {
  if (profile.species != Species::kCat) {
    throw CalculationInputError("Fórmula de obesidade felina só para gatos.");
  }
  const double p = CurrentWeight(profile);
  const double floor = 0.8 * p;
  // A kitten's ideal_weight_kg is its expected adult weight, never a loss
  // target: it loses towards the floor.
  const bool has_ideal = profile.life_stage != LifeStage::kPuppy && profile.ideal_weight_kg;
  const double target =
      has_ideal && *profile.ideal_weight_kg > floor ? *profile.ideal_weight_kg : floor;
  return {profile.id,
          p,
          130 * std::pow(target, 0.4),
          "Gato obeso: 130 × (peso meta)^0,40, peso meta " + CommaNumber(RoundHundredths(target)) +
              " kg (perda de até 20% do peso atual)",
          false,
          std::nullopt};
}

// Covers days 0 to 27 only; day 28 leaves the neonatal bands and falls into the weaning key.
// Without age_days the answer is false.
bool IsNeonatalDog(const PatientProfile& profile) {
  return profile.species == Species::kDog && profile.life_stage == LifeStage::kPuppy &&
         profile.age_days && *profile.age_days >= 0 && *profile.age_days < 28 &&
         !Has(profile, Condition::kPregnant) && !Has(profile, Condition::kLactating) &&
         !Has(profile, Condition::kExotic);
}

// The checks run in order: puppy stage, not pregnant or lactating, and age_days present. Exotic
// dogs are never eligible, and exotic cats only below day 183. A dog from day 56 is eligible at
// any age with an expected adult weight; otherwise only below 12 months, or 18 when large. Cats
// are eligible with an adult weight or under day 365.
bool IsGrowthEligible(const PatientProfile& profile) {
  if (profile.life_stage != LifeStage::kPuppy) {
    return false;
  }
  if (Has(profile, Condition::kPregnant) || Has(profile, Condition::kLactating)) {
    return false;
  }
  if (!profile.age_days) {
    return false;
  }
  const int days = *profile.age_days;
  if (Has(profile, Condition::kExotic)) {
    if (profile.species == Species::kDog || days >= kExoticCatFirstDay) {
      return false;
    }
  }
  if (profile.species == Species::kDog) {
    if (days < kDogGrowthStartDay) {
      return false;
    }
    if (profile.ideal_weight_kg) {
      return true;
    }
    // The division is in doubles: day 365 is 11.99 months and eligible, while day 366 is 12.02
    // months and not eligible.
    return days / kDaysPerMonth < (IsLargeBreed(profile) ? 18 : 12);
  }
  return profile.ideal_weight_kg || days < 365;
}

// The adult-weight branch runs before any age check, so it needs no age_days and has no age limit.
FormulaResult GrowthFormula(const PatientProfile& profile) {
  if (profile.life_stage != LifeStage::kPuppy) {
    throw CalculationInputError("Fórmula de crescimento só para filhotes.");
  }
  const double p = CurrentWeight(profile);
  const bool dog = profile.species == Species::kDog;
  FormulaResult result{profile.id, p, 0, "", false, std::nullopt};
  if (profile.ideal_weight_kg) {
    // The weight passes through RequirePositive before it is used as a divisor.
    const double adult = RequirePositive(profile.ideal_weight_kg, "Peso adulto esperado");
    const double ratio = p / adult;
    if (ratio > kExpectedAdultWeightMaxRatio) {
      throw CalculationInputError(
          "O peso adulto esperado está menor que o peso atual. Confira o cadastro.");
    }
    std::string formula;
    if (dog) {
      // Cat example: 2 kg expected at 4 kg gives p 0.5, and 159.1 × 6.7 × (e^−0.0945 − 0.66) =
      // 266.3 kcal.
      result.maintenance_kcal = 130 * std::pow(p, 0.75) * 3.2 * (std::exp(-0.87 * ratio) - 0.1);
      formula = "130 × P^0,75 × 3,2 × [e^(−0,87p) − 0,1]";
    } else {
      result.maintenance_kcal = 100 * std::pow(p, 0.67) * 6.7 * (std::exp(-0.189 * ratio) - 0.66);
      formula = "100 × P^0,67 × 6,7 × [e^(−0,189p) − 0,66]";
    }
    // P and the ratio are shown rounded to hundredths, while the adult weight is shown as entered.
    const std::string p_text = CommaNumber(RoundHundredths(p));
    result.source = "Crescimento com peso adulto: " + formula + "; P = " + p_text +
                    " kg (peso atual), p = " + p_text + " ÷ " + CommaNumber(adult) +
                    " kg (adulto) = " + CommaNumber(RoundHundredths(ratio));
    return result;
  }
  if (!profile.age_days) {
    throw CalculationInputError("Informe a idade do filhote (ou o peso adulto esperado).");
  }
  const int days = *profile.age_days;
  if (dog) {
    const bool large = IsLargeBreed(profile);
    // Age in months is days divided by 30.44, matching the eligibility check. For example, 5 kg at
    // day 183 is 6.01 months, which gives 1.2 × 130 × 5^0.75 = 521.6 kcal.
    const GrowthRow* row = large ? FirstRowAbove(kLargeDogGrowth, days / kDaysPerMonth)
                                 : FirstRowAbove(kSmallDogGrowth, days / kDaysPerMonth);
    if (row == nullptr) {
      throw CalculationInputError(
          "Filhote já passou da idade de crescimento da tabela: use o cálculo de adulto.");
    }
    // A set breed size that is not large or giant is labelled small or medium. An unset one says
    // that the small or medium table was assumed.
    const std::string_view size = large ? "porte grande/gigante"
                                  : profile.breed_size
                                      ? "porte pequeno/médio"
                                      : "porte não informado: tabela de pequeno/médio";
    result.maintenance_kcal = row->multiplier * 130 * std::pow(p, 0.75);
    result.source = "Crescimento sem peso adulto (" + std::string(size) +
                    "): " + CommaNumber(row->multiplier) + " × 130 × P^0,75 (FEDIAF 2014)";
    return result;
  }
  // Cat rows are indexed by days directly, with no month conversion.
  const GrowthRow* row = FirstRowAbove(kCatGrowth, days);
  if (row == nullptr) {
    throw CalculationInputError("Filhote já passou de 1 ano: use o cálculo de adulto.");
  }
  result.maintenance_kcal = row->multiplier * 100 * std::pow(p, 0.67);
  result.source = "Crescimento sem peso adulto (" + std::string(row->label) +
                  "): " + CommaNumber(row->multiplier) + " × 100 × P^0,67";
  return result;
}

// The order of checks decides the key. Lactation has no key. An exotic profile gets the adult
// intact key only as a cat of 48 months or more. Pregnancy comes next, then the weaning window by
// days. That window wins over the month keys, so a 40-day puppy is keyed as weaning, not as up to
// 4 months.
std::optional<FactorKey> FactorKeyFor(const PatientProfile& profile) {
  if (Has(profile, Condition::kLactating)) {
    return std::nullopt;
  }
  if (Has(profile, Condition::kExotic)) {
    if (profile.species == Species::kCat && profile.age_months && *profile.age_months >= 48) {
      return FactorKey::kAdultIntact;
    }
    return std::nullopt;
  }
  if (Has(profile, Condition::kPregnant)) {
    return FactorKey::kPregnant;
  }
  // An obese "filhote" is keyed by its age like an intact one: the weight-loss
  // row works on basis "ideal", and a filhote's ideal weight is its expected
  // adult weight (a 3 kg puppy expected at 30 kg would get NER(30 kg)).
  if (profile.age_days && *profile.age_days >= 28 && *profile.age_days < 56) {
    return FactorKey::kWeaning;
  }
  // Past the weaning window, age_months alone decides. Without it there is no key, even when
  // age_days is present.
  if (!profile.age_months) {
    return std::nullopt;
  }
  if (*profile.age_months < 4) {
    return FactorKey::kPuppyUpTo4Months;
  }
  return FactorKey::kPuppy4MonthsOn;
}

// The final empty string is reached only for a value outside the listed enumerators.
std::string_view FactorKeyCode(FactorKey key) {
  switch (key) {
    case FactorKey::kAdultIntact:
      return "adulto_intacto";
    case FactorKey::kAdultNeutered:
      return "adulto_castrado";
    case FactorKey::kObese:
      return "obeso";
    case FactorKey::kPuppyUpTo4Months:
      return "filhote_ate_4m";
    case FactorKey::kPuppy4MonthsOn:
      return "filhote_4m_mais";
    case FactorKey::kPregnant:
      return "gestante";
    case FactorKey::kWeaning:
      return "filhote_desmame";
  }
  return "";
}

// With no condition, dogs get 95 and cats 100, and exotic gives the same values. Pregnant and
// lactating share one pair, 130 for dogs and 140 for cats.
double OldSystemDefault(Species species, std::optional<Condition> condition) {
  const bool dog = species == Species::kDog;
  if (!condition) {
    return dog ? 95 : 100;
  }
  switch (*condition) {
    case Condition::kNeutered:
      return dog ? 95 : 55;
    case Condition::kObese:
      return dog ? 70 : 130;
    case Condition::kPregnant:
    case Condition::kLactating:
      return dog ? 130 : 140;
    case Condition::kExotic:
      return dog ? 95 : 100;
  }
  return dog ? 95 : 100;
}

// Every species other than dog gets the cat exponent.
double OldSystemExponent(Species species) { return species == Species::kDog ? 0.75 : 0.67; }

// Any non-zero value is returned as stored; zero and absent both give nullopt.
std::optional<double> RecordedActivityFactor(const PatientProfile& profile) {
  if (profile.activity_factor && *profile.activity_factor != 0) {
    return profile.activity_factor;
  }
  return std::nullopt;
}

}  // namespace zelvana::energy
