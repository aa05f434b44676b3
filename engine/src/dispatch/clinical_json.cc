/*
 * Converts requirement tables and their {min, max} bounds between JSON and the requirements types,
 * and reads plain lists of texts. ReadTable takes rows from three places in one object: the
 * per1000kcal map, the stored "values" rows and unknownNutrients. All three go through
 * AddStoredRow, so a code given in more than one place reaches it more than once. TableJson writes
 * back only the catalogue positions the table lists, plus its unknown codes.
 */
#include "dispatch/clinical_json.h"

#include <cmath>

#include "dispatch/json_args.h"
#include "zelvana/menu.h"

namespace zelvana::dispatch {

using nlohmann::json;

namespace {
// NaN and infinities become nullopt, so a non-finite side reads as an absent side.
std::optional<double> Finite(std::optional<double> x) {
  return x && std::isfinite(*x) ? x : std::nullopt;
}
}  // namespace

requirements::Bounds ReadBounds(const json& value, std::string_view where) {
  if (!value.is_object()) {
    Malformed(where, "expected {min, max}");
  }
  // Keys other than min and max are refused, so a misspelt side cannot silently leave a bound
  // empty.
  RejectUnknownKeys(value, where, {"min", "max"});
  return {Finite(ReadNumber(Find(value, "min"), where)),
          Finite(ReadNumber(Find(value, "max"), where))};
}

json BoundsJson(const requirements::Bounds& b) {
  json out = json::object();
  PutOptional(out, "min", b.min);
  PutOptional(out, "max", b.max);
  return out;
}

requirements::RequirementTable ReadTable(const json& value, std::string_view where) {
  if (!value.is_object()) {
    Malformed(where, "expected a requirement table");
  }
  RejectUnknownKeys(value, where, {"id", "name", "per1000kcal", "values", "unknownNutrients"});
  requirements::RequirementTable t;
  t.id = OptionalString(value, "id").value_or("");
  t.name = OptionalString(value, "name").value_or("");
  if (const json* per = Find(value, "per1000kcal")) {
    if (!per->is_object()) {
      Malformed(where, "per1000kcal: expected an object code -> {min, max}");
    }
    for (const auto& item : per->items()) {
      // A null value still adds the code, with both sides empty, instead of skipping it.
      t.AddStoredRow(item.key(), item.value().is_null() ? requirements::Bounds{}
                                                        : ReadBounds(item.value(), where));
    }
  }
  if (const json* rows = Find(value, "values")) {
    if (!rows->is_array()) {
      Malformed(where, "values: expected a list of rows");
    }
    for (const json& row : *rows) {
      if (!row.is_object()) {
        Malformed(where, "values: expected rows");
      }
      // Each stored row must carry nutrient_code. A missing or non-finite min_per_1000kcal or
      // max_per_1000kcal leaves that side empty.
      t.AddStoredRow(RequiredString(row, "nutrient_code"),
                     {Finite(ReadNumber(Find(row, "min_per_1000kcal"), where)),
                      Finite(ReadNumber(Find(row, "max_per_1000kcal"), where))});
    }
  }
  for (const std::string& code : ReadTexts(value, "unknownNutrients")) {
    t.AddStoredRow(code, {});
  }
  return t;
}

json TableJson(const requirements::RequirementTable& t) {
  json per = json::object();
  // Walks every catalogue position from 0 up to kCatalogueSize and names each one by menu::CodeAt.
  // Positions the table does not list are left out of per1000kcal.
  for (int p = 0; p < requirements::kCatalogueSize; ++p) {
    if (t.Lists(p)) {
      per[std::string(menu::CodeAt(p))] = BoundsJson(t.bounds[p]);
    }
  }
  return {{"id", t.id},
          {"name", t.name},
          {"per1000kcal", per},
          {"unknownNutrients", TextsJson(t.unknown_codes)}};
}

std::vector<std::string> ReadTexts(const json& args, std::string_view key) {
  std::vector<std::string> out;
  const json* list = Find(args, key);
  // An absent key gives an empty list. A value that is present but is not a list, or any item that
  // is not a string, throws.
  if (list == nullptr) {
    return out;
  }
  if (!list->is_array()) {
    Malformed(key, "expected a list of texts");
  }
  for (const json& item : *list) {
    if (!item.is_string()) {
      Malformed(key, "expected a list of texts");
    }
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace zelvana::dispatch
