// The storage interface behind which SQLite and PostgreSQL sit. SQL text uses
// '?' placeholders; each store rewrites them for its dialect. Every value is
// bound, never spliced into the text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/values.h"

namespace zelvana::store {

enum class Dialect { kSqlite, kPostgres };

struct ResultSet {
  std::vector<std::string> columns;
  std::vector<std::vector<core::SqlValue>> rows;
};

// Receives the rows of Connection::EachRow one at a time, in the columns'
// order of the SELECT. The row is one buffer the store refills for every row
// (a text keeps its capacity from one row to the next), valid only during the
// call: a reader that writes each row out allocates nothing per row.
using RowSink = std::function<void(std::vector<core::SqlValue>& row)>;

// Failures a store reports, already classified; http/ maps them to answers.
struct StoreError : std::runtime_error {
  enum class Kind {
    kUniqueViolation,      // 23505
    kForeignKeyViolation,  // 23503
    kCheckViolation,       // 23514
    kNotNullViolation,     // 23502
    kBusy,                 // transient: locked, serialization, lost connection
    kOther,
  };
  StoreError(Kind kind, std::string constraint, const std::string& message)
      : std::runtime_error(message), kind(kind), constraint(std::move(constraint)) {}
  Kind kind;
  std::string constraint;  // constraint or column name when known
};

// Refuses a text parameter that is not well-formed UTF-8 or holds a NUL,
// before it reaches either database, with the answer PostgreSQL gives for
// such bytes (it would refuse the first and cut text at the second, where
// SQLite keeps both): both stores then store and refuse the same texts.
inline void CheckTextParams(const std::vector<core::SqlValue>& params) {
  for (const core::SqlValue& v : params) {
    if (auto* s = std::get_if<std::string>(&v); s != nullptr && !core::IsStorableText(*s)) {
      throw core::ApiError(400, "22021", "invalid byte sequence for encoding \"UTF8\"");
    }
  }
}

class Connection {
 public:
  virtual ~Connection() = default;
  // write = true takes the write lock at once (SQLite BEGIN IMMEDIATE), so a
  // read-then-write transaction cannot deadlock on upgrade.
  virtual void Begin(bool write) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual ResultSet Query(const std::string& sql, const std::vector<core::SqlValue>& params) = 0;
  // Runs a query and hands each row to sink instead of building a result
  // set; the values are those Query would give. Returns the number of rows.
  virtual size_t EachRow(const std::string& sql, const std::vector<core::SqlValue>& params,
                         const RowSink& sink) = 0;
  // Runs a statement; returns the number of changed rows.
  virtual int64_t Execute(const std::string& sql, const std::vector<core::SqlValue>& params) = 0;
  // Runs several statements of trusted text (DDL), without parameters.
  virtual void ExecuteScript(const std::string& sql) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  virtual Dialect dialect() const = 0;
  // A pooled connection; returned to the pool when the handle is destroyed.
  virtual std::unique_ptr<Connection> Acquire() = 0;
};

// Runs fn inside a transaction; rolls back on any exception and rethrows.
template <typename Fn>
auto InTransaction(Connection& connection, bool write, Fn&& fn) {
  connection.Begin(write);
  try {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      connection.Commit();
    } else {
      auto result = fn();
      connection.Commit();
      return result;
    }
  } catch (...) {
    try {
      connection.Rollback();
    } catch (...) {
    }
    throw;
  }
}

std::unique_ptr<Store> OpenSqlite(const std::string& path, int pool_size);
std::unique_ptr<Store> OpenPostgres(const std::string& url, int pool_size);

}  // namespace zelvana::store
