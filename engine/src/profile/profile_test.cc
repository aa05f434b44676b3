/*
 * Tests the patient-profile functions against a fixed "today". BuildProfile should give nothing
 * without a weight, and it fills ages according to the life stage and birth date. WholeMonthsOfAge
 * and WholeDaysOfAge count calendar months and civil days, and SuggestLifeStage switches at twelve
 * whole months. WeightByBasis and RequirePositive must report input errors with fixed Portuguese
 * messages, and CheckWeightPlausibility applies a maximum per species, sometimes with a reading in
 * grams. Each table test wraps its cases in SCOPED_TRACE so that a failure names the case that
 * broke.
 */
#include "zelvana/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelvana/errors.h"

namespace zelvana {
namespace {

// Builds a minimal dog record in the puppy stage; the tests then change life_stage or birth_date
// to vary the case.
PatientRecord Puppy(std::optional<std::string> birth_date) {
  PatientRecord record;
  record.id = "p1";
  record.species = Species::kDog;
  record.life_stage = LifeStage::kPuppy;
  record.birth_date = std::move(birth_date);
  return record;
}

TEST(BuildProfile, NoWeightRecordMeansNoProfile) {
  // Without a weight BuildProfile yields an empty result, while StandByProfile still gives a
  // profile, with a weight of 1 kg and no age.
  EXPECT_FALSE(BuildProfile(Puppy("2024-03-31"), std::nullopt, "2024-04-30"));
  const PatientProfile stand_by = StandByProfile(Puppy("2024-03-31"));
  EXPECT_EQ(stand_by.current_weight_kg, 1);
  EXPECT_FALSE(stand_by.age_months);
}

TEST(BuildProfile, AgesFollowLifeStageAndBirthDate) {
  struct Case {
    const char* name;
    LifeStage stage;
    std::optional<std::string> birth;
    std::optional<int> months;
    std::optional<int> days;
  };
  // Every case uses today 2024-04-30 and a weight of 3.5 kg. Born 2024-03-31 is 30 days earlier,
  // but April has no 31st, so no whole month is reached. The adult stage keeps months but drops
  // days. A birth after today, no birth date, or a date that does not exist (2023 has no 29
  // February) all give no ages rather than an exception.
  const std::vector<Case> cases = {
      {"filhote born a month ago, day not reached", LifeStage::kPuppy, "2024-03-31", 0, 30},
      {"adulto keeps no days", LifeStage::kAdult, "2024-04-10", 0, std::nullopt},
      {"born today", LifeStage::kPuppy, "2024-04-30", 0, 0},
      {"born tomorrow", LifeStage::kPuppy, "2024-05-01", std::nullopt, std::nullopt},
      {"no birth date", LifeStage::kPuppy, std::nullopt, std::nullopt, std::nullopt},
      {"impossible birth date", LifeStage::kPuppy, "2023-02-29", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PatientRecord record = Puppy(c.birth);
    record.life_stage = c.stage;
    const auto profile = BuildProfile(record, 3.5, "2024-04-30");
    // ASSERT_TRUE returns from the whole test body, so a missing profile ends every remaining
    // case, not only this one.
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->current_weight_kg, 3.5);
    EXPECT_EQ(profile->age_months, c.months);
    EXPECT_EQ(profile->age_days, c.days);
  }
}

TEST(BuildProfile, RefusesAnInvalidToday) {
  // An impossible today throws Failure, unlike an impossible birth date, which only leaves the age
  // empty. A day-first today throws even when there is no birth date to compare it with.
  EXPECT_THROW(BuildProfile(Puppy("2024-01-01"), 2.0, "2024-02-30"), Failure);
  EXPECT_THROW(WholeMonthsOfAge(std::nullopt, "30/04/2024"), Failure);
}

TEST(WholeMonthsOfAge, CountsCalendarMonths) {
  struct Case {
    const char* birth;
    const char* today;
    std::optional<int> months;
  };
  // A month counts only once its day of the month is reached. For example, 2020-02-29 to
  // 2021-02-28 is 11 because day 28 is before day 29, and 2023-03-01 to 2024-02-29 is 11 because
  // day 29 passes day 1. A birth after today gives no value.
  const std::vector<Case> cases = {
      {"2024-03-31", "2024-04-30", 0},  {"2024-03-31", "2024-05-01", 1},
      {"2024-01-31", "2024-02-29", 0},  {"2023-02-28", "2024-02-28", 12},
      {"2023-03-01", "2024-02-29", 11}, {"2020-02-29", "2021-02-28", 11},
      {"2024-04-30", "2024-04-30", 0},  {"2024-05-01", "2024-04-30", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.birth) + " -> " + c.today);
    EXPECT_EQ(WholeMonthsOfAge(c.birth, c.today), c.months);
  }
}

TEST(WholeDaysOfAge, CountsCivilDaysWithoutDaylightSaving) {
  // Brazil's and Europe's daylight-saving changes fall inside these spans.
  EXPECT_EQ(WholeDaysOfAge("2018-10-30", "2018-11-13"), 14);
  EXPECT_EQ(WholeDaysOfAge("2024-03-20", "2024-04-03"), 14);
  // 2024 is a leap year, so the year ending on 2024-12-31 counts 366 days.
  EXPECT_EQ(WholeDaysOfAge("2023-12-31", "2024-12-31"), 366);
}

TEST(SuggestLifeStage, TwelveWholeMonthsMakeAnAdult) {
  // From 2023-05-01 to 2024-04-30 is 11 whole months, still a puppy; from 2023-04-30 the twelfth
  // month is reached on the day itself.
  EXPECT_EQ(SuggestLifeStage("2023-05-01", "2024-04-30"), LifeStage::kPuppy);
  EXPECT_EQ(SuggestLifeStage("2023-04-30", "2024-04-30"), LifeStage::kAdult);
  EXPECT_EQ(SuggestLifeStage(std::nullopt, "2024-04-30"), std::nullopt);
}

TEST(WeightByBasis, IdealWeightMissingIsReportedBeforeAnyCheck) {
  PatientProfile profile;
  profile.current_weight_kg = 0;
  try {
    // The current weight of 0 would fail a positivity check, yet the message must name the missing
    // ideal weight.
    WeightByBasis(profile, WeightBasis::kIdeal);
    FAIL();
  } catch (const CalculationInputError& e) {
    EXPECT_STREQ(e.what(), "Peso ideal não informado para este paciente.");
  }
  // A negative ideal weight is refused with the same error type.
  profile.ideal_weight_kg = -1;
  EXPECT_THROW(WeightByBasis(profile, WeightBasis::kIdeal), CalculationInputError);
  profile.current_weight_kg = 4.3;
  EXPECT_EQ(WeightByBasis(profile, WeightBasis::kCurrent), 4.3);
}

TEST(CheckWeightPlausibility, ThresholdsOfBothSpecies) {
  struct Case {
    Species species;
    double kg;
    bool plausible;
    std::optional<double> as_grams;
  };
  // The maximum is 20 kg for cats and 120 kg for dogs. Some implausible values also offer the
  // weight divided by 1000 as an alternative reading, up to the maximum itself (a cat of 20000
  // gives 20), while 20001 and 200000 get none; the table fixes which values get one. A negative
  // weight passes this check.
  const std::vector<Case> cases = {
      {Species::kCat, 20, true, std::nullopt},  {Species::kCat, 20.01, false, std::nullopt},
      {Species::kCat, 50, false, std::nullopt}, {Species::kCat, 50.5, false, 0.0505},
      {Species::kCat, 20000, false, 20},        {Species::kCat, 20001, false, std::nullopt},
      {Species::kDog, 120, true, std::nullopt}, {Species::kDog, 121, false, 0.121},
      {Species::kDog, 120000, false, 120},      {Species::kDog, 200000, false, std::nullopt},
      {Species::kDog, -5, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(SpeciesCode(c.species)) + " " + std::to_string(c.kg));
    const auto issue = CheckWeightPlausibility(c.species, c.kg);
    EXPECT_EQ(!issue, c.plausible);
    if (issue) {
      // Every issue reports the species limit as max_kg.
      EXPECT_EQ(issue->max_kg, c.species == Species::kCat ? 20 : 120);
      EXPECT_EQ(issue->as_grams_kg, c.as_grams);
    }
  }
}

TEST(RequirePositive, MessagesShowTheJavaScriptText) {
  // The received value is written the way JavaScript shows a number: negative zero as "0", an
  // absent value as "undefined", and large magnitudes in exponent form.
  const std::vector<std::pair<std::optional<double>, const char*>> cases = {
      {0.0, "0"}, {-0.0, "0"}, {-2.0, "-2"}, {std::nullopt, "undefined"}, {1e21 * -1, "-1e+21"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    try {
      RequirePositive(value, "ml por kcal");
      FAIL();
    } catch (const CalculationInputError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("ml por kcal deve ser um número maior que zero "
                                                   "(recebido: ") +
                                           text + ").");
    }
  }
  // A positive value comes back unchanged.
  EXPECT_EQ(RequirePositive(0.001, "Peso"), 0.001);
}

}  // namespace
}  // namespace zelvana
