// PostgreSQL store on libpq. Every parameter is sent separately from the SQL
// text (PQexecParams), as text of unknown type, so the server infers the
// column's type; results come back as text and are decoded by the schema.
#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "store/pool.h"

namespace zelvana::store {
namespace {

// Rewrites each '?' outside single quotes as $1, $2, … in order, e.g. "a = ? AND b = '?' AND c =
// ?" becomes "a = $1 AND b = '?' AND c = $2". A doubled quote inside a literal toggles twice, so
// the state stays right.
std::string Placeholders(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  bool quoted = false;
  for (char c : sql) {
    if (c == '\'') {
      quoted = !quoted;
    }
    if (c == '?' && !quoted) {
      out += "$" + std::to_string(++n);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

class PostgresConnection {
 public:
  // A failed connect is reported as kBusy, a transient fault, with libpq's message. conn_ is
  // nulled after PQfinish so the destructor does not finish it a second time.
  explicit PostgresConnection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string message = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      throw StoreError(StoreError::Kind::kBusy, "", "cannot connect to PostgreSQL: " + message);
    }
    // Fixed session settings, so timestamps and dates always come back as text in one form.
    ExecuteScript(
        "SET client_min_messages = warning; SET TIME ZONE 'UTC'; SET DateStyle = 'ISO, YMD'");
  }
  ~PostgresConnection() {
    if (conn_) {
      PQfinish(conn_);
    }
  }

  bool Healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
  // Any state but idle counts, including a failed transaction block awaiting ROLLBACK.
  bool InTransaction() const { return conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE; }

  // PostgreSQL takes row locks as statements run, so the write flag is not used here.
  void Begin(bool) { ExecuteScript("BEGIN"); }
  void Commit() { ExecuteScript("COMMIT"); }
  // Skipped when idle, so a second rollback after the pool's is harmless.
  void Rollback() {
    if (InTransaction()) {
      ExecuteScript("ROLLBACK");
    }
  }

  ResultSet Query(const std::string& sql, const std::vector<core::SqlValue>& params) {
    Result res(Run(sql, params));
    ResultSet result;
    const int columns = PQnfields(res.get());
    const int rows = PQntuples(res.get());
    for (int i = 0; i < columns; ++i) {
      result.columns.emplace_back(PQfname(res.get(), i));
    }
    // Each row is a vector of its own, since the result set keeps them all.
    result.rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      std::vector<core::SqlValue> row(static_cast<size_t>(columns));
      ReadRow(res.get(), r, row);
      result.rows.push_back(std::move(row));
    }
    return result;
  }

  size_t EachRow(const std::string& sql, const std::vector<core::SqlValue>& params,
                 const RowSink& sink) {
    Result res(Run(sql, params));
    const int rows = PQntuples(res.get());
    // One row buffer serves every row, so text values reuse their strings (see ReadRow).
    std::vector<core::SqlValue> row(static_cast<size_t>(PQnfields(res.get())));
    for (int r = 0; r < rows; ++r) {
      ReadRow(res.get(), r, row);
      sink(row);
    }
    return static_cast<size_t>(rows);
  }

  int64_t Execute(const std::string& sql, const std::vector<core::SqlValue>& params) {
    PGresult* res = Run(sql, params);
    const char* tuples = PQcmdTuples(res);
    // PQcmdTuples gives the affected row count as text, and an empty string for commands without
    // one, which counts as 0.
    const int64_t n = tuples && *tuples ? std::stoll(tuples) : 0;
    // The result is cleared by hand here, since Execute does not hold it in a Result.
    PQclear(res);
    return n;
  }

  void ExecuteScript(const std::string& sql) {
    // PQexec without parameters accepts several statements in one text, as the session setup uses.
    PGresult* res = PQexec(conn_, sql.c_str());
    Check(res);
    PQclear(res);
  }

 private:
  // Clears a result however the reading of it ends.
  struct ClearResult {
    void operator()(PGresult* res) const { PQclear(res); }
  };
  using Result = std::unique_ptr<PGresult, ClearResult>;

  // Row r of res into row (one value per column, as text: the schema decodes
  // it); a value reuses the string already in its place.
  static void ReadRow(const PGresult* res, int r, std::vector<core::SqlValue>& row) {
    for (size_t i = 0; i < row.size(); ++i) {
      const int column = static_cast<int>(i);
      core::SqlValue& value = row[i];
      // Every non-null value arrives as text, whatever the column's type.
      if (PQgetisnull(res, r, column)) {
        value = std::monostate{};
        continue;
      }
      const char* text = PQgetvalue(res, r, column);
      const auto size = static_cast<size_t>(PQgetlength(res, r, column));
      if (auto* held = std::get_if<std::string>(&value)) {
        held->assign(text, size);
      } else {
        value.emplace<std::string>(text, size);
      }
    }
  }

  PGresult* Run(const std::string& sql, const std::vector<core::SqlValue>& params) {
    CheckTextParams(params);
    // texts holds the rendered parameters until PQexecParams returns, so the pointers in values
    // stay valid.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      const core::SqlValue& v = params[i];
      // A null parameter keeps its nullptr in values, which libpq sends as SQL NULL.
      if (std::holds_alternative<std::monostate>(v)) {
        continue;
      }
      if (auto* b = std::get_if<bool>(&v)) {
        texts[i] = *b ? "true" : "false";
      } else if (auto* n = std::get_if<int64_t>(&v)) {
        texts[i] = std::to_string(*n);
      } else if (auto* d = std::get_if<double>(&v)) {
        texts[i] = core::DoubleToText(*d);
      } else {
        texts[i] = std::get<std::string>(v);
      }
      values[i] = texts[i].c_str();
    }
    const std::string text = Placeholders(sql);
    // Null types let the server infer each parameter's type; null lengths and formats mean text
    // parameters, and the final 0 asks for text results.
    PGresult* res = PQexecParams(conn_, text.c_str(), static_cast<int>(params.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    Check(res);
    return res;
  }

  void Check(PGresult* res) {
    // A null result means libpq could not run the command at all; the connection's own message is
    // used then.
    const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      return;
    }
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char* constraint = res ? PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    const char* column = res ? PQresultErrorField(res, PG_DIAG_COLUMN_NAME) : nullptr;
    std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
    const std::string code = state ? state : "";
    // The fields are copied into strings before the result is cleared.
    if (res) {
      PQclear(res);
    }
    using Kind = StoreError::Kind;
    // The SQLSTATE codes listed in StoreError::Kind; the constraint name, or the column for
    // not-null, is carried for http/ to report.
    if (code == "23505") {
      throw StoreError(Kind::kUniqueViolation, constraint ? constraint : "", message);
    }
    if (code == "23503") {
      throw StoreError(Kind::kForeignKeyViolation, constraint ? constraint : "", message);
    }
    if (code == "23514") {
      throw StoreError(Kind::kCheckViolation, constraint ? constraint : "", message);
    }
    if (code == "23502") {
      throw StoreError(Kind::kNotNullViolation, column ? column : "", message);
    }
    // No code, the connection-loss, resource and operator-intervention classes, serialization
    // failure, deadlock, lock unavailable, or a connection that has gone bad: all are reported as
    // kBusy, a transient fault.
    if (code.empty() || code.rfind("08", 0) == 0 || code.rfind("53", 0) == 0 ||
        code.rfind("57P", 0) == 0 || code == "40001" || code == "40P01" || code == "55P03" ||
        !Healthy()) {
      throw StoreError(Kind::kBusy, "", message);
    }
    // Anything else keeps its SQLSTATE in the message.
    throw StoreError(Kind::kOther, "", code + ": " + message);
  }

  PGconn* conn_ = nullptr;
};

class PostgresStore : public Store {
 public:
  PostgresStore(const std::string& url, int pool_size)
      : pool_([url] { return std::make_unique<PostgresConnection>(url); }, pool_size) {
    // The handle is destroyed at once, so the opened connection goes straight back to the pool.
    Acquire();  // fail at start when the database is unreachable
  }
  Dialect dialect() const override { return Dialect::kPostgres; }
  std::unique_ptr<Connection> Acquire() override {
    // Take may block up to 10 s or open a new connection.
    return std::make_unique<PooledConnection<PostgresConnection>>(pool_, pool_.Take());
  }

 private:
  Pool<PostgresConnection> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgres(const std::string& url, int pool_size) {
  return std::make_unique<PostgresStore>(url, pool_size);
}

}  // namespace zelvana::store
