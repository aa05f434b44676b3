/*
 * Builds pieces of SQL statements into a SqlText. Identifiers are quoted with Quote, and filter
 * and insert values are bound as parameters through Bind. WHERE fragments come from Condition
 * trees of Filters, and ORDER BY and LIMIT pieces round out queries. An upsert is written as
 * AppendInsertValues, then AppendOnConflict with the columns chosen by MergedColumns, then
 * optionally AppendReturning. PostgreSQL gets its own operators (ILIKE, jsonb functions); any
 * other dialect gets zv_lower and json_each.
 */
#include "core/sql_builder.h"

#include <algorithm>

#include "core/ddl.h"
#include "core/errors.h"
#include "core/json_text.h"

namespace zelvana::core {

// Writes quoted names separated by commas, each prefixed with the quoted alias and a dot when
// alias is non-empty. An empty list writes nothing.
void AppendColumnList(const std::vector<std::string>& columns, const std::string& alias,
                      SqlText& out) {
  for (size_t i = 0; i < columns.size(); ++i) {
    out << (i ? ", " : "");
    if (!alias.empty()) {
      out << Quote(alias) << ".";
    }
    out << Quote(columns[i]);
  }
}

namespace {

// like/ilike: '*' is PostgREST's wildcard in URLs.
void AppendLike(const Column& column, const std::string& col, const Filter& f,
                store::Dialect dialect, SqlText& out) {
  // Pattern matching is allowed only on text columns. Other types get an error with code 42883
  // whose message names the column type.
  if (column.type != ColumnType::kText) {
    throw ApiError(
        400, "42883",
        "operator does not exist: " + std::string(ColumnTypeName(column.type)) + " ~~ unknown");
  }
  std::string pattern = f.value;
  // Each '*' becomes the SQL wildcard '%', so "ab*" binds "ab%".
  std::replace(pattern.begin(), pattern.end(), '*', '%');
  if (f.op == FilterOp::kLike) {
    out << col << " LIKE ";
    out.Bind(pattern);
  } else if (dialect == store::Dialect::kPostgres) {
    out << col << " ILIKE ";
    out.Bind(pattern);
  } else {
    // Outside PostgreSQL, ilike passes both the column and the bound pattern through zv_lower
    // before LIKE.
    out << "zv_lower(" << col << ") LIKE zv_lower(";
    out.Bind(pattern);
    out << ")";
  }
  // With backslash as the escape character, a backslash in the value makes the next pattern
  // character literal.
  out << " ESCAPE '\\'";
}

// cs/cd/ov on a JSON array column: contains, contained in, overlaps.
void AppendArrayTest(const Column& column, const std::string& col, const Filter& f,
                     store::Dialect dialect, SqlText& out) {
  if (column.type != ColumnType::kJson) {
    throw ApiError(400, "42883", "operator does not exist for column " + column.name);
  }
  const bool pg = dialect == store::Dialect::kPostgres;
  // The list comes from f.values unless f.value is set, and then f.value must be JSON array text.
  // String elements are used as they are and other elements by their JSON text, so [1,"a"] gives
  // "1" and "a".
  std::vector<std::string> values = f.values;
  if (!f.value.empty()) {
    const Json parsed = ParseJsonText(f.value).value_or(Json());
    if (!parsed.is_array()) {
      throw ParseError("\"failed to parse array value\"");
    }
    values.clear();
    for (const auto& v : parsed) {
      values.push_back(v.is_string() ? v.get<std::string>() : v.dump());
    }
  }
  // On PostgreSQL jsonb_array_elements_text aliased "e" yields text rows read as "e". Otherwise
  // json_each yields rows whose element is the "value" column.
  const std::string elements =
      pg ? "jsonb_array_elements_text(" + col + ")" : "json_each(" + col + ")";
  const std::string element = pg ? "\"e\"" : "\"e\".\"value\"";
  if (f.op == FilterOp::kCs || f.op == FilterOp::kOv) {
    // An empty list makes contains always true and overlaps always false.
    if (values.empty()) {
      out << (f.op == FilterOp::kCs ? "1 = 1" : "1 = 0");
      return;
    }
    // Each value gets its own EXISTS test, joined by AND for contains and by OR for overlaps. For
    // contains of ["a","b"], both 'a' and 'b' must occur as elements.
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) {
        out << (f.op == FilterOp::kCs ? " AND " : " OR ");
      }
      out << "EXISTS (SELECT 1 FROM " << elements << " AS \"e\" WHERE " << element << " = ";
      out.Bind(values[i]);
      out << ")";
    }
    return;
  }
  // Contained-in holds when no element of the column lies outside the bound values.
  out << "NOT EXISTS (SELECT 1 FROM " << elements << " AS \"e\" WHERE " << element << " NOT IN (";
  if (values.empty()) {
    out << "NULL";
  }
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) {
      out << ", ";
    }
    out.Bind(values[i]);
  }
  out << "))";
}

// Every filter is wrapped in parentheses, with NOT before them when the filter is negated. The
// column is always qualified with the alias, and an unknown column throws before any text is
// written.
void AppendFilter(const Table& table, const std::string& alias, const Filter& f,
                  store::Dialect dialect, SqlText& out) {
  const Column* column = table.FindColumn(f.column);
  if (column == nullptr) {
    throw UnknownColumn(table.name, f.column);
  }
  const std::string col = Quote(alias) + "." + Quote(column->name);
  if (f.negate) {
    out << "NOT ";
  }
  out << "(";
  // FromText converts the value to the column's type before binding, so a value the type rejects
  // throws there.
  auto binary = [&](const char* op) {
    out << col << " " << op << " ";
    out.Bind(FromText(*column, f.value));
  };
  switch (f.op) {
    case FilterOp::kEq:
      binary("=");
      break;
    case FilterOp::kNeq:
      binary("<>");
      break;
    case FilterOp::kGt:
      binary(">");
      break;
    case FilterOp::kGte:
      binary(">=");
      break;
    case FilterOp::kLt:
      binary("<");
      break;
    case FilterOp::kLte:
      binary("<=");
      break;
    case FilterOp::kLike:
    case FilterOp::kIlike:
      AppendLike(*column, col, f, dialect, out);
      break;
    case FilterOp::kIs:
      // "null" and "unknown" both test IS NULL. Any other value than "not_null" needs a boolean
      // column, where "true" gives IS TRUE and every other value IS FALSE.
      if (f.value == "null" || f.value == "unknown") {
        out << col << " IS NULL";
      } else if (f.value == "not_null") {
        out << col << " IS NOT NULL";
      } else if (column->type != ColumnType::kBool) {
        throw InvalidValue("boolean", f.value);
      } else {
        out << col << (f.value == "true" ? " IS TRUE" : " IS FALSE");
      }
      break;
    case FilterOp::kIn:
      // An empty in-list matches no row.
      if (f.values.empty()) {
        out << "1 = 0";
        break;
      }
      out << col << " IN (";
      for (size_t i = 0; i < f.values.size(); ++i) {
        if (i) {
          out << ", ";
        }
        out.Bind(FromText(*column, f.values[i]));
      }
      out << ")";
      break;
    case FilterOp::kCs:
    case FilterOp::kCd:
    case FilterOp::kOv:
      AppendArrayTest(*column, col, f, dialect, out);
      break;
  }
  out << ")";
}

}  // namespace

// Walks the condition tree recursively, and parentheses keep each group's AND or OR apart from its
// neighbours. An empty AND group is true and an empty OR group false. A negated filter condition
// can carry NOT twice: once from the condition and once from the filter.
void AppendCondition(const Table& table, const std::string& alias, const Condition& condition,
                     store::Dialect dialect, SqlText& out) {
  if (condition.negate) {
    out << "NOT ";
  }
  if (condition.kind == Condition::Kind::kFilter) {
    AppendFilter(table, alias, condition.filter, dialect, out);
    return;
  }
  const bool all = condition.kind == Condition::Kind::kAnd;
  out << "(";
  if (condition.children.empty()) {
    out << (all ? "1 = 1" : "1 = 0");
  }
  for (size_t i = 0; i < condition.children.size(); ++i) {
    if (i) {
      out << (all ? " AND " : " OR ");
    }
    AppendCondition(table, alias, condition.children[i], dialect, out);
  }
  out << ")";
}

// Each condition is prefixed with " AND ", so the caller's WHERE clause must already have a term
// before them.
void AppendConditions(const Table& table, const std::string& alias,
                      const std::vector<Condition>& conditions, store::Dialect dialect,
                      SqlText& out) {
  for (const Condition& c : conditions) {
    out << " AND ";
    AppendCondition(table, alias, c, dialect, out);
  }
}

// The wanted placement defaults to nulls first when descending. PostgreSQL naturally puts nulls
// first only when descending, the other dialect only when ascending. A rule is written only when
// the two differ, and never for not-null columns. For example, ascending with no rule outside
// PostgreSQL gives wanted false and natural true, so NULLS LAST is added.
bool NeedsNullsRule(const Column& column, const OrderTerm& term, store::Dialect dialect) {
  if (column.not_null) {
    return false;
  }
  const bool nulls_first = term.nulls_first.value_or(term.descending);
  // Where each database puts nulls when no rule is written.
  const bool natural_nulls_first =
      dialect == store::Dialect::kPostgres ? term.descending : !term.descending;
  return nulls_first != natural_nulls_first;
}

void AppendOrder(const Table& table, const std::string& alias, const std::vector<OrderTerm>& order,
                 store::Dialect dialect, SqlText& out) {
  for (size_t i = 0; i < order.size(); ++i) {
    const OrderTerm& term = order[i];
    const Column* column = table.FindColumn(term.column);
    if (column == nullptr) {
      throw UnknownColumn(table.name, term.column);
    }
    // The first term opens the ORDER BY clause, and later terms are separated by commas.
    out << (i ? ", " : " ORDER BY ") << Quote(alias) << "." << Quote(column->name)
        << (term.descending ? " DESC" : " ASC");
    if (NeedsNullsRule(*column, term, dialect)) {
      out << (term.nulls_first.value_or(term.descending) ? " NULLS FIRST" : " NULLS LAST");
    }
  }
}

// Both numbers are always written, as literal text rather than bound parameters.
void AppendLimit(int64_t limit, int64_t offset, SqlText& out) {
  out << " LIMIT " << std::to_string(limit) << " OFFSET " << std::to_string(offset);
}

// The alias after AS lets AppendOnConflict refer to the existing row. Columns and values are
// written in the order of values.
void AppendInsertValues(const Table& table, const std::string& alias, const ColumnValues& values,
                        SqlText& out) {
  out << "INSERT INTO " << Quote(table.name) << " AS " << Quote(alias) << " (";
  for (size_t i = 0; i < values.size(); ++i) {
    out << (i ? ", " : "") << Quote(values[i].first->name);
  }
  out << ") VALUES (";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) {
      out << ", ";
    }
    out.Bind(values[i].second);
  }
  out << ")";
}

// Picks the columns an upsert overwrites on conflict. It skips the conflict target, created
// stamps, fixed columns, and generated columns other than those with the "editor" generator. The
// result keeps the order of values.
std::vector<std::string> MergedColumns(const ColumnValues& values,
                                       const std::vector<std::string>& target) {
  std::vector<std::string> merged;
  for (const auto& [column, value] : values) {
    if (std::find(target.begin(), target.end(), column->name) != target.end()) {
      continue;
    }
    if (column->stamp == AutoStamp::kCreated || column->fixed ||
        (!column->generator.empty() && column->generator != "editor")) {
      continue;
    }
    merged.push_back(column->name);
  }
  return merged;
}

void AppendOnConflict(const Table& table, const std::string& alias,
                      const std::vector<std::string>& target,
                      const std::vector<std::string>& merged, SqlText& out) {
  out << " ON CONFLICT (";
  AppendColumnList(target, "", out);
  out << ")";
  // With nothing to merge, a conflicting row is left as it is.
  if (merged.empty()) {
    out << " DO NOTHING";
    return;
  }
  out << " DO UPDATE SET ";
  for (size_t i = 0; i < merged.size(); ++i) {
    out << (i ? ", " : "") << Quote(merged[i]) << " = ";
    const Column* column = table.FindColumn(merged[i]);
    // For once columns, COALESCE keeps the existing value and takes the new one only when the
    // stored value is null. The alias must match the one given to AppendInsertValues.
    if (column != nullptr && column->once) {
      // Set once: an existing time stays.
      out << "COALESCE(" << Quote(alias) << "." << Quote(merged[i]) << ", excluded."
          << Quote(merged[i]) << ")";
    } else {
      out << "excluded." << Quote(merged[i]);
    }
  }
}

// The returned names are written unqualified, without an alias.
void AppendReturning(const std::vector<std::string>& columns, SqlText& out) {
  out << " RETURNING ";
  AppendColumnList(columns, "", out);
}

}  // namespace zelvana::core
