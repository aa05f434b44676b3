// The dispatcher's call tables: one per engine module, each entry naming a
// function, declaring the arguments it reads and pointing at its handler.
// The dispatcher refuses an argument an entry does not declare (a misspelt
// "atwatr" would otherwise be silently ignored and its default used), and the
// declarations are what engine/README.md and the interface facade are checked
// against.
#ifndef ZELVANA_DISPATCH_CALL_TABLE_H_
#define ZELVANA_DISPATCH_CALL_TABLE_H_

#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <vector>

namespace zelvana::dispatch {

using Handler = std::function<nlohmann::json(const nlohmann::json&)>;

struct CallEntry {
  std::string_view name;
  // Argument names as documented: a trailing "?" marks an optional one. Names
  // given as alternatives ("foods" or "columns") are both declared plain.
  std::vector<std::string_view> args;
  Handler handler;
};

struct CallTable {
  std::string_view module;
  std::vector<CallEntry> entries;
};

// The tables, one per module (dispatch.cc, nutrient_calls.cc, food_calls.cc,
// menu_calls.cc and the files below).
const CallTable& ProfileCalls();
const CallTable& EnergyCalls();
const CallTable& InternalCalls();
const CallTable& NutrientCalls();
const CallTable& FoodCalls();
const CallTable& MenuCalls();
// Disease guidelines, clinical specialties, requirement tables and adequacy
// (guideline_calls.cc, specialty_calls.cc, adequacy_calls.cc).
const CallTable& GuidelineCalls();
const CallTable& SpecialtyCalls();
const CallTable& AdequacyCalls();
// Body composition, weight goals and the body assessment (body_calls.cc).
const CallTable& BodyCalls();
// The menu editor's rules (editor_calls.cc).
const CallTable& EditorCalls();
// Amino-acid balance, fine adjustment and supplementation (supplement_calls.cc).
const CallTable& SupplementCalls();

// Every table, in documentation order.
std::span<const CallTable* const> CallTables();

// The entry of a name, or nullptr.
const CallEntry* FindCall(std::string_view name);

// Throws Failure "Argumento desconhecido: {key}" for the first key of `args`
// (an object) that the entry does not declare.
void RejectUndeclared(const CallEntry& entry, const nlohmann::json& args);

// Whether `key` is among the declared names (the "?" mark ignored).
bool Declares(const CallEntry& entry, std::string_view key);

}  // namespace zelvana::dispatch

#endif  // ZELVANA_DISPATCH_CALL_TABLE_H_
