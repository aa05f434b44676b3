// Table operations of /rest/v1 (read, insert, update, delete) over the
// declared schema, independent of HTTP. Every identifier comes from the
// schema and every value is bound; access rules are applied to every table a
// request touches, embedded ones included.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/access.h"
#include "core/caller.h"
#include "core/query.h"
#include "core/schema.h"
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

struct ReadResult {
  Json rows = Json::array();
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
  struct Plan;
  Plan MakePlan(const Table& table, const std::vector<SelectItem>& select, const Query& query,
                const std::string& path, int depth) const;
  void AppendConditions(const Table& table, const std::string& alias,
                        const std::vector<Condition>& conditions, SqlText& out) const;
  void AppendCondition(const Table& table, const std::string& alias, const Condition& condition,
                       SqlText& out) const;
  void AppendInnerJoins(const Plan& plan, const std::string& alias, const Caller& caller,
                        const Query& query, SqlText& out) const;
  void AppendWhere(const Plan& plan, const std::string& alias, const Caller& caller,
                   const Query& query, const std::string& path, SqlText& out) const;
  Json Materialize(store::Connection& c, const Caller& caller, const Plan& plan, const Query& query,
                   const store::ResultSet& rs) const;
  std::vector<std::string> RowKeyNames(const Table& table, const Json& row) const;
  void CheckNewRow(store::Connection& c, const Caller& caller, const Table& table, Operation op,
                   const std::vector<std::pair<const Column*, SqlValue>>& values) const;

  const Schema& schema_;
  store::Dialect dialect_;
  TableLimits limits_;
};

}  // namespace zelvana::core
