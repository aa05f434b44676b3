/*
 * Serves the editor's per-keystroke calls from long-lived buffers and state, with no JSON in the
 * answer. The caller gets the recipe buffer from RecipeBuffer and fills it. ComposeRecipe composes
 * the buffer against the held compositions, writes the one shared CompositionAnswer and keeps the
 * composition for EvaluateComposed. LoadAdequacy reads the adequacy settings from JSON once.
 * EvaluateComposed runs only after a successful load and a successful compose since the last
 * refusal, and fills AdequacyAnswer in place. SearchFoods runs the held-index search into vectors
 * that LastSearch points into, and on failure reruns the JSON call so the dispatcher words the
 * error.
 */
#include "dispatch/live.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dispatch/adequacy_args.h"
#include "dispatch/call_table.h"
#include "dispatch/clinical_json.h"
#include "dispatch/diet_state.h"
#include "dispatch/json_args.h"
#include "zelvana/adequacy.h"
#include "zelvana/dispatch.h"
#include "zelvana/errors.h"
#include "zelvana/nutrients.h"

namespace zelvana::live {
namespace {

// Length of every per-nutrient map in the answers; the offsets below are multiples of it.
constexpr int kN = menu::kCatalogueSize;

// One caller at a time uses the buffers (the interface has one thread; a
// native caller has the JSON dispatcher).
std::vector<double>& Recipe() {
  // Allocated once and never destroyed, so no exit-time destructor runs while the interface may
  // still hold the pointer.
  static auto& recipe = *new std::vector<double>();
  return recipe;
}

// One answer for the process; each ComposeRecipe overwrites it, and LastComposition returns the
// same object.
CompositionAnswer& Answer() {
  static auto& answer = *new CompositionAnswer();
  return answer;
}

// What adequacy holds between keystrokes: the loaded table and settings, and
// the last composition of ComposeRecipe (valid while `composed`).
struct AdequacyState {
  // Set only at the end of a successful LoadAdequacy and cleared at its start, so a failed reload
  // also disables evaluation.
  bool loaded = false;
  // Cleared on every ComposeRecipe and set only after the answer is written, so a refused recipe
  // leaves nothing to evaluate.
  bool composed = false;
  menu::MenuComposition composition;
  requirements::RequirementTable table;
  std::vector<guidelines::Change> changes;
  adequacy::Percentages percentages;
  std::vector<int> partial;
  std::optional<adequacy::ObesityReference> obesity;
  // Whatever AdequacyText returns: the load answer or error, or the nutrient table's texts (empty
  // when there are none).
  std::string text;
  AdequacyAnswer answer;
};

AdequacyState& Adequacy() {
  static auto& state = *new AdequacyState();
  return state;
}

// Copies kN doubles and kN presence bytes into the map's slice; numbers start after the scalars.
// For example, kPer1000kcal (1) begins at numbers[16 + kN] and at present[kN].
void WriteMap(const menu::NutrientValues& values, Map map, CompositionAnswer& out) {
  double* numbers = out.numbers + kScalarCount + map * kN;
  std::uint8_t* present = out.present + map * kN;
  std::memcpy(numbers, values.values().data(), sizeof(double) * kN);
  std::memcpy(present, values.present().data(), kN);
}

// The answer's pointers point into these vectors, so they only mean anything until the next
// SearchFoods.
struct SearchBuffers {
  std::vector<std::int32_t> entries;
  std::vector<std::int32_t> scores;
  std::vector<std::uint8_t> flags;
  SearchAnswer answer;
  std::string error;
};

SearchBuffers& Search() {
  static auto& buffers = *new SearchBuffers();
  return buffers;
}

}  // namespace

// Each line needs 8 + 4 + 1 = 13 bytes, which fits in two doubles. For 3 lines that is 6 doubles
// (48 bytes): grams in bytes 0–23, slots in 24–35 and marks in 36–38. At least one line is
// reserved, so zero lines still get a real pointer.
double* RecipeBuffer(int lines) {
  // grams (8 bytes), slot (4) and mark (1) per line, in doubles.
  const std::size_t doubles = static_cast<std::size_t>(std::max(lines, 1)) * 2;
  // The buffer only grows, and resize may move it, so a pointer from an earlier call with fewer
  // lines is stale.
  if (Recipe().size() < doubles) {
    Recipe().resize(doubles);
  }
  return Recipe().data();
}

void WriteComposition(const menu::MenuComposition& c, CompositionAnswer& out) {
  double* s = out.numbers;
  // The scalar head is zeroed first, so a scalar whose flag is off reads 0 and kBadLine from an
  // earlier refusal is reset.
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
    // Written as 0 when the share is absent, even though the density flag is set.
    s[kDryMatterShare] = c.dry_matter_share.value_or(0);
  }
  if (c.mineral_matter.ok) {
    flags |= kAshOk;
    s[kAshGrams] = c.mineral_matter.grams;
  }
  // Kept in the double array and cast back to int by the reader; for example, moisture with
  // density gives 1|4 = 5.
  s[kFlags] = flags;
  WriteMap(c.totals, kTotals, out);
  WriteMap(c.per1000kcal, kPer1000kcal, out);
  WriteMap(c.dry_matter_percent, kDryMatterPercent, out);
  WriteMap(c.per100g_as_fed, kPer100gAsFed, out);
  WriteMap(c.per100g_dry_matter, kPer100gDryMatter, out);
}

int ComposeRecipe(int lines, int atwater) {
  // A negative count is read as an empty recipe.
  lines = std::max(lines, 0);
  const double* grams = RecipeBuffer(lines);
  // Same layout as RecipeBuffer: slots right after `lines` doubles, marks right after `lines`
  // int32s.
  const auto* slots = reinterpret_cast<const std::int32_t*>(grams + lines);
  auto* marks = reinterpret_cast<std::uint8_t*>(const_cast<std::int32_t*>(slots) + lines);
  CompositionAnswer& out = Answer();
  // Cleared before validating, so a refusal makes EvaluateComposed answer kNoAdequacy.
  Adequacy().composed = false;
  // Checked before taking the lock. Only the first bad index is reported (grams {10, -1} gives
  // kBadLine 1), and the rest of the answer is left as it was.
  for (int i = 0; i < lines; ++i) {
    if (!std::isfinite(grams[i]) || grams[i] < 0) {
      out.numbers[kBadLine] = i;
      return kInvalidGrams;
    }
  }
  dispatch::DietState& state = dispatch::HeldDietState();
  // Held to the end, so the food pointers gathered below stay valid while ComposeLines reads them.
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
    // A negative or empty slot gives nullptr, which goes into the recipe as a missing food.
    const menu::FoodComposition* food = state.compositions.AtSlot(slots[i]);
    if (food != nullptr && !food->per100g.extras().empty()) {
      // Returned before composing, so neither the answer nor the held composition changes and
      // `composed` stays false.
      return kUseJson;
    }
    recipe[i] = {food, grams[i]};
  }
  AdequacyState& held = Adequacy();
  held.composed = false;
  menu::MenuComposition& composition = held.composition;
  // Reset so that nothing from the previous recipe carries into this one.
  composition = {};
  // Only 1 selects standard factors; any other value means modified. ComposeLines also writes each
  // line's mark into the caller's buffer.
  menu::ComposeLines({recipe, static_cast<std::size_t>(lines)},
                     atwater == 1 ? menu::Atwater::kStandard : menu::Atwater::kModified,
                     composition, {marks, static_cast<std::size_t>(lines)});
  WriteComposition(composition, out);
  held.composed = true;
  return kOk;
}

const CompositionAnswer& LastComposition() { return Answer(); }

// Locked because loads through the dispatcher can change the slot table.
int CompositionSlot(std::string_view food_id) {
  dispatch::DietState& state = dispatch::HeldDietState();
  std::lock_guard lock(state.mutex);
  return state.compositions.SlotOf(food_id);
}

int SearchFoods(std::string_view args_json) {
  SearchBuffers& b = Search();
  // Reset first, so a failing call leaves LastSearch with count 0.
  b.entries.clear();
  b.scores.clear();
  b.flags.clear();
  b.answer = {};
  try {
    // With exceptions off, bad text parses to a discarded value, which is not an object, so it
    // takes the throw below.
    const nlohmann::json args = nlohmann::json::parse(args_json, nullptr, false);
    const dispatch::CallEntry* entry = dispatch::FindCall("searchFoods");
    if (!args.is_object()) {
      throw std::invalid_argument("arguments must be a JSON object");
    }
    // Refuses keys the searchFoods entry does not declare, such as a misspelt "qeury".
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
  // Built only after all pushes, because push_back may move the vectors' storage.
  b.answer = {static_cast<int>(b.entries.size()), b.entries.data(), b.scores.data(),
              b.flags.data()};
  return 0;
}

const SearchAnswer& LastSearch() { return Search().answer; }

const char* LastSearchError() { return Search().error.c_str(); }

int LoadAdequacy(std::string_view args_json) {
  AdequacyState& held = Adequacy();
  held.loaded = false;
  try {
    const nlohmann::json args = nlohmann::json::parse(args_json, nullptr, false);
    if (!args.is_object()) {
      throw std::invalid_argument("arguments must be a JSON object");
    }
    // Only these five keys are accepted; for example, "dayKcal" is refused here.
    for (const auto& item : args.items()) {
      const std::string& key = item.key();
      if (key != "table" && key != "changes" && key != "percentages" && key != "partial" &&
          key != "obesity") {
        throw std::invalid_argument("Argumento desconhecido: " + key);
      }
    }
    const nlohmann::json* table = dispatch::Find(args, "table");
    // Find reads null as absent, so "table": null is also "required".
    if (table == nullptr) {
      dispatch::Malformed("table", "required");
    }
    // Each field is replaced in turn, so a throw can leave some fields new and others old;
    // `loaded` stays false in that case.
    held.table = dispatch::ReadTable(*table, "table");
    held.changes = dispatch::ReadMergeChanges(args);
    held.percentages = dispatch::ReadTablePercentages(args);
    held.partial = dispatch::ReadPartial(args);
    held.obesity = dispatch::ReadObesity(args);
  } catch (const std::exception& e) {
    // Worded as the dispatcher words it (the readers are the JSON calls').
    const bool input = dynamic_cast<const CalculationInputError*>(&e) != nullptr;
    // The replace handler keeps dump from throwing on invalid UTF-8 in a message.
    held.text =
        nlohmann::json{
            {"error", {{"kind", input ? "CalculationInputError" : "Error"}, {"message", e.what()}}}}
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return -1;
  }
  // One entry per catalogue position, in catalogue order, so the interface can index groups by
  // position.
  nlohmann::json groups = nlohmann::json::array();
  for (const nutrients::Nutrient& n : nutrients::Catalogue()) {
    groups.push_back(nutrients::EvaluationGroup(n.code));
  }
  nlohmann::json ratio_keys = nlohmann::json::array();
  // Composed from empty totals only to list the ratio keys in the order EvaluateComposed fills
  // them.
  for (const menu::Ratio& r : menu::ComputeRatios({}, Species::kDog, menu::Stage::kAdult)) {
    ratio_keys.push_back(r.key);
  }
  held.text = nlohmann::json{{"ok",
                              {{"profileId", held.table.id},
                               {"unknownNutrients", held.table.unknown_codes},
                               {"ratioKeys", ratio_keys},
                               {"groups", groups}}}}
                  .dump();
  held.loaded = true;
  return 0;
}

const char* AdequacyText() { return Adequacy().text.c_str(); }

namespace {

// Pins the layout the interface depends on: after 6 ratios come N·(6 + 12) check and row numbers,
// so check_count sits at 8·(6 + 18N).
static_assert(offsetof(AdequacyAnswer, check_count) ==
              sizeof(double) * (kRatioCount + 1 +
                                menu::kCatalogueSize * (int{kCheckNumbers} + int{kRowNumbers})));
// check_count and row_count take 8 bytes, then two int32 position arrays take 8N, and then the
// bytes begin.
static_assert(offsetof(AdequacyAnswer, ratio_present) ==
              offsetof(AdequacyAnswer, check_count) + 8 + 8 * menu::kCatalogueSize);

// The index follows CheckStatus order; an unrecognised status maps to kSemExigencia (5).
int StatusCode(std::string_view status) {
  static constexpr std::string_view kCodes[] = {"adequado",       "abaixo",   "acima",
                                                "sem_referencia", "sem_dado", "sem_exigencia"};
  for (int i = 0; i < 6; ++i) {
    if (kCodes[i] == status) return i;
  }
  return kSemExigencia;
}

}  // namespace

int EvaluateComposed(double day_kcal, int with_table) {
  AdequacyState& held = Adequacy();
  // Cleared so that "" means the table has no texts, or that no table was built.
  held.text.clear();
  AdequacyAnswer& out = held.answer;
  // Reset before the early return, so a stale answer never reads as current; a row_count of -1
  // means no table.
  out.check_count = 0;
  out.row_count = -1;
  if (!held.loaded || !held.composed) {
    return kNoAdequacy;
  }
  const adequacy::Evaluation e = adequacy::Evaluate(held.composition, held.table, held.changes);
  out.check_count = static_cast<std::int32_t>(e.checks.size());
  for (std::size_t i = 0; i < e.checks.size(); ++i) {
    const adequacy::Check& c = e.checks[i];
    double* n = out.check_numbers + i * kCheckNumbers;
    int flags = 0;
    n[kValue] = c.value_per_1000kcal;
    // The comma operator sets the bit and stores the number together, so a number is written only
    // when its bit is set.
    if (c.bounds.min) flags |= kHasMin, n[kMin] = *c.bounds.min;
    if (c.bounds.max) flags |= kHasMax, n[kMax] = *c.bounds.max;
    if (c.percent_of_min) flags |= kHasPercentOfMin, n[kPercentOfMin] = *c.percent_of_min;
    if (c.optimised_from) {
      flags |= kMeetsTableMinimum;
      if (c.optimised_from->min) flags |= kHasTableMin, n[kTableMin] = *c.optimised_from->min;
    }
    // No gap yields neither gap bit; any kind other than "falta" is stored as kGapPassa.
    if (const auto gap = adequacy::DayGap(c, day_kcal)) {
      flags |= gap->kind == "falta" ? kGapFalta : kGapPassa;
      n[kGapAmount] = gap->amount;
    }
    out.check_positions[i] = c.position;
    out.check_status[i] = static_cast<std::uint8_t>(StatusCode(c.status));
    out.check_flags[i] = static_cast<std::uint8_t>(flags);
  }
  // Only presence is reset, so read `ratios` through `ratio_present`.
  std::fill(out.ratio_present, out.ratio_present + kRatioCount + 1, 0);
  int r = 0;
  for (const menu::Ratio& ratio :
       menu::ComputeRatios(held.composition.totals, Species::kDog, menu::Stage::kAdult)) {
    // r advances for every ratio, so a ratio without a value keeps its position; ratios past
    // kRatioCount are dropped.
    if (ratio.value && r < kRatioCount) {
      out.ratios[r] = *ratio.value;
      out.ratio_present[r] = 1;
    }
    ++r;
  }
  if (e.calcium_phosphorus_ratio) {
    out.ratios[kRatioCount] = *e.calcium_phosphorus_ratio;
    out.ratio_present[kRatioCount] = 1;
  }
  if (!with_table) {
    return kAdequacyOk;
  }
  adequacy::NutrientTable t;
  // A refusal returns after the checks and ratios are already written, with row_count still -1.
  try {
    t = adequacy::BuildNutrientTable(e, held.composition, day_kcal, held.percentages, held.partial,
                                     held.obesity);
  } catch (const std::exception&) {
    return kTableRefused;
  }
  out.row_count = static_cast<std::int32_t>(t.rows.size());
  for (std::size_t i = 0; i < t.rows.size(); ++i) {
    const adequacy::Row& row = t.rows[i];
    double* n = out.row_numbers + i * kRowNumbers;
    std::uint8_t* present = out.row_present + i * kRowNumbers;
    // Must follow RowNumber order, which the interface indexes by; reordering either one misplaces
    // every field.
    const std::optional<double>* fields[kRowNumbers] = {
        &row.min_per_day,      &row.max_per_day, &row.menu_per_day,      &row.deficit_per_day,
        &row.excess_per_day,   &row.pct,         &row.target_per_day,    &row.supplement_per_day,
        &row.restrict_per_day, &row.dm_percent,  &row.target_dm_percent, &row.obesity_min_per_day};
    for (int f = 0; f < kRowNumbers; ++f) {
      present[f] = fields[f]->has_value() ? 1 : 0;
      // An absent field is written as 0, with its present byte set to 0.
      n[f] = fields[f]->value_or(0);
    }
    int flags = 0;
    if (row.has_requirement) flags |= kHasRequirement;
    if (row.above_max) flags |= kRowAboveMax;
    if (row.partial) flags |= kPartial;
    if (row.meets_table_minimum) flags |= kRowMeetsTableMinimum;
    if (row.below_obesity_min) flags |= kBelowObesityMin;
    out.row_positions[i] = row.position;
    out.row_status[i] = static_cast<std::uint8_t>(StatusCode(row.status));
    out.row_flags[i] = static_cast<std::uint8_t>(flags);
  }
  // Text is written only when the table has invalid percentages, warnings or an obesity part;
  // otherwise it stays "".
  if (!t.invalid.empty() || !t.above_max_warning.empty() || !t.invalid_warning.empty() ||
      t.obesity) {
    held.text = dispatch::NutrientTableTexts(t).dump();
  }
  return kAdequacyOk;
}

const AdequacyAnswer& LastAdequacy() { return Adequacy().answer; }

}  // namespace zelvana::live
