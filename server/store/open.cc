/*
 * Chooses the database from the settings and hands pool_size to whichever store is opened.
 */
#include "store/open.h"

namespace zelvana::store {

std::unique_ptr<Store> OpenDatabase(const std::string& data_dir, const std::string& database_url,
                                    int pool_size) {
  return database_url.empty() ? OpenSqlite(data_dir + "/zelvana.db", pool_size)
                              : OpenPostgres(database_url, pool_size);
}

}  // namespace zelvana::store
