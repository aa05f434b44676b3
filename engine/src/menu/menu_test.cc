/*
 * Tests the menu calculations: nutrient value storage, composing a menu from a food composition
 * store, portions, energy distribution, water, mineral ratios, urine pH, the ration-only
 * comparison, purine flags, product composition and cost. The small helpers build nutrient values,
 * foods and menus from literal lists, so each test can fill its own CompositionStore, compose a
 * menu for patient "p1" and check the resulting MenuComposition. Several later calls take their
 * inputs from an earlier ComposeMenu result, such as totals, energy_kcal and atwater. ErrorOf
 * turns a thrown exception into its message, so error texts are compared as plain strings. The
 * last test checks that a golden diet file quotes every error text these calculations can produce.
 */
#include "zelvana/menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "zelvana/errors.h"
#include "zelvana/nutrients.h"

namespace zelvana::menu {
namespace {

// Each pair goes through Set, so a code's value is the given number rather than a running sum. Set
// with 0 still makes the nutrient present, as the Set("fosforo", 0) case below shows.
NutrientValues Values(std::initializer_list<std::pair<const char*, double>> items) {
  NutrientValues values;
  for (const auto& [code, value] : items) {
    values.Set(code, value);
  }
  return values;
}

// The middle field is left empty; only the id and the per-100 g values matter to these tests.
FoodComposition FoodOf(std::string id,
                       std::initializer_list<std::pair<const char*, double>> items) {
  return {std::move(id), "", Values(items)};
}

// The menu belongs to patient "p1", which is why the mismatch tests compose it for "p2". Items
// keep the given order, and repeats stay as separate lines.
Menu MenuOf(std::initializer_list<std::pair<const char*, double>> items) {
  Menu menu{"m1", "p1", {}};
  for (const auto& [food, grams] : items) {
    menu.items.push_back({food, grams});
  }
  return menu;
}

// Catches any std::exception and returns its what() text. If nothing is thrown it returns "(no
// error)", so an expected failure that never happens fails the equality check instead of passing
// silently.
template <class F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Position p in the dense arrays must hold the code at position p of the nutrients catalogue; if
// the two drift apart, every position-based lookup reads the wrong nutrient.
TEST(NutrientValues, DenseArraysSpanTheWholeCatalogue) {
  ASSERT_EQ(zelvana::nutrients::Catalogue().size(), static_cast<std::size_t>(kCatalogueSize));
  for (int p = 0; p < kCatalogueSize; ++p) {
    EXPECT_EQ(CodeAt(p), zelvana::nutrients::Catalogue()[p].code);
  }
}

// Dense by catalogue position: iteration goes in catalogue order, codes
// outside the catalogue last; an absent nutrient stays absent, never 0.
TEST(NutrientValues, CatalogueOrderThenUnknownCodes) {
  NutrientValues v;
  v.Add("calcio", 1);
  v.Add("codigo_novo", 2);
  v.Add("proteina", 3);
  v.Add("calcio", 4);
  v.Add("codigo_novo", 0.5);
  // Five Adds leave three entries because Add accumulates on a repeated code: calcio 1 + 4 = 5 and
  // codigo_novo 2 + 0.5 = 2.5.
  ASSERT_EQ(v.size(), 3u);
  // proteina was added after calcio but comes first, because iteration follows catalogue position,
  // not insertion order.
  EXPECT_EQ(v.items()[0].code, "proteina");
  EXPECT_EQ(v.items()[1].code, "calcio");
  EXPECT_EQ(v.items()[1].value, 5);
  EXPECT_EQ(v.items()[2].code, "codigo_novo");
  EXPECT_EQ(v.items()[2].value, 2.5);
  // An absent nutrient must read as absent both by catalogue position and by code.
  EXPECT_FALSE(v.HasAt(zelvana::nutrients::NutrientPosition("fosforo")));
  EXPECT_FALSE(v.Has("fosforo"));
  // Setting a zero makes the nutrient present with value 0, which raises the size to four.
  v.Set("fosforo", 0);
  EXPECT_EQ(v.Get("fosforo"), 0.0);
  EXPECT_EQ(v.size(), 4u);
}

TEST(Compose, AtwaterEnergyWithBothFactorSets) {
  CompositionStore store;
  store.Put(FoodOf("f", {{"proteina", 20}, {"gordura_total", 10}, {"carboidrato", 0}}));
  const Menu menu = MenuOf({{"f", 100}});
  // Standard factors: 20 g protein x 4 + 10 g fat x 9 = 170 kcal for 100 g.
  EXPECT_DOUBLE_EQ(ComposeMenu("p1", menu, store, Atwater::kStandard).energy_kcal, 170);
  EXPECT_DOUBLE_EQ(ComposeMenu("p1", menu, store, Atwater::kModified).energy_kcal, 155);
  // With no factor set given, ComposeMenu gives the same result as kModified.
  EXPECT_DOUBLE_EQ(ComposeMenu("p1", menu, store).energy_kcal, 155);
  // At 100 g the food's own per-100 g energy equals the menu energy.
  EXPECT_DOUBLE_EQ(FoodKcalPer100g(store.Find("f")->per100g, Atwater::kStandard), 170);
}

// The recipe line ("kcal (receita)") and the menu's energy read the same
// values: one that is not finite is no data in both.
TEST(Compose, RecipeLineKcalSkipsNonFiniteValuesLikeTheTotals) {
  CompositionStore store;
  store.Put(FoodOf("f", {{"proteina", INFINITY}, {"gordura_total", 10}, {"carboidrato", NAN}}));
  const MenuComposition c = ComposeMenu("p1", MenuOf({{"f", 100}}), store, Atwater::kStandard);
  // Infinite protein and NaN carbohydrate both count as no data, so only fat remains: 10 x 9 = 90
  // kcal.
  EXPECT_DOUBLE_EQ(c.energy_kcal, 90);
  EXPECT_DOUBLE_EQ(FoodKcalPer100g(store.Find("f")->per100g, Atwater::kStandard), 90);
}

TEST(Compose, TotalsPerBasisAndMissingFoods) {
  CompositionStore store;
  store.Put(FoodOf("a", {{"umidade", 70},
                         {"proteina", 20},
                         {"gordura_total", 5},
                         {"materia_mineral", 1},
                         {"calcio", 10},
                         {"energia", 130}}));
  store.Put(FoodOf("b", {{"proteina", 10}, {"carboidrato", 50}, {"calcio", NAN}}));
  store.Put(FoodOf("empty", {}));
  // a at 200 g doubles its values: protein 40, fat 10, moisture 140, calcio 20, energia 260, ash
  // 2. The two "gone" lines name a food the store lacks.
  const MenuComposition c =
      ComposeMenu("p1", MenuOf({{"a", 200}, {"b", 100}, {"gone", 50}, {"empty", 100}, {"gone", 1}}),
                  store, Atwater::kStandard);
  // Listed once, although the menu names it on two lines.
  EXPECT_EQ(c.missing_foods, (std::vector<std::string>{"gone"}));
  // Missing foods add no grams (50 + 1 are left out), but "empty" still adds its 100 g: 200 + 100
  // + 100 = 400.
  EXPECT_DOUBLE_EQ(c.total_grams, 400);
  EXPECT_DOUBLE_EQ(c.totals.Get("proteina").value(), 50);
  EXPECT_DOUBLE_EQ(c.totals.Get("calcio").value(), 20);    // NaN is no data
  EXPECT_DOUBLE_EQ(c.totals.Get("energia").value(), 260);  // declared energy, summed only
  // Protein 40 + 10 = 50 and carbohydrate 50 come from both foods; fat 10 comes from a alone.
  EXPECT_DOUBLE_EQ(c.energy_kcal, 50 * 4 + 10 * 9 + 50 * 4);
  // Only a registers moisture (70 x 2 = 140 g), so b and "empty" count entirely as dry matter.
  EXPECT_DOUBLE_EQ(c.dry_matter_grams, 400 - 140);
  EXPECT_DOUBLE_EQ(c.per100g_as_fed.Get("proteina").value(), 12.5);
  // Protein per 1000 kcal of the Atwater energy of 490, not of the declared energia.
  EXPECT_DOUBLE_EQ(c.per1000kcal.Get("proteina").value(), 50 * 1000 / 490.0);
  EXPECT_DOUBLE_EQ(c.per100g_dry_matter.Get("proteina").value(), 50 / 260.0 * 100);
  EXPECT_DOUBLE_EQ(c.dry_matter_percent.Get("proteina").value(), 50 / 260.0 * 100);
  EXPECT_FALSE(c.per100g_dry_matter.Has("umidade"));
  EXPECT_TRUE(c.per100g_dry_matter.Has("calcio"));
  EXPECT_FALSE(c.dry_matter_percent.Has("calcio"));  // mg, not g
  // Foods without moisture are listed in menu order.
  EXPECT_EQ(c.foods_without_moisture, (std::vector<std::string>{"b", "empty"}));
  // 490 kcal over 400 g gives 122.5 kcal per 100 g.
  EXPECT_DOUBLE_EQ(c.kcal_per_100g.value(), 490 / 400.0 * 100);
  // Dry matter share is 260 of 400 g, which is 65 %.
  EXPECT_DOUBLE_EQ(c.dry_matter_share.value(), 65);
  EXPECT_EQ(c.totals.items()[0].code, "energia");  // catalogue order
  // Ash: a registers 1 g/100 g; b lacks moisture and fat; empty has nothing.
  EXPECT_TRUE(c.mineral_matter.ok);
  // Ash scales with grams: 1 g/100 g x 200 g = 2 g.
  EXPECT_DOUBLE_EQ(c.mineral_matter.grams, 2);
  EXPECT_EQ(c.mineral_matter.no_data, (std::vector<std::string>{"b", "empty"}));
}

TEST(Compose, WithoutProximateDataThereIsNoEnergy) {
  CompositionStore store;
  store.Put(FoodOf("min", {{"calcio", 100}}));
  const MenuComposition c = ComposeMenu("p1", MenuOf({{"min", 50}}), store);
  // Only calcium is registered, with no protein, fat or carbohydrate, so energy is exactly 0 and
  // nothing can be expressed per 1000 kcal.
  EXPECT_EQ(c.energy_kcal, 0);
  EXPECT_TRUE(c.per1000kcal.empty());
  EXPECT_FALSE(c.has_moisture);
  // With no moisture anywhere, dry matter falls back to the whole 50 g.
  EXPECT_DOUBLE_EQ(c.dry_matter_grams, 50);
  EXPECT_TRUE(c.per100g_dry_matter.empty());
  EXPECT_TRUE(c.dry_matter_percent.empty());
  EXPECT_TRUE(c.foods_without_moisture.empty());  // no dry matter values to mark
  // Distribution and a target portion both throw when the menu has no energy.
  EXPECT_EQ(ErrorOf([&] { ComputeEnergyDistribution(c.totals, c.energy_kcal, c.atwater, {}, {}); }),
            "O cardápio não tem energia.");
  EXPECT_EQ(ErrorOf([&] { TargetPortion(c.total_grams, c.energy_kcal, 1000, 2); }),
            "O cardápio não tem energia.");
  // DailyPortion returns no portion in the same case instead of throwing.
  EXPECT_FALSE(DailyPortion(c.total_grams, c.energy_kcal, std::nullopt, 1000, 2));
}

TEST(Compose, AshByDifferenceTakesOutFibreAndFlagsNegatives) {
  CompositionStore store;
  store.Put(FoodOf("diff", {{"umidade", 60},
                            {"proteina", 20},
                            {"gordura_total", 10},
                            {"carboidrato", 5},
                            {"fibra_total", 3}}));
  store.Put(FoodOf("nocarb", {{"umidade", 70}, {"proteina", 20}, {"gordura_total", 8}}));
  store.Put(FoodOf("neg", {{"umidade", 80}, {"proteina", 20}, {"gordura_total", 5}}));
  const MenuComposition c =
      ComposeMenu("p1", MenuOf({{"diff", 100}, {"nocarb", 50}, {"neg", 100}, {"diff", 0}}), store);
  // diff: 100 - 60 - 20 - 10 - 5 - 3 = 2 -> 2 g; nocarb: 2 -> 1 g; neg: -5 -> 0.
  EXPECT_DOUBLE_EQ(c.mineral_matter.grams, 3);
  // A food whose difference is negative is listed here and adds 0 g instead of subtracting.
  EXPECT_EQ(c.mineral_matter.negative, (std::vector<std::string>{"neg"}));
  // Both foods lack carbohydrate and fibre, so their ash is approximate; neg appears both here and
  // in negative.
  EXPECT_EQ(c.mineral_matter.approximate, (std::vector<std::string>{"nocarb", "neg"}));
  // Each food has moisture, protein and fat, so none lacks data, and the 0 g line for diff adds
  // nothing.
  EXPECT_TRUE(c.mineral_matter.no_data.empty());
}

TEST(Compose, RefusesBadGramsAndAnotherPatientsMenu) {
  CompositionStore store;
  store.Put(FoodOf("f", {{"proteina", 1}}));
  EXPECT_EQ(ErrorOf([&] {
              // Grams must be finite and not negative. The message names the food and shows the
              // bad amount, with NaN spelled out.
              ComposeMenu("p1", MenuOf({{"f", NAN}}), store);
            }),
            "Quantidade inválida para o alimento f: NaN g.");
  EXPECT_EQ(ErrorOf([&] {
              ComposeMenu("p1", MenuOf({{"f", -2.5}}), store);
            }),
            "Quantidade inválida para o alimento f: -2.5 g.");
  try {
    // A menu composed for another patient throws PatientMismatchError, whose message names the
    // menu's patient first and then the requested one.
    ComposeMenu("p2", MenuOf({{"f", 1}}), store);
    // Reached only if ComposeMenu does not throw.
    FAIL();
  } catch (const PatientMismatchError& e) {
    EXPECT_STREQ(e.what(), "Cardápio do paciente p1 usado no cálculo do paciente p2");
  }
}

// 200 g of TACO's cooked skinless chicken breast and 100 g of TACO's cooked
// type-1 rice, from the seed tables. By hand, per 100 g: chicken protein
// 31.46875, fat 3.16, carbohydrate 0, moisture 65.569, ash 0.981333; rice
// protein 2.520817, fat 0.227, carbohydrate 26.49885, moisture 69.113667, ash
// 0.078667. Recipe: protein 62.9375 + 2.520817 = 65.458317 g; fat 6.32 + 0.227
// = 6.547 g; carbohydrate 26.49885 g; energy (padrao) 65.458317 x 4 + 6.547 x 9
// + 26.49885 x 4 = 426.751668 kcal; moisture 131.138 + 69.113667 = 200.251667
// g; dry matter 300 - 200.251667 = 99.748333 g; ash 1.962666 + 0.078667 =
// 2.041333 g.
TEST(Compose, RealRecipeFromTheSeedAgreesWithTheHandComputation) {
  // Reads the real seed rows, so this test depends on the CSV staying in the repository.
  std::ifstream rows(std::string(ZELVANA_REPO_ROOT) + "/data/foods/food_nutrients.csv");
  ASSERT_TRUE(rows) << "data/foods/food_nutrients.csv missing";
  const std::string chicken = "2d7e0930-2482-51e0-874c-a15e9859cc9a";
  const std::string rice = "df96ae10-9074-5848-a4de-b105ba27505e";
  CompositionStore store;
  FoodComposition chicken_food{chicken, "", {}};
  FoodComposition rice_food{rice, "", {}};
  std::string line;
  // Skips the header row.
  std::getline(rows, line);
  while (std::getline(rows, line)) {
    // Each row is split at its first two commas into food id, nutrient code and value; stod reads
    // the number at the start of the rest of the line.
    const auto first = line.find(',');
    const auto second = line.find(',', first + 1);
    const std::string id = line.substr(0, first);
    // Rows for every other food are skipped, so only these two foods are filled.
    FoodComposition* food = id == chicken ? &chicken_food : id == rice ? &rice_food : nullptr;
    if (food == nullptr) {
      continue;
    }
    food->per100g.Set(line.substr(first + 1, second - first - 1),
                      std::stod(line.substr(second + 1)));
  }
  // Stops early if either id is no longer in the CSV, rather than comparing empty totals.
  ASSERT_FALSE(chicken_food.per100g.empty());
  ASSERT_FALSE(rice_food.per100g.empty());
  store.Put(chicken_food);
  store.Put(rice_food);
  Menu menu{"m", "p", {{chicken, 200}, {rice, 100}}};
  const MenuComposition c = ComposeMenu("p", menu, store, Atwater::kStandard);
  EXPECT_NEAR(c.totals.Get("proteina").value(), 65.458317, 1e-9);
  EXPECT_NEAR(c.totals.Get("gordura_total").value(), 6.547, 1e-9);
  EXPECT_NEAR(c.totals.Get("carboidrato").value(), 26.49885, 1e-9);
  EXPECT_NEAR(c.energy_kcal, 426.751668, 1e-9);
  EXPECT_NEAR(c.dry_matter_grams, 99.748333, 1e-9);
  EXPECT_NEAR(c.mineral_matter.grams, 2.041333, 1e-9);
  // The default factor set gives a lower energy than the standard 426.751668 kcal.
  EXPECT_NEAR(ComposeMenu("p", menu, store).energy_kcal, 377.4995845, 1e-9);
}

TEST(Portion, FixedAndTargetScaling) {
  // 800 kcal in 500 g scaled to 1000 kcal: scale 1000 / 800 = 1.25, so 625 g a day, or 312.5 g for
  // each of 2 meals.
  const Portion target = TargetPortion(500, 800, 1000, 2);
  EXPECT_DOUBLE_EQ(target.scale, 1.25);
  EXPECT_DOUBLE_EQ(target.grams_per_day, 625);
  EXPECT_DOUBLE_EQ(target.grams_per_meal, 312.5);
  EXPECT_DOUBLE_EQ(target.kcal_per_day, 1000);
  // A fixed 400 g portion takes priority over the 1000 kcal target: 800 x 400 / 500 = 640 kcal,
  // 200 g per meal.
  const auto fixed = DailyPortion(500, 800, 400, 1000, 2);
  ASSERT_TRUE(fixed);
  EXPECT_TRUE(fixed->fixed);
  EXPECT_DOUBLE_EQ(fixed->kcal_per_day, 640);
  EXPECT_DOUBLE_EQ(fixed->grams_per_meal, 200);
  // A fixed portion on an empty recipe leaves no portion rather than failing.
  EXPECT_FALSE(DailyPortion(0, 0, 400, 1000, 2));
  // Neither a fixed portion nor a target gives no portion.
  EXPECT_FALSE(DailyPortion(500, 800, std::nullopt, std::nullopt, 2));
  // A zero target gives no portion here, while TargetPortion throws for the same value.
  EXPECT_FALSE(DailyPortion(500, 800, std::nullopt, 0, 2));
}

TEST(Portion, Errors) {
  // Each case names itself through SCOPED_TRACE, so a failing message points to its row.
  const struct {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"fixed, empty", [] { FixedPortion(0, 0, 400, 2); }, "O cardápio não tem alimentos."},
      {"fixed, zero portion", [] { DailyPortion(500, 800, 0, {}, 2); },
       "A porção diária deve ser maior que zero."},
      {"fixed, meals", [] { FixedPortion(500, 800, 400, 1.5); }, "Número de refeições inválido."},
      {"target, energy", [] { TargetPortion(500, 0, 1000, 2); }, "O cardápio não tem energia."},
      {"target, zero", [] { TargetPortion(500, 800, 0, 2); },
       "A energia desejada deve ser maior que zero."},
      {"target, meals", [] { TargetPortion(500, 800, 1000, 0); }, "Número de refeições inválido."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf(c.call), c.message);
  }
}

TEST(EnergyDistribution, JudgesEachMacroAgainstTheTargetInForce) {
  // Atwater energy 200 + 180 = 380 kcal, but shares are taken of the 400 kcal passed in, which is
  // how protein reaches 50 %.
  const NutrientValues totals = Values({{"proteina", 50}, {"gordura_total", 20}});
  // padrao: 200 + 180 kcal of 400 -> protein 50 %, fat 45 %.
  const DistributionTargets custom{PercentRange{55, std::nullopt}, PercentRange{20, 40},
                                   std::nullopt};
  const DistributionTargets pathology{PercentRange{40, 60}, PercentRange{std::nullopt, 50},
                                      PercentRange{}};
  // When custom targets are given they are used and the pathology targets are ignored.
  const auto by_custom =
      ComputeEnergyDistribution(totals, 400, Atwater::kStandard, custom, pathology);
  EXPECT_EQ(by_custom.target_source, "personalizado");
  EXPECT_DOUBLE_EQ(by_custom.shares[0].percent.value(), 50);
  // 50 % is below the custom minimum of 55.
  EXPECT_EQ(by_custom.shares[0].status, "abaixo");
  // Fat at 45 % is above the custom maximum of 40.
  EXPECT_EQ(by_custom.shares[1].status, "acima");
  // Carbohydrate is absent from the totals, so it gets sem_dado.
  EXPECT_EQ(by_custom.shares[2].status, "sem_dado");
  const auto by_pathology =
      ComputeEnergyDistribution(totals, 400, Atwater::kStandard, std::nullopt, pathology);
  EXPECT_EQ(by_pathology.target_source, "patologia");
  // The pathology ranges, 40 to 60 for protein and a maximum of 50 for fat, take both shares to
  // adequado.
  EXPECT_EQ(by_pathology.shares[0].status, "adequado");
  EXPECT_EQ(by_pathology.shares[1].status, "adequado");
  const auto none = ComputeEnergyDistribution(
      Values({{"proteina", 50}, {"gordura_total", 20}, {"carboidrato", 5}}), 400,
      Atwater::kStandard, std::nullopt, std::nullopt);
  EXPECT_EQ(none.target_source, "nenhum");
  // With no targets at all, a present carbohydrate still gets a percent, 5 g x 4 = 20 of 400 kcal,
  // but no range to judge it.
  EXPECT_EQ(none.shares[2].status, "sem_referencia");
  EXPECT_DOUBLE_EQ(none.shares[2].percent.value(), 5);
  EXPECT_EQ(DistributionStatusLabel("sem_referencia"), "Sem referência");
}

TEST(Water, OfferWhatTheFoodDoesNotBring) {
  // Food water is 350 x 1.25 = 437.5, and the offer is what remains of 600: 162.5.
  const WaterBalance w = ComputeWater(600, 350, 1.25);
  EXPECT_DOUBLE_EQ(w.food_water_ml.value(), 437.5);
  EXPECT_DOUBLE_EQ(w.offer_ml.value(), 162.5);
  EXPECT_TRUE(w.show_recipe_water);
  // A third argument this close to 1 hides the recipe water.
  EXPECT_FALSE(ComputeWater(600, 350, 1.004).show_recipe_water);
  // When the food already brings more water than the first argument, the offer stops at 0 instead
  // of going negative.
  EXPECT_DOUBLE_EQ(ComputeWater(100, 350, 1).offer_ml.value(), 0);
  // Any missing input leaves no offer.
  EXPECT_FALSE(ComputeWater(600, std::nullopt, 1).offer_ml);    // no moisture data
  EXPECT_FALSE(ComputeWater(600, 350, std::nullopt).offer_ml);  // no portion
  EXPECT_FALSE(ComputeWater(std::nullopt, 350, 1).offer_ml);
}

TEST(Ratios, ValuesRangesAndReasons) {
  const auto adult = ComputeRatios(
      Values({{"calcio", 1200}, {"fosforo", 1000}, {"potassio", 100}, {"sodio", 0}, {"zinco", 10}}),
      Species::kDog, Stage::kAdult);
  // Five ratios are returned even when some cannot be computed; each then carries a reason.
  ASSERT_EQ(adult.size(), 5u);
  EXPECT_DOUBLE_EQ(adult[0].value.value(), 1.2);
  EXPECT_EQ(adult[0].status.value(), "ok");
  // Values are shown with a decimal comma and two places.
  EXPECT_EQ(RatioValueText(*adult[0].value), "1,20 : 1");
  // A nutrient at 0, here sodium, gives reason "zero" rather than a division by zero.
  EXPECT_EQ(adult[1].reason.value(), "zero");
  EXPECT_EQ(RatioMissingText(adult[1]), "Sódio = 0");
  EXPECT_EQ(RatioMissingHint(adult[1]),
            "Nenhum alimento do cardápio tem Sódio. Inclua uma fonte de Sódio para calcular a "
            "relação.");
  // Copper was never registered, so the ratio has no data and names the missing code.
  EXPECT_EQ(adult[2].reason.value(), "sem_dado");
  EXPECT_EQ(adult[2].missing.value(), "cobre");
  EXPECT_EQ(RatioMissingText(adult[2]), "sem dado");
  EXPECT_FALSE(adult[4].range);  // EPA:DHA has no range

  const auto kitten =
      ComputeRatios(Values({{"calcio", 1600}, {"fosforo", 1000}}), Species::kCat, Stage::kGrowing);
  // 1600 / 1000 = 1.6 is above the growing cat's maximum of 1.5.
  EXPECT_EQ(kitten[0].status.value(), "alta");
  EXPECT_EQ(RatioOutOfRangeText(*kitten[0].range), "Fora da faixa de 1:1 a 1,5:1.");
  // Range texts drop trailing zeros, so 1.0 shows as 1.
  EXPECT_EQ(RatioRangeText(*kitten[0].range), "Faixa usada: 1:1 a 1,5:1 (a validar).");
  EXPECT_EQ(RatioRangeText(*RatioReference("omega6_omega3", Species::kDog, Stage::kAdult)),
            "Sugestão: até 10:1 (a validar).");
  EXPECT_EQ(RatioReference("potassio_sodio", Species::kCat, Stage::kAdult)->min, 3);
  EXPECT_EQ(RatioReference("calcio_fosforo", Species::kDog, Stage::kNeonate)->max, 1.6);
}

TEST(Ratios, StatusThresholdsAllowOneBillionth) {
  // A value counts as out of range only when it passes a bound by more than 1e-9, so a result that
  // misses a bound by rounding error still reads ok.
  const RatioRange range{1, 2, 1.3, ""};
  EXPECT_EQ(RatioStatus(1 - 0.5e-9, range), "ok");
  EXPECT_EQ(RatioStatus(1 - 2e-9, range), "baixa");
  EXPECT_EQ(RatioStatus(2 + 0.5e-9, range), "ok");
  EXPECT_EQ(RatioStatus(2 + 2e-9, range), "alta");
}

TEST(Ratios, CalciumPhosphorusCheckOnDailyAmounts) {
  const auto ok = CheckCalciumPhosphorus(1200, 1000, Species::kDog, Stage::kAdult);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, "ok");
  // 1300 mg calcium for 1000 mg phosphorus matches a target ratio of 1.3 for adult dogs.
  EXPECT_DOUBLE_EQ(ok->calcium_for_target, 1300);
  EXPECT_FALSE(ok->flag);
  const auto high = CheckCalciumPhosphorus(1600, 1000, Species::kCat, Stage::kGrowing);
  EXPECT_EQ(high->flag.value(), "Ca:P alta (1,6:1)");
  EXPECT_EQ(high->hint.value(), "Relação cálcio:fósforo fora de 1:1 a 1,5:1.");
  const auto low = CheckCalciumPhosphorus(29, 100, Species::kDog, Stage::kAdult);
  EXPECT_EQ(low->flag.value(), "Ca:P baixa (0,28:1)");  // floor(0.29 x 100) / 100
  // No check is made when calcium is missing or negative, or when phosphorus is zero or NaN.
  EXPECT_FALSE(CheckCalciumPhosphorus(std::nullopt, 1000, Species::kDog, Stage::kAdult));
  EXPECT_FALSE(CheckCalciumPhosphorus(-1, 1000, Species::kDog, Stage::kAdult));
  EXPECT_FALSE(CheckCalciumPhosphorus(100, 0, Species::kDog, Stage::kAdult));
  EXPECT_FALSE(CheckCalciumPhosphorus(100, NAN, Species::kDog, Stage::kAdult));
}

TEST(Ratios, ProjectionMovesTotalsAndFloorsAtZero) {
  const NutrientValues totals = Values({{"calcio", 100}, {"fosforo", 100}, {"zinco", 10}});
  // The added values are per 100 g, so 20 g adds 500 x 0.2 = 100 mg calcium, taking Ca:P from 1 to
  // 2, and 0.4 mg copper, giving zinc to copper of 10 / 0.4 = 25.
  const auto added = ProjectRatios(totals, Values({{"calcio", 500}, {"cobre", 2}}), 20,
                                   Species::kDog, Stage::kAdult);
  // Only ratios that involve a nutrient of the added food are returned.
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].key, "calcio_fosforo");
  EXPECT_DOUBLE_EQ(added[0].before.value(), 1);
  EXPECT_DOUBLE_EQ(added[0].after.value(), 2);
  EXPECT_EQ(added[1].key, "zinco_cobre");
  EXPECT_FALSE(added[1].before);
  EXPECT_DOUBLE_EQ(added[1].after.value(), 25);
  const auto removed =
      ProjectRatios(totals, Values({{"fosforo", 1000}}), -50, Species::kDog, Stage::kAdult);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_FALSE(removed[0].after);  // phosphorus floored at 0
  // A non-finite amount is refused.
  EXPECT_EQ(ErrorOf([&] { ProjectRatios(totals, totals, INFINITY, Species::kDog, Stage::kAdult); }),
            "Quantidade inválida para projetar as relações.");
}

TEST(UrinePh, FormulaAndStatuses) {
  CompositionStore store;
  store.Put(FoodOf("f", {{"umidade", 50},
                         {"proteina", 20},
                         {"gordura_total", 10},
                         {"carboidrato", 15},
                         {"calcio", 500},
                         {"magnesio", 50},
                         {"sodio", 200},
                         {"potassio", 300},
                         {"fosforo", 400},
                         {"metionina", 400},
                         {"cistina", 200},
                         {"cloro", 100}}));
  const auto ph =
      PredictUrinePh("p1", Species::kDog, MenuOf({{"f", 200}}), store, Atwater::kStandard);
  ASSERT_TRUE(ph);
  EXPECT_EQ(ph->status, "ok");
  // 200 g: energy 2 x (80 + 90 + 60) = 460 kcal; dry matter 100 g = 0.1 kg.
  // Chloride 460 mg intrinsic + 200 mg registered = 660 mg -> 6.6 g/kg DM.
  EXPECT_DOUBLE_EQ(*ph->chloride_intrinsic_mg, 460);
  EXPECT_DOUBLE_EQ(*ph->chloride_registered_mg, 200);
  // Terms are in g per kg of dry matter: for 200 g, calcium 1000 mg in 0.1 kg is 10, magnesium 1,
  // sodium 4, potassium 6, phosphorus 8, methionine 8, cystine 4 and chloride 6.6.
  const double eb =
      49.9 * 10 + 82.3 * 1 + 43.5 * 4 + 25.6 * 6 - 64.6 * 8 - 13.4 * 8 - 16.6 * 4 - 28.3 * 6.6;
  EXPECT_NEAR(*ph->eb, eb, 1e-9);
  EXPECT_NEAR(*ph->ph, 6.269 + 0.0036 * eb - 0.000003 * eb * eb, 1e-12);
  EXPECT_TRUE(ph->estimate_missing.empty());
  EXPECT_TRUE(ph->message.empty());

  // This food has no moisture and lacks most of the inputs to the formula.
  store.Put(FoodOf("dry", {{"proteina", 20}, {"calcio", 10}}));
  const auto estimate = PredictUrinePh("p1", Species::kCat, MenuOf({{"f", 200}, {"dry", 10}}),
                                       store, Atwater::kStandard);
  // A partly registered menu still gives a result with status ok, and the message marks it as an
  // estimate that lists each absent input.
  EXPECT_EQ(estimate->status, "ok");
  EXPECT_EQ(estimate->message,
            "Estimativa: algum alimento do cardápio não tem Magnésio, Sódio, Potássio, Fósforo, "
            "Metionina, Cistina, Umidade cadastrado.");

  const auto no_moisture =
      PredictUrinePh("p1", Species::kDog, MenuOf({{"dry", 10}}), store, Atwater::kStandard);
  // When no food registers moisture, dry matter cannot be found, so status is sem_umidade.
  EXPECT_EQ(no_moisture->status, "sem_umidade");
  store.Put(FoodOf("partial", {{"umidade", 50}, {"calcio", 10}}));
  const auto missing =
      PredictUrinePh("p1", Species::kDog, MenuOf({{"partial", 10}}), store, Atwater::kStandard);
  // Moisture is present but every other input is absent, so there is no estimate at all, and
  // chloride is listed as well.
  EXPECT_EQ(missing->status, "sem_dado");
  EXPECT_EQ(missing->message,
            "Sem dado de Magnésio, Sódio, Potássio, Fósforo, Metionina, Cistina, Cloro nos "
            "alimentos do cardápio.");
  EXPECT_EQ(ErrorOf([&] {
              PredictUrinePh("p2", Species::kDog, MenuOf({{"f", 1}}), store, Atwater::kStandard);
            }),
            "Cardápio de outro paciente.");
  // Another species has no urine pH, but another patient's menu is still refused first.
  EXPECT_FALSE(PredictUrinePh("p1", std::nullopt, MenuOf({{"f", 1}}), store, Atwater::kStandard));
  EXPECT_EQ(ErrorOf([&] {
              PredictUrinePh("p2", std::nullopt, MenuOf({{"f", 1}}), store, Atwater::kStandard);
            }),
            "Cardápio de outro paciente.");
}

TEST(Ratios, LifeStageCodes) {
  EXPECT_EQ(ParseStage("neonato"), Stage::kNeonate);
  EXPECT_EQ(ParseStage("filhote"), Stage::kGrowing);
  EXPECT_EQ(ParseStage("adulto"), Stage::kAdult);
  // Matching is case-sensitive, and any other code, including the empty one, is rejected.
  EXPECT_EQ(ParseStage("Adulto"), std::nullopt);
  EXPECT_EQ(ParseStage("idoso"), std::nullopt);
  EXPECT_EQ(ParseStage(""), std::nullopt);
}

TEST(RationOnly, ScalesTheRationsToTheDaysEnergy) {
  CompositionStore store;
  store.Put(FoodOf(
      "racao", {{"proteina", 25}, {"gordura_total", 10}, {"carboidrato", 40}, {"calcio", 1000}}));
  store.Put(FoodOf("frango", {{"proteina", 30}, {"gordura_total", 5}}));
  const MenuComposition menu =
      ComposeMenu("p1", MenuOf({{"racao", 100}, {"frango", 100}}), store, Atwater::kStandard);
  const MenuComposition rations =
      ComposeMenu("p1", MenuOf({{"racao", 100}}), store, Atwater::kStandard);
  // rations 100 + 90 + 160 = 350 kcal; menu 350 + 120 + 45 = 515 kcal.
  const RationOnly r = CompareRationOnly(menu, rations, 700);
  EXPECT_DOUBLE_EQ(r.scale, 2);
  EXPECT_DOUBLE_EQ(r.grams_per_day, 200);
  EXPECT_DOUBLE_EQ(r.totals.Get("calcio").value(), 2000);
  EXPECT_DOUBLE_EQ(r.share_pct, 350 / 515.0 * 100);

  // Each check below breaks one field of a valid pair, so each message belongs to one rule.
  MenuComposition other = rations;
  other.patient_id = "p2";
  EXPECT_EQ(ErrorOf([&] { CompareRationOnly(menu, other, 700); }),
            "Ração e cardápio de pacientes diferentes.");
  other = rations;
  other.atwater = Atwater::kModified;
  EXPECT_EQ(ErrorOf([&] { CompareRationOnly(menu, other, 700); }),
            "Ração e cardápio com fatores de energia diferentes.");
  MenuComposition no_energy = menu;
  no_energy.energy_kcal = 0;
  EXPECT_EQ(ErrorOf([&] { CompareRationOnly(no_energy, rations, 700); }),
            "O cardápio precisa ter energia.");
  other = rations;
  other.energy_kcal = 0;
  EXPECT_EQ(ErrorOf([&] { CompareRationOnly(menu, other, 700); }),
            "A ração do cardápio não tem energia (proteína, gordura e carboidrato sem cadastro).");
}

TEST(Purines, FirstMatchingLevelWins) {
  const struct {
    const char* name;
    const char* level;  // "" = none
  } cases[] = {
      {"FIGADO DE GALINHA", "muito_alta"}, {"Fígado de galinha, cru", "muito_alta"},
      {"OLEO DE FIGADO DE BACALHAU", ""},  {"Leite de vaca", ""},
      {"CORDEIRO, PERNIL", "alta"},        {"BOVINO, FILÉ MIGNON", "moderada"},
      {"Carne moída", "moderada"},         {"FRANGO, PEITO", "baixa_moderada"},
      {"Ovos cozidos", "muito_baixa"},     {"Ovolactovegetariano", ""},
      {"FARINHA DE PEIXE", "muito_alta"},  {"farinha de trigo", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Matching ignores case and accents. Names that contain a matching word, such as cod-liver
    // oil, milk, or wheat flour next to fish meal, still map to no level.
    EXPECT_EQ(PurineLevel(c.name).value_or(""), c.level);
  }
  EXPECT_EQ(PurineLevelLabel("baixa_moderada"), "Purinas baixas a moderadas");
}

TEST(Purines, RestrictionFlagsFromItsLowestLevelUp) {
  const std::vector<std::string> names = {"FIGADO BOVINO", "ATUM",          "PATINHO",
                                          "FRANGO",        "FIGADO BOVINO", "ARROZ"};
  auto flagged = [&](const char* restriction) {
    std::vector<std::string> out;
    for (const auto& f : FlaggedPurines(restriction, names)) {
      out.push_back(f.name);
    }
    return out;
  };
  // Each restriction flags its own set of levels: "moderada" flags only FIGADO BOVINO, while
  // "muito_alta" also flags ATUM and PATINHO. FRANGO and ARROZ are never flagged.
  EXPECT_EQ(flagged("moderada"), (std::vector<std::string>{"FIGADO BOVINO"}));
  // FIGADO BOVINO is named twice in the list but is flagged once, in order of first appearance.
  EXPECT_EQ(flagged("alta"), (std::vector<std::string>{"FIGADO BOVINO", "ATUM"}));
  EXPECT_EQ(flagged("moderada_alta"), (std::vector<std::string>{"FIGADO BOVINO", "ATUM"}));
  EXPECT_EQ(flagged("muito_alta"), (std::vector<std::string>{"FIGADO BOVINO", "ATUM", "PATINHO"}));
  // An unknown restriction flags nothing.
  EXPECT_TRUE(flagged("outra").empty());
}

TEST(ProductAndCost, ProductUsesAtwaterEnergyAndCostScales) {
  CompositionStore store;
  store.Put(FoodOf("f", {{"proteina", 20}, {"gordura_total", 10}, {"energia", 999}}));
  const NutrientValues product =
      ProductComposition(ComposeMenu("p1", MenuOf({{"f", 200}}), store, Atwater::kStandard));
  // The product's energia is the Atwater value per 100 g (20 x 4 + 10 x 9 = 170), replacing the
  // declared 999.
  EXPECT_DOUBLE_EQ(product.Get("energia").value(), 170);
  EXPECT_DOUBLE_EQ(product.Get("proteina").value(), 20);
  // Lines with no price or a zero price add nothing; the others cost grams x scale x price / 100.
  const MenuCost cost = ComputeCost({{200, 3}, {100, std::nullopt}, {50, 0}, {100, 10}}, 1.5, 7);
  EXPECT_DOUBLE_EQ(cost.per_day, 200 * 1.5 * 3 / 100 + 100 * 1.5 * 10 / 100);
  EXPECT_DOUBLE_EQ(cost.for_days, cost.per_day * 7);
  // A recipe cost is given only when no scale is passed.
  EXPECT_FALSE(cost.per_recipe);
  EXPECT_TRUE(ComputeCost({{100, 2}}, std::nullopt, 1).per_recipe);
}

}  // namespace
}  // namespace zelvana::menu

namespace zelvana::menu {
namespace {

// Every failure text of the catalogue, the food index and the menu
// computation is pinned by a golden case, so both builds are checked on it.
TEST(GoldenDiet, CoversEveryErrorText) {
  // Both builds read the same golden file, so a missing or renamed text shows up here.
  std::ifstream file(ZELVANA_GOLDEN_DIET_FILE);
  ASSERT_TRUE(file) << ZELVANA_GOLDEN_DIET_FILE;
  const std::string golden((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  const char* const required[] = {
      "Nutriente desconhecido: xyz",
      "Valor inválido.",
      "Unidade UI não serve para Cálcio.",
      "Porcentagem acima de 100%.",
      "Informe o peso da porção em gramas.",
      "Quantidade inválida para o alimento f1: NaN g.",
      "Cardápio do paciente m9 usado no cálculo do paciente p1",
      "O cardápio não tem alimentos.",
      "A porção diária deve ser maior que zero.",
      "Número de refeições inválido.",
      "O cardápio não tem energia.",
      "A energia desejada deve ser maior que zero.",
      "Quantidade inválida para projetar as relações.",
      "Cardápio de outro paciente.",
      "Ração e cardápio de pacientes diferentes.",
      "Ração e cardápio com fatores de energia diferentes.",
      "O cardápio precisa ter energia.",
      "A ração do cardápio não tem energia (proteína, gordura e carboidrato sem cadastro).",
      "Sem dado de umidade nos alimentos: não dá para calcular na matéria seca.",
      "Fora da faixa de 8:1 a 16:1.",
      "Faixa usada: 1:1 a 2:1 (a validar).",
      "Sugestão: até 10:1 (a validar).",
      "Relação cálcio:fósforo fora de 1:1 a 1,5:1.",
      "Nenhum alimento do cardápio tem Sódio. Inclua uma fonte de Sódio para calcular a relação.",
  };
  for (const char* message : required) {
    // Each message is searched with its surrounding quotes, so it must appear as a whole quoted
    // string, not as part of a longer one.
    EXPECT_NE(golden.find('"' + std::string(message) + '"'), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace zelvana::menu
