// What diet formulation holds between calls: the food indexes (one per name
// the caller chooses) and the composition store, behind one mutex. The JSON
// call tables and the live path (live.h) share it.
#ifndef ZELVANA_DISPATCH_DIET_STATE_H_
#define ZELVANA_DISPATCH_DIET_STATE_H_

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "zelvana/foods.h"
#include "zelvana/menu.h"

namespace zelvana::dispatch {

struct DietState {
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<foods::FoodIndex>> indexes;
  menu::CompositionStore compositions;
};

DietState& HeldDietState();

// Runs searchFoods on a held index (arguments as the dispatcher's), calling
// `visit` for each hit in order while the index is locked. Throws like the
// dispatcher's handler.
void SearchHeldIndex(const nlohmann::json& args,
                     const std::function<void(const foods::SearchHit&)>& visit);

}  // namespace zelvana::dispatch

#endif  // ZELVANA_DISPATCH_DIET_STATE_H_
