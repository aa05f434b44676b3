/*
 * Provides the nutrient, food and menu call tables, together with the JSON readers and writers
 * they share. Food indexes and food compositions persist between calls in one process-wide
 * DietState reached through HeldDietState. Each handler that reads or changes that state holds
 * state.mutex for the whole access. An index must first be loaded under an id by loadFoodIndex;
 * before that, every call naming the id fails in RequireIndex. Menu calls use compositions given
 * inline when present, and otherwise the store filled by loadCompositions. The load and extend
 * calls parse all their input before taking the lock.
 */
#include "dispatch/call_table.h"
#include "dispatch/diet_state.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "dispatch/json_args.h"
#include "zelvana/energy.h"
#include "zelvana/errors.h"
#include "zelvana/foods.h"
#include "zelvana/menu.h"
#include "zelvana/numerics.h"
#include "zelvana/nutrients.h"

namespace zelvana::dispatch {
namespace {

using menu::NutrientValues;
using nlohmann::json;
using State = DietState;

// An absent key means the modified Atwater factors, and an unknown code throws. The key parameter
// lets rationOnlyComparison read "rationAtwater" with the same rules.
menu::Atwater ReadAtwater(const json& args, std::string_view key = "atwater") {
  const auto code = OptionalString(args, key);
  if (!code) {
    return menu::Atwater::kModified;
  }
  const auto atwater = menu::ParseAtwater(*code);
  if (!atwater) {
    Malformed(key, "unknown code \"" + *code + "\"");
  }
  return *atwater;
}

// A map code -> amount. Null values are no data.
NutrientValues ReadValues(const json* object, std::string_view where) {
  NutrientValues values;
  // A nullptr object gives empty values, so callers can pass a Find result straight in, with no
  // presence check of their own.
  if (object == nullptr) {
    return values;
  }
  if (!object->is_object()) {
    Malformed(where, "expected an object of amounts");
  }
  for (const auto& item : object->items()) {
    if (item.value().is_null()) {
      continue;
    }
    values.Set(item.key(), *ReadNumber(&item.value(), where));
  }
  return values;
}

// The id comes from the object's own "id" and falls back to the given fallback, which is the map
// key in the object form. An empty id throws. In the list form the fallback is empty, so every
// item must carry its own id. For example, {"f1": {"name": "x"}} is read with id "f1", while an
// inner "id" overrides the key.
menu::FoodComposition ReadComposition(const json& food, std::string_view fallback_id) {
  if (!food.is_object()) {
    Malformed("compositions", "expected objects");
  }
  menu::FoodComposition composition;
  composition.id = OptionalString(food, "id").value_or(std::string(fallback_id));
  if (composition.id.empty()) {
    Malformed("compositions", "a food without id");
  }
  composition.name = OptionalString(food, "name").value_or("");
  composition.per100g = ReadValues(Find(food, "per100g"), "per100g");
  return composition;
}

// Compositions as a map food id -> {id, name, per100g} or as a list.
void ReadCompositions(const json& value, menu::CompositionStore& store) {
  // Each composition is put into the store as soon as it is read. A bad item later in the input
  // therefore throws after earlier items are already in the store passed in, which is why
  // loadCompositions reads into a scratch store first.
  if (value.is_object()) {
    for (const auto& item : value.items()) {
      store.Put(ReadComposition(item.value(), item.key()));
    }
  } else if (value.is_array()) {
    for (const json& food : value) {
      store.Put(ReadComposition(food, ""));
    }
  } else {
    Malformed("compositions", "expected an object or a list");
  }
}

// The menu must be an object with patientId and items. Each item needs foodId and grams; the menu
// id is optional. rationOnlyComparison reuses this reader by wrapping its second menu under the
// "menu" key.
menu::Menu ReadMenu(const json& args) {
  const json* m = Find(args, "menu");
  if (m == nullptr || !m->is_object()) {
    Malformed("menu", "expected an object");
  }
  menu::Menu result;
  result.id = OptionalString(*m, "id").value_or("");
  result.patient_id = RequiredString(*m, "patientId");
  for (const json& item : RequiredArray(*m, "items")) {
    if (!item.is_object()) {
      Malformed("menu.items", "expected objects");
    }
    result.items.push_back({RequiredString(item, "foodId"), RequiredNumber(item, "grams")});
  }
  return result;
}

// A missing range is nullopt, meaning no range at all. A present one must be an object, and each
// of min and max may still be absent.
std::optional<menu::PercentRange> ReadRange(const json* value, std::string_view where) {
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_object()) {
    Malformed(where, "expected {min, max}");
  }
  return menu::PercentRange{ReadNumber(Find(*value, "min"), where),
                            ReadNumber(Find(*value, "max"), where)};
}

// Reads a range from two flat keys of the pathology object. It is nullopt only when both are
// missing; one side alone gives a half-open range. For example, protein_pct_min 20 with no maximum
// gives {20, none}.
std::optional<menu::PercentRange> PathologyRange(const json& p, const char* min_key,
                                                 const char* max_key) {
  const auto min = OptionalNumber(p, min_key);
  const auto max = OptionalNumber(p, max_key);
  if (!min && !max) {
    return std::nullopt;
  }
  return menu::PercentRange{min, max};
}

// ---- writing results ----

json ValuesJson(const NutrientValues& values) {
  json out = json::object();
  // Each value is written through Number, in the order NutrientValues::ForEach visits them.
  values.ForEach([&](std::string_view code, double value) { out[code] = Number(value); });
  return out;
}

json Strings(const std::vector<std::string>& items) {
  json out = json::array();
  for (const std::string& item : items) {
    out.push_back(item);
  }
  return out;
}

json Views(const std::vector<std::string_view>& items) {
  json out = json::array();
  for (std::string_view item : items) {
    out.push_back(item);
  }
  return out;
}

// The position, sort key and evaluation group are always present. supplementGroup is added only
// when the code belongs to one.
json NutrientJson(const nutrients::Nutrient& n) {
  json out = {{"code", n.code},
              {"name", n.name},
              {"unit", n.unit},
              {"group", n.group},
              {"legacy", n.legacy},
              {"position", nutrients::NutrientPosition(n.code)},
              {"sortKey", nutrients::DisplaySortKey(n.code)},
              {"evaluationGroup", nutrients::EvaluationGroup(n.code)}};
  if (const auto group = nutrients::SupplementGroup(n.code)) {
    out["supplementGroup"] = *group;
  }
  return out;
}

json GroupsJson(std::span<const nutrients::Group> groups) {
  json out = json::array();
  for (const nutrients::Group& g : groups) {
    out.push_back({{"code", g.code}, {"label", g.label}});
  }
  return out;
}

// validated is fixed to false here. Missing foods and foods without moisture are listed so the
// caller can see what the totals leave out.
json CompositionJson(const menu::MenuComposition& c) {
  json out = {{"patientId", c.patient_id},
              {"menuId", c.menu_id},
              {"totalGrams", Number(c.total_grams)},
              {"totals", ValuesJson(c.totals)},
              {"energyKcal", Number(c.energy_kcal)},
              {"atwater", menu::AtwaterCode(c.atwater)},
              {"dryMatterGrams", Number(c.dry_matter_grams)},
              {"hasMoisture", c.has_moisture},
              {"per1000kcal", ValuesJson(c.per1000kcal)},
              {"dryMatterPercent", ValuesJson(c.dry_matter_percent)},
              {"per100gAsFed", ValuesJson(c.per100g_as_fed)},
              {"per100gDryMatter", ValuesJson(c.per100g_dry_matter)},
              {"missingFoods", Strings(c.missing_foods)},
              {"foodsWithoutMoisture", Strings(c.foods_without_moisture)},
              {"validated", false}};
  const menu::MineralMatter& ash = c.mineral_matter;
  // When ash.ok is false, only ok and noData are written. Grams, method, negative, approximate and
  // validated are added only when ok, and method is always the same constant label.
  json mineral = {{"ok", ash.ok}, {"noData", Strings(ash.no_data)}};
  if (ash.ok) {
    mineral["grams"] = Number(ash.grams);
    mineral["method"] = "cadastro_ou_diferenca";
    mineral["negative"] = Strings(ash.negative);
    mineral["approximate"] = Strings(ash.approximate);
    mineral["validated"] = false;
  }
  out["mineralMatter"] = mineral;
  // These three fields are optional in MenuComposition and are written only through PutOptional.
  PutOptional(out, "fiberWithoutSplitGrams", c.fiber_without_split_grams);
  PutOptional(out, "kcalPer100g", c.kcal_per_100g);
  PutOptional(out, "dryMatterShare", c.dry_matter_share);
  return out;
}

json PortionJson(const menu::Portion& p) {
  // The mode is "fixa" for a fixed portion and "meta" otherwise. The other four numbers are always
  // written.
  return {{"mode", p.fixed ? "fixa" : "meta"},
          {"scale", Number(p.scale)},
          {"gramsPerDay", Number(p.grams_per_day)},
          {"gramsPerMeal", Number(p.grams_per_meal)},
          {"kcalPerDay", Number(p.kcal_per_day)}};
}

json RangeJson(const menu::RatioRange& r) {
  json out = {{"min", Number(r.min)},           {"max", Number(r.max)},
              {"target", Number(r.target)},     {"source", r.source},
              {"suggestion", r.suggestion},     {"validated", r.validated},
              {"text", menu::RatioRangeText(r)}};
  return out;
}

// A Ratio without a value must carry both reason and missing, since both are dereferenced. A
// status other than "ok" must come with a range, because outOfRange is built from *r.range.
json RatioJson(const menu::Ratio& r) {
  json out = {{"key", r.key},
              {"label", r.label},
              {"numerator", r.numerator},
              {"denominator", r.denominator}};
  if (r.value) {
    out["value"] = Number(*r.value);
    out["text"] = menu::RatioValueText(*r.value);
  } else {
    out["reason"] = *r.reason;
    out["missing"] = *r.missing;
    out["text"] = menu::RatioMissingText(r);
    out["hint"] = menu::RatioMissingHint(r);
  }
  if (r.range) {
    out["range"] = RangeJson(*r.range);
  }
  if (r.status) {
    out["status"] = *r.status;
    if (*r.status != "ok") {
      out["outOfRange"] = menu::RatioOutOfRangeText(*r.range);
    }
  }
  return out;
}

// Only id is required. Every other text field defaults to an empty string. active keeps
// FoodRecord's own default when absent, and a present non-boolean throws.
foods::FoodRecord ReadFood(const json& row) {
  if (!row.is_object()) {
    Malformed("foods", "expected rows");
  }
  foods::FoodRecord food;
  food.id = RequiredString(row, "id");
  food.name = OptionalString(row, "name").value_or("");
  food.name_es = OptionalString(row, "name_es").value_or("");
  food.kind = OptionalString(row, "kind").value_or("");
  food.species = OptionalString(row, "species").value_or("");
  food.clinic_id = OptionalString(row, "clinic_id").value_or("");
  food.source = OptionalString(row, "source").value_or("");
  food.food_group = OptionalString(row, "food_group").value_or("");
  food.review_status = OptionalString(row, "review_status").value_or("");
  food.food_table = OptionalString(row, "food_table").value_or("");
  food.product_menu_id = OptionalString(row, "product_menu_id").value_or("");
  if (const json* active = Find(row, "active"); active != nullptr) {
    if (!active->is_boolean()) {
      Malformed("foods.active", "expected a boolean");
    }
    food.active = active->get<bool>();
  }
  return food;
}

// One column of the column form: a list of texts (null = empty) as long as
// the ids.
std::vector<std::string> ReadColumn(const json& columns, const char* name, std::size_t size) {
  // The result starts as size empty strings, so an absent column gives all-empty values and null
  // entries stay empty. A column of a different length, or any entry that is neither string nor
  // null, throws.
  std::vector<std::string> out(size);
  const json* column = Find(columns, name);
  if (column == nullptr) {
    return out;
  }
  if (!column->is_array() || column->size() != size) {
    Malformed(std::string("columns.") + name, "expected a list as long as columns.id");
  }
  for (std::size_t i = 0; i < size; ++i) {
    const json& value = (*column)[i];
    if (value.is_string()) {
      out[i] = value.get<std::string>();
    } else if (!value.is_null()) {
      Malformed(std::string("columns.") + name, "expected texts");
    }
  }
  return out;
}

// Rows of one clinic's index: its own foods and base foods; rows of other
// clinics are dropped on arrival. Rows come as a list of objects ("foods") or
// column by column ("columns": {"id": [...], "name": [...], ...}), which is
// several times cheaper to send and to parse for a whole clinic.
std::vector<foods::FoodRecord> ReadFoods(const json& args) {
  const auto clinic = OptionalString(args, "clinicId");
  std::vector<foods::FoodRecord> out;
  // The clinic filter keeps rows with an empty clinic_id and rows of the requested clinic. With
  // clinicId "c1", rows with clinic_id "" or "c1" are kept and rows with "c2" are dropped. Without
  // clinicId, every row is kept.
  auto keep = [&](foods::FoodRecord food) {
    if (clinic && !food.clinic_id.empty() && food.clinic_id != *clinic) {
      return;
    }
    out.push_back(std::move(food));
  };
  // When "columns" is present, "foods" is never read, because this branch returns before it. Both
  // are declared without "?" in the tables, so callers may send either.
  if (const json* columns = Find(args, "columns")) {
    const json* ids = Find(*columns, "id");
    if (ids == nullptr || !ids->is_array()) {
      Malformed("columns.id", "expected a list");
    }
    // Every column is checked against the length of the id list. The ids are read again through
    // ReadColumn, so a null id becomes empty and is refused by the check in the loop below.
    const std::size_t size = ids->size();
    std::vector<std::string> id = ReadColumn(*columns, "id", size);
    std::vector<std::string> name = ReadColumn(*columns, "name", size);
    std::vector<std::string> name_es = ReadColumn(*columns, "name_es", size);
    std::vector<std::string> kind = ReadColumn(*columns, "kind", size);
    std::vector<std::string> species = ReadColumn(*columns, "species", size);
    std::vector<std::string> clinic_id = ReadColumn(*columns, "clinic_id", size);
    std::vector<std::string> source = ReadColumn(*columns, "source", size);
    std::vector<std::string> food_group = ReadColumn(*columns, "food_group", size);
    std::vector<std::string> review_status = ReadColumn(*columns, "review_status", size);
    std::vector<std::string> food_table = ReadColumn(*columns, "food_table", size);
    std::vector<std::string> product_menu_id = ReadColumn(*columns, "product_menu_id", size);
    const json* active = Find(*columns, "active");
    // The active column must match the id list in length. Unlike the row form, a single entry that
    // is not boolean is ignored and keeps the default, instead of throwing.
    if (active != nullptr && (!active->is_array() || active->size() != size)) {
      Malformed("columns.active", "expected a list as long as columns.id");
    }
    // The reservation is for every row, though the clinic filter may keep fewer.
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      if (id[i].empty()) {
        Malformed("columns.id", "a food without id");
      }
      foods::FoodRecord food;
      food.id = std::move(id[i]);
      food.name = std::move(name[i]);
      food.name_es = std::move(name_es[i]);
      food.kind = std::move(kind[i]);
      food.species = std::move(species[i]);
      food.clinic_id = std::move(clinic_id[i]);
      food.source = std::move(source[i]);
      food.food_group = std::move(food_group[i]);
      food.review_status = std::move(review_status[i]);
      food.food_table = std::move(food_table[i]);
      food.product_menu_id = std::move(product_menu_id[i]);
      if (active != nullptr && (*active)[i].is_boolean()) {
        food.active = (*active)[i].get<bool>();
      }
      keep(std::move(food));
    }
    return out;
  }
  const json& rows = RequiredArray(args, "foods");
  out.reserve(rows.size());
  for (const json& row : rows) {
    keep(ReadFood(row));
  }
  return out;
}

json EntryJson(const foods::IndexEntry& e) {
  // The full entry, including clinicId, species and active, unlike the lighter HitJson. group
  // appears only when the entry has one.
  json out = {
      {"id", e.food.id},         {"name", e.food.name},       {"displayName", e.display_name},
      {"kind", e.food.kind},     {"species", e.food.species}, {"clinicId", e.food.clinic_id},
      {"source", e.food.source}, {"table", e.table},          {"product", e.product},
      {"active", e.food.active}};
  if (e.group) {
    out["group"] = *e.group;
  }
  return out;
}

// A search result: what a result list shows; the interface keeps the rows
// it loaded for anything else.
json HitJson(const foods::SearchHit& hit) {
  // hit.entry is dereferenced. In this file HitJson is only called from SearchHeldIndex's visitor,
  // which runs while the state lock is held.
  const foods::IndexEntry& e = *hit.entry;
  json out = {{"id", e.food.id},
              {"name", e.food.name},
              {"displayName", e.display_name},
              {"kind", e.food.kind},
              {"table", e.table},
              {"product", e.product},
              {"score", hit.score},
              {"approximate", hit.approximate}};
  if (e.group) {
    out["group"] = *e.group;
  }
  return out;
}

// ---- state kept between calls ----

State& GetState() { return HeldDietState(); }

// The caller must already hold state.mutex, as every caller in this file does. An id never loaded,
// or already dropped, throws a Failure naming the id.
const foods::FoodIndex& RequireIndex(State& state, const std::string& index_id) {
  const auto it = state.indexes.find(index_id);
  if (it == state.indexes.end()) {
    throw Failure("Índice de alimentos não carregado: " + index_id);
  }
  return *it->second;
}

// The compositions a menu call uses: the ones given inline, else the store.
template <class F>
json WithCompositions(const json& args, F&& compute) {
  // Inline compositions make a store for this call only, so the held store is neither read nor
  // locked. A present but empty "compositions" still counts as inline. Otherwise the computation
  // runs entirely under the lock, so held compositions cannot change halfway through.
  if (const json* inline_compositions = Find(args, "compositions")) {
    menu::CompositionStore store;
    ReadCompositions(*inline_compositions, store);
    return compute(store);
  }
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  return compute(state.compositions);
}

std::unordered_map<std::string, std::string> ReadLabels(const json& args) {
  std::unordered_map<std::string, std::string> labels;
  const json* value = Find(args, "labels");
  if (value == nullptr) {
    return labels;
  }
  if (!value->is_object()) {
    Malformed("labels", "expected an object food id -> name");
  }
  // Non-string values are skipped silently, while a value that is not an object throws.
  for (const auto& item : value->items()) {
    if (item.value().is_string()) {
      labels.emplace(item.key(), item.value().get<std::string>());
    }
  }
  return labels;
}

}  // namespace

// All filters are read and checked before the lock is taken. An absent mode is passed to
// ParseSearchMode as an empty string, so the default mode is whatever that parser gives for it,
// and an unknown code throws. The visitor is called once per hit while the lock is held.
void SearchHeldIndex(const json& a, const std::function<void(const foods::SearchHit&)>& visit) {
  foods::SearchFilters filters;
  filters.kind = OptionalString(a, "kind");
  filters.group = OptionalString(a, "group");
  filters.product_only = OptionalBool(a, "productOnly");
  filters.species = OptionalString(a, "species");
  filters.table = OptionalString(a, "table");
  filters.list_all = OptionalBool(a, "listAll");
  const std::string mode = OptionalString(a, "mode").value_or("");
  const auto parsed = foods::ParseSearchMode(mode);
  if (!parsed) {
    Malformed("mode", "unknown code \"" + mode + "\"");
  }
  filters.mode = *parsed;
  if (const auto limit = OptionalNumber(a, "limit")) {
    // Only whole numbers from zero up are accepted, so 2.5 or -1 throws. Capping at 1e9 keeps the
    // cast inside the range of a 32-bit int, so 5 stays 5 and 3e9 becomes 1e9.
    if (!js::IsInteger(*limit) || *limit < 0) {
      Malformed("limit", "expected a whole number");
    }
    // No index comes near this many foods: a larger limit lists them all.
    filters.limit = static_cast<int>(std::min(*limit, 1e9));
  }
  // The query defaults to empty. indexId is read after the lock is taken, so a missing one throws
  // while the lock is held; lock_guard releases it as the exception leaves.
  const std::string query = OptionalString(a, "query").value_or("");
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  for (const foods::SearchHit& hit :
       RequireIndex(state, RequiredString(a, "indexId")).Search(query, filters)) {
    visit(hit);
  }
}

DietState& HeldDietState() {
  // One state for the whole process, created on first call; a function-local static is initialized
  // only once even with concurrent callers. It is never destroyed, so held indexes and
  // compositions last for the life of the process.
  static DietState* const state = new DietState();
  return *state;
}

const CallTable& NutrientCalls() {
  static const CallTable* const table = new CallTable{"nutrients", {
      // ---- nutrient catalogue ----
      {"nutrientCatalogue", {},
       [](const json&) -> json {
         // Lists the whole catalogue with its composites and group lists. synonyms is a fixed
         // two-entry map from alternative codes to catalogue codes.
         json list = json::array();
         for (const nutrients::Nutrient& n : nutrients::Catalogue()) {
           list.push_back(NutrientJson(n));
         }
         json composites = json::array();
         for (const nutrients::Composite& c : nutrients::CompositeNutrients()) {
           composites.push_back({{"code", c.code}, {"parts", Views(c.parts)}});
         }
         return {{"nutrients", list},
                 {"groups", GroupsJson(nutrients::CatalogueGroups())},
                 {"evaluationGroups", GroupsJson(nutrients::EvaluationGroups())},
                 {"supplementGroups", GroupsJson(nutrients::SupplementGroups())},
                 {"composites", composites},
                 {"synonyms", {{"ag_linoleico", "omega6_la"}, {"ag_araquidico", "omega6_aa"}}}};
       }},
      {"nutrient", {"code"},
       [](const json& a) -> json {
         return NutrientJson(nutrients::GetNutrient(RequiredString(a, "code")));
       }},
      {"nutrientPosition", {"code"},
       [](const json& a) -> json {
         return nutrients::NutrientPosition(RequiredString(a, "code"));
       }},
      {"nutrientSortKey", {"code", "taurineAsNonEssential?"},
       [](const json& a) -> json {
         return nutrients::DisplaySortKey(RequiredString(a, "code"),
                                          OptionalBool(a, "taurineAsNonEssential"));
       }},
      {"evaluationGroup", {"code"},
       [](const json& a) -> json { return nutrients::EvaluationGroup(RequiredString(a, "code")); }},
      {"supplementGroup", {"code"},
       [](const json& a) -> json {
         const auto group = nutrients::SupplementGroup(RequiredString(a, "code"));
         return group ? json(*group) : json(nullptr);
       }},
      {"offeredUnits", {"code"},
       [](const json& a) -> json { return nutrients::OfferedUnits(RequiredString(a, "code")); }},
      {"entryBasisFactor", {"basis", "portionGrams?"},
       [](const json& a) -> json {
         // basis is required here, and an unknown code throws. portionGrams is passed on as an
         // optional.
         const std::string code = RequiredString(a, "basis");
         const auto basis = nutrients::ParseEntryBasis(code);
         if (!basis) {
           Malformed("basis", "unknown code \"" + code + "\"");
         }
         return Number(nutrients::EntryBasisFactor(*basis, OptionalNumber(a, "portionGrams")));
       }},
      {"convertNutrientValue", {"code", "value", "unit", "basis?", "portionGrams?"},
       [](const json& a) -> json {
         // The basis defaults to "100g". An absent value is passed to ConvertValue as NaN rather
         // than refused here.
         const std::string code = OptionalString(a, "basis").value_or("100g");
         const auto basis = nutrients::ParseEntryBasis(code);
         if (!basis) {
           Malformed("basis", "unknown code \"" + code + "\"");
         }
         return Number(nutrients::ConvertValue(
             RequiredString(a, "code"), OptionalNumber(a, "value").value_or(std::nan("")),
             RequiredString(a, "unit"), *basis, OptionalNumber(a, "portionGrams")));
       }},
      {"gramsCheck", {"code", "amount"},
       [](const json& a) -> json {
         return nutrients::ExceedsGramsCheck(RequiredString(a, "code"),
                                             RequiredNumber(a, "amount"));
       }},
      {"carbohydrateByDifference", {"proteina?", "materia_mineral?", "gordura_total?", "fibra_total?", "umidade?"},
       [](const json& a) -> json {
         // All five inputs are optional. When any part is missing, the answer is only {"missing":
         // [...]}; otherwise it gives raw, value and the negative flag.
         const auto r = nutrients::ComputeCarbohydrateByDifference(
             {OptionalNumber(a, "proteina"), OptionalNumber(a, "materia_mineral"),
              OptionalNumber(a, "gordura_total"), OptionalNumber(a, "fibra_total"),
              OptionalNumber(a, "umidade")});
         if (!r.missing.empty()) {
           return {{"missing", Views(r.missing)}};
         }
         return {{"raw", Number(r.raw)}, {"value", Number(r.value)}, {"negative", r.negative}};
       }},
  }};
  return *table;
}

const CallTable& FoodCalls() {
  static const CallTable* const table = new CallTable{"foods", {
      // ---- foods ----
      {"culinaryGroups", {},
       [](const json&) -> json {
         json out = json::array();
         for (const foods::Group& g : foods::CulinaryGroups()) {
           out.push_back({{"code", g.code}, {"label", g.label}});
         }
         return out;
       }},
      {"culinaryGroup", {"name", "kind", "foodGroup?"},
       [](const json& a) -> json {
         // foodGroup defaults to an empty string, and the answer is null when no culinary group
         // matches.
         const auto group =
             foods::CulinaryGroupOf(RequiredString(a, "name"), RequiredString(a, "kind"),
                                    OptionalString(a, "foodGroup").value_or(""));
         return group ? json(*group) : json(nullptr);
       }},
      {"tutorFoodName", {"foodId?", "name", "labels?"},
       [](const json& a) -> json {
         return foods::TutorFoodName(OptionalString(a, "foodId").value_or(""),
                                     RequiredString(a, "name"), ReadLabels(a));
       }},
      {"spanishFoodName", {"name"},
       [](const json& a) -> json { return foods::SpanishFoodName(RequiredString(a, "name")); }},
      {"loadFoodIndex", {"indexId", "lang?", "clinicId?", "foods", "columns"},
       [](const json& a) -> json {
         // The language is checked and the index is built from ReadFoods, which applies the
         // clinicId filter, before the lock is taken. The answer is computed before the index is
         // moved into the state. Loading under an id that is already held replaces the old index.
         const std::string id = RequiredString(a, "indexId");
         const std::string lang = OptionalString(a, "lang").value_or("pt");
         if (lang != "pt" && lang != "es") {
           Malformed("lang", "expected \"pt\" or \"es\"");
         }
         auto index = std::make_unique<foods::FoodIndex>(
             lang == "es" ? foods::Language::kSpanish : foods::Language::kPortuguese, ReadFoods(a));
         const json out = {{"size", index->size()}, {"tables", index->TablesOnOffer()}};
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         state.indexes[id] = std::move(index);
         return out;
       }},
      {"extendFoodIndex", {"indexId", "clinicId?", "foods", "columns"},
       [](const json& a) -> json {
         // Rows are parsed before locking. The index must already exist, or RequireIndex throws
         // before Extend is reached.
         std::vector<foods::FoodRecord> rows = ReadFoods(a);
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         const std::string id = RequiredString(a, "indexId");
         RequireIndex(state, id);
         state.indexes[id]->Extend(std::move(rows));
         return {{"size", state.indexes[id]->size()}};
       }},
      {"dropFoodIndex", {"indexId?"},
       [](const json& a) -> json {
         // Without indexId every index is dropped. An id that is not held is simply a no-op for
         // erase.
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         const auto id = OptionalString(a, "indexId");
         if (id) {
           state.indexes.erase(*id);
         } else {
           state.indexes.clear();
         }
         return nullptr;
       }},
      {"foodIndexEntry", {"indexId", "foodId"},
       [](const json& a) -> json {
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         const foods::IndexEntry* entry =
             RequireIndex(state, RequiredString(a, "indexId")).Find(RequiredString(a, "foodId"));
         // The answer is null when the food is not in the index.
         return entry == nullptr ? json(nullptr) : EntryJson(*entry);
       }},
      {"foodTables", {"indexId", "remembered?"},
       [](const json& a) -> json {
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         const std::vector<std::string> tables =
             RequireIndex(state, RequiredString(a, "indexId")).TablesOnOffer();
         // remembered falls back to a fixed code when absent. showSelector is true only when the
         // index offers two or more tables.
         return {{"tables", tables},
                 {"chosen",
                  foods::ChooseTable(tables, OptionalString(a, "remembered").value_or("zelvana"))},
                 {"showSelector", tables.size() >= 2}};
       }},
      {"searchFoods", {"indexId", "query", "kind?", "group?", "productOnly?", "species?", "table?", "mode?", "listAll?", "limit?"},
       [](const json& a) -> json {
         json out = json::array();
         // Collects one HitJson per hit, in the order the index's Search returns them.
         SearchHeldIndex(a, [&](const foods::SearchHit& hit) { out.push_back(HitJson(hit)); });
         return out;
       }},
      // The index's entries column by column, in entry order (the positions
      // the live search answers with), so the interface can name its hits.
      {"foodIndexColumns", {"indexId"},
       [](const json& a) -> json {
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         json id = json::array(), name = json::array(), display = json::array(),
              kind = json::array(), table = json::array(), product = json::array(),
              group = json::array();
         // Builds seven parallel arrays of equal length, one slot per entry. group is null where
         // an entry has none, so positions stay aligned.
         for (const foods::IndexEntry& e : RequireIndex(state, RequiredString(a, "indexId")).entries()) {
           id.push_back(e.food.id);
           name.push_back(e.food.name);
           display.push_back(e.display_name);
           kind.push_back(e.food.kind);
           table.push_back(e.table);
           product.push_back(e.product);
           group.push_back(e.group ? json(*e.group) : json(nullptr));
         }
         return {{"id", id}, {"name", name}, {"displayName", display}, {"kind", kind},
                 {"table", table}, {"product", product}, {"group", group}};
       }},
  }};
  return *table;
}

const CallTable& MenuCalls() {
  static const CallTable* const table = new CallTable{"menu", {
      // ---- compositions held by the engine ----
      {"loadCompositions", {"compositions"},
       [](const json& a) -> json {
         // "compositions" must be present. Every item is parsed into the scratch store first, so
         // one bad item leaves the held store unchanged. The second pass finds each id the same
         // way ReadComposition chose it: the inner id or the map key, or the list item's id. The
         // lookup is dereferenced, which holds because that id was just put into incoming. For
         // example, {"f1": {...}} with no inner id is stored as "f1".
         const json* value = Find(a, "compositions");
         if (value == nullptr) {
           Malformed("compositions", "required");
         }
         menu::CompositionStore incoming;
         ReadCompositions(*value, incoming);  // read everything before touching the store
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         if (value->is_object()) {
           for (const auto& item : value->items()) {
             state.compositions.Put(
                 *incoming.Find(OptionalString(item.value(), "id").value_or(item.key())));
           }
         } else {
           for (const json& food : *value) {
             state.compositions.Put(*incoming.Find(RequiredString(food, "id")));
           }
         }
         return {{"size", state.compositions.size()}};
       }},
      {"dropCompositions", {"ids?"},
       [](const json& a) -> json {
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         // Without ids the whole store is cleared. A value that is not a list throws, and ids that
         // are not strings are skipped.
         const json* ids = Find(a, "ids");
         if (ids == nullptr) {
           state.compositions.Clear();
         } else {
           if (!ids->is_array()) {
             Malformed("ids", "expected a list");
           }
           for (const json& id : *ids) {
             if (id.is_string()) {
               state.compositions.Drop(id.get<std::string>());
             }
           }
         }
         return {{"size", state.compositions.size()}};
       }},
      // ---- menu computation ----
      {"composeMenu", {"patientId", "menu", "atwater?", "compositions?"},
       [](const json& a) -> json {
         // The top-level patientId and the menu's own patientId are read separately. All input is
         // parsed before WithCompositions may take the lock.
         const std::string patient = RequiredString(a, "patientId");
         const menu::Menu m = ReadMenu(a);
         const menu::Atwater atwater = ReadAtwater(a);
         return WithCompositions(a, [&](const menu::CompositionStore& store) {
           return CompositionJson(menu::ComposeMenu(patient, m, store, atwater));
         });
       }},
      {"productComposition", {"patientId", "menu", "atwater?", "compositions?"},
       [](const json& a) -> json {
         const std::string patient = RequiredString(a, "patientId");
         const menu::Menu m = ReadMenu(a);
         const menu::Atwater atwater = ReadAtwater(a);
         return WithCompositions(a, [&](const menu::CompositionStore& store) {
           return ValuesJson(
               menu::ProductComposition(menu::ComposeMenu(patient, m, store, atwater)));
         });
       }},
      {"foodKcal", {"per100g", "foodId", "atwater?", "grams?"},
       [](const json& a) -> json {
         // Inline per100g takes precedence, so foodId is only required when per100g is absent. An
         // unknown foodId answers null. kcal is grams / 100 × kcalPer100g; for example, 250 g at
         // 140 kcal per 100 g gives 350.
         const menu::Atwater atwater = ReadAtwater(a);
         const auto grams = OptionalNumber(a, "grams");
         auto result = [&](const NutrientValues& per100g) -> json {
           const double kcal = menu::FoodKcalPer100g(per100g, atwater);
           json out = {{"kcalPer100g", Number(kcal)}};
           if (grams) {
             out["kcal"] = Number(*grams / 100 * kcal);
           }
           return out;
         };
         if (const json* per100g = Find(a, "per100g")) {
           return result(ReadValues(per100g, "per100g"));
         }
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         const menu::FoodComposition* food = state.compositions.Find(RequiredString(a, "foodId"));
         if (food == nullptr) {
           return nullptr;
         }
         return result(food->per100g);
       }},
      {"menuPortion", {"totalGrams", "energyKcal", "mealsPerDay", "portionGrams?", "targetKcal?"},
       [](const json& a) -> json {
         // A missing mealsPerDay is passed as NaN. The answer is null when DailyPortion gives no
         // portion.
         const auto portion =
             menu::DailyPortion(RequiredNumber(a, "totalGrams"), RequiredNumber(a, "energyKcal"),
                                OptionalNumber(a, "portionGrams"), OptionalNumber(a, "targetKcal"),
                                OptionalNumber(a, "mealsPerDay").value_or(std::nan("")));
         return portion ? PortionJson(*portion) : json(nullptr);
       }},
      {"fixedPortion", {"totalGrams", "energyKcal", "portionGrams", "mealsPerDay"},
       [](const json& a) -> json {
         // portionGrams and mealsPerDay become NaN when absent, leaving the handling to
         // FixedPortion. The same applies to targetPortion below.
         return PortionJson(
             menu::FixedPortion(RequiredNumber(a, "totalGrams"), RequiredNumber(a, "energyKcal"),
                                OptionalNumber(a, "portionGrams").value_or(std::nan("")),
                                OptionalNumber(a, "mealsPerDay").value_or(std::nan(""))));
       }},
      {"targetPortion", {"totalGrams", "energyKcal", "targetKcal", "mealsPerDay"},
       [](const json& a) -> json {
         return PortionJson(
             menu::TargetPortion(RequiredNumber(a, "totalGrams"), RequiredNumber(a, "energyKcal"),
                                 OptionalNumber(a, "targetKcal").value_or(std::nan("")),
                                 OptionalNumber(a, "mealsPerDay").value_or(std::nan(""))));
       }},
      {"energyDistribution", {"totals", "energyKcal", "atwater?", "customDistribution?", "pathology?"},
       [](const json& a) -> json {
         // Custom targets come from nested {min, max} objects for proteina, gordura_total and
         // carboidrato. Pathology targets come from flat percentage keys. Both are passed on, and
         // the answer's targetSource reports which one ComputeEnergyDistribution used.
         std::optional<menu::DistributionTargets> custom;
         if (const json* c = Find(a, "customDistribution")) {
           if (!c->is_object()) {
             Malformed("customDistribution", "expected an object");
           }
           custom = menu::DistributionTargets{ReadRange(Find(*c, "proteina"), "proteina"),
                                              ReadRange(Find(*c, "gordura_total"), "gordura_total"),
                                              ReadRange(Find(*c, "carboidrato"), "carboidrato")};
         }
         std::optional<menu::DistributionTargets> pathology;
         if (const json* p = Find(a, "pathology")) {
           if (!p->is_object()) {
             Malformed("pathology", "expected an object");
           }
           pathology =
               menu::DistributionTargets{PathologyRange(*p, "protein_pct_min", "protein_pct_max"),
                                         PathologyRange(*p, "fat_pct_min", "fat_pct_max"),
                                         PathologyRange(*p, "carb_pct_min", "carb_pct_max")};
         }
         const auto d = menu::ComputeEnergyDistribution(ReadValues(Find(a, "totals"), "totals"),
                                                        RequiredNumber(a, "energyKcal"),
                                                        ReadAtwater(a), custom, pathology);
         json shares = json::array();
         for (const menu::MacroShare& s : d.shares) {
           json share = {{"code", s.code},
                         {"status", s.status},
                         {"label", menu::DistributionStatusLabel(s.status)}};
           // percent, and each side of range, is optional for every share, so each is written
           // through PutOptional.
           PutOptional(share, "percent", s.percent);
           if (s.range) {
             json range = json::object();
             PutOptional(range, "min", s.range->min);
             PutOptional(range, "max", s.range->max);
             share["range"] = range;
           }
           shares.push_back(share);
         }
         return {{"targetSource", d.target_source}, {"shares", shares}};
       }},
      {"menuWater", {"needMlPerDay?", "moistureGrams?", "scale?"},
       [](const json& a) -> json {
         const menu::WaterBalance w =
             menu::ComputeWater(OptionalNumber(a, "needMlPerDay"),
                                OptionalNumber(a, "moistureGrams"), OptionalNumber(a, "scale"));
         json out = {{"showRecipeWater", w.show_recipe_water}};
         PutOptional(out, "needMlPerDay", w.need_ml);
         PutOptional(out, "foodWaterMl", w.food_water_ml);
         PutOptional(out, "recipeWaterMl", w.recipe_water_ml);
         PutOptional(out, "offerMlPerDay", w.offer_ml);
         return out;
       }},
      {"menuRatios", {"totals", "species", "lifeStage"},
       [](const json& a) -> json {
         json out = json::array();
         // One RatioJson per ratio, in the order ComputeRatios returns them.
         for (const menu::Ratio& r :
              menu::ComputeRatios(ReadValues(Find(a, "totals"), "totals"),
                                  RequiredString(a, "species"), RequiredString(a, "lifeStage"))) {
           out.push_back(RatioJson(r));
         }
         return out;
       }},
      {"calciumPhosphorusCheck", {"calciumMg?", "phosphorusMg?", "species", "lifeStage"},
       [](const json& a) -> json {
         // Both amounts are optional. The answer is null when no check is possible. flag and hint
         // are added only when present.
         const auto check = menu::CheckCalciumPhosphorus(
             OptionalNumber(a, "calciumMg"), OptionalNumber(a, "phosphorusMg"),
             RequiredString(a, "species"), RequiredString(a, "lifeStage"));
         if (!check) {
           return nullptr;
         }
         json out = {{"ratio", Number(check->ratio)},
                     {"status", check->status},
                     {"calciumForTarget", Number(check->calcium_for_target)},
                     {"range", RangeJson(check->range)}};
         if (check->flag) {
           out["flag"] = *check->flag;
         }
         if (check->hint) {
           out["hint"] = *check->hint;
         }
         return out;
       }},
      {"projectRatios", {"totals", "per100g", "foodId", "grams", "species", "lifeStage"},
       [](const json& a) -> json {
         // A missing grams is passed as NaN. Inline per100g is used first. An unknown foodId
         // projects with empty values rather than answering null, unlike foodKcal.
         const NutrientValues totals = ReadValues(Find(a, "totals"), "totals");
         const double grams = OptionalNumber(a, "grams").value_or(std::nan(""));
         const std::string species = RequiredString(a, "species");
         const std::string stage = RequiredString(a, "lifeStage");
         auto project = [&](const NutrientValues& per100g) -> json {
           json out = json::array();
           for (const auto& p : menu::ProjectRatios(totals, per100g, grams, species, stage)) {
             json item = {{"key", p.key}, {"label", p.label}};
             PutOptional(item, "before", p.before);
             PutOptional(item, "after", p.after);
             out.push_back(item);
           }
           return out;
         };
         if (const json* per100g = Find(a, "per100g")) {
           return project(ReadValues(per100g, "per100g"));
         }
         State& state = GetState();
         std::lock_guard lock(state.mutex);
         const std::string food_id = RequiredString(a, "foodId");
         const menu::FoodComposition* food = state.compositions.Find(food_id);
         return project(food == nullptr ? NutrientValues() : food->per100g);
       }},
      {"urinePh", {"patientId", "species", "menu", "atwater?", "compositions?"},
       [](const json& a) -> json {
         // A null prediction answers null. Status "sem_dado" adds the missing list. Any status
         // other than "ok" returns with only status, validated and any message. On "ok" the
         // optional results are dereferenced, so an ok prediction must carry all of them.
         const std::string patient = RequiredString(a, "patientId");
         const std::string species = RequiredString(a, "species");
         const menu::Menu m = ReadMenu(a);
         const menu::Atwater atwater = ReadAtwater(a);
         return WithCompositions(a, [&](const menu::CompositionStore& store) -> json {
           const auto ph = menu::PredictUrinePh(patient, species, m, store, atwater);
           if (!ph) {
             return nullptr;
           }
           json out = {{"status", ph->status}, {"validated", false}};
           if (!ph->message.empty()) {
             out["message"] = ph->message;
           }
           if (ph->status == "sem_dado") {
             out["missing"] = Views(ph->missing);
           }
           if (ph->status != "ok") {
             return out;
           }
           out["eb"] = Number(*ph->eb);
           out["ph"] = Number(*ph->ph);
           // Two decimals with a comma as the separator: a pH of 6.4 becomes "6.40", then "6,40".
           out["phText"] = [&] {
             std::string t = js::ToFixed(*ph->ph, 2);
             std::replace(t.begin(), t.end(), '.', ',');
             return t;
           }();
           json per_kg = json::object();
           for (const auto& v : ph->g_per_kg_dm) {
             per_kg[v.code] = Number(v.value);
           }
           out["gPerKgDm"] = per_kg;
           out["chlorideMg"] = {{"intrinsic", Number(*ph->chloride_intrinsic_mg)},
                                {"registered", Number(*ph->chloride_registered_mg)}};
           // estimate is true exactly when estimate_missing is non-empty.
           out["estimate"] = !ph->estimate_missing.empty();
           out["estimateMissing"] = Views(ph->estimate_missing);
           out["ebAbovePeak"] = ph->eb_above_peak;
           return out;
         });
       }},
      {"rationOnlyComparison", {"patientId", "menu", "rationMenu", "atwater?", "rationAtwater?", "dayEnergyKcal?", "compositions?"},
       [](const json& a) -> json {
         const std::string patient = RequiredString(a, "patientId");
         const menu::Menu m = ReadMenu(a);
         // rationMenu is required. It is wrapped as {"menu": ...} so that ReadMenu applies its
         // usual checks to it. rationAtwater defaults to the menu's own Atwater code, and the
         // day's energy defaults to the whole menu's energy.
         const json* ration_json = Find(a, "rationMenu");
         if (ration_json == nullptr) {
           Malformed("rationMenu", "required");
         }
         const menu::Menu rations = ReadMenu(json{{"menu", *ration_json}});
         const menu::Atwater atwater = ReadAtwater(a);
         const menu::Atwater ration_atwater =
             Find(a, "rationAtwater") ? ReadAtwater(a, "rationAtwater") : atwater;
         const auto day = OptionalNumber(a, "dayEnergyKcal");
         return WithCompositions(a, [&](const menu::CompositionStore& store) -> json {
           const menu::MenuComposition whole = menu::ComposeMenu(patient, m, store, atwater);
           // The rations' own patient is checked against the menu's below.
           const menu::MenuComposition part =
               menu::ComposeMenu(rations.patient_id, rations, store, ration_atwater);
           const menu::RationOnly r =
               menu::CompareRationOnly(whole, part, day.value_or(whole.energy_kcal));
           return {{"scale", Number(r.scale)},
                   {"totals", ValuesJson(r.totals)},
                   {"gramsPerDay", Number(r.grams_per_day)},
                   {"sharePct", Number(r.share_pct)},
                   {"rationEnergyKcal", Number(r.ration_energy_kcal)},
                   {"dayEnergyKcal", Number(r.day_energy_kcal)},
                   {"validated", false}};
         });
       }},
      {"purineLevel", {"name"},
       [](const json& a) -> json {
         // The answer is null when the name has no purine level; otherwise it gives the level with
         // its label.
         const auto level = menu::PurineLevel(RequiredString(a, "name"));
         if (!level) {
           return nullptr;
         }
         return {{"level", *level}, {"label", menu::PurineLevelLabel(*level)}};
       }},
      {"flaggedPurines", {"restriction", "names"},
       [](const json& a) -> json {
         std::vector<std::string> names;
         // Every name must be a string. One item that is not a string makes the whole call throw.
         for (const json& name : RequiredArray(a, "names")) {
           if (!name.is_string()) {
             Malformed("names", "expected texts");
           }
           names.push_back(name.get<std::string>());
         }
         json out = json::array();
         for (const auto& f : menu::FlaggedPurines(RequiredString(a, "restriction"), names)) {
           out.push_back({{"name", f.name}, {"level", f.level}});
         }
         return out;
       }},
      {"menuCost", {"items", "scale?", "days?"},
       [](const json& a) -> json {
         std::vector<menu::PricedItem> items;
         // Each item needs grams, and its price is optional. days defaults to 1, and scale is
         // passed on as an optional.
         for (const json& item : RequiredArray(a, "items")) {
           items.push_back({RequiredNumber(item, "grams"), OptionalNumber(item, "pricePer100g")});
         }
         const menu::MenuCost cost = menu::ComputeCost(items, OptionalNumber(a, "scale"),
                                                       OptionalNumber(a, "days").value_or(1));
         return {{"perDay", Number(cost.per_day)},
                 {"forDays", Number(cost.for_days)},
                 {"perRecipe", cost.per_recipe}};
       }},
  }};
  return *table;
}

}  // namespace zelvana::dispatch
