/*
 * Builds the CREATE TABLE, CREATE INDEX and ALTER TABLE statements for the declared schema in the
 * Postgres or SQLite dialect, and orders tables so referenced ones are created first. CreateTable
 * writes columns, then the primary key, unique keys, foreign keys and checks as named constraints.
 * CreateIndexes adds an index for each foreign key. AddColumn covers columns declared after the
 * table already exists.
 */
#include "core/ddl.h"

#include <set>
#include <stdexcept>

namespace zelvana::core {

// Double quotes keep mixed case and reserved words in their exact form.
std::string Quote(std::string_view identifier) { return "\"" + std::string(identifier) + "\""; }

std::string SqlType(ColumnType type, store::Dialect dialect) {
  const bool pg = dialect == store::Dialect::kPostgres;
  switch (type) {
    case ColumnType::kUuid:
      return pg ? "uuid" : "TEXT";
    case ColumnType::kText:
      return pg ? "text" : "TEXT";
    case ColumnType::kInt:
      return pg ? "bigint" : "INTEGER";
    case ColumnType::kNum:
      return pg ? "double precision" : "REAL";
    case ColumnType::kBool:
      return pg ? "boolean" : "INTEGER";
    case ColumnType::kDate:
      return pg ? "date" : "TEXT";
    // Instants are canonical UTC text on both sides (see instants.h).
    case ColumnType::kTimestamp:
      return pg ? "text" : "TEXT";
    case ColumnType::kJson:
      return pg ? "jsonb" : "TEXT";
  }
  return "TEXT";
}

namespace {

std::string ColumnList(const std::vector<std::string>& columns) {
  std::string out;
  for (const auto& c : columns) {
    out += (out.empty() ? "" : ", ") + Quote(c);
  }
  return out;
}

std::string Default(const Column& column, store::Dialect dialect) {
  if (!column.default_literal) {
    return "";
  }
  std::string literal = *column.default_literal;
  // SQLite stores booleans as INTEGER, so a default of true becomes 1 and any other literal
  // becomes 0; for example, false or TRUE both give 0.
  if (column.type == ColumnType::kBool && dialect == store::Dialect::kSqlite) {
    literal = literal == "true" ? "1" : "0";
  }
  // Postgres needs the text literal cast to jsonb, so '{}' becomes '{}'::jsonb; SQLite keeps JSON
  // as plain TEXT.
  if (column.type == ColumnType::kJson && dialect == store::Dialect::kPostgres) {
    literal += "::jsonb";
  }
  return " DEFAULT " + literal;
}

std::string ColumnDefinition(const Column& column, store::Dialect dialect) {
  std::string out = Quote(column.name) + " " + SqlType(column.type, dialect);
  if (column.not_null) {
    out += " NOT NULL";
  }
  out += Default(column, dialect);
  return out;
}

std::string ForeignKeyClause(const Table& table, const Column& column) {
  std::string out = "CONSTRAINT " + Quote(table.name + "_" + column.name + "_fkey") +
                    " FOREIGN KEY (" + Quote(column.name) + ") REFERENCES " +
                    Quote(column.ref->table) + " (" + Quote(column.ref->column) + ")";
  // Only "cascade" and "setnull" change the rule; any other value leaves the database's default
  // action.
  if (column.ref->on_delete == "cascade") {
    out += " ON DELETE CASCADE";
  }
  if (column.ref->on_delete == "setnull") {
    out += " ON DELETE SET NULL";
  }
  return out;
}

}  // namespace

std::string CreateTable(const Table& table, store::Dialect dialect) {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + Quote(table.name) + " (\n";
  std::vector<std::string> parts;
  for (const Column& c : table.columns) {
    parts.push_back("  " + ColumnDefinition(c, dialect));
  }
  parts.push_back("  CONSTRAINT " + Quote(table.PrimaryKeyName()) + " PRIMARY KEY (" +
                  ColumnList(table.primary_key) + ")");
  for (const UniqueKey& u : table.unique_keys) {
    parts.push_back("  CONSTRAINT " + Quote(u.name) + " UNIQUE (" + ColumnList(u.columns) + ")");
  }
  for (const Column& c : table.columns) {
    if (c.ref) {
      parts.push_back("  " + ForeignKeyClause(table, c));
    }
  }
  for (const CheckConstraint& check : table.checks) {
    parts.push_back("  CONSTRAINT " + Quote(check.name) + " CHECK (" + check.expression + ")");
  }
  // Puts a comma after every part but the last, because SQL rejects a trailing comma before the
  // closing parenthesis.
  for (size_t i = 0; i < parts.size(); ++i) {
    sql += parts[i] + (i + 1 < parts.size() ? ",\n" : "\n");
  }
  sql += ")";
  return sql;
}

std::vector<std::string> CreateIndexes(const Table& table) {
  std::vector<std::vector<std::string>> wanted = table.indexes;
  for (const Column& c : table.columns) {
    // A foreign key that is the first column of the primary key is already covered by the primary
    // key's index, so it gets no index of its own.
    if (c.ref && !(!table.primary_key.empty() && table.primary_key[0] == c.name)) {
      wanted.push_back({c.name});
    }
  }
  std::set<std::string> seen;
  std::vector<std::string> statements;
  for (const auto& columns : wanted) {
    std::string name = table.name;
    for (const auto& c : columns) {
      name += "_" + c;
    }
    name += "_idx";
    // Names join the table and its columns with underscores, so menu_items with menu_id gives
    // menu_items_menu_id_idx; a declared index that matches a foreign key's index is emitted once.
    if (!seen.insert(name).second) {
      continue;
    }
    statements.push_back("CREATE INDEX IF NOT EXISTS " + Quote(name) + " ON " + Quote(table.name) +
                         " (" + ColumnList(columns) + ")");
  }
  return statements;
}

std::string AddColumn(const Table& table, const Column& column, store::Dialect dialect) {
  // A column added later cannot be NOT NULL without a default on existing rows.
  Column relaxed = column;
  if (!relaxed.default_literal) {
    relaxed.not_null = false;
  }
  std::string sql =
      "ALTER TABLE " + Quote(table.name) + " ADD COLUMN " + ColumnDefinition(relaxed, dialect);
  // The reference is written inline on the column, the form ADD COLUMN takes, so unlike in
  // CreateTable it carries no named constraint.
  if (column.ref) {
    sql += " REFERENCES " + Quote(column.ref->table) + " (" + Quote(column.ref->column) + ")";
    if (column.ref->on_delete == "cascade") {
      sql += " ON DELETE CASCADE";
    }
    if (column.ref->on_delete == "setnull") {
      sql += " ON DELETE SET NULL";
    }
  }
  return sql;
}

std::vector<const Table*> CreationOrder(const Schema& schema) {
  std::vector<const Table*> order;
  std::set<std::string> placed;
  // Each pass places every table whose referenced tables are already placed, ignoring
  // self-references. A pass that places nothing means the remaining tables reference each other in
  // a cycle.
  while (order.size() < schema.tables().size()) {
    bool progress = false;
    for (const Table& t : schema.tables()) {
      if (placed.count(t.name)) {
        continue;
      }
      bool ready = true;
      for (const Column& c : t.columns) {
        if (c.ref && c.ref->table != t.name && !placed.count(c.ref->table)) {
          ready = false;
        }
      }
      if (ready) {
        order.push_back(&t);
        placed.insert(t.name);
        progress = true;
      }
    }
    if (!progress) {
      throw std::runtime_error("schema has a cycle of foreign keys");
    }
  }
  return order;
}

}  // namespace zelvana::core
