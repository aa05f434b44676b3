/*
 * Lists the boolean columns of the user_flags table as account flags and turns one flag on or off
 * for an account found by its e-mail address. SetAccountFlag first checks the flag against that
 * list. It then looks up the account and upserts its user_flags row inside one transaction, so a
 * failed lookup writes nothing.
 */
#include "core/account_flags.h"

#include <algorithm>
#include <stdexcept>

#include "core/ddl.h"
#include "core/text.h"

namespace zelvana::core {

std::vector<std::string> AccountFlagNames(const Schema& schema) {
  std::vector<std::string> names;
  if (const Table* flags = schema.Find("user_flags")) {
    for (const Column& column : flags->columns) {
      if (column.type == ColumnType::kBool) {
        names.push_back(column.name);
      }
    }
  }
  return names;
}

void SetAccountFlag(store::Connection& c, const Schema& schema, const std::string& email,
                    const std::string& flag, bool on) {
  const std::vector<std::string> names = AccountFlagNames(schema);
  // The flag names a column, so only a declared flag reaches the SQL text.
  if (std::find(names.begin(), names.end(), flag) == names.end()) {
    throw std::runtime_error("unknown flag " + flag);
  }
  store::InTransaction(c, true, [&] {
    store::ResultSet user =
        c.Query("SELECT \"id\" FROM \"auth_users\" WHERE \"email_lower\" = ?", {AsciiLower(email)});
    if (user.rows.empty()) {
      throw std::runtime_error("no account with that e-mail address");
    }
    const std::string column_sql = Quote(flag);
    // A missing user_flags row is created with only this flag set; on an existing row, excluded
    // replaces just this column with the new value and leaves the other flags as they were.
    c.Execute("INSERT INTO \"user_flags\" (\"user_id\", " + column_sql +
                  ") VALUES (?, ?) ON CONFLICT (\"user_id\") DO UPDATE SET " + column_sql +
                  " = excluded." + column_sql,
              {user.rows[0][0], on});
  });
}

}  // namespace zelvana::core
