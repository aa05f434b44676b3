#include "dispatch/live.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dispatch/call_table.h"
#include "dispatch/diet_state.h"
#include "zelvana/dispatch.h"

namespace zelvana::live {
namespace {

constexpr int kN = menu::kCatalogueSize;

// One caller at a time uses the buffers (the interface has one thread; a
// native caller has the JSON dispatcher).
std::vector<double>& Recipe() {
  static auto* const recipe = new std::vector<double>();
  return *recipe;
}

CompositionAnswer& Answer() {
  static auto* const answer = new CompositionAnswer();
  return *answer;
}

void WriteMap(const menu::NutrientValues& values, Map map, CompositionAnswer& out) {
  double* numbers = out.numbers + kScalarCount + map * kN;
  std::uint8_t* present = out.present + map * kN;
  std::memcpy(numbers, values.values().data(), sizeof(double) * kN);
  std::memcpy(present, values.present().data(), kN);
}

struct SearchBuffers {
  std::vector<std::int32_t> entries;
  std::vector<std::int32_t> scores;
  std::vector<std::uint8_t> flags;
  SearchAnswer answer;
  std::string error;
};

SearchBuffers& Search() {
  static auto* const buffers = new SearchBuffers();
  return *buffers;
}

}  // namespace

double* RecipeBuffer(int lines) {
  // grams (8 bytes), slot (4) and mark (1) per line, in doubles.
  const std::size_t doubles = static_cast<std::size_t>(std::max(lines, 1)) * 2;
  if (Recipe().size() < doubles) {
    Recipe().resize(doubles);
  }
  return Recipe().data();
}

void WriteComposition(const menu::MenuComposition& c, CompositionAnswer& out) {
  double* s = out.numbers;
  std::fill(s, s + kScalarCount, 0.0);
  s[kTotalGrams] = c.total_grams;
  s[kEnergyKcal] = c.energy_kcal;
  s[kDryMatterGrams] = c.dry_matter_grams;
  int flags = c.has_moisture ? kHasMoisture : 0;
  if (c.fiber_without_split_grams) {
    flags |= kHasFiberGap;
    s[kFiberWithoutSplitGrams] = *c.fiber_without_split_grams;
  }
  if (c.kcal_per_100g) {
    flags |= kHasDensity;
    s[kKcalPer100g] = *c.kcal_per_100g;
    s[kDryMatterShare] = c.dry_matter_share.value_or(0);
  }
  if (c.mineral_matter.ok) {
    flags |= kAshOk;
    s[kAshGrams] = c.mineral_matter.grams;
  }
  s[kFlags] = flags;
  WriteMap(c.totals, kTotals, out);
  WriteMap(c.per1000kcal, kPer1000kcal, out);
  WriteMap(c.dry_matter_percent, kDryMatterPercent, out);
  WriteMap(c.per100g_as_fed, kPer100gAsFed, out);
  WriteMap(c.per100g_dry_matter, kPer100gDryMatter, out);
}

int ComposeRecipe(int lines, int atwater) {
  lines = std::max(lines, 0);
  const double* grams = RecipeBuffer(lines);
  const auto* slots = reinterpret_cast<const std::int32_t*>(grams + lines);
  auto* marks = reinterpret_cast<std::uint8_t*>(const_cast<std::int32_t*>(slots) + lines);
  CompositionAnswer& out = Answer();
  for (int i = 0; i < lines; ++i) {
    if (!std::isfinite(grams[i]) || grams[i] < 0) {
      out.numbers[kBadLine] = i;
      return kInvalidGrams;
    }
  }
  dispatch::DietState& state = dispatch::HeldDietState();
  std::lock_guard lock(state.mutex);
  // Small recipes need no allocation.
  menu::RecipeLine stack_lines[64];
  std::vector<menu::RecipeLine> heap_lines;
  menu::RecipeLine* recipe = stack_lines;
  if (lines > 64) {
    heap_lines.resize(static_cast<std::size_t>(lines));
    recipe = heap_lines.data();
  }
  for (int i = 0; i < lines; ++i) {
    const menu::FoodComposition* food = state.compositions.AtSlot(slots[i]);
    if (food != nullptr && !food->per100g.extras().empty()) {
      return kUseJson;
    }
    recipe[i] = {food, grams[i]};
  }
  menu::MenuComposition composition;
  menu::ComposeLines({recipe, static_cast<std::size_t>(lines)},
                     atwater == 1 ? menu::Atwater::kStandard : menu::Atwater::kModified,
                     composition, {marks, static_cast<std::size_t>(lines)});
  WriteComposition(composition, out);
  return kOk;
}

const CompositionAnswer& LastComposition() { return Answer(); }

int CompositionSlot(std::string_view food_id) {
  dispatch::DietState& state = dispatch::HeldDietState();
  std::lock_guard lock(state.mutex);
  return state.compositions.SlotOf(food_id);
}

int SearchFoods(std::string_view args_json) {
  SearchBuffers& b = Search();
  b.entries.clear();
  b.scores.clear();
  b.flags.clear();
  b.answer = {};
  try {
    const nlohmann::json args = nlohmann::json::parse(args_json, nullptr, false);
    const dispatch::CallEntry* entry = dispatch::FindCall("searchFoods");
    if (!args.is_object()) {
      throw std::invalid_argument("arguments must be a JSON object");
    }
    dispatch::RejectUndeclared(*entry, args);
    dispatch::SearchHeldIndex(args, [&](const foods::SearchHit& hit) {
      b.entries.push_back(static_cast<std::int32_t>(hit.entry->position));
      b.scores.push_back(hit.score);
      b.flags.push_back(hit.approximate ? 1 : 0);
    });
  } catch (const std::exception&) {
    // The dispatcher words every failure; a failing search is rare.
    b.error = Call("searchFoods", args_json);
    return -1;
  }
  b.answer = {static_cast<int>(b.entries.size()), b.entries.data(), b.scores.data(),
              b.flags.data()};
  return 0;
}

const SearchAnswer& LastSearch() { return Search().answer; }

const char* LastSearchError() { return Search().error.c_str(); }

}  // namespace zelvana::live
