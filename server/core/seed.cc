#include "core/seed.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "core/ddl.h"
#include "core/errors.h"
#include "core/json_text.h"
#include "core/jwt.h"
#include "core/values.h"

namespace zelvana::core {
namespace fs = std::filesystem;

std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  bool any = false;
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') {
          ++line;
        }
        field.push_back(c);
      }
      continue;
    }
    if (c == '"') {
      if (!field.empty()) {
        throw std::runtime_error("quote inside a field on line " + std::to_string(line));
      }
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      if (any || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
      }
      row.clear();
      field.clear();
      any = false;
      ++line;
    } else {
      field.push_back(c);
      any = true;
    }
  }
  if (quoted) {
    throw std::runtime_error("unterminated quote at the end");
  }
  if (any || !field.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

// Text of a stored key value, as the seed file writes it.
std::string KeyText(const Column& column, const SqlValue& value) {
  const Json json = ToJson(column.type, value);
  return json.is_string() ? json.get<std::string>() : json.dump();
}

// A key field of a seed file in the form it is stored in (UUIDs in lower
// case, canonical numbers), so that file keys compare equal to stored ones
// however the file spells them.
std::string FileKeyText(const Column& column, const std::string& field) {
  if (field.empty()) {
    return KeyText(column, SqlValue(std::monostate{}));
  }
  try {
    return KeyText(column, FromText(column, field));
  } catch (const ApiError&) {
    return field;
  }
}

// A seed field as the value of its column: structured (json) columns hold
// JSON text, which is parsed, not compared as a filter value.
SqlValue SeedValue(const Column& column, const std::string& field) {
  if (column.type != ColumnType::kJson) {
    return FromText(column, field);
  }
  const std::optional<Json> parsed = ParseJsonText(field);
  if (!parsed) {
    throw ApiError(400, "22P02", "invalid JSON", "", "");
  }
  return FromJson(column, *parsed);
}

// Rows of a child table belong to the seed when their parent is a seed row
// (a composition row of a base food from foods.csv). When the seed changes,
// such a row that the new file no longer has is removed: upserting alone
// would keep a value the tables have since dropped. Rows of parents the seed
// does not list (clinic foods, foods added by editors) are never touched.
void RemoveStaleRows(store::Connection& c, const Schema& schema,
                     const std::map<std::string, fs::path>& files, const Table& table,
                     const std::vector<std::vector<std::string>>& rows) {
  if (table.primary_key.empty()) {
    return;
  }
  for (const Column& owner : table.columns) {
    if (!owner.ref) {
      continue;
    }
    const auto parent_file = files.find(owner.ref->table);
    const Table* parent = schema.Find(owner.ref->table);
    const Column* parent_column =
        parent == nullptr ? nullptr : parent->FindColumn(owner.ref->column);
    if (owner.ref->table == table.name || parent_column == nullptr || parent_file == files.end()) {
      continue;
    }
    std::ifstream in(parent_file->second, std::ios::binary);
    const auto parent_rows = ParseCsv(std::string((std::istreambuf_iterator<char>(in)), {}));
    if (parent_rows.empty()) {
      continue;
    }
    const auto parent_key =
        std::find(parent_rows[0].begin(), parent_rows[0].end(), owner.ref->column);
    const auto owner_in_file = std::find(rows[0].begin(), rows[0].end(), owner.name);
    if (parent_key == parent_rows[0].end() || owner_in_file == rows[0].end()) {
      continue;
    }
    std::set<std::string> seed_parents;
    const size_t parent_index = static_cast<size_t>(parent_key - parent_rows[0].begin());
    for (size_t r = 1; r < parent_rows.size(); ++r) {
      if (parent_index < parent_rows[r].size()) {
        seed_parents.insert(FileKeyText(*parent_column, parent_rows[r][parent_index]));
      }
    }
    // Keys of the file in their stored form, in primary-key order.
    std::vector<const Column*> key_columns;
    std::vector<size_t> key_index;
    for (const std::string& name : table.primary_key) {
      const auto at = std::find(rows[0].begin(), rows[0].end(), name);
      if (at == rows[0].end()) {
        return;  // the file does not say which rows it holds
      }
      key_columns.push_back(table.FindColumn(name));
      key_index.push_back(static_cast<size_t>(at - rows[0].begin()));
    }
    std::set<std::vector<std::string>> in_file;
    for (size_t r = 1; r < rows.size(); ++r) {
      std::vector<std::string> key;
      key.reserve(key_index.size());
      for (size_t k = 0; k < key_index.size(); ++k) {
        const size_t at = key_index[k];
        key.push_back(FileKeyText(*key_columns[k], at < rows[r].size() ? rows[r][at] : ""));
      }
      in_file.insert(std::move(key));
    }
    std::string select = "SELECT " + Quote(owner.name);
    for (const Column* column : key_columns) {
      select += ", " + Quote(column->name);
    }
    select += " FROM " + Quote(table.name);
    std::string remove = "DELETE FROM " + Quote(table.name) + " WHERE ";
    for (size_t k = 0; k < key_columns.size(); ++k) {
      remove += (k ? " AND " : "") + Quote(key_columns[k]->name) + " = ?";
    }
    for (const auto& row : c.Query(select, {}).rows) {
      if (!seed_parents.contains(KeyText(owner, row[0]))) {
        continue;
      }
      std::vector<std::string> key;
      std::vector<SqlValue> params;
      for (size_t k = 0; k < key_columns.size(); ++k) {
        key.push_back(KeyText(*key_columns[k], row[k + 1]));
        params.push_back(row[k + 1]);
      }
      if (!in_file.contains(key)) {
        c.Execute(remove, params);
      }
    }
  }
}

// The seed file of each table: TABLE.csv in the seed folder itself or in one
// of its known subfolders (the data folder holds foods/, requirements/,
// guidelines/ and breeds/; a folder of table files such as data/foods serves
// alone).
std::map<std::string, fs::path> SeedFiles(const Schema& schema, const std::string& dir) {
  static constexpr std::array<const char*, 5> kFolders = {"", "foods", "requirements", "guidelines",
                                                          "breeds"};
  std::map<std::string, fs::path> files;
  for (const Table* table : CreationOrder(schema)) {
    for (const char* folder : kFolders) {
      const fs::path path = fs::path(dir) / folder / (table->name + ".csv");
      if (!fs::is_regular_file(path)) {
        continue;
      }
      const auto [at, added] = files.emplace(table->name, path);
      if (!added) {
        throw std::runtime_error(path.string() + ": " + table->name + " is also seeded by " +
                                 at->second.string());
      }
    }
  }
  return files;
}

}  // namespace

std::vector<std::string> LoadSeed(store::Store& store, const Schema& schema,
                                  const std::string& dir) {
  std::vector<std::string> loaded;
  if (dir.empty() || !fs::is_directory(dir)) {
    return loaded;
  }
  const std::map<std::string, fs::path> files = SeedFiles(schema, dir);
  auto c = store.Acquire();
  for (const Table* table : CreationOrder(schema)) {
    const auto file = files.find(table->name);
    if (file == files.end()) {
      continue;
    }
    const fs::path& path = file->second;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string digest = Sha256Hex(text);
    store::ResultSet seen =
        c->Query("SELECT \"sha256\" FROM \"seed_loads\" WHERE \"name\" = ?", {table->name});
    if (!seen.rows.empty() && std::get<std::string>(seen.rows[0][0]) == digest) {
      continue;
    }
    const auto rows = ParseCsv(text);
    if (rows.empty()) {
      continue;
    }
    const std::string where = path.string();
    std::vector<const Column*> columns;
    for (const std::string& name : rows[0]) {
      const Column* column = table->FindColumn(name);
      if (column == nullptr) {
        throw std::runtime_error(std::string(where).append(": unknown column ").append(name));
      }
      columns.push_back(column);
    }
    std::vector<std::string> update;
    for (const Column* column : columns) {
      if (std::find(table->primary_key.begin(), table->primary_key.end(), column->name) ==
          table->primary_key.end()) {
        update.push_back(column->name);
      }
    }
    // Several rows per statement keep a large seed quick on PostgreSQL too.
    const size_t per_statement = std::max<size_t>(1, 900 / columns.size());
    store::InTransaction(*c, true, [&] {
      if (store.dialect() == store::Dialect::kPostgres) {
        // Servers starting together on one database load a table one after
        // the other; the later one finds it loaded.
        c->Query("SELECT pg_advisory_xact_lock(7294002)", {});
        store::ResultSet now =
            c->Query("SELECT \"sha256\" FROM \"seed_loads\" WHERE \"name\" = ?", {table->name});
        if (!now.rows.empty() && std::get<std::string>(now.rows[0][0]) == digest) {
          return;
        }
      }
      for (size_t start = 1; start < rows.size(); start += per_statement) {
        std::string sql = "INSERT INTO " + Quote(table->name) + " (";
        for (size_t k = 0; k < columns.size(); ++k) {
          sql += (k ? ", " : "") + Quote(columns[k]->name);
        }
        sql += ") VALUES ";
        std::vector<SqlValue> params;
        const size_t end = std::min(rows.size(), start + per_statement);
        for (size_t r = start; r < end; ++r) {
          if (rows[r].size() != columns.size()) {
            throw std::runtime_error(where + ": row " + std::to_string(r + 1) + " has " +
                                     std::to_string(rows[r].size()) + " fields");
          }
          sql += r > start ? ", (" : "(";
          for (size_t k = 0; k < columns.size(); ++k) {
            sql += k ? ", ?" : "?";
            try {
              params.push_back(rows[r][k].empty() ? SqlValue(std::monostate{})
                                                  : SeedValue(*columns[k], rows[r][k]));
            } catch (const ApiError& e) {
              throw std::runtime_error(where + ": row " + std::to_string(r + 1) + ", column " +
                                       columns[k]->name + ": " + e.message);
            }
          }
          sql += ")";
        }
        sql += " ON CONFLICT (";
        for (size_t k = 0; k < table->primary_key.size(); ++k) {
          sql += (k ? ", " : "") + Quote(table->primary_key[k]);
        }
        sql += ")";
        if (update.empty()) {
          sql += " DO NOTHING";
        } else {
          sql += " DO UPDATE SET ";
          for (size_t k = 0; k < update.size(); ++k) {
            sql += (k ? ", " : "") + Quote(update[k]) + " = excluded." + Quote(update[k]);
          }
        }
        c->Execute(sql, params);
      }
      if (!seen.rows.empty()) {
        RemoveStaleRows(*c, schema, files, *table, rows);
      }
      c->Execute(
          "INSERT INTO \"seed_loads\" (\"name\", \"sha256\", \"loaded_at\") VALUES (?, ?, ?) ON "
          "CONFLICT (\"name\") "
          "DO UPDATE SET \"sha256\" = excluded.\"sha256\", \"loaded_at\" = excluded.\"loaded_at\"",
          {table->name, digest, NowTimestamp()});
    });
    loaded.push_back(table->name);
  }
  return loaded;
}

}  // namespace zelvana::core
