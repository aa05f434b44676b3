// The live path against the JSON dispatcher: the same menus give the same
// bits and the same statuses both ways.
#include "dispatch/live.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "zelvana/dispatch.h"
#include "zelvana/nutrients.h"

namespace zelvana::live {
namespace {

using nlohmann::json;

json Ok(const std::string& name, const json& args) {
  const json answer = json::parse(Call(name, args.dump()));
  EXPECT_TRUE(answer.contains("ok")) << name << ": " << answer.dump();
  return answer["ok"];
}

// Foods that exercise every branch: full composition, no moisture, ash by
// difference (negative, without carbohydrate), non-finite values, fibre
// without its split, and awkward decimals.
json Compositions() {
  json foods = json::object();
  const auto catalogue = nutrients::Catalogue();
  json full = json::object();
  for (std::size_t n = 0; n < catalogue.size(); ++n) {
    full[std::string(catalogue[n].code)] = 0.1 * static_cast<double>(n % 17) + 1.0 / 3;
  }
  foods["full"] = {{"id", "full"}, {"per100g", full}};
  foods["dry"] = {{"id", "dry"}, {"per100g", {{"proteina", 80.7}, {"gordura_total", 9.1},
                                             {"calcio", 1234.5}, {"fibra_total", 3}}}};
  foods["diff"] = {{"id", "diff"},
                   {"per100g",
                    {{"umidade", 70.3}, {"proteina", 21.9}, {"gordura_total", 12.2},
                     {"fibra_total", 0.4}, {"fosforo", "NaN"}, {"sodio", "Infinity"}}}};
  foods["carb"] = {{"id", "carb"},
                   {"per100g",
                    {{"umidade", 12}, {"proteina", 7.3}, {"gordura_total", 1.1},
                     {"carboidrato", 77.9}, {"fibra_total", 2.2}, {"fibra_soluvel", 0.3}}}};
  foods["empty"] = {{"id", "empty"}, {"per100g", json::object()}};
  return foods;
}

struct Recipe {
  std::vector<std::pair<std::string, double>> lines;
  std::string atwater;
};

void ExpectSameBits(double want, double got, const std::string& where) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(want), std::bit_cast<std::uint64_t>(got)) << where;
}

TEST(LivePath, SameNumbersAndStatusesAsTheJsonDispatcher) {
  Ok("dropCompositions", json::object());
  Ok("loadCompositions", {{"compositions", Compositions()}});
  const std::vector<Recipe> recipes = {
      {{{"full", 123.4}, {"dry", 50}, {"diff", 200.25}, {"carb", 33.3}}, "modificado"},
      {{{"full", 10}, {"gone", 5}, {"dry", 0}, {"empty", 20}, {"gone", 1}, {"dry", 7}}, "padrao"},
      {{{"dry", 100}}, "padrao"},
      {{{"gone", 100}}, "modificado"},
      {{}, "modificado"},
      {{{"diff", 1e-3}, {"carb", 1e6}}, "padrao"},
  };
  const char* maps[] = {"totals", "per1000kcal", "dryMatterPercent", "per100gAsFed",
                        "per100gDryMatter"};
  for (const Recipe& r : recipes) {
    json items = json::array();
    for (const auto& [id, grams] : r.lines) {
      items.push_back({{"foodId", id}, {"grams", grams}});
    }
    const json want = Ok("composeMenu", {{"patientId", "p"},
                                         {"atwater", r.atwater},
                                         {"menu", {{"id", "m"}, {"patientId", "p"}, {"items", items}}}});
    SCOPED_TRACE(items.dump());
    const int n = static_cast<int>(r.lines.size());
    double* grams = RecipeBuffer(n);
    auto* slots = reinterpret_cast<std::int32_t*>(grams + n);
    for (int i = 0; i < n; ++i) {
      grams[i] = r.lines[i].second;
      slots[i] = CompositionSlot(r.lines[i].first);
    }
    ASSERT_EQ(ComposeRecipe(n, r.atwater == "padrao" ? 1 : 0), kOk);
    const auto* marks = reinterpret_cast<const std::uint8_t*>(slots + n);
    const CompositionAnswer& got = LastComposition();
    const double* s = got.numbers;
    ExpectSameBits(want["totalGrams"], s[kTotalGrams], "totalGrams");
    ExpectSameBits(want["energyKcal"], s[kEnergyKcal], "energyKcal");
    ExpectSameBits(want["dryMatterGrams"], s[kDryMatterGrams], "dryMatterGrams");
    const int flags = static_cast<int>(s[kFlags]);
    EXPECT_EQ(want["hasMoisture"].get<bool>(), (flags & kHasMoisture) != 0);
    EXPECT_EQ(want.contains("fiberWithoutSplitGrams"), (flags & kHasFiberGap) != 0);
    if (want.contains("fiberWithoutSplitGrams")) {
      ExpectSameBits(want["fiberWithoutSplitGrams"], s[kFiberWithoutSplitGrams], "fibre gap");
    }
    EXPECT_EQ(want.contains("kcalPer100g"), (flags & kHasDensity) != 0);
    if (want.contains("kcalPer100g")) {
      ExpectSameBits(want["kcalPer100g"], s[kKcalPer100g], "kcalPer100g");
      ExpectSameBits(want["dryMatterShare"], s[kDryMatterShare], "dryMatterShare");
    }
    EXPECT_EQ(want["mineralMatter"]["ok"].get<bool>(), (flags & kAshOk) != 0);
    if (want["mineralMatter"]["ok"].get<bool>()) {
      ExpectSameBits(want["mineralMatter"]["grams"], s[kAshGrams], "ash");
    }
    for (int m = 0; m < kMapCount; ++m) {
      const json& map = want[maps[m]];
      int present = 0;
      for (int p = 0; p < menu::kCatalogueSize; ++p) {
        const std::string code(menu::CodeAt(p));
        const bool has = got.present[m * menu::kCatalogueSize + p] != 0;
        EXPECT_EQ(map.contains(code), has) << maps[m] << "." << code;
        present += has ? 1 : 0;
        if (has && map.contains(code)) {
          ExpectSameBits(map[code], s[kScalarCount + m * menu::kCatalogueSize + p],
                         std::string(maps[m]) + "." + code);
        }
      }
      EXPECT_EQ(static_cast<int>(map.size()), present) << maps[m];
    }
    // The lists, rebuilt from the marks as the interface does: each food once,
    // in recipe order.
    auto listed = [&](int bit) {
      json ids = json::array();
      for (int i = 0; i < n; ++i) {
        if ((marks[i] & bit) != 0 &&
            std::find(ids.begin(), ids.end(), r.lines[i].first) == ids.end()) {
          ids.push_back(r.lines[i].first);
        }
      }
      return ids;
    };
    EXPECT_EQ(listed(menu::kLineMissing), want["missingFoods"]);
    EXPECT_EQ(listed(menu::kLineWithoutMoisture), want["foodsWithoutMoisture"]);
    EXPECT_EQ(listed(menu::kLineAshNoData), want["mineralMatter"]["noData"]);
    if (want["mineralMatter"]["ok"].get<bool>()) {
      EXPECT_EQ(listed(menu::kLineAshNegative), want["mineralMatter"]["negative"]);
      EXPECT_EQ(listed(menu::kLineAshApproximate), want["mineralMatter"]["approximate"]);
    }
  }
}

TEST(LivePath, RefusalsComeAsStatusCodes) {
  Ok("loadCompositions", {{"compositions", Compositions()}});
  double* grams = RecipeBuffer(2);
  auto* slots = reinterpret_cast<std::int32_t*>(grams + 2);
  grams[0] = 10;
  grams[1] = -1;
  slots[0] = slots[1] = CompositionSlot("dry");
  EXPECT_EQ(ComposeRecipe(2, 0), kInvalidGrams);
  EXPECT_EQ(LastComposition().numbers[kBadLine], 1);
  grams[1] = std::nan("");
  EXPECT_EQ(ComposeRecipe(2, 0), kInvalidGrams);
  // A code outside the catalogue has no place in the arrays: the JSON path.
  Ok("loadCompositions",
     {{"compositions", {{"odd", {{"id", "odd"}, {"per100g", {{"codigo_novo", 1}}}}}}}});
  grams[1] = 5;
  slots[1] = CompositionSlot("odd");
  EXPECT_EQ(ComposeRecipe(2, 0), kUseJson);
  EXPECT_EQ(CompositionSlot("never-loaded"), -1);
  // A dropped food keeps its slot and reads as missing.
  Ok("dropCompositions", {{"ids", {"dry"}}});
  slots[1] = CompositionSlot("dry");
  EXPECT_GE(slots[1], 0);
  EXPECT_EQ(ComposeRecipe(2, 0), kOk);
  Ok("dropCompositions", json::object());
}

TEST(LivePath, SearchAnswersWithEntryPositions) {
  json foods = json::array();
  foods.push_back({{"id", "a"}, {"name", "FRANGO, PEITO, COZIDO"}, {"kind", "alimento"}});
  foods.push_back({{"id", "b"}, {"name", "ARROZ, BRANCO"}, {"kind", "alimento"}});
  foods.push_back({{"id", "c"}, {"name", "Frango cozido desfiado"}, {"kind", "alimento"}});
  Ok("loadFoodIndex", {{"indexId", "live"}, {"foods", foods}});
  const json args = {{"indexId", "live"}, {"query", "frango coz"}};
  const json want = Ok("searchFoods", args);
  ASSERT_EQ(SearchFoods(args.dump()), 0);
  const SearchAnswer& got = LastSearch();
  const json ids = Ok("foodIndexColumns", {{"indexId", "live"}})["id"];
  ASSERT_EQ(got.count, static_cast<int>(want.size()));
  for (int i = 0; i < got.count; ++i) {
    EXPECT_EQ(ids[got.entries[i]], want[i]["id"]);
    EXPECT_EQ(got.scores[i], want[i]["score"]);
    EXPECT_EQ(got.flags[i] != 0, want[i]["approximate"].get<bool>());
  }
  EXPECT_EQ(SearchFoods(R"({"indexId":"nenhum","query":"x"})"), -1);
  EXPECT_EQ(json::parse(LastSearchError())["error"]["message"],
            "Índice de alimentos não carregado: nenhum");
  EXPECT_EQ(SearchFoods(R"({"indexId":"live","qeury":"x"})"), -1);
  EXPECT_EQ(json::parse(LastSearchError())["error"]["message"], "Argumento desconhecido: qeury");
  Ok("dropFoodIndex", {{"indexId", "live"}});
}

}  // namespace
}  // namespace zelvana::live
