// Dispatcher entries of diet formulation: the nutrient catalogue, the food
// index and search, and the menu computation. The dispatcher (dispatch.cc)
// falls through to these for names it does not know itself.
//
// The food indexes (one per clinic and language, named by the caller) and the
// composition store live inside the engine between calls, so a keystroke
// sends only the query or the recipe.
#ifndef ZELVANA_DISPATCH_DIET_CALLS_H_
#define ZELVANA_DISPATCH_DIET_CALLS_H_

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zelvana::dispatch {

using DietHandler = std::function<nlohmann::json(const nlohmann::json&)>;

// The handler registered under `name`, or nullptr. Handlers throw the
// engine's errors; the dispatcher turns them into error objects.
const DietHandler* FindDietCall(std::string_view name);

}  // namespace zelvana::dispatch

#endif  // ZELVANA_DISPATCH_DIET_CALLS_H_
