// SQLite store: WAL journal, foreign keys on, a busy timeout, one connection
// per worker at a time, prepared statements cached per connection.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "store/pool.h"

namespace zelvana::store {
namespace {

// Lower case of one code point for Latin-1 and Latin Extended-A, which cover
// Portuguese and Spanish names; SQLite's own lower() folds ASCII only.
uint32_t FoldCodePoint(uint32_t c) {
  // ASCII: 'A'..'Z' → 'a'..'z' by adding 32.
  if (c >= 'A' && c <= 'Z') {
    return c + 32;
  }
  // Latin-1 capitals sit 32 below their small letters, e.g. 0xC1 → 0xE1; 0xD7 is not a letter and
  // is kept.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return c + 32;
  }
  // Pairs with the capital at the even code point: setting bit 0 gives the small one, e.g. 0x100 →
  // 0x101, and a small one stays as it is.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return c | 1;
  }
  // Pairs with the capital at the odd code point, e.g. 0x139 → 0x13A; even code points are already
  // small.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c & 1) ? c + 1 : c;
  }
  // The one capital whose small letter lies in Latin-1 rather than next to it.
  if (c == 0x178) {
    return 0xFF;
  }
  return c;
}

// zv_lower(text): UTF-8 lower case with FoldCodePoint; invalid bytes pass through.
void ZvLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL in gives NULL out, as lower() does.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* in = sqlite3_value_text(argv[0]);
  const int n = sqlite3_value_bytes(argv[0]);
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n;) {
    const unsigned char b = in[i];
    // Only one-byte and two-byte sequences are folded, and every result fits the length it came
    // from, so the output is never longer than the input.
    if (b < 0x80) {
      out.push_back(static_cast<char>(FoldCodePoint(b)));
      ++i;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < n && (in[i + 1] & 0xC0) == 0x80) {
      const uint32_t cp = FoldCodePoint(((b & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu));
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      i += 2;
    } else {
      // Lead bytes of longer sequences, stray continuation bytes and a truncated sequence are all
      // copied unchanged.
      out.push_back(static_cast<char>(b));
      ++i;
    }
  }
  // SQLITE_TRANSIENT makes SQLite copy the text, since out is destroyed when the function returns.
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

class SqliteConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    // NOMUTEX: a connection is used by one thread at a time, as the pool hands it out.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // db_ can be null only when SQLite could not allocate the handle; sqlite3_close accepts
      // null.
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open database: " + message);
    }
    // Extended result codes let Raise tell the constraint kinds apart.
    sqlite3_extended_result_codes(db_, 1);
    // Registered per connection, since SQL functions belong to a connection; deterministic lets it
    // be used in indexes and generated columns.
    sqlite3_create_function(db_, "zv_lower", 1,
                            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, ZvLower,
                            nullptr, nullptr);
    // Waits up to 5 s on a locked database before giving SQLITE_BUSY, which Raise reports as
    // kBusy.
    sqlite3_busy_timeout(db_, 5000);
    // case_sensitive_like makes LIKE compare bytes exactly, so any case folding has to be done
    // with zv_lower.
    ExecuteScript(
        "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;"
        "PRAGMA case_sensitive_like=ON;");
  }
  ~SqliteConnection() {
    // Cached statements are finalized first, because a connection with open statements cannot be
    // closed.
    for (auto& [sql, stmt] : cache_) {
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
  }

  bool Healthy() const { return true; }
  // SQLite leaves autocommit mode exactly while a transaction is open.
  bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

  // BEGIN IMMEDIATE takes the write lock at once; plain BEGIN defers locking until the first read
  // or write.
  void Begin(bool write) { ExecuteScript(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void Commit() { ExecuteScript("COMMIT"); }
  void Rollback() {
    if (InTransaction()) {
      ExecuteScript("ROLLBACK");
    }
  }

  ResultSet Query(const std::string& sql, const std::vector<core::SqlValue>& params) {
    sqlite3_stmt* stmt = Prepare(sql);
    Bind(stmt, params);
    ResultSet result;
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
      result.columns.emplace_back(sqlite3_column_name(stmt, i));
    }
    // Each row is a vector of its own, since the result set keeps them all.
    Steps(stmt, [&] {
      std::vector<core::SqlValue> row(static_cast<size_t>(n));
      ReadRow(stmt, row);
      result.rows.push_back(std::move(row));
    });
    return result;
  }

  size_t EachRow(const std::string& sql, const std::vector<core::SqlValue>& params,
                 const RowSink& sink) {
    sqlite3_stmt* stmt = Prepare(sql);
    Bind(stmt, params);
    std::vector<core::SqlValue> row(static_cast<size_t>(sqlite3_column_count(stmt)));
    return Steps(stmt, [&] {
      ReadRow(stmt, row);
      sink(row);
    });
  }

  int64_t Execute(const std::string& sql, const std::vector<core::SqlValue>& params) {
    sqlite3_stmt* stmt = Prepare(sql);
    Bind(stmt, params);
    int rc;
    // Rows a statement returns are stepped through and dropped.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // Reset comes before any error is raised, so the cached statement can run again.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
      Raise(rc);
    }
    // Rows changed by this statement, not by the triggers it fired.
    return sqlite3_changes64(db_);
  }

  void ExecuteScript(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
      // The message is copied and freed before Raise, which does not return.
      std::string message = error ? error : "error";
      sqlite3_free(error);
      Raise(rc, message);
    }
  }

 private:
  // Steps stmt to its end, calling on_row at each row; the statement is reset
  // afterwards, also when on_row throws. Returns the number of rows.
  template <typename OnRow>
  size_t Steps(sqlite3_stmt* stmt, OnRow&& on_row) {
    size_t rows = 0;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) {
        break;
      }
      if (rc != SQLITE_ROW) {
        // Reset before raising, so the cached statement is not left mid-run.
        sqlite3_reset(stmt);
        Raise(rc);
      }
      try {
        // on_row may throw, e.g. a sink that fails while writing out; the statement is still reset
        // before the exception goes on.
        on_row();
      } catch (...) {
        sqlite3_reset(stmt);
        throw;
      }
      ++rows;
    }
    sqlite3_reset(stmt);
    return rows;
  }

  // The current row of stmt into row (one value per column); a text value
  // reuses the string already in its place.
  static void ReadRow(sqlite3_stmt* stmt, std::vector<core::SqlValue>& row) {
    for (size_t i = 0; i < row.size(); ++i) {
      const int column = static_cast<int>(i);
      core::SqlValue& value = row[i];
      switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
          value = std::monostate{};
          break;
        case SQLITE_INTEGER:
          value = static_cast<int64_t>(sqlite3_column_int64(stmt, column));
          break;
        case SQLITE_FLOAT:
          value = sqlite3_column_double(stmt, column);
          break;
        default: {
          // The text first, then its length (the order SQLite asks for).
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
          const auto size = static_cast<size_t>(sqlite3_column_bytes(stmt, column));
          if (auto* held = std::get_if<std::string>(&value)) {
            held->assign(text, size);
          } else {
            value.emplace<std::string>(text, size);
          }
        }
      }
    }
  }

  sqlite3_stmt* Prepare(const std::string& sql) {
    // Keyed by the exact SQL text. A hit clears the previous call's bindings before new ones are
    // bound.
    if (auto it = cache_.find(sql); it != cache_.end()) {
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    // Once the cache holds more than 256 statements it is emptied entirely rather than trimmed, so
    // it never keeps more than 257.
    if (cache_.size() > 256) {
      for (auto& [s, stmt] : cache_) {
        sqlite3_finalize(stmt);
      }
      cache_.clear();
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
      Raise(rc);
    }
    cache_.emplace(sql, stmt);
    return stmt;
  }

  void Bind(sqlite3_stmt* stmt, const std::vector<core::SqlValue>& params) {
    CheckTextParams(params);
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1.
      const int index = static_cast<int>(i + 1);
      const core::SqlValue& v = params[i];
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::monostate>(v)) {
        rc = sqlite3_bind_null(stmt, index);
      } else if (auto* b = std::get_if<bool>(&v)) {
        // SQLite has no boolean type, so bools are stored as 0 and 1.
        rc = sqlite3_bind_int64(stmt, index, *b ? 1 : 0);
      } else if (auto* n = std::get_if<int64_t>(&v)) {
        rc = sqlite3_bind_int64(stmt, index, *n);
      } else if (auto* d = std::get_if<double>(&v)) {
        rc = sqlite3_bind_double(stmt, index, *d);
      } else {
        const auto& s = std::get<std::string>(v);
        // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive the call.
        rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
      if (rc != SQLITE_OK) {
        Raise(rc);
      }
    }
  }

  [[noreturn]] void Raise(int rc, std::string message = "") {
    if (message.empty()) {
      message = sqlite3_errmsg(db_);
    }
    // Extended codes already come back from most calls. For a plain SQLITE_ERROR the handle's
    // extended code is asked for as well.
    const int extended = rc == SQLITE_ERROR ? sqlite3_extended_errcode(db_) : rc;
    using Kind = StoreError::Kind;
    // The constraint or column named after the last ": ", e.g. "UNIQUE constraint failed:
    // users.email" gives "users.email"; empty when there is none.
    auto after_colon = [&] {
      auto pos = message.rfind(": ");
      return pos == std::string::npos ? std::string() : message.substr(pos + 2);
    };
    switch (extended) {
      case SQLITE_CONSTRAINT_PRIMARYKEY:
      case SQLITE_CONSTRAINT_UNIQUE:
        throw StoreError(Kind::kUniqueViolation, after_colon(), message);
      case SQLITE_CONSTRAINT_FOREIGNKEY:
        throw StoreError(Kind::kForeignKeyViolation, "", message);
      case SQLITE_CONSTRAINT_CHECK:
        throw StoreError(Kind::kCheckViolation, after_colon(), message);
      case SQLITE_CONSTRAINT_NOTNULL:
        throw StoreError(Kind::kNotNullViolation, after_colon(), message);
      default:
        break;
    }
    // The low byte is the primary code, so every BUSY or LOCKED variant is reported as kBusy.
    if ((extended & 0xff) == SQLITE_BUSY || (extended & 0xff) == SQLITE_LOCKED) {
      throw StoreError(Kind::kBusy, "", message);
    }
    throw StoreError(Kind::kOther, "", message);
  }

  sqlite3* db_ = nullptr;
  // Prepared statements of this connection, owned by it and finalized with it.
  std::map<std::string, sqlite3_stmt*> cache_;
};

class SqliteStore : public Store {
 public:
  SqliteStore(const std::string& path, int pool_size)
      : pool_([path] { return std::make_unique<SqliteConnection>(path); }, pool_size) {
    Acquire();  // opens (and creates) the file now, so a bad path fails at start
  }
  Dialect dialect() const override { return Dialect::kSqlite; }
  std::unique_ptr<Connection> Acquire() override {
    // Take may block up to 10 s or open a new connection.
    return std::make_unique<PooledConnection<SqliteConnection>>(pool_, pool_.Take());
  }

 private:
  Pool<SqliteConnection> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenSqlite(const std::string& path, int pool_size) {
  return std::make_unique<SqliteStore>(path, pool_size);
}

}  // namespace zelvana::store
