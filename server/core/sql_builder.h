// The SQL builder of /rest/v1: pieces of SELECT, INSERT, UPDATE and DELETE
// statements for SQLite or PostgreSQL, written from the declared schema.
//
// Two rules hold for everything here:
//  - identifiers come from the schema only: a table or column is looked up in
//    the declaration (an unknown name is a client error, 400 42703) and always
//    written quoted;
//  - values are never written into the text: each is appended as `?` and bound
//    as a parameter (SqlText::Bind).
// Access rules (core/access.h) and the table operations (core/tables.h) are
// built on these pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/query.h"
#include "core/schema.h"
#include "core/values.h"
#include "store/store.h"

namespace zelvana::core {

// Accumulates SQL text and its bound parameters.
struct SqlText {
  std::string sql;
  std::vector<SqlValue> params;
  int next_alias = 0;

  SqlText& operator<<(std::string_view text) {
    sql += text;
    return *this;
  }
  void Bind(SqlValue value) {
    sql += '?';
    params.push_back(std::move(value));
  }
  std::string NewAlias() { return "t" + std::to_string(next_alias++); }
};

// The columns a write names, with their values, in the order written.
using ColumnValues = std::vector<std::pair<const Column*, SqlValue>>;

// `"alias"."c1", "alias"."c2"`, or bare quoted names when alias is empty.
void AppendColumnList(const std::vector<std::string>& columns, const std::string& alias,
                      SqlText& out);

// One filter or and/or tree over the row of table aliased alias, in
// parentheses. REQUIRES: condition parsed by ParseQuery. Throws ApiError 400
// for an unknown column (42703), an operator the column's type lacks (42883)
// or a value that does not fit the column.
void AppendCondition(const Table& table, const std::string& alias, const Condition& condition,
                     store::Dialect dialect, SqlText& out);
// " AND <condition>" for each condition.
void AppendConditions(const Table& table, const std::string& alias,
                      const std::vector<Condition>& conditions, store::Dialect dialect,
                      SqlText& out);

// Whether an ORDER BY term must spell out where nulls go. The request's rule
// is PostgREST's: explicit nullsfirst/nullslast, else PostgreSQL's default
// (nulls last ascending, first descending). It is left out where it cannot
// change the result, because a written rule keeps SQLite from walking an
// index in order (it sorts every matching row instead):
//  - the column is declared not null;
//  - the rule is the database's own: SQLite puts nulls first ascending and
//    last descending, PostgreSQL last ascending and first descending.
bool NeedsNullsRule(const Column& column, const OrderTerm& term, store::Dialect dialect);
// " ORDER BY ..." (nothing for an empty order). Throws ApiError 400 (42703)
// for a column the table does not declare.
void AppendOrder(const Table& table, const std::string& alias, const std::vector<OrderTerm>& order,
                 store::Dialect dialect, SqlText& out);
// " LIMIT n OFFSET m".
void AppendLimit(int64_t limit, int64_t offset, SqlText& out);

// `INSERT INTO "table" AS "alias" ("c1", ...) VALUES (?, ...)`.
void AppendInsertValues(const Table& table, const std::string& alias, const ColumnValues& values,
                        SqlText& out);
// The columns an upsert overwrites on an existing row: the values written,
// except the conflict target and what the server set when the row was made
// (creation time, link token, author, expiry) or what is fixed at creation.
std::vector<std::string> MergedColumns(const ColumnValues& values,
                                       const std::vector<std::string>& target);
// ` ON CONFLICT ("k1", ...) DO NOTHING` when merged is empty, else
// ` ON CONFLICT (...) DO UPDATE SET "c" = excluded."c", ...` (a "set once"
// column keeps an existing value). The caller appends the WHERE of the update.
void AppendOnConflict(const Table& table, const std::string& alias,
                      const std::vector<std::string>& target,
                      const std::vector<std::string>& merged, SqlText& out);
// " RETURNING c1, c2".
void AppendReturning(const std::vector<std::string>& columns, SqlText& out);

}  // namespace zelvana::core
