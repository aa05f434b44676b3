// Reading and writing the records shared by the guideline, specialty and
// adequacy call tables: requirement tables, bounds, lists of codes.
#ifndef ZELVANA_ENGINE_DISPATCH_CLINICAL_JSON_H_
#define ZELVANA_ENGINE_DISPATCH_CLINICAL_JSON_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "zelvana/requirements.h"

namespace zelvana::dispatch {

// {min?, max?}; a missing, null or non-finite side is absent.
requirements::Bounds ReadBounds(const nlohmann::json& value, std::string_view where);
nlohmann::json BoundsJson(const requirements::Bounds& b);

// A requirement table: {id, name, per1000kcal: {code: {min?, max?}}} or the
// stored rows {id, name, values: [{nutrient_code, min_per_1000kcal,
// max_per_1000kcal}]}, and `unknownNutrients` carried back from an earlier
// answer. Rows of codes outside the catalogue are skipped and listed.
requirements::RequirementTable ReadTable(const nlohmann::json& value, std::string_view where);
nlohmann::json TableJson(const requirements::RequirementTable& t);

// A list of texts (absent: empty).
std::vector<std::string> ReadTexts(const nlohmann::json& args, std::string_view key);

template <class Strings>
nlohmann::json TextsJson(const Strings& items) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : items) {
    out.push_back(item);
  }
  return out;
}

}  // namespace zelvana::dispatch

#endif  // ZELVANA_ENGINE_DISPATCH_CLINICAL_JSON_H_
