// The declared schema: tables, columns, keys and access attributes, read from
// a declaration file (see schema/zelvana.schema for the format). Everything
// that turns a request into SQL takes identifiers from here, never from the
// request.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelvana::core {

enum class ColumnType { kUuid, kText, kInt, kNum, kBool, kDate, kTimestamp, kJson };

std::string_view ColumnTypeName(ColumnType type);

// Server-maintained timestamp columns.
enum class AutoStamp { kNone, kCreated, kUpdated };

struct ForeignKey {
  std::string table;
  std::string column;
  std::string on_delete;  // "", "cascade" or "setnull"
};

struct Column {
  std::string name;
  ColumnType type = ColumnType::kText;
  bool not_null = false;
  bool unique = false;
  bool primary = false;
  bool readonly = false;  // never written through /rest/v1
  bool fixed = false;     // written at insert, never changed afterwards
  // Set once, to the server's time, by a write that names it with any value;
  // never cleared or moved afterwards (a link's revocation).
  bool once = false;
  bool translatable = false;  // has a NAME_es twin (the twin is a column too)
  AutoStamp stamp = AutoStamp::kNone;
  // Value the server sets on insert: "token40" (40 random hexadecimal
  // characters), "caller" (the caller's user id), "days180" (now + 180 days);
  // "editor" is the caller's user id on insert and on every update.
  std::string generator;
  std::optional<std::string> default_literal;  // SQL literal, both dialects
  std::optional<ForeignKey> ref;
};

enum class Scope { kClinic, kShared, kUser, kCatalog, kParent, kInternal };

// Who may perform an operation on a row.
enum class Permission { kNone, kAny, kMember, kEditor, kAdmin, kOwn, kCoMember };

struct UniqueKey {
  std::string name;
  std::vector<std::string> columns;
};

struct CheckConstraint {
  std::string name;
  std::string expression;
};

struct Table {
  std::string name;
  Scope scope = Scope::kInternal;
  std::string clinic_column = "clinic_id";  // kClinic, kShared
  std::string user_column = "user_id";      // kUser
  std::string parent_column;                // kParent
  std::string public_flag;                  // rows readable by all when true
  std::string also_read;                    // rows readable when this parent is
  std::string shared_editor_flag;           // user flag allowed to write shared rows
  std::string required_flag;                // user flag needed for the whole table
  bool soft_delete = false;
  Permission read = Permission::kNone;
  Permission insert = Permission::kNone;
  Permission update = Permission::kNone;
  Permission remove = Permission::kNone;
  std::vector<Column> columns;
  std::vector<std::string> primary_key;
  std::vector<UniqueKey> unique_keys;  // named ones and single-column uniques
  std::vector<CheckConstraint> checks;
  std::vector<std::vector<std::string>> indexes;

  const Column* FindColumn(std::string_view column) const;
  bool HasColumn(std::string_view column) const { return FindColumn(column) != nullptr; }
  // Name PostgreSQL would give the primary key constraint ("patients_pkey").
  std::string PrimaryKeyName() const { return name + "_pkey"; }
};

class Schema {
 public:
  // Parses a declaration. Throws std::runtime_error with the line number on
  // any fault: unknown type or attribute, duplicate or dangling names.
  static Schema Parse(std::string_view text);

  const Table* Find(std::string_view table) const;
  const std::vector<Table>& tables() const { return tables_; }
  // Tables reachable through /rest/v1 (every scope but internal).
  bool IsExposed(const Table& table) const { return table.scope != Scope::kInternal; }

 private:
  void Validate() const;
  std::vector<Table> tables_;
  std::map<std::string, size_t, std::less<>> by_name_;
};

// The declarations compiled into the server: accounts, clinics and internal
// tables (schema/accounts.schema), and the application's tables
// (schema/zelvana.schema). A fixture schema replaces only the second.
const std::string& AccountsSchemaText();
const std::string& ApplicationSchemaText();

// The server's schema: the accounts declaration with the application's, or
// with the declaration in application_file instead when one is named (a test
// fixture). Throws std::runtime_error when the file cannot be read or parsed.
Schema LoadServerSchema(const std::string& application_file);

}  // namespace zelvana::core
