// The foods module's calls: culinary groups, owner and Spanish names, and the
// food indexes the engine holds with their search.
#include "dispatch/call_table.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "dispatch/diet_state.h"
#include "dispatch/json_args.h"
#include "zelvana/errors.h"
#include "zelvana/foods.h"
#include "zelvana/numerics.h"

namespace zelvana::dispatch {
namespace {

using nlohmann::json;

// The text columns of `foods` the index reads besides `id` and `active`, in
// one list for both forms of the rows (objects and columns).
struct FoodTextColumn {
  const char* name;
  // Pointer to member: ReadFood and ReadFoods both write through it with food.*member, so adding a
  // column to kFoodTextColumns needs no change in either reader.
  std::string foods::FoodRecord::*member;
};
// This order is also the order of texts in ReadFoods: texts[c] holds the column
// kFoodTextColumns[c].
constexpr FoodTextColumn kFoodTextColumns[] = {
    {"name", &foods::FoodRecord::name},
    {"name_es", &foods::FoodRecord::name_es},
    {"kind", &foods::FoodRecord::kind},
    {"species", &foods::FoodRecord::species},
    {"clinic_id", &foods::FoodRecord::clinic_id},
    {"source", &foods::FoodRecord::source},
    {"food_group", &foods::FoodRecord::food_group},
    {"review_status", &foods::FoodRecord::review_status},
    {"food_table", &foods::FoodRecord::food_table},
    {"product_menu_id", &foods::FoodRecord::product_menu_id},
};

// The id is required, so an absent or null id fails. Each text column that is absent or null
// becomes empty. A present non-text value fails under the column's own key.
foods::FoodRecord ReadFood(const json& row) {
  if (!row.is_object()) {
    Malformed("foods", "expected rows");
  }
  foods::FoodRecord food;
  food.id = RequiredString(row, "id");
  for (const FoodTextColumn& column : kFoodTextColumns) {
    food.*column.member = OptionalString(row, column.name).value_or("");
  }
  // Find returns nullptr for null, so "active": null keeps FoodRecord's default, just as an absent
  // key does.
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
  // Sized up front with empty texts, so an absent column yields size empty strings instead of
  // failing.
  std::vector<std::string> out(size);
  const json* column = Find(columns, name);
  if (column == nullptr) {
    return out;
  }
  // The lengths must match exactly. For example, 3 ids with 2 names fails rather than being
  // truncated or padded.
  if (!column->is_array() || column->size() != size) {
    Malformed(std::string("columns.") + name, "expected a list as long as columns.id");
  }
  for (std::size_t i = 0; i < size; ++i) {
    const json& value = (*column)[i];
    // Null elements stay as the empty text, while numbers, booleans and other types fail.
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
  // Without clinicId every row is kept. With clinicId "c1", rows whose clinic_id is "c2" are
  // dropped, and rows with an empty clinic_id or with "c1" are kept.
  const auto clinic = OptionalString(args, "clinicId");
  std::vector<foods::FoodRecord> out;
  auto keep = [&](foods::FoodRecord food) {
    if (clinic && !food.clinic_id.empty() && food.clinic_id != *clinic) {
      return;
    }
    out.push_back(std::move(food));
  };
  // A non-null columns object takes precedence, so when it is present foods is never read.
  if (const json* columns = Find(args, "columns")) {
    const json* ids = Find(*columns, "id");
    // The size check must come first: ReadColumn returns all-empty texts for an absent column, and
    // size comes only from ids.
    if (ids == nullptr || !ids->is_array()) {
      Malformed("columns.id", "expected a list");
    }
    const std::size_t size = ids->size();
    // Reading ids through ReadColumn still rejects non-text ids. Null ids become empty and are
    // caught by the check in the loop.
    std::vector<std::string> id = ReadColumn(*columns, "id", size);
    std::vector<std::vector<std::string>> texts;
    texts.reserve(std::size(kFoodTextColumns));
    for (const FoodTextColumn& column : kFoodTextColumns) {
      texts.push_back(ReadColumn(*columns, column.name, size));
    }
    const json* active = Find(*columns, "active");
    if (active != nullptr && (!active->is_array() || active->size() != size)) {
      Malformed("columns.active", "expected a list as long as columns.id");
    }
    // This is an upper bound, since the clinic filter may keep fewer rows.
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
      // An empty or null id fails the whole call, and no index is built or extended.
      if (id[i].empty()) {
        Malformed("columns.id", "a food without id");
      }
      foods::FoodRecord food;
      // Each element is used exactly once, so moving it out of the column vectors is sound.
      food.id = std::move(id[i]);
      for (std::size_t c = 0; c < std::size(kFoodTextColumns); ++c) {
        food.*kFoodTextColumns[c].member = std::move(texts[c][i]);
      }
      // Unlike the object form, a null or non-boolean element of active is ignored silently and
      // the default is kept.
      if (active != nullptr && (*active)[i].is_boolean()) {
        food.active = (*active)[i].get<bool>();
      }
      keep(std::move(food));
    }
    return out;
  }
  // Without columns, foods must be a non-null list.
  const json& rows = RequiredArray(args, "foods");
  out.reserve(rows.size());
  for (const json& row : rows) {
    keep(ReadFood(row));
  }
  return out;
}

// The full entry, for foodIndexEntry. The group key is left out, not set to null, when the entry
// has no group.
json EntryJson(const foods::IndexEntry& e) {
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
  // hit.entry points into the held index, so this runs only while state.mutex is held;
  // SearchHeldIndex calls its visitor under that lock.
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

// The caller must hold state.mutex. The reference stays valid only while the index is in the map,
// and a load under the same id or a drop destroys it.
const foods::FoodIndex& RequireIndex(DietState& state, const std::string& index_id) {
  const auto it = state.indexes.find(index_id);
  if (it == state.indexes.end()) {
    throw Failure("Índice de alimentos não carregado: " + index_id);
  }
  return *it->second;
}

// An absent or null labels value gives an empty map. Entries whose value is not a text are skipped
// silently, and a non-object fails.
std::unordered_map<std::string, std::string> ReadLabels(const json& args) {
  std::unordered_map<std::string, std::string> labels;
  const json* value = Find(args, "labels");
  if (value == nullptr) {
    return labels;
  }
  if (!value->is_object()) {
    Malformed("labels", "expected an object food id -> name");
  }
  for (const auto& item : value->items()) {
    if (item.value().is_string()) {
      labels.emplace(item.key(), item.value().get<std::string>());
    }
  }
  return labels;
}

// ---- handlers ----

json CulinaryGroupsCall(const json& /*args*/) {
  // One {code, label} pair for each group, in the order CulinaryGroups gives them.
  json out = json::array();
  for (const foods::Group& g : foods::CulinaryGroups()) {
    out.push_back({{"code", g.code}, {"label", g.label}});
  }
  return out;
}

json CulinaryGroupCall(const json& a) {
  // Returns null when CulinaryGroupOf finds no group. An absent foodGroup is passed on as an empty
  // text.
  const auto group = foods::CulinaryGroupOf(RequiredString(a, "name"), RequiredString(a, "kind"),
                                            OptionalString(a, "foodGroup").value_or(""));
  return group ? json(*group) : json(nullptr);
}

// An absent foodId is passed as an empty text, and the labels map is empty when none are sent.
json TutorFoodNameCall(const json& a) {
  return foods::TutorFoodName(OptionalString(a, "foodId").value_or(""), RequiredString(a, "name"),
                              ReadLabels(a));
}

json SpanishFoodNameCall(const json& a) {
  return foods::SpanishFoodName(RequiredString(a, "name"));
}

// The whole index is parsed and built before the lock is taken, so a large payload does not block
// other calls; only the map assignment runs under the mutex.
json LoadFoodIndexCall(const json& a) {
  const std::string id = RequiredString(a, "indexId");
  // An absent lang means "pt", and any text other than "pt" or "es" fails.
  const std::string lang = OptionalString(a, "lang").value_or("pt");
  if (lang != "pt" && lang != "es") {
    Malformed("lang", "expected \"pt\" or \"es\"");
  }
  auto index = std::make_unique<foods::FoodIndex>(
      lang == "es" ? foods::Language::kSpanish : foods::Language::kPortuguese, ReadFoods(a));
  // Size and tables are read from the index before it is moved into the map.
  json out = {{"size", index->size()}, {"tables", index->TablesOnOffer()}};
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  // An index already held under the same id is replaced and destroyed here.
  state.indexes[id] = std::move(index);
  return out;
}

json ExtendFoodIndexCall(const json& a) {
  // Rows are parsed before the lock. If the index turns out to be missing, they are discarded and
  // the call fails.
  std::vector<foods::FoodRecord> rows = ReadFoods(a);
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  const std::string id = RequiredString(a, "indexId");
  // This call is made only for its failure on an unknown id. After it, operator[] finds the
  // existing entry and inserts nothing.
  RequireIndex(state, id);
  state.indexes[id]->Extend(std::move(rows));
  return {{"size", state.indexes[id]->size()}};
}

// Without indexId every index is dropped. An id that is not held is a no-op, not a failure.
json DropFoodIndexCall(const json& a) {
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  const auto id = OptionalString(a, "indexId");
  if (id) {
    state.indexes.erase(*id);
  } else {
    state.indexes.clear();
  }
  return nullptr;
}

// Returns null for a food id the index does not hold. An index that is not loaded fails.
json FoodIndexEntryCall(const json& a) {
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  const foods::IndexEntry* entry =
      RequireIndex(state, RequiredString(a, "indexId")).Find(RequiredString(a, "foodId"));
  return entry == nullptr ? json(nullptr) : EntryJson(*entry);
}

// showSelector is true only when two or more tables are on offer. The remembered table defaults to
// "zelvana" before ChooseTable picks one.
json FoodTablesCall(const json& a) {
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  const std::vector<std::string> tables =
      RequireIndex(state, RequiredString(a, "indexId")).TablesOnOffer();
  return {
      {"tables", tables},
      {"chosen", foods::ChooseTable(tables, OptionalString(a, "remembered").value_or("zelvana"))},
      {"showSelector", tables.size() >= 2}};
}

// Hits are appended in the order the index's Search yields them.
json SearchFoodsCall(const json& a) {
  json out = json::array();
  SearchHeldIndex(a, [&](const foods::SearchHit& hit) { out.push_back(HitJson(hit)); });
  return out;
}

// Seven parallel arrays with one element per entry, in entries() order. Unlike EntryJson, a
// missing group appears here as null so the arrays stay aligned.
json FoodIndexColumnsCall(const json& a) {
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  json id = json::array(), name = json::array(), display = json::array(), kind = json::array(),
       table = json::array(), product = json::array(), group = json::array();
  for (const foods::IndexEntry& e : RequireIndex(state, RequiredString(a, "indexId")).entries()) {
    id.push_back(e.food.id);
    name.push_back(e.food.name);
    display.push_back(e.display_name);
    kind.push_back(e.food.kind);
    table.push_back(e.table);
    product.push_back(e.product);
    group.push_back(e.group ? json(*e.group) : json(nullptr));
  }
  return {{"id", id},       {"name", name},       {"displayName", display}, {"kind", kind},
          {"table", table}, {"product", product}, {"group", group}};
}

}  // namespace

// Allocated once on first use and never deleted, so it is not destroyed at exit. Initialization of
// a function-local static is thread-safe in C++.
DietState& HeldDietState() {
  static DietState& state = *new DietState();
  return state;
}

// Filters are read before the lock. The lock is then held while visit runs, so visit must not call
// anything that locks state.mutex, since std::mutex is not recursive.
void SearchHeldIndex(const json& a, const std::function<void(const foods::SearchHit&)>& visit) {
  foods::SearchFilters filters;
  filters.kind = OptionalString(a, "kind");
  filters.group = OptionalString(a, "group");
  filters.product_only = OptionalBool(a, "productOnly");
  filters.species = OptionalString(a, "species");
  filters.table = OptionalString(a, "table");
  filters.list_all = OptionalBool(a, "listAll");
  const std::string mode = OptionalString(a, "mode").value_or("");
  // A mode that ParseSearchMode does not recognize fails and names the text that was sent.
  const auto parsed = foods::ParseSearchMode(mode);
  if (!parsed) {
    Malformed("mode", "unknown code \"" + mode + "\"");
  }
  filters.mode = *parsed;
  if (const auto limit = OptionalNumber(a, "limit")) {
    // The limit must be a whole number that is not negative; 0 is accepted, while 2.5 and -1 fail.
    // Values above 1e9 are clamped, so the cast to int cannot overflow.
    if (!js::IsInteger(*limit) || *limit < 0) {
      Malformed("limit", "expected a whole number");
    }
    // No index comes near this many foods: a larger limit lists them all.
    filters.limit = static_cast<int>(std::min(*limit, 1e9));
  }
  // An absent query is searched as the empty text.
  const std::string query = OptionalString(a, "query").value_or("");
  DietState& state = HeldDietState();
  std::lock_guard lock(state.mutex);
  for (const foods::SearchHit& hit :
       RequireIndex(state, RequiredString(a, "indexId")).Search(query, filters)) {
    visit(hit);
  }
}

const CallTable& FoodCalls() {
  // Built on first use and kept for the life of the program. Each entry pairs a call name and its
  // argument names with the handler that serves it.
  static const CallTable* const kTable = new CallTable{
      "foods",
      {
          // ---- foods ----
          {"culinaryGroups", {}, CulinaryGroupsCall},
          {"culinaryGroup", {"name", "kind", "foodGroup?"}, CulinaryGroupCall},
          {"tutorFoodName", {"foodId?", "name", "labels?"}, TutorFoodNameCall},
          {"spanishFoodName", {"name"}, SpanishFoodNameCall},
          {"loadFoodIndex",
           {"indexId", "lang?", "clinicId?", "foods", "columns"},
           LoadFoodIndexCall},
          {"extendFoodIndex", {"indexId", "clinicId?", "foods", "columns"}, ExtendFoodIndexCall},
          {"dropFoodIndex", {"indexId?"}, DropFoodIndexCall},
          {"foodIndexEntry", {"indexId", "foodId"}, FoodIndexEntryCall},
          {"foodTables", {"indexId", "remembered?"}, FoodTablesCall},
          {"searchFoods",
           {"indexId", "query", "kind?", "group?", "productOnly?", "species?", "table?", "mode?",
            "listAll?", "limit?"},
           SearchFoodsCall},
          // The index's entries column by column, in entry order (the positions
          // the live search answers with), so the interface can name its hits.
          {"foodIndexColumns", {"indexId"}, FoodIndexColumnsCall},
      }};
  return *kTable;
}

}  // namespace zelvana::dispatch
