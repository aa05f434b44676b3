/*
 * Gathers every module's call table in one fixed order, resolves a call name to its entry, and
 * checks a call's argument keys against the names that entry declares. FindCall builds its name
 * map once, on first use, from CallTables. The map is keyed by views of the entries' own names,
 * which stay valid because the tables are never freed.
 */
#include "dispatch/call_table.h"

#include <map>
#include <string>

#include "zelvana/errors.h"

namespace zelvana::dispatch {

std::span<const CallTable* const> CallTables() {
  static const CallTable* const kTables[] = {
      &ProfileCalls(),  &EnergyCalls(), &InternalCalls(),  &NutrientCalls(),
      &FoodCalls(),     &MenuCalls(),   &GuidelineCalls(), &SpecialtyCalls(),
      &AdequacyCalls(), &BodyCalls(),   &EditorCalls(),    &SupplementCalls()};
  return kTables;
}

// If two tables used the same name, emplace would keep the first one seen, so the earlier table in
// CallTables wins.
const CallEntry* FindCall(std::string_view name) {
  static const auto* const kByName = [] {
    auto* map = new std::map<std::string_view, const CallEntry*, std::less<>>();
    for (const CallTable* table : CallTables()) {
      for (const CallEntry& entry : table->entries) {
        map->emplace(entry.name, &entry);
      }
    }
    return map;
  }();
  const auto it = kByName->find(name);
  return it == kByName->end() ? nullptr : it->second;
}

bool Declares(const CallEntry& entry, std::string_view key) {
  for (std::string_view arg : entry.args) {
    // The optional mark is stripped before comparing. "sex?" therefore declares the key "sex", and
    // a caller key spelled "sex?" never matches.
    if (arg.ends_with('?')) {
      arg.remove_suffix(1);
    }
    if (arg == key) {
      return true;
    }
  }
  return false;
}

void RejectUndeclared(const CallEntry& entry, const nlohmann::json& args) {
  for (const auto& item : args.items()) {
    if (!Declares(entry, item.key())) {
      throw Failure("Argumento desconhecido: " + item.key());
    }
  }
}

}  // namespace zelvana::dispatch
