// Access rules derived from the schema's scope and permission attributes,
// for both databases: as SQL predicates over a row (reads, updates, deletes)
// and as checks of the values of a new row (inserts).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/caller.h"
#include "core/schema.h"
#include "core/sql_builder.h"
#include "core/values.h"
#include "store/store.h"

namespace zelvana::core {

enum class Operation { kRead, kInsert, kUpdate, kDelete };

// The permission the table declares for an operation.
Permission PermissionFor(const Table& table, Operation op);

// Appends a boolean SQL expression: the caller may perform op on the row of
// table aliased as alias. `permission` overrides the table's own (used for
// child rows checked through their parent).
void AppendAccessPredicate(const Schema& schema, const Table& table, const std::string& alias,
                           Operation op, const Caller& caller, store::Dialect dialect, SqlText& out,
                           std::optional<Permission> permission = std::nullopt, int depth = 0);

// Clinics where the caller's role satisfies a permission.
std::vector<std::string> ClinicsWith(const Caller& caller, Permission permission);

}  // namespace zelvana::core
