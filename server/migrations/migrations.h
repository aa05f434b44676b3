// Versioned migrations. Version 1 creates the declared schema; later versions
// are listed in migrations.cc with their SQL for each dialect. After the
// numbered steps, tables and columns that were added to the declaration are
// created (additive changes need no numbered step). Applied versions are kept
// in the table schema_migrations.
#pragma once

#include <string>
#include <vector>

#include "core/schema.h"
#include "store/store.h"

namespace zelvana::migrations {

struct Migration {
  int version;
  std::string name;
  std::string sqlite_sql;  // empty for version 1 (generated from the schema)
  std::string postgres_sql;
};

const std::vector<Migration>& All();

// Brings the database up to date; returns the versions applied now.
std::vector<int> Migrate(store::Store& store, const core::Schema& schema);

}  // namespace zelvana::migrations
