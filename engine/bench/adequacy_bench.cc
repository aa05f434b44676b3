// The menu editor's keystroke with adequacy: compose a 30-food menu, evaluate
// it against the seeded FEDIAF adult-dog table with two disease guidelines
// merged and applied, and build its nutrient table. The live path (the
// recipe by slot, table and settings loaded once) against the same step
// through the JSON dispatcher.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "dispatch/live.h"
#include "zelvana/dispatch.h"
#include "zelvana/nutrients.h"

namespace {

using nlohmann::json;

// The profile id that SeededTable keeps from the CSV's first column and gives as the table's id;
// rows of any other profile are skipped.
constexpr const char* kSeededTable = "c968311d-d93f-50f1-9581-2895c2f4e3f9";
// Passed unchanged as the day's energy to both benchmarks, so the live and dispatcher paths
// evaluate the same day.
constexpr double kDayKcal = 1234.5;

// Returns the reply's "ok" member; a failure reply has no such member, and nlohmann's operator[]
// on the parsed object then yields null rather than throwing.
json Ok(const std::string& name, const json& args) {
  return json::parse(zelvana::Call(name, args.dump()))["ok"];
}

// The stored rows of the seeded table (the values file has no quoted fields).
json SeededTable() {
  // If the file cannot be opened, every getline fails, the loop never runs and the table comes
  // back with an empty values array.
  std::ifstream file(std::string(ZELVANA_REPO_ROOT) + "/data/requirements/requirement_values.csv");
  json values = json::array();
  std::string line;
  // Drops the header line before the data rows.
  std::getline(file, line);
  while (std::getline(file, line)) {
    std::stringstream fields(line);
    std::string profile, code, min, max;
    // A plain comma split: fields past the fourth are ignored, and missing trailing fields leave
    // min or max empty.
    std::getline(fields, profile, ',');
    std::getline(fields, code, ',');
    std::getline(fields, min, ',');
    std::getline(fields, max, ',');
    if (profile != kSeededTable) continue;
    // An empty bound becomes JSON null, which the dispatcher reads as absent; other text goes
    // through std::stod, which throws on anything not numeric.
    values.push_back({{"nutrient_code", code},
                      {"min_per_1000kcal", min.empty() ? json() : json(std::stod(min))},
                      {"max_per_1000kcal", max.empty() ? json() : json(std::stod(max))}});
  }
  return {{"id", kSeededTable}, {"name", "FEDIAF 2025 — Cão adulto"}, {"values", values}};
}

// The foods and recipe of the JavaScript benchmark (engine/bench/adequacy_bench.mjs).
json Setup() {
  const auto catalogue = zelvana::nutrients::Catalogue();
  json foods = json::object();
  json items = json::array();
  for (int f = 0; f < 30; ++f) {
    json per100g = json::object();
    for (std::size_t n = 0; n < catalogue.size(); ++n) {
      // Every food gets every catalogue nutrient, from 1 to 50.25. Example: food 1, position 2
      // gives 1 + (7 + 6) % 50 + 0.125 × 2 = 14.25.
      per100g[std::string(catalogue[n].code)] =
          1 + static_cast<double>((f * 7 + static_cast<int>(n) * 3) % 50) +
          0.125 * static_cast<double>(n % 3);
    }
    const std::string id = "f" + std::to_string(f);
    foods[id] = {{"id", id}, {"name", ""}, {"per100g", per100g}};
    // Food 0 weighs 10.5 g and food 29 weighs 39.5 g.
    items.push_back({{"foodId", id}, {"grams", 10 + f + 0.5}});
  }
  // Loaded once into the engine, because the later lookups by food id (composeMenu,
  // CompositionSlot) read the compositions it holds.
  Ok("loadCompositions", {{"compositions", foods}});
  // Both benchmarks receive this one merged profile and its changes, so they judge the menu
  // against identical requirements.
  const json merged = Ok("mergeGuidelines", {{"patientId", "p1"},
                                             {"species", "cao"},
                                             {"table", SeededTable()},
                                             {"diseases", {"cao_drc_2", "cao_cardio_leve"}},
                                             {"applied", "all"}});
  return {{"items", items}, {"profile", merged["profile"]}, {"changes", merged["changes"]}};
}

void BM_AdequacyLive30Foods(benchmark::State& state) {
  const json setup = Setup();
  namespace live = zelvana::live;
  // The table, changes and percentages are loaded once, outside the timed loop. The 10 % for all
  // rows matches the dispatcher benchmark's nutrientTable call.
  live::LoadAdequacy(json{
      {"table", setup["profile"]}, {"changes", setup["changes"]}, {"percentages", {{"all", 10}}}}
                         .dump());
  const int n = static_cast<int>(setup["items"].size());
  double* grams = live::RecipeBuffer(n);
  // The code writes n grams and then n 32-bit slots directly after them in the same buffer. With n
  // = 30, the slots begin 240 bytes in.
  auto* slots = reinterpret_cast<std::int32_t*>(grams + n);
  for (int i = 0; i < n; ++i) {
    grams[i] = setup["items"][i]["grams"];
    // Each food id is resolved to its slot before timing, so the loop does no id lookups.
    slots[i] = live::CompositionSlot(setup["items"][i]["foodId"].get<std::string>());
  }
  for (auto _ : state) {
    // Each iteration recomposes the recipe from the buffer and evaluates it. DoNotOptimize on both
    // results, including the row count, keeps that work observed.
    live::ComposeRecipe(n, 0);
    benchmark::DoNotOptimize(live::EvaluateComposed(kDayKcal, 1));
    benchmark::DoNotOptimize(live::LastAdequacy().row_count);
  }
}
BENCHMARK(BM_AdequacyLive30Foods)->Unit(benchmark::kMicrosecond);

void BM_AdequacyThroughDispatcher30Foods(benchmark::State& state) {
  const json setup = Setup();
  // Serialised once so the loop times the dispatcher calls, not the building of this string.
  const std::string compose =
      json{{"patientId", "p1"},
           {"menu", {{"id", "m1"}, {"patientId", "p1"}, {"items", setup["items"]}}}}
          .dump();
  for (auto _ : state) {
    // Three dispatcher round trips per iteration, each parsing its arguments and dumping its
    // result. The composition and evaluation of one call are fed into the next.
    const json composition = json::parse(zelvana::Call("composeMenu", compose))["ok"];
    const json evaluation = Ok("evaluateMenu", {{"composition", composition},
                                                {"table", setup["profile"]},
                                                {"changes", setup["changes"]},
                                                {"dayKcal", kDayKcal}});
    // The day's energy and the 10 % for all rows match what the live benchmark loaded.
    benchmark::DoNotOptimize(zelvana::Call("nutrientTable", json{{"evaluation", evaluation},
                                                                 {"composition", composition},
                                                                 {"dayKcal", kDayKcal},
                                                                 {"percentages", {{"all", 10}}}}
                                                                .dump()));
  }
}
BENCHMARK(BM_AdequacyThroughDispatcher30Foods)->Unit(benchmark::kMicrosecond);

}  // namespace
