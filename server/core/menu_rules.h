// Rules on the stored parameters of a menu that column types cannot state:
// which codes a field takes, which numbers are in range, the shape of the
// distribution target. The editor checks the same things; these are the
// checks that count, so a menu saved by any client reads back sound.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/values.h"

namespace zelvana::core {

// The parameters the editor saves with a menu, in storage order.
const std::vector<std::string>& MenuParameterColumns();

// Energy-target modes of the editor, stored in `energy_mode`.
bool KnownEnergyMode(const std::string& mode);

// Longest menu or template name, in bytes.
inline constexpr size_t kMaxMenuNameBytes = 200;

// A menu or template name: trimmed, not blank, at most kMaxMenuNameBytes.
// Refuses (400 P0001) with `blank_message` when blank.
std::string MenuName(const Json& value, const std::string& blank_message);

// The columns and values of an editor save (`p_menu`), checked in full:
// every parameter of MenuParameterColumns() must be present (absent ones
// would silently keep old values next to a new recipe), unknown keys are
// refused, and in the typed-target mode the factor, basis and weight are
// stored empty. Refuses (400 P0001) with the editor's texts.
std::vector<std::pair<std::string, SqlValue>> MenuParameters(const Json& fields);

}  // namespace zelvana::core
