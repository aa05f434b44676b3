// Table operations of /rest/v1 (read, insert, update, delete) over the
// declared schema, independent of HTTP. Every identifier comes from the
// schema and every value is bound; access rules are applied to every table a
// request touches, embedded ones included.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/access.h"
#include "core/caller.h"
#include "core/query.h"
#include "core/schema.h"
#include "core/sql_builder.h"
#include "core/values.h"
#include "store/store.h"

namespace zelvana::core {

struct TableLimits {
  int64_t max_rows = 10000;  // rows answered by one read at most
};

struct ReadOptions {
  bool count_exact = false;
  std::optional<int64_t> range_offset;  // overrides offset= when set
  std::optional<int64_t> range_limit;   // caps limit= when set
};

// The rows of a read as the database answered them, written out as JSON
// text a slice at a time: each row is turned into JSON when written and its
// fetched values freed, so a large page is never held as a whole document.
// Needs no database connection (embedded rows are fetched with the read).
class RowStream {
 public:
  RowStream();
  ~RowStream();
  RowStream(RowStream&&) noexcept;
  RowStream& operator=(RowStream&&) noexcept;

  size_t size() const;  // rows in the page
  // Appends the next rows to out until out holds at least max_bytes or the
  // rows end: "[" before the first row, "]" after the last. Returns false
  // once the "]" is written (the whole page is out).
  bool Next(std::string& out, size_t max_bytes);
  // The rest of the page as one JSON array text.
  std::string Text();

 private:
  friend class TableService;
  struct State;
  std::unique_ptr<State> state_;
};

struct ReadResult {
  RowStream rows;
  int64_t offset = 0;
  std::optional<int64_t> total;  // when count_exact
};

enum class Resolution { kNone, kIgnoreDuplicates, kMergeDuplicates };

struct WriteOptions {
  bool want_rows = false;  // return=representation
  Resolution resolution = Resolution::kNone;
};

struct WriteResult {
  Json rows = Json::array();  // only when want_rows
  int64_t affected = 0;
};

// Serialises changes of the teams of these clinics (PostgreSQL: their clinic
// rows locked until the transaction ends), so the check that a team keeps an
// administrator sees every change committed before it.
void LockClinicTeams(store::Connection& c, store::Dialect dialect,
                     std::vector<std::string> clinics);

class TableService {
 public:
  // How a read answers: tables, columns and embeddings resolved against the
  // schema (defined in tables.cc).
  struct Plan;

  TableService(const Schema& schema, store::Dialect dialect, TableLimits limits)
      : schema_(schema), dialect_(dialect), limits_(limits) {}

  // Resolves a table name of the URL; unknown and internal tables are 404.
  const Table& Resolve(const std::string& name) const;

  ReadResult Read(store::Connection& c, const Caller& caller, const Table& table,
                  const Query& query, const ReadOptions& options) const;
  WriteResult Insert(store::Connection& c, const Caller& caller, const Table& table,
                     const Query& query, const Json& body, const WriteOptions& options) const;
  WriteResult Update(store::Connection& c, const Caller& caller, const Table& table,
                     const Query& query, const Json& body, const WriteOptions& options) const;
  WriteResult Delete(store::Connection& c, const Caller& caller, const Table& table,
                     const Query& query, const WriteOptions& options) const;

  // Builds the SELECT of a read without running it (exposed for tests and
  // for the benchmark).
  SqlText BuildSelect(const Caller& caller, const Table& table, const Query& query,
                      const ReadOptions& options) const;

  // Maps a store failure on table to the PostgREST-shaped ApiError.
  [[noreturn]] void RaiseStoreError(const Table& table, const std::exception& error) const;

 private:
  Plan MakePlan(const Table& table, const std::vector<SelectItem>& select, const Query& query,
                const std::string& path, int depth) const;
  void AppendInnerJoins(const Plan& plan, const std::string& alias, const Caller& caller,
                        const Query& query, SqlText& out) const;
  void AppendWhere(const Plan& plan, const std::string& alias, const Caller& caller,
                   const Query& query, const std::string& path, SqlText& out) const;
  // Rows of each embedding of plan for the rows of rs, grouped by the value
  // of the joining column.
  std::vector<std::unordered_map<std::string, std::vector<Json>>> FetchEmbeds(
      store::Connection& c, const Caller& caller, const Plan& plan, const Query& query,
      const store::ResultSet& rs) const;
  // The two ways Read fetches its page: written as JSON text row by row as
  // the database hands the rows out (no embedded rows), or fetched whole and
  // its embedded rows with it, written as the page is sent.
  void WriteRows(store::Connection& c, const SqlText& select, RowStream::State& state) const;
  void FetchRows(store::Connection& c, const Caller& caller, const Query& query,
                 const SqlText& select, RowStream::State& state) const;
  Json Materialize(store::Connection& c, const Caller& caller, const Plan& plan, const Query& query,
                   const store::ResultSet& rs) const;
  std::vector<std::string> RowKeyNames(const Table& table, const Json& row) const;
  void CheckNewRow(store::Connection& c, const Caller& caller, const Table& table, Operation op,
                   const ColumnValues& values) const;
  // Steps of Insert for one row, after its values are read and completed.
  // The clinic a new row belongs to: its own clinic column, or for a child
  // row its parent's clinic; nothing for rows outside clinics.
  std::optional<SqlValue> NewRowClinic(store::Connection& c, const Table& table,
                                       const ColumnValues& values) const;
  // Every reference of the row to a clinic table points to a row of the same
  // clinic (or of the shared catalogue); else 409 23503.
  void CheckReferencesInClinic(store::Connection& c, const Table& table, const ColumnValues& values,
                               const SqlValue& clinic) const;
  // INSERT ... [ON CONFLICT ...] RETURNING returning.
  SqlText InsertStatement(const Caller& caller, const Table& table, const ColumnValues& values,
                          const std::vector<std::string>& target, Resolution resolution,
                          const std::vector<std::string>& returning) const;

  const Schema& schema_;
  store::Dialect dialect_;
  TableLimits limits_;
};

}  // namespace zelvana::core
