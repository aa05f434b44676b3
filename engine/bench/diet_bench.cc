// Speed of the food index, search and menu composition, natively and through
// the JSON boundary. Linked into zelvana_engine_bench (whose main is in
// energy_bench.cc); run on demand: make bench-engine.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "zelvana/dispatch.h"
#include "zelvana/foods.h"
#include "zelvana/menu.h"
#include "zelvana/nutrients.h"

namespace {

using nlohmann::json;

// 20,000 synthetic foods named in the composition tables' style, with
// accents, so that folding, culinary groups and keys do real work.
std::vector<zelvana::foods::FoodRecord> SyntheticFoods(int count) {
  // There are 20 bases, 15 parts and 6 ways of cooking, giving 1,800 combinations.
  const char* const bases[] = {"FRANGO",   "BOVINO", "SUÍNO",   "PEIXE", "ARROZ",
                               "FEIJÃO",   "BATATA", "CENOURA", "MAÇÃ",  "ÓLEO",
                               "QUEIJO",   "OVO",    "ABÓBORA", "AVEIA", "LENTILHA",
                               "CORDEIRO", "FÍGADO", "BANANA",  "MILHO", "ESPINAFRE"};
  const char* const parts[] = {"PEITO",   "COXA",       "FILÉ",    "INTEGRAL", "BRANCO",
                               "CARIOCA", "INGLESA",    "CRUA",    "FUJI",     "DE SOJA",
                               "MINAS",   "DE GALINHA", "CABOTIÁ", "FLOCOS",   "VERMELHA"};
  const char* const ways[] = {"COZIDO", "CRU", "ASSADO", "GRELHADO", "REFOGADO", "FRITO"};
  std::vector<zelvana::foods::FoodRecord> foods;
  foods.reserve(count);
  for (int i = 0; i < count; ++i) {
    zelvana::foods::FoodRecord food;
    food.id = "f" + std::to_string(i);
    // A combination repeats every 1,800 foods, and the trailing number (0 to 11 for 20,000 foods)
    // keeps each name distinct. Example: i = 321 gives "BOVINO, COXA, CRU 0".
    food.name = std::string(bases[i % 20]) + ", " + parts[(i / 20) % 15] + ", " +
                ways[(i / 300) % 6] + " " + std::to_string(i / 1800);
    // Every tenth food is a ration, every third comes from the "taco" table, and the others have
    // an empty table.
    food.kind = i % 10 == 0 ? "racao" : "alimento";
    food.food_table = i % 3 == 0 ? "taco" : "";
    foods.push_back(std::move(food));
  }
  return foods;
}

void BM_BuildFoodIndex20k(benchmark::State& state) {
  // The food list is built once. Each iteration times a whole index construction over it.
  const auto foods = SyntheticFoods(20000);
  for (auto _ : state) {
    zelvana::foods::FoodIndex index(zelvana::foods::Language::kPortuguese, foods);
    benchmark::DoNotOptimize(index.size());
  }
}
BENCHMARK(BM_BuildFoodIndex20k)->Unit(benchmark::kMillisecond);

void BM_BuildFoodIndex20kSpanish(benchmark::State& state) {
  const auto foods = SyntheticFoods(20000);
  for (auto _ : state) {
    // The same build as above with the Spanish language, so the two timings compare directly.
    zelvana::foods::FoodIndex index(zelvana::foods::Language::kSpanish, foods);
    benchmark::DoNotOptimize(index.size());
  }
}
BENCHMARK(BM_BuildFoodIndex20kSpanish)->Unit(benchmark::kMillisecond);

void Search(benchmark::State& state, const char* query) {
  // Built on the first run and shared by the three captured searches, outside any timed loop; the
  // index is never freed.
  static const zelvana::foods::FoodIndex* const kIndex =
      new zelvana::foods::FoodIndex(zelvana::foods::Language::kPortuguese, SyntheticFoods(20000));
  // Default filters, identical for every query.
  zelvana::foods::SearchFilters filters;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kIndex->Search(query, filters));
  }
}
BENCHMARK_CAPTURE(Search, typical_two_words, "frango cozido")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Search, one_letter, "f")->Unit(benchmark::kMicrosecond);
// "quiabo" appears in no generated name, so the query matches only part of its words.
BENCHMARK_CAPTURE(Search, approximate, "frango cozido quiabo")->Unit(benchmark::kMicrosecond);

// 30 foods carrying every catalogue nutrient.
zelvana::menu::CompositionStore ThirtyFoods() {
  zelvana::menu::CompositionStore store;
  const auto catalogue = zelvana::nutrients::Catalogue();
  for (int f = 0; f < 30; ++f) {
    zelvana::menu::FoodComposition food{"f" + std::to_string(f), "", {}};
    for (std::size_t n = 0; n < catalogue.size(); ++n) {
      // Unlike the adequacy benchmark, there is no fractional term. Example: food 2, position 4
      // gives 1 + (14 + 12) % 50 = 27.
      food.per100g.Set(catalogue[n].code,
                       1.0 + static_cast<double>((static_cast<std::size_t>(f) * 7 + n * 3) % 50));
    }
    store.Put(std::move(food));
  }
  return store;
}

zelvana::menu::Menu ThirtyItems() {
  zelvana::menu::Menu menu{"m1", "p1", {}};
  for (int f = 0; f < 30; ++f) {
    // Quantities range from 10 g for food 0 to 39 g for food 29.
    menu.items.push_back({"f" + std::to_string(f), 10.0 + f});
  }
  return menu;
}

void BM_ComposeMenu30Foods(benchmark::State& state) {
  const auto store = ThirtyFoods();
  const auto menu = ThirtyItems();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        zelvana::menu::ComposeMenu("p1", menu, store, zelvana::menu::Atwater::kModified));
  }
}
BENCHMARK(BM_ComposeMenu30Foods)->Unit(benchmark::kMicrosecond);

// The live path's core: the recipe as slots and grams, the compositions held.
void BM_ComposeRecipe30FoodsBySlot(benchmark::State& state) {
  const auto store = ThirtyFoods();
  const auto menu = ThirtyItems();
  std::vector<zelvana::menu::RecipeLine> lines;
  for (const auto& item : menu.items) {
    // Find is called once per item up front. The lines hold what it returns, so the store must
    // outlive them, as it does here until the function ends.
    lines.push_back({store.Find(item.food_id), item.grams});
  }
  // One byte per line, allocated once and reused on every iteration.
  std::vector<std::uint8_t> marks(lines.size());
  for (auto _ : state) {
    // A fresh composition each iteration, so no totals carry over between runs.
    zelvana::menu::MenuComposition c;
    zelvana::menu::ComposeLines(lines, zelvana::menu::Atwater::kModified, c, marks);
    benchmark::DoNotOptimize(c.energy_kcal);
  }
}
BENCHMARK(BM_ComposeRecipe30FoodsBySlot)->Unit(benchmark::kMicrosecond);

// The editor's keystroke: the recipe alone through the dispatcher, the
// compositions already held by the engine.
void BM_ComposeMenu30FoodsThroughDispatcher(benchmark::State& state) {
  const auto store = ThirtyFoods();
  json compositions = json::object();
  for (int f = 0; f < 30; ++f) {
    const auto* food = store.Find("f" + std::to_string(f));
    json per100g = json::object();
    // Copies each food's nutrients into JSON so the engine holds the same compositions as the
    // native store.
    food->per100g.ForEach(
        [&](std::string_view code, double value) { per100g[std::string(code)] = value; });
    compositions[food->id] = {{"id", food->id}, {"name", ""}, {"per100g", per100g}};
  }
  // Loaded once, outside the loop; the reply is not inspected.
  zelvana::Call("loadCompositions", json{{"compositions", compositions}}.dump());
  json items = json::array();
  for (const auto& item : ThirtyItems().items) {
    items.push_back({{"foodId", item.food_id}, {"grams", item.grams}});
  }
  const std::string args =
      json{{"patientId", "p1"}, {"menu", {{"id", "m1"}, {"patientId", "p1"}, {"items", items}}}}
          .dump();
  for (auto _ : state) {
    // Only the recipe crosses the boundary; the compositions were loaded beforehand.
    benchmark::DoNotOptimize(zelvana::Call("composeMenu", args));
  }
}
BENCHMARK(BM_ComposeMenu30FoodsThroughDispatcher)->Unit(benchmark::kMicrosecond);

}  // namespace
