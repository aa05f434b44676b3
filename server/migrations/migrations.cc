/*
 * Brings a SQLite or PostgreSQL database up to the declared schema. Migrate keeps its own record
 * table. In one write transaction it reads the versions already recorded, runs each missing step
 * from All in list order and records it. Finally it compares every declared table with the live
 * columns, so tables and columns added to the declaration since are created as well. Version 1 is
 * special: its schema comes from the declaration through CreateDeclared, not from SQL text.
 */
#include "migrations/migrations.h"

#include <set>

#include "core/ddl.h"
#include "core/instants.h"

namespace zelvana::migrations {

const std::vector<Migration>& All() {
  static const std::vector<Migration> kMigrations = {
      {1, "declared schema", "", ""},
      // Add later steps here: {2, "what changes and why", "SQLite SQL", "PostgreSQL SQL"}.
  };
  return kMigrations;
}

namespace {

// An empty set means the table does not exist yet, since both catalog queries return no rows for
// an unknown table.
std::set<std::string> ExistingColumns(store::Connection& c, store::Dialect dialect,
                                      const std::string& table) {
  std::set<std::string> columns;
  store::ResultSet rs = dialect == store::Dialect::kSqlite
                            ? c.Query("SELECT \"name\" FROM pragma_table_info(?)", {table})
                            : c.Query(
                                  "SELECT column_name FROM information_schema.columns WHERE "
                                  "table_schema = current_schema() "
                                  "AND table_name = ?",
                                  {table});
  for (const auto& row : rs.rows) {
    columns.insert(std::get<std::string>(row[0]));
  }
  return columns;
}

void CreateDeclared(store::Connection& c, store::Dialect dialect, const core::Schema& schema) {
  for (const core::Table* table : core::CreationOrder(schema)) {
    const std::set<std::string> existing = ExistingColumns(c, dialect, table->name);
    // Existing tables only gain missing columns; a column is never dropped or changed here.
    if (existing.empty()) {
      c.ExecuteScript(core::CreateTable(*table, dialect));
    } else {
      for (const core::Column& column : table->columns) {
        if (!existing.count(column.name)) {
          c.ExecuteScript(core::AddColumn(*table, column, dialect));
        }
      }
    }
    // The index statements are issued on every call, for new and existing tables alike.
    for (const std::string& index : core::CreateIndexes(*table)) {
      c.ExecuteScript(index);
    }
  }
}

}  // namespace

std::vector<int> Migrate(store::Store& store, const core::Schema& schema) {
  auto c = store.Acquire();
  const store::Dialect dialect = store.dialect();
  // The record table is made before the transaction, and IF NOT EXISTS makes this repeatable, so
  // the version query below works on a fresh database.
  c->ExecuteScript(
      "CREATE TABLE IF NOT EXISTS \"schema_migrations\" (\"version\" INTEGER PRIMARY KEY, \"name\" "
      "TEXT NOT NULL, "
      "\"applied_at\" TEXT NOT NULL)");
  std::vector<int> applied_now;
  store::InTransaction(*c, true, [&] {
    // Several servers may start against one PostgreSQL database at once.
    if (dialect == store::Dialect::kPostgres) {
      // This transaction-scoped advisory lock makes a second server wait here until the first
      // one's transaction ends.
      c->Query("SELECT pg_advisory_xact_lock(7294001)", {});
    }
    std::set<int> done;
    for (const auto& row : c->Query("SELECT \"version\" FROM \"schema_migrations\"", {}).rows) {
      // The version may come back as an integer or as text; both are read.
      done.insert(static_cast<int>(std::holds_alternative<int64_t>(row[0])
                                       ? std::get<int64_t>(row[0])
                                       : std::stoll(std::get<std::string>(row[0]))));
    }
    for (const Migration& m : All()) {
      if (done.count(m.version)) {
        continue;
      }
      if (m.version == 1) {
        CreateDeclared(*c, dialect, schema);
      } else {
        c->ExecuteScript(dialect == store::Dialect::kSqlite ? m.sqlite_sql : m.postgres_sql);
      }
      c->Execute(
          "INSERT INTO \"schema_migrations\" (\"version\", \"name\", \"applied_at\") VALUES (?, ?, "
          "?)",
          {static_cast<int64_t>(m.version), m.name, core::NowTimestamp()});
      applied_now.push_back(m.version);
    }
    // Tables and columns added to the declaration since.
    CreateDeclared(*c, dialect, schema);
  });
  return applied_now;
}

}  // namespace zelvana::migrations
