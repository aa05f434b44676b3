#include "core/access.h"

#include "core/ddl.h"

namespace zelvana::core {

Permission PermissionFor(const Table& table, Operation op) {
  switch (op) {
    case Operation::kRead:
      return table.read;
    case Operation::kInsert:
      return table.insert;
    case Operation::kUpdate:
      return table.update;
    case Operation::kDelete:
      return table.remove;
  }
  return Permission::kNone;
}

std::vector<std::string> ClinicsWith(const Caller& caller, Permission permission) {
  std::vector<std::string> clinics;
  for (const auto& [clinic, role] : caller.roles) {
    const bool ok = permission == Permission::kMember || permission == Permission::kAny ||
                    (permission == Permission::kEditor && role != Role::kAuxiliary) ||
                    (permission == Permission::kAdmin && role == Role::kAdmin);
    if (ok) {
      clinics.push_back(clinic);
    }
  }
  return clinics;
}

namespace {

void AppendIn(const std::string& column_sql, const std::vector<std::string>& values, SqlText& out) {
  if (values.empty()) {
    out << "1 = 0";
    return;
  }
  out << column_sql << " IN (";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) {
      out << ", ";
    }
    out.Bind(values[i]);
  }
  out << ")";
}

// `EXISTS (SELECT 1 FROM parent WHERE parent.key = row.column AND <rule>)`:
// the row's parent, looked up by its key, passes the parent's rule. Correlated
// rather than `column IN (SELECT key FROM parent WHERE <rule>)`, which SQLite
// answers by listing every parent that passes before reading one row (a page of
// compositions read all the foods first); PostgreSQL plans both as a semi-join.
// A null column matches no parent, as it matched nothing in the list.
void AppendParentExists(const Schema& schema, const Table& table, const std::string& column,
                        const std::string& alias, Operation op, const Caller& caller,
                        store::Dialect dialect, SqlText& out, std::optional<Permission> permission,
                        int depth) {
  const Column* fk = table.FindColumn(column);
  const Table* parent = schema.Find(fk->ref->table);
  const std::string parent_alias = out.NewAlias();
  out << "EXISTS (SELECT 1 FROM " << Quote(parent->name) << " AS " << Quote(parent_alias)
      << " WHERE " << Quote(parent_alias) << "." << Quote(fk->ref->column) << " = " << Quote(alias)
      << "." << Quote(column) << " AND ";
  AppendAccessPredicate(schema, *parent, parent_alias, op, caller, dialect, out, permission,
                        depth + 1);
  out << ")";
}

}  // namespace

void AppendAccessPredicate(const Schema& schema, const Table& table, const std::string& alias,
                           Operation op, const Caller& caller, store::Dialect dialect, SqlText& out,
                           std::optional<Permission> permission, int depth) {
  const Permission p = permission.value_or(PermissionFor(table, op));
  if (!caller.signed_in || p == Permission::kNone || depth > 4 ||
      (!table.required_flag.empty() && !caller.HasFlag(table.required_flag))) {
    out << "1 = 0";
    return;
  }
  auto col = [&](const std::string& name) { return Quote(alias) + "." + Quote(name); };
  out << "(";
  switch (table.scope) {
    case Scope::kCatalog:
      out << (p == Permission::kAny ? "1 = 1" : "1 = 0");
      break;
    case Scope::kInternal:
      out << "1 = 0";
      break;
    case Scope::kClinic:
    case Scope::kShared: {
      AppendIn(col(table.clinic_column), ClinicsWith(caller, p), out);
      if (table.scope == Scope::kShared &&
          (op == Operation::kRead ||
           (!table.shared_editor_flag.empty() && caller.HasFlag(table.shared_editor_flag)))) {
        out << " OR " << col(table.clinic_column) << " IS NULL";
      }
      if (op == Operation::kRead && !table.public_flag.empty()) {
        out << " OR " << col(table.public_flag) << " = ";
        out.Bind(true);
      }
      if (op == Operation::kRead && !table.also_read.empty()) {
        out << " OR ";
        AppendParentExists(schema, table, table.also_read, alias, Operation::kRead, caller, dialect,
                           out, std::nullopt, depth);
      }
      break;
    }
    case Scope::kUser:
      out << col(table.user_column) << " = ";
      out.Bind(caller.user_id);
      if (p == Permission::kCoMember && op == Operation::kRead) {
        out << " OR " << col(table.user_column)
            << " IN (SELECT \"m\".\"user_id\" FROM \"clinic_members\" AS \"m\" WHERE ";
        std::vector<std::string> clinics = ClinicsWith(caller, Permission::kMember);
        AppendIn("\"m\".\"clinic_id\"", clinics, out);
        out << ")";
      }
      break;
    case Scope::kParent:
      // Reading a child needs a readable parent; changing one needs the
      // parent to be changeable with the child's own role requirement.
      if (op == Operation::kRead) {
        AppendParentExists(schema, table, table.parent_column, alias, Operation::kRead, caller,
                           dialect, out, std::nullopt, depth);
      } else {
        AppendParentExists(schema, table, table.parent_column, alias, Operation::kUpdate, caller,
                           dialect, out, p, depth);
      }
      break;
  }
  out << ")";
}

}  // namespace zelvana::core
