// Edge cases of body composition and the body assessment helpers; the worked
// examples and every message are in testdata/golden_body.json.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "zelvana/body.h"
#include "zelvana/errors.h"

namespace zelvana::body {
namespace {

// Feeds NaN inputs to check that they are treated as absent or invalid.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns the CalculationInputError message, or "(no error)" when f returns normally. Exceptions
// of any other type escape and fail the test.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CalculationInputError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(BodyFat, OnlyResultsStrictlyBetweenZeroAndSeventyFiveAreKept) {
  // Female dog: -1.4 MP + 0.77 CP + 4.
  struct Case {
    double mp;
    double cp;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {10, 20, nullptr},   // 5.4 %: a lean dog
      {10, 100, nullptr},  // 67 %
      {10, 112, "O resultado (76.2%) está fora do possível. Confira as medidas."},
      {30, 49, "O resultado (-0.3%) está fora do possível. Confira as medidas."},
      {40, 50, "O resultado (-13.5%) está fora do possível. Confira as medidas."},
  };
  // Each case follows the female-dog formula. For example, MP 30 and CP 49 give −42 + 37.73 + 4 =
  // −0.27, shown to one decimal as −0.3. MP 10 and CP 112 give 76.24, shown as 76.2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp);
    // The fields are given in order: patient, species, sex, thoracic, pelvic and hock-to-patella.
    Measurements m{"p1", Species::kDog, Sex::kFemale, std::nullopt, c.cp, c.mp};
    if (c.message == nullptr) {
      EXPECT_GT(ComputeBodyFat(m).body_fat_pct, 0);
    } else {
      EXPECT_EQ(MessageOf([&] { ComputeBodyFat(m); }), c.message);
    }
  }
}

TEST(BodyFat, MeasurementsThatAreNotNumbersAreMissing) {
  // A NaN thoracic circumference fails Positive, so the cat gets the missing-measurement message
  // rather than an out-of-range result.
  Measurements cat{"p1", Species::kCat, std::nullopt, kNaN, std::nullopt, 12};
  EXPECT_EQ(MessageOf([&] { ComputeBodyFat(cat); }), "Informe a circunferência torácica (cm).");
  // The dog's chest circumference is recorded but never used.
  Measurements dog{"p1", Species::kDog, Sex::kMale, 40, std::nullopt, 30};
  EXPECT_EQ(MessageOf([&] { ComputeBodyFat(dog); }), "Informe a circunferência pélvica (cm).");
}

// Every case uses 22 kg current and 16 kg ideal, and the expected rate is 1 − ratio^(7/days). In
// "unsorted with junk", February 30 is unreadable and the zero weight is skipped. That leaves
// January 1 and March 1, which are 60 days apart.
TEST(TimeToIdeal, PresentRateWindowIsInclusive) {
  struct Case {
    const char* name;
    std::vector<Weighing> history;
    std::optional<double> rate;
  } cases[] = {
      {"14 days", {{"2024-01-01", 20}, {"2024-01-15", 19.5}}, 1 - std::pow(19.5 / 20, 1.0 / 2)},
      {"13 days", {{"2024-01-02", 20}, {"2024-01-15", 19.5}}, std::nullopt},
      {"90 days", {{"2024-01-01", 20}, {"2024-03-31", 18}}, 1 - std::pow(18.0 / 20, 7.0 / 90)},
      {"91 days", {{"2024-01-01", 20}, {"2024-04-01", 18}}, std::nullopt},
      // The oldest in the window is the reference; the one before it is too old.
      {"oldest in window",
       {{"2023-01-01", 30}, {"2024-01-01", 20}, {"2024-01-20", 19}, {"2024-02-01", 19}},
       1 - std::pow(19.0 / 20, 7.0 / 31)},
      // Order of the input does not matter; unreadable dates and zero weights are skipped.
      {"unsorted with junk",
       {{"2024-03-01", 18.8}, {"2024-02-30", 10}, {"2024-01-01", 20}, {"2024-01-10", 0}},
       1 - std::pow(18.8 / 20, 7.0 / 60)},
      {"gaining", {{"2024-01-01", 18}, {"2024-02-01", 19}}, std::nullopt},
      {"one weighing", {{"2024-01-01", 18}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In "oldest in window", the 2023 weighing lies 396 days before the newest one. That is
    // outside the window, so the 31-day-old weighing becomes the reference.
    const auto r = ComputeTimeToIdeal("p1", Species::kDog, 22, 16, c.history);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->current_rate.has_value(), c.rate.has_value());
    if (c.rate) {
      EXPECT_NEAR(*r->current_rate, *c.rate, 1e-12);
      EXPECT_TRUE(r->weeks_at_current_rate.has_value());
    }
  }
}

TEST(TimeToIdeal, NoEstimateNearOrBelowTheIdeal) {
  // The cut-off is 1.01 × 16 = 16.16 kg. A weight at or below it gives no estimate.
  EXPECT_FALSE(ComputeTimeToIdeal("p1", Species::kDog, 16.16, 16, {}));
  EXPECT_TRUE(ComputeTimeToIdeal("p1", Species::kDog, 16.17, 16, {}));
  EXPECT_FALSE(ComputeTimeToIdeal("p1", Species::kCat, 4, std::nullopt, {}));
  EXPECT_FALSE(ComputeTimeToIdeal("p1", Species::kCat, 4, 0, {}));
  // The current weight is checked even when there is no ideal weight.
  EXPECT_EQ(MessageOf([] { ComputeTimeToIdeal("p1", Species::kCat, 0, std::nullopt, {}); }),
            "Tempo até o peso ideal: peso atual inválido.");
}

TEST(Score, OnlyWholeScoresFromOneToNine) {
  // Each value is rejected by both functions: 0 and 10 are out of range, 4.5 is fractional, and
  // NaN and −1 are invalid.
  for (double s : {0.0, 10.0, 4.5, kNaN, -1.0}) {
    EXPECT_FALSE(ScoreChangeLabel(s)) << s;
    EXPECT_NE(MessageOf([&] { IdealWeightFromScore(20, s); }), "(no error)") << s;
  }
  EXPECT_EQ(MessageOf([] { IdealWeightFromScore(20, 4.5); }),
            "O escore corporal vai de 1 a 9 (recebido: 4.5).");
  // OptionalNumberToString writes an absent score as "undefined".
  EXPECT_EQ(MessageOf([] { IdealWeightFromScore(20, std::nullopt); }),
            "O escore corporal vai de 1 a 9 (recebido: undefined).");
  // The weight is checked before the score.
  EXPECT_EQ(MessageOf([] { IdealWeightFromScore(-2, 0); }),
            "Peso atual deve ser maior que zero (recebido: -2).");
}

TEST(Muscle, OverallIsTheWorstAssessedGrade) {
  // The ranks rise from normal to leve to moderado to grave, so the highest rank present is the
  // overall grade.
  EXPECT_EQ(OverallMuscleGrade({"leve", "grave"}), "grave");
  EXPECT_EQ(OverallMuscleGrade({"normal", "moderado", "leve"}), "moderado");
  EXPECT_FALSE(OverallMuscleGrade({}));
}

TEST(Breed, WeightsOfZeroCountAsMissing) {
  // The breed fields are name, female weight and male weight. A zero female weight fails Positive
  // and the male weight is absent, so no ideal is given.
  EXPECT_FALSE(IdealWeightFromBreed({"Vira-lata", 0, std::nullopt}, Sex::kFemale));
  // The female patient falls through to the only positive weight, the male one, and gets no range.
  const auto only_male = IdealWeightFromBreed({"Pug", 0, 8}, Sex::kFemale);
  ASSERT_TRUE(only_male);
  EXPECT_EQ(only_male->ideal_kg, 8);
  EXPECT_EQ(only_male->source, "Pug, adulto");
  EXPECT_FALSE(only_male->range_min);
}

}  // namespace
}  // namespace zelvana::body
