// Opens the database a server is configured with.
#pragma once

#include <memory>
#include <string>

#include "store/store.h"

namespace zelvana::store {

// PostgreSQL when database_url is set, else SQLite in data_dir/zelvana.db.
std::unique_ptr<Store> OpenDatabase(const std::string& data_dir, const std::string& database_url,
                                    int pool_size);

}  // namespace zelvana::store
