// Account flags (platform administrator, food editor, content reviewer, …):
// the boolean columns of the user_flags table as the schema declares them,
// read into a Caller at sign-in and set only by the operator's command
// (zelvana-server --grant / --revoke).
#pragma once

#include <string>
#include <vector>

#include "core/schema.h"
#include "store/store.h"

namespace zelvana::core {

// The flags the schema declares, in declaration order: every boolean column
// of user_flags. Empty when the table is not declared.
std::vector<std::string> AccountFlagNames(const Schema& schema);

// Turns the flag of the account with this e-mail address (any case) on or
// off, in a transaction of its own. Throws std::runtime_error for a flag the
// schema does not declare or an address without an account.
void SetAccountFlag(store::Connection& c, const Schema& schema, const std::string& email,
                    const std::string& flag, bool on);

}  // namespace zelvana::core
