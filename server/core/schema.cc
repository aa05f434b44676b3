/*
 * Parses a schema declaration line by line into tables, then checks their cross-references. An
 * unindented "table NAME key=value…" line opens a table and sets its scope, default permissions
 * and attributes. Indented lines add columns, keys, checks and indexes to the table opened last.
 * Tables are held in a vector and found through a name-to-index map. Validate runs once, after
 * every table is read, so a reference may point to a table declared later. LoadServerSchema joins
 * the accounts declaration with the application one before parsing, so both share one set of table
 * names.
 */
#include "core/schema.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace zelvana::core {
namespace {

// Accepts only lowercase ASCII letters, digits and underscores, at most 63 characters. The first
// must be a letter or underscore, so "2x" and "Name" are refused.
bool IsIdentifier(std::string_view s) {
  if (s.empty() || s.size() > 63) {
    return false;
  }
  if (!(std::islower(static_cast<unsigned char>(s[0])) || s[0] == '_')) {
    return false;
  }
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c)) || c == '_';
  });
}

// Every parse fault carries the one-based line number of the declaration.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw std::runtime_error("schema line " + std::to_string(line) + ": " + what);
}

// Splits on whitespace outside single quotes, keeping the quotes in the word. "x = 'a b'" gives
// three words: "x", "=" and "'a b'".
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string current;
  bool quoted = false;
  for (char c : line) {
    if (c == '\'') {
      quoted = !quoted;
    }
    if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
      if (!current.empty()) {
        words.push_back(std::move(current));
      }
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) {
    words.push_back(std::move(current));
  }
  return words;
}

// "(a, b)" spread over words → {"a", "b"}.
std::vector<std::string> ParseColumnList(const std::vector<std::string>& words, size_t from,
                                         int line) {
  // Joins the words with nothing between them, so "(a," and "b)" become "(a,b)" and spaces around
  // names disappear.
  std::string joined;
  for (size_t i = from; i < words.size(); ++i) {
    joined += words[i];
  }
  if (joined.size() < 2 || joined.front() != '(' || joined.back() != ')') {
    Fail(line, "expected a column list in parentheses");
  }
  std::vector<std::string> columns;
  // "()" yields an empty list. An empty item, as in "(a,,b)", fails the identifier check.
  std::stringstream ss(joined.substr(1, joined.size() - 2));
  std::string item;
  while (std::getline(ss, item, ',')) {
    if (!IsIdentifier(item)) {
      Fail(line, "bad column name '" + item + "'");
    }
    columns.push_back(item);
  }
  return columns;
}

// Returns nullopt for an unknown word, and the caller turns that into a line fault.
std::optional<ColumnType> ParseType(std::string_view word) {
  static const std::pair<std::string_view, ColumnType> kTypes[] = {
      {"uuid", ColumnType::kUuid},
      {"text", ColumnType::kText},
      {"int", ColumnType::kInt},
      {"num", ColumnType::kNum},
      {"bool", ColumnType::kBool},
      {"date", ColumnType::kDate},
      {"timestamp", ColumnType::kTimestamp},
      {"json", ColumnType::kJson}};
  for (const auto& [name, type] : kTypes) {
    if (name == word) {
      return type;
    }
  }
  return std::nullopt;
}

// An attribute written without "=" reaches here with an empty word and fails as an unknown
// permission.
Permission ParsePermission(std::string_view word, int line) {
  static const std::pair<std::string_view, Permission> kPermissions[] = {
      {"none", Permission::kNone},        {"any", Permission::kAny},
      {"member", Permission::kMember},    {"editor", Permission::kEditor},
      {"admin", Permission::kAdmin},      {"own", Permission::kOwn},
      {"comember", Permission::kCoMember}};
  for (const auto& [name, permission] : kPermissions) {
    if (name == word) {
      return permission;
    }
  }
  Fail(line, "unknown permission '" + std::string(word) + "'");
}

// Sets all four permissions from the scope, so a table line only needs to name those that differ.
void ApplyScopeDefaults(Table& table) {
  switch (table.scope) {
    case Scope::kClinic:
    case Scope::kShared:
    case Scope::kParent:
      table.read = Permission::kMember;
      table.insert = Permission::kMember;
      table.update = Permission::kMember;
      table.remove = Permission::kEditor;
      break;
    case Scope::kUser:
      table.read = table.insert = table.update = table.remove = Permission::kOwn;
      break;
    case Scope::kCatalog:
      table.read = Permission::kAny;
      table.insert = table.update = table.remove = Permission::kNone;
      break;
    case Scope::kInternal:
      table.read = table.insert = table.update = table.remove = Permission::kNone;
      break;
  }
}

}  // namespace

// Names the SQL type used for each column type. The trailing "text" covers values outside the
// enumeration.
std::string_view ColumnTypeName(ColumnType type) {
  switch (type) {
    case ColumnType::kUuid:
      return "uuid";
    case ColumnType::kText:
      return "text";
    case ColumnType::kInt:
      return "bigint";
    case ColumnType::kNum:
      return "double precision";
    case ColumnType::kBool:
      return "boolean";
    case ColumnType::kDate:
      return "date";
    case ColumnType::kTimestamp:
      return "timestamp with time zone";
    case ColumnType::kJson:
      return "json";
  }
  return "text";
}

const Column* Table::FindColumn(std::string_view column) const {
  for (const Column& c : columns) {
    if (c.name == column) {
      return &c;
    }
  }
  return nullptr;
}

Schema Schema::Parse(std::string_view text) {
  Schema schema;
  std::stringstream in{std::string(text)};
  std::string raw;
  int line = 0;
  Table* table = nullptr;
  while (std::getline(in, raw)) {
    ++line;
    // A '#' ends the line wherever it stands, inside quotes too, because it is removed before the
    // words are split.
    if (auto hash = raw.find('#'); hash != std::string::npos) {
      raw.erase(hash);
    }
    std::vector<std::string> words = SplitWords(raw);
    if (words.empty()) {
      continue;
    }
    // Safe to read raw[0]: a line with words is never empty. Indentation alone separates table
    // lines from member lines.
    const bool indented = std::isspace(static_cast<unsigned char>(raw[0]));
    if (!indented) {
      if (words[0] != "table" || words.size() < 2) {
        Fail(line, "expected 'table NAME'");
      }
      if (!IsIdentifier(words[1])) {
        Fail(line, "bad table name");
      }
      // Checked before the new table is added, so a duplicate never enters the vector.
      if (schema.by_name_.count(words[1])) {
        Fail(line, "duplicate table " + words[1]);
      }
      schema.tables_.emplace_back();
      // The pointer stays valid until the next table line grows the vector, and that line points
      // it at the new last table.
      table = &schema.tables_.back();
      table->name = words[1];
      // Stores an index rather than a pointer, because later emplace_back calls may move the
      // tables.
      schema.by_name_[table->name] = schema.tables_.size() - 1;
      // Scope first: permissions default from it, explicit ones override.
      std::vector<std::pair<std::string, std::string>> attributes;
      // An attribute without "=" gets an empty value, as "softdelete" does.
      for (size_t i = 2; i < words.size(); ++i) {
        auto eq = words[i].find('=');
        attributes.emplace_back(words[i].substr(0, eq),
                                eq == std::string::npos ? "" : words[i].substr(eq + 1));
      }
      bool has_scope = false;
      // Scope is read in its own pass so the defaults can be applied before any explicit
      // permission. If scope appears twice, the last one wins.
      for (const auto& [key, value] : attributes) {
        if (key != "scope") {
          continue;
        }
        has_scope = true;
        if (value == "clinic") {
          table->scope = Scope::kClinic;
        } else if (value == "shared") {
          table->scope = Scope::kShared;
        } else if (value == "user") {
          table->scope = Scope::kUser;
        } else if (value == "catalog") {
          table->scope = Scope::kCatalog;
        } else if (value == "parent") {
          table->scope = Scope::kParent;
        } else if (value == "internal") {
          table->scope = Scope::kInternal;
        } else {
          Fail(line, "unknown scope '" + value + "'");
        }
      }
      if (!has_scope) {
        Fail(line, "table " + table->name + " has no scope");
      }
      ApplyScopeDefaults(*table);
      for (const auto& [key, value] : attributes) {
        if (key == "scope") {
          continue;
        }
        if (key == "read") {
          table->read = ParsePermission(value, line);
        } else if (key == "insert") {
          table->insert = ParsePermission(value, line);
        } else if (key == "update") {
          table->update = ParsePermission(value, line);
        } else if (key == "delete") {
          table->remove = ParsePermission(value, line);
        } else if (key == "clinic_col") {
          table->clinic_column = value;
        } else if (key == "user_col") {
          table->user_column = value;
        } else if (key == "parent") {
          table->parent_column = value;
        } else if (key == "public_flag") {
          table->public_flag = value;
        } else if (key == "also_read") {
          table->also_read = value;
        } else if (key == "shared_editor") {
          table->shared_editor_flag = value;
        } else if (key == "flag") {
          table->required_flag = value;
        } else if (key == "softdelete") {
          // Any value after "softdelete=" is ignored.
          table->soft_delete = true;
        } else {
          Fail(line, "unknown table attribute '" + key + "'");
        }
      }
      continue;
    }
    if (table == nullptr) {
      Fail(line, "column outside a table");
    }
    const std::string& head = words[0];
    // Replaces any key set earlier on this table. A later column marked pk replaces it in turn.
    if (head == "primary") {
      table->primary_key = ParseColumnList(words, 1, line);
      continue;
    }
    if (head == "unique") {
      if (words.size() < 3 || !IsIdentifier(words[1])) {
        Fail(line, "expected 'unique NAME (..)'");
      }
      table->unique_keys.push_back({words[1], ParseColumnList(words, 2, line)});
      continue;
    }
    if (head == "check") {
      if (words.size() < 3 || !IsIdentifier(words[1])) {
        Fail(line, "expected 'check NAME EXPR'");
      }
      std::string expression;
      // Rejoins the remaining words with single spaces, so the original spacing survives only
      // inside quotes.
      for (size_t i = 2; i < words.size(); ++i) {
        expression += (i > 2 ? " " : "") + words[i];
      }
      table->checks.push_back({words[1], expression});
      continue;
    }
    if (head == "index") {
      table->indexes.push_back(ParseColumnList(words, 1, line));
      continue;
    }
    // The keywords primary, unique, check and index are tested first, so no column can be named
    // after them.
    if (!IsIdentifier(head)) {
      Fail(line, "bad column name '" + head + "'");
    }
    if (words.size() < 2) {
      Fail(line, "column " + head + " has no type");
    }
    auto type = ParseType(words[1]);
    if (!type) {
      Fail(line, "unknown type '" + words[1] + "'");
    }
    Column column;
    column.name = head;
    column.type = *type;
    for (size_t i = 2; i < words.size(); ++i) {
      const std::string& w = words[i];
      auto eq = w.find('=');
      std::string key = w.substr(0, eq);
      std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
      if (key == "pk") {
        // A primary key column is always not null.
        column.primary = true, column.not_null = true;
      } else if (key == "notnull") {
        column.not_null = true;
      } else if (key == "unique") {
        column.unique = true;
      } else if (key == "fixed") {
        column.fixed = true;
      } else if (key == "once") {
        if (column.type != ColumnType::kTimestamp) {
          Fail(line, "once needs a timestamp column");
        }
        column.once = true;
      } else if (key == "readonly") {
        column.readonly = true;
      } else if (key == "es") {
        column.translatable = true;
      } else if (key == "created") {
        column.stamp = AutoStamp::kCreated;
      } else if (key == "updated") {
        column.stamp = AutoStamp::kUpdated;
      } else if (key == "default") {
        column.default_literal = value;
      } else if (key == "auto") {
        // Only these four generators are known. A generated column is also made readonly.
        if (value != "token40" && value != "caller" && value != "editor" && value != "days180") {
          Fail(line, "unknown auto value");
        }
        column.generator = value;
        column.readonly = true;
      } else if (key == "ondelete") {
        // Order matters on the line: "ref=a.b ondelete=cascade" works, but the reverse order
        // fails.
        if (!column.ref) {
          Fail(line, "ondelete before ref");
        }
        if (value != "cascade" && value != "setnull") {
          Fail(line, "bad ondelete");
        }
        column.ref->on_delete = value;
      } else if (key == "ref") {
        auto dot = value.find('.');
        if (dot == std::string::npos) {
          Fail(line, "ref must be TABLE.COLUMN");
        }
        // Splits at the first dot. Whether the target table and column exist is left to Validate.
        column.ref = ForeignKey{value.substr(0, dot), value.substr(dot + 1), ""};
      } else {
        Fail(line, "unknown column attribute '" + key + "'");
      }
    }
    if (column.primary) {
      // A pk column makes a one-column key and drops any key declared before it.
      table->primary_key = {column.name};
    }
    if (column.unique) {
      // The generated name is table_column_key, for example "patients_email_key" for email on
      // patients.
      table->unique_keys.push_back({table->name + "_" + column.name + "_key", {column.name}});
    }
    // The "_es" twin copies only the name and type, none of the flags. It is added right after the
    // original, so an explicit column with the same name fails as a duplicate in Validate.
    const bool translatable = column.translatable;
    table->columns.push_back(column);
    if (translatable) {
      Column twin;
      twin.name = column.name + "_es";
      twin.type = column.type;
      table->columns.push_back(twin);
    }
  }
  // Runs only after the last line, which lets a ref or also_read point to a table declared further
  // down.
  schema.Validate();
  return schema;
}

const Table* Schema::Find(std::string_view table) const {
  auto it = by_name_.find(table);
  return it == by_name_.end() ? nullptr : &tables_[it->second];
}

// These faults name the table instead of a line, since they are found after parsing.
void Schema::Validate() const {
  auto fail = [](const Table& t, const std::string& what) {
    throw std::runtime_error("schema table " + t.name + ": " + what);
  };
  for (const Table& t : tables_) {
    if (t.primary_key.empty()) {
      fail(t, "no primary key");
    }
    std::vector<std::string> seen;
    for (const Column& c : t.columns) {
      if (std::find(seen.begin(), seen.end(), c.name) != seen.end()) {
        fail(t, "duplicate column " + c.name);
      }
      seen.push_back(c.name);
      if (c.ref) {
        const Table* target = Find(c.ref->table);
        if (!target || !target->HasColumn(c.ref->column)) {
          fail(t, "dangling ref on " + c.name);
        }
      }
    }
    auto need = [&](const std::string& column, const char* what) {
      if (!t.HasColumn(column)) {
        fail(t, std::string(what) + " column '" + column + "' missing");
      }
    };
    for (const auto& k : t.primary_key) {
      need(k, "primary key");
    }
    for (const auto& u : t.unique_keys) {
      for (const auto& k : u.columns) {
        need(k, "unique");
      }
    }
    for (const auto& idx : t.indexes) {
      for (const auto& k : idx) {
        need(k, "index");
      }
    }
    if (t.scope == Scope::kClinic || t.scope == Scope::kShared) {
      // Uses the table's clinic column name, "clinic_id" unless clinic_col changed it.
      need(t.clinic_column, "clinic");
    }
    if (t.scope == Scope::kUser) {
      need(t.user_column, "user");
    }
    if (t.scope == Scope::kParent) {
      need(t.parent_column, "parent");
      // Cannot be null: need() has already thrown when the column is missing.
      const Column* p = t.FindColumn(t.parent_column);
      if (!p->ref) {
        fail(t, "parent column has no ref");
      }
    }
    if (!t.public_flag.empty()) {
      need(t.public_flag, "public flag");
    }
    if (!t.also_read.empty()) {
      need(t.also_read, "also_read");
      // Dereferencing is safe here for the same reason: need() checked the column first.
      if (!t.FindColumn(t.also_read)->ref) {
        fail(t, "also_read column has no ref");
      }
    }
  }
}

Schema LoadServerSchema(const std::string& application_file) {
  // An empty file name keeps the compiled-in application declaration.
  std::string application = ApplicationSchemaText();
  if (!application_file.empty()) {
    std::ifstream in(application_file);
    if (!in) {
      throw std::runtime_error("cannot read schema file " + application_file);
    }
    application.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The newline keeps the last accounts line and the first application line apart. A table name
  // used in both parts fails as a duplicate.
  return Schema::Parse(AccountsSchemaText() + "\n" + application);
}

}  // namespace zelvana::core
