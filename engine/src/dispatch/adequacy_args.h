// The readers and writers of the adequacy call table that the live path
// (live.h) shares, so that both paths read their arguments and word their
// texts the same way.
#ifndef ZELVANA_ENGINE_DISPATCH_ADEQUACY_ARGS_H_
#define ZELVANA_ENGINE_DISPATCH_ADEQUACY_ARGS_H_

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "zelvana/adequacy.h"
#include "zelvana/guidelines.h"

namespace zelvana::dispatch {

// `changes` of evaluateMenu (absent: none).
std::vector<guidelines::Change> ReadMergeChanges(const nlohmann::json& args);
// `percentages`, `partial` and `obesity` of nutrientTable.
adequacy::Percentages ReadTablePercentages(const nlohmann::json& args);
std::vector<int> ReadPartial(const nlohmann::json& args);
std::optional<adequacy::ObesityReference> ReadObesity(const nlohmann::json& args);
// The nutrient table's texts: {invalidPercentages, warnings, obesity?}.
nlohmann::json NutrientTableTexts(const adequacy::NutrientTable& t);

}  // namespace zelvana::dispatch

#endif  // ZELVANA_ENGINE_DISPATCH_ADEQUACY_ARGS_H_
