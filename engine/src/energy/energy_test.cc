// Decision-order thresholds, rows either side of each limit, and the Spanish
// texts. The worked examples and every error text live in the golden table.
#include "zelvana/energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "energy/formulas.h"
#include "zelvana/errors.h"

namespace zelvana {
namespace {

PatientProfile Puppy(Species species, double kg, std::optional<int> days) {
  PatientProfile profile;
  profile.id = "p1";
  profile.species = species;
  profile.life_stage = LifeStage::kPuppy;
  profile.current_weight_kg = kg;
  profile.age_days = days;
  if (days) profile.age_months = static_cast<int>(*days / 30.44);
  return profile;
}

// One threshold row. A null source_start means EnergyRequirement is expected to throw
// CalculationInputError instead of returning a result.
struct ThresholdCase {
  const char* name;
  PatientProfile profile;
  const char* source_start;  // the decision is read from the formula text
};

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// Each row sits one day either side of a limit: 28 and 56 days for dogs, 12 or 18 months by breed
// size, 35, 365 and 183 days for cats, and the exotic window. It also covers rows with no
// age_days, keyed by months alone.
TEST(EnergyRequirement, DecisionOrderThresholds) {
  // Takes the profile by value, so each case edits its own copy of the Puppy(...) result.
  auto with = [](PatientProfile p, const std::function<void(PatientProfile&)>& change) {
    change(p);
    return p;
  };
  // Giant counts as large breed, which moves the dog onto the 3, 9 and 18 month growth limits.
  const auto large = [](PatientProfile& p) { p.breed_size = BreedSize::kGiant; };
  const auto exotic = [](PatientProfile& p) { p.condition = Condition::kExotic; };
  const std::vector<ThresholdCase> cases = {
      {"dog day 27 is a neonate", Puppy(Species::kDog, 1, 27), "Neonato, 22–27 dias"},
      {"dog day 28 is weaning", Puppy(Species::kDog, 1, 28), "Desmame, 4 a 8 semanas"},
      {"dog day 55 is weaning", Puppy(Species::kDog, 3, 55), "Desmame, 4 a 8 semanas"},
      {"dog day 56 grows", Puppy(Species::kDog, 3, 56), "Crescimento sem peso adulto"},
      {"dog day 55 with adult weight still weans",
       with(Puppy(Species::kDog, 3, 55), [](PatientProfile& p) { p.ideal_weight_kg = 20; }),
       "Desmame, 4 a 8 semanas"},
      {"small dog day 365 (11.99 months) grows", Puppy(Species::kDog, 10, 365),
       "Crescimento sem peso adulto (porte não informado"},
      {"small dog day 366 (12.02 months) is past the table", Puppy(Species::kDog, 10, 366),
       "Literatura clínica (NER × 2,0)"},
      {"giant dog day 547 (17.97 months) grows", with(Puppy(Species::kDog, 40, 547), large),
       "Crescimento sem peso adulto (porte grande/gigante): 1,2"},
      {"giant dog day 548 (18.00 months) is past the table",
       with(Puppy(Species::kDog, 40, 548), large), "Literatura clínica (NER × 2,0)"},
      {"giant dog day 273 (8.97 months) is in the 1.6 row",
       with(Puppy(Species::kDog, 30, 273), large),
       "Crescimento sem peso adulto (porte grande/gigante): 1,6"},
      {"small dog day 182 (5.98 months) is in the 1.6 row", Puppy(Species::kDog, 5, 182),
       "Crescimento sem peso adulto (porte não informado: tabela de pequeno/médio): 1,6"},
      {"small dog day 183 (6.01 months) is in the 1.2 row", Puppy(Species::kDog, 5, 183),
       "Crescimento sem peso adulto (porte não informado: tabela de pequeno/médio): 1,2"},
      {"kitten day 34", Puppy(Species::kCat, 0.5, 34),
       "Crescimento sem peso adulto (recém-nascido)"},
      {"kitten day 35", Puppy(Species::kCat, 0.5, 35), "Crescimento sem peso adulto (5 semanas)"},
      {"kitten day 364", Puppy(Species::kCat, 3, 364),
       "Crescimento sem peso adulto (6 meses a 1 ano)"},
      {"kitten day 365 without adult weight", Puppy(Species::kCat, 3, 365),
       "Literatura clínica (NER × 2,5)"},
      {"kitten day 400 with adult weight still grows",
       with(Puppy(Species::kCat, 3, 400), [](PatientProfile& p) { p.ideal_weight_kg = 4; }),
       "Crescimento com peso adulto"},
      {"exotic kitten day 182 grows", with(Puppy(Species::kCat, 2, 182), exotic),
       "Crescimento sem peso adulto (20 semanas)"},
      {"exotic kitten day 183 takes the exotic formula", with(Puppy(Species::kCat, 2, 183), exotic),
       "Gato exótico (Maine Coon)"},
      {"exotic cat day 1460", with(Puppy(Species::kCat, 7, 1460), exotic),
       "Gato exótico (Maine Coon)"},
      {"exotic filhote cat day 1461 (47 months) has no rule",
       with(Puppy(Species::kCat, 7, 1461), exotic), nullptr},
      {"puppy of 3 months without days",
       with(Puppy(Species::kDog, 5, std::nullopt), [](PatientProfile& p) { p.age_months = 3; }),
       "Literatura clínica (NER × 3,0)"},
      {"puppy of 4 months without days",
       with(Puppy(Species::kDog, 5, std::nullopt), [](PatientProfile& p) { p.age_months = 4; }),
       "Literatura clínica (NER × 2,0)"},
  };
  // Each row is checked for the source prefix, the patient id, an unvalidated factor, and a factor
  // equal to maintenance over resting.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These rows are expected to throw, so the result checks below are skipped for them.
    if (c.source_start == nullptr) {
      EXPECT_THROW(EnergyRequirement(c.profile), CalculationInputError);
      continue;
    }
    const EnergyResult result = EnergyRequirement(c.profile);
    // Streams the actual source text so that a failed prefix match shows what was produced.
    EXPECT_TRUE(StartsWith(result.factor_source, c.source_start)) << result.factor_source;
    EXPECT_EQ(result.patient_id, "p1");
    EXPECT_FALSE(result.factor_validated);
    // Holds for every row reaching here, whichever formula produced it.
    EXPECT_DOUBLE_EQ(result.factor, result.maintenance_kcal / result.resting_kcal);
  }
}

// With only whole months set, ages 6 and 47 take the exotic formula, while 5 and 48 do not.
// energy_factor is expected to be present exactly when the exotic formula is not used.
TEST(EnergyRequirement, ExoticAdultCatAgeInWholeMonths) {
  PatientProfile cat;
  cat.id = "p1";
  cat.species = Species::kCat;
  cat.condition = Condition::kExotic;
  cat.current_weight_kg = 5;
  for (const auto& [months, exotic_formula] :
       std::vector<std::pair<int, bool>>{{5, false}, {6, true}, {47, true}, {48, false}}) {
    SCOPED_TRACE(months);
    cat.age_months = months;
    const EnergyResult result = EnergyRequirement(cat);
    EXPECT_EQ(StartsWith(result.factor_source, "Gato exótico (Maine Coon)"), exotic_formula)
        << result.factor_source;
    EXPECT_EQ(result.energy_factor.has_value(), !exotic_formula);
  }
}

// The checks require the current 3 kg as the weight basis and weight used, not the 30 kg expected
// adult weight.
TEST(EnergyRequirement, ObesePuppyIsNotFedItsAdultWeight) {
  // Regression: a 3 kg puppy of 40 days expected at 30 kg got NER(30) ≈ 897.
  PatientProfile puppy = Puppy(Species::kDog, 3, 40);
  puppy.condition = Condition::kObese;
  puppy.ideal_weight_kg = 30;
  const EnergyResult result = EnergyRequirement(puppy);
  EXPECT_EQ(result.weight_basis, WeightBasis::kCurrent);
  EXPECT_EQ(result.weight_used_kg, 3);
  EXPECT_NEAR(result.maintenance_kcal, 518.6, 0.05);
}

// 393.64 equals 70 × 10^0.75 and 534.22 equals 95 × 10^0.75, so the expected factor is their
// ratio, 95/70, for a profile with only weight set.
TEST(EnergyRequirement, NerAndOldSystemFigures) {
  EXPECT_NEAR(RestingEnergy(10), 393.6389276332444, 1e-9);
  PatientProfile dog;
  dog.id = "p1";
  dog.current_weight_kg = 10;
  const EnergyResult result = EnergyRequirement(dog);
  EXPECT_NEAR(result.maintenance_kcal, 534.2242589308316, 1e-9);
  EXPECT_NEAR(result.factor, 95.0 / 70.0, 1e-12);
  EXPECT_EQ(result.energy_factor, 95);
  EXPECT_EQ(result.exponent, 0.75);
}

// Replacement is by whole word. "cão_1", "cão1" and "1cão" stay as they are, while "cão-guia" and
// "(cão)" change. An upper-case word comes out capitalised, and Portuguese output is always the
// input unchanged.
TEST(SourceForDisplay, SpanishReplacements) {
  struct Case {
    const char* portuguese;
    const char* spanish;
  };
  const std::vector<Case> cases = {
      {"Cão adulto: 95 × peso^0,75 (sistema antigo)",
       "Perro adulto: 95 × peso^0,75 (sistema anterior)"},
      {"Gato castrado: 55 × peso^0,67 (sistema antigo)",
       "Gato castrado: 55 × peso^0,67 (sistema anterior)"},
      {"cão_1 cão1 1cão cão-guia (cão)", "cão_1 cão1 1cão perro-guia (perro)"},
      {"FILHOTE filhotes Filhotes", "Cachorro cachorros Cachorros"},
      {"crescimento Crescimento CRESCIMENTO", "crecimiento Crecimiento Crecimiento"},
      {"gestação lactação", "gestación lactancia"},
      {"", ""},
      {"texto sem nada", "texto sem nada"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portuguese);
    EXPECT_EQ(SourceForDisplay(c.portuguese, Language::kSpanish), c.spanish);
    EXPECT_EQ(SourceForDisplay(c.portuguese, Language::kPortuguese), c.portuguese);
  }
}

// The checks expect 600 for 10 kg by weight, 150 or 130 per 100 kcal for dog or cat, and 200 with
// an explicit factor of 2.0. A zero factor throws. WaterToOffer gives nullopt for a negative
// second argument or a missing first one.
TEST(Water, DefaultsAndChecks) {
  EXPECT_EQ(WaterByWeight(10), 600);
  EXPECT_EQ(WaterByEnergy(100, Species::kDog), 150);
  EXPECT_EQ(WaterByEnergy(100, Species::kCat), 130);
  EXPECT_EQ(WaterByEnergy(100, Species::kCat, 2.0), 200);
  EXPECT_THROW(WaterByEnergy(100, Species::kCat, 0.0), CalculationInputError);
  EXPECT_EQ(WaterToOffer(0.0, 0.0), 0);
  EXPECT_EQ(WaterToOffer(10.0, -1.0), std::nullopt);
  EXPECT_EQ(WaterToOffer(std::nullopt, 1.0), std::nullopt);
}

// Boundary days map to the later stage, day 56 still maps to the stage starting at 42, and ages
// past 56, negative or infinite get no stage.
TEST(WeaningStageAt, BoundaryDaysBelongToTheLaterStage) {
  const std::vector<std::pair<double, int>> cases = {
      {0, 0}, {20.9, 0}, {21, 21}, {27, 21}, {28, 28}, {35, 35}, {41.5, 35}, {42, 42}, {56, 42}};
  for (const auto& [day, from] : cases) {
    SCOPED_TRACE(day);
    const auto stage = WeaningStageAt(day);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->from_day, from);
  }
  EXPECT_FALSE(WeaningStageAt(56.5));
  EXPECT_FALSE(WeaningStageAt(-0.1));
  EXPECT_FALSE(WeaningStageAt(INFINITY));
}

}  // namespace
}  // namespace zelvana
