#include "zelvana/editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string_view>

#include "dispatch/call_table.h"

#include "zelvana/errors.h"

namespace zelvana::editor {
namespace {

TEST(Roundings, EdgesOfEveryBand) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double grams;
    double scaling;
    double print;
  } cases[] = {
      {12.34, 12.34, 12},
      {3.456, 3.46, 3.5},
      {0.1234, 0.1234, 0.12},
      {10, 10, 10},
      {9.96, 9.96, 10},  // one decimal rounds up into the next band
      {1, 1, 1},
      {0.999999, 1, 1},  // scaling keeps d = min(6, max(2, 3 - (-1))) = 4 decimals
      {0.1, 0.1, 0.1},
      {0.09999, 0.09999, 0.1},
      {0.005, 0.005, 0.005},
      {0.0000004, 0, 0.000001},  // print rounding never goes below a microgram
      {0, 0, 0},
      {-2, 0, 0},
      {inf, 0, 0},
      {nan, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grams);
    EXPECT_DOUBLE_EQ(ScalingRound(c.grams), c.scaling);
    EXPECT_DOUBLE_EQ(PrintRound(c.grams), c.print);
  }
  // 0.5 g keeps four decimals, 0.005 g six.
  EXPECT_DOUBLE_EQ(ScalingRound(0.123456), 0.1235);
  EXPECT_DOUBLE_EQ(ScalingRound(0.00512345), 0.005123);
}

TEST(EnergyModeOnOpen, InferenceTableForMenusWithoutAStoredMode) {
  const Situation growth{812.4, 2.06359, "Filhote"};
  const struct {
    std::optional<double> factor;
    std::optional<double> target;
    bool with_situation;
    EnergyMode mode;
    const char* factor_text;
  } cases[] = {
      {1.8, 700, true, EnergyMode::kSituation, "2,064"},
      {1.8, 700, false, EnergyMode::kNer, "1,80"},
      {20, 700, true, EnergyMode::kLegacy, "20,00"},  // 20 is an old-system coefficient
      {19.99, 700, false, EnergyMode::kNer, "19,99"},
      {std::nullopt, 700, true, EnergyMode::kManual, "95"},
      {std::nullopt, std::nullopt, true, EnergyMode::kLegacy, "95"},
      {130, std::nullopt, false, EnergyMode::kLegacy, "130,00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor_text);
    const EnergyOnOpen r =
        EnergyModeOnOpen({std::nullopt, c.factor, c.target, std::nullopt, std::nullopt},
                         c.with_situation ? std::optional(growth) : std::nullopt, 95);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.factor_text, c.factor_text);
  }
}

TEST(EnergyModeOnOpen, NeverOverwritesAChosenTarget) {
  const Situation growth{812.4, 2.06359, "Filhote"};
  StoredEnergy stored{EnergyMode::kSituation, 2.064, 700, "atual", std::nullopt};
  EnergyOnOpen r = EnergyModeOnOpen(stored, growth, 95);
  EXPECT_EQ(r.target_kcal, 700);
  EXPECT_FALSE(r.dirty);
  EXPECT_EQ(r.offer_kcal, 812);
  // Within a kcal: nothing to offer.
  stored.target_kcal = 811.5;
  EXPECT_FALSE(EnergyModeOnOpen(stored, growth, 95).offer_kcal.has_value());
  // An unknown basis reads as the current weight; a target weight only for "meta".
  stored.weight_basis = "outro";
  stored.weight_used_kg = 7;
  r = EnergyModeOnOpen(stored, growth, 95);
  EXPECT_EQ(r.weight_basis, "atual");
  EXPECT_FALSE(r.target_weight_kg.has_value());
}

std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const CalculationInputError& e) {
    return e.what();
  }
  return "";
}

TEST(QuantityTools, EasyHoldsOnlySupplementsWithAQuantity) {
  // A supplement line at 0 g is not held: it has no quantity to keep.
  const std::vector<Line> lines = {{100, 200, false, true}, {0, 300, true, true}};
  const ToolResult r = Easy(lines, 400);
  EXPECT_DOUBLE_EQ(r.grams[0], 200);
  EXPECT_DOUBLE_EQ(r.grams[1], 0);
  EXPECT_EQ(r.message,
            "Quantidades ajustadas na mesma proporção para 400 kcal por dia. A receita passa a ser "
            "a quantidade do dia.");
  EXPECT_EQ(r.portion_grams, 200);
  // Supplements at exactly the target: nothing left for the foods.
  EXPECT_EQ(ErrorOf([] {
              Easy({{100, 100, false, true}, {100, 400, true, true}}, 400);
            }),
            "Os suplementos sozinhos já passam da meta de energia: diminua o suplemento antes do "
            "Easy.");
}

TEST(QuantityTools, PercentagesIgnoreNegativeAndMissingEntries) {
  const std::vector<Line> lines = {
      {0, 100, false, true}, {0, 100, false, true}, {0, 100, false, true}};
  const ToolResult r = PercentToGrams(lines, {60, -5, std::nullopt}, 300);
  EXPECT_DOUBLE_EQ(r.grams[0], 300);
  EXPECT_DOUBLE_EQ(r.grams[1], 0);
  EXPECT_DOUBLE_EQ(r.grams[2], 0);
  EXPECT_NE(r.confirm.find("somam 60%"), std::string::npos);
  // 99.96 is within 0.05 of 100: no question.
  EXPECT_TRUE(PercentToGrams(lines, {49.98, 49.98, std::nullopt}, 300).confirm.empty());
}

TEST(Water, ByWeightNeedsAWeightRecordByCaloriesTheDay) {
  WaterNeedInput input;
  input.species = Species::kCat;
  EXPECT_EQ(WaterNeedOf(input).missing, "sem_peso");
  EXPECT_FALSE(WaterNeedOf(input).need_ml.has_value());
  input.weight_kg = 4;
  input.ml_per_kg = 50;
  EXPECT_EQ(WaterNeedOf(input).need_ml, 200);
  EXPECT_FALSE(WaterNeedOf(input).offer_ml.has_value());  // food water unknown
  input.by_calories = true;
  input.day_kcal = 200;
  input.ml_per_kcal = 2;
  input.food_water_ml = 500;
  EXPECT_EQ(WaterNeedOf(input).need_ml, 400);
  EXPECT_EQ(WaterNeedOf(input).offer_ml, 0);
}

TEST(Restrictions, WholeWordsPluralsAndAccents) {
  const struct {
    const char* food;
    std::vector<std::string> restrictions;
    std::vector<std::string> hits;
  } cases[] = {
      {"OVOS COZIDOS", {"ovo"}, {"ovo"}},
      {"TOVO", {"ovo"}, {}},
      {"Ovolactovegetariano", {"ovo"}, {}},
      {"Feijão-preto", {"feijao"}, {"feijao"}},
      {"FEIJÃO PRETO", {"feijão"}, {"feijão"}},
      {"FEIJÕES", {"feijão"}, {}},  // an irregular plural is not "s" or "es" appended
      {"Carne (bovina) - patinho", {"carne bovina"}, {"carne bovina"}},
      {"Frango", {"  ", "!!"}, {}},  // a restriction that normalises to nothing never hits
      {"Arroz e frango", {"frango", "arroz", "ovo"}, {"frango", "arroz"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.food);
    EXPECT_EQ(RestrictionHits(c.food, c.restrictions), c.hits);
  }
}

TEST(Restrictions, SplitKeepsFirstSpellingAndCutsCharactersNotBytes) {
  EXPECT_EQ(SplitRestrictions("Pão;pao,\r\nPÃO , trigo"),
            (std::vector<std::string>{"Pão", "trigo"}));
  std::string long_text;
  for (int i = 0; i < 70; ++i) long_text += "é";
  const auto cut = SplitRestrictions(long_text);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].size(), 120u);  // 60 two-byte characters
  EXPECT_TRUE(SplitRestrictions(" , ;\n").empty());
}

}  // namespace
}  // namespace zelvana::editor

namespace zelvana::dispatch {
namespace {

// A name declared twice would reach only the first table's handler (the
// editor's portion tool once shadowed the menu module's "fixedPortion").
TEST(CallTables, EveryNameIsDeclaredOnce) {
  std::set<std::string_view> names;
  for (const CallTable* table : CallTables()) {
    for (const CallEntry& entry : table->entries) {
      EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " in " << table->module;
    }
  }
}

}  // namespace
}  // namespace zelvana::dispatch
