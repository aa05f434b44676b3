#include "core/tables.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/ddl.h"
#include "core/errors.h"
#include "core/json_text.h"
#include "core/jwt.h"

namespace zelvana::core {

struct TableService::Plan {
  const Table* table = nullptr;
  std::string path;
  struct Output {
    std::string key;
    const Column* column = nullptr;  // null for an embed
    size_t embed = 0;
  };
  struct Embed {
    std::string key;
    bool to_many = false;
    bool inner = false;
    std::string local;       // column of this table
    std::string remote;      // column of the embedded table
    std::vector<Plan> plan;  // exactly one
  };
  std::vector<Output> outputs;
  std::vector<Embed> embeds;
  std::vector<std::string> fetch;  // columns selected, in order

  void Need(const std::string& column) {
    if (std::find(fetch.begin(), fetch.end(), column) == fetch.end()) {
      fetch.push_back(column);
    }
  }
};

namespace {

std::string KeyText(const SqlValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) {
    return "s" + *s;
  }
  if (auto* i = std::get_if<int64_t>(&v)) {
    return "i" + std::to_string(*i);
  }
  if (auto* b = std::get_if<bool>(&v)) {
    return *b ? "b1" : "b0";
  }
  if (auto* d = std::get_if<double>(&v)) {
    return "d" + DoubleToText(*d);
  }
  return "";
}

bool SameColumns(std::vector<std::string> a, std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

const ResourceOptions& OptionsFor(const Query& q, const std::string& path) {
  static const ResourceOptions kEmpty;
  auto it = q.resources.find(path);
  return it == q.resources.end() ? kEmpty : it->second;
}

void CollectPaths(const std::string& path, const std::vector<SelectItem>& items,
                  std::set<std::string>& out) {
  for (const SelectItem& item : items) {
    if (item.kind != SelectItem::Kind::kEmbed) {
      continue;
    }
    const std::string child = path.empty() ? item.Key() : path + "." + item.Key();
    out.insert(child);
    CollectPaths(child, item.children, out);
  }
}

}  // namespace

const Table& TableService::Resolve(const std::string& name) const {
  const Table* table = schema_.Find(name);
  if (table == nullptr || !schema_.IsExposed(*table)) {
    throw UnknownTable(name);
  }
  return *table;
}

TableService::Plan TableService::MakePlan(const Table& table, const std::vector<SelectItem>& select,
                                          const Query& query, const std::string& path,
                                          int depth) const {
  if (depth > kMaxDepth) {
    throw ParseError("\"select nested too deep\"");
  }
  Plan plan;
  plan.table = &table;
  plan.path = path;
  std::vector<SelectItem> items = select;
  if (items.empty()) {
    items.push_back(SelectItem{SelectItem::Kind::kStar, "", "", "", false, {}});
  }
  for (const SelectItem& item : items) {
    switch (item.kind) {
      case SelectItem::Kind::kStar:
        for (const Column& c : table.columns) {
          plan.outputs.push_back({c.name, &c, 0});
          plan.Need(c.name);
        }
        break;
      case SelectItem::Kind::kColumn: {
        const Column* c = table.FindColumn(item.name);
        if (c == nullptr) {
          throw UnknownColumn(table.name, item.name);
        }
        plan.outputs.push_back({item.Key(), c, 0});
        plan.Need(c->name);
        break;
      }
      case SelectItem::Kind::kEmbed: {
        struct Candidate {
          const Table* target;
          bool to_many;
          std::string local, remote, fk_name;
        };
        std::vector<Candidate> candidates;
        const Table* named = schema_.Find(item.name);
        if (named != nullptr && schema_.IsExposed(*named)) {
          for (const Column& c : table.columns) {
            if (c.ref && c.ref->table == named->name) {
              candidates.push_back(
                  {named, false, c.name, c.ref->column, table.name + "_" + c.name + "_fkey"});
            }
          }
          for (const Column& c : named->columns) {
            if (c.ref && c.ref->table == table.name) {
              candidates.push_back(
                  {named, true, c.ref->column, c.name, named->name + "_" + c.name + "_fkey"});
            }
          }
        }
        if (const Column* fk = table.FindColumn(item.name); fk != nullptr && fk->ref) {
          const Table* target = schema_.Find(fk->ref->table);
          if (target && schema_.IsExposed(*target)) {
            candidates.push_back(
                {target, false, fk->name, fk->ref->column, table.name + "_" + fk->name + "_fkey"});
          }
        }
        if (!item.hint.empty()) {
          std::vector<Candidate> kept;
          for (const Candidate& c : candidates) {
            if (item.hint == c.fk_name || item.hint == (c.to_many ? c.remote : c.local)) {
              kept.push_back(c);
            }
          }
          candidates = kept;
        }
        if (candidates.empty()) {
          throw ApiError(400, "PGRST200",
                         "Could not find a relationship between '" + table.name + "' and '" +
                             item.name + "' in the schema cache");
        }
        if (candidates.size() > 1) {
          throw ApiError(300, "PGRST201",
                         "Could not embed because more than one relationship was found for '" +
                             table.name + "' and '" + item.name + "'",
                         "",
                         "Try changing '" + item.name + "' to one of the foreign keys, as in '" +
                             item.name + "!" + candidates[0].fk_name + "'");
        }
        const Candidate& chosen = candidates[0];
        Plan::Embed embed;
        embed.key = item.Key();
        embed.to_many = chosen.to_many;
        embed.inner = item.inner;
        embed.local = chosen.local;
        embed.remote = chosen.remote;
        const std::string child_path = path.empty() ? item.Key() : path + "." + item.Key();
        embed.plan.push_back(MakePlan(*chosen.target, item.children, query, child_path, depth + 1));
        embed.plan[0].Need(chosen.remote);
        plan.Need(chosen.local);
        plan.outputs.push_back({item.Key(), nullptr, plan.embeds.size()});
        plan.embeds.push_back(std::move(embed));
        break;
      }
    }
  }
  if (depth == 0) {
    std::set<std::string> paths;
    CollectPaths("", query.select, paths);
    for (const auto& [p, options] : query.resources) {
      if (!p.empty() && !paths.count(p)) {
        throw ApiError(400, "PGRST108", "'" + p + "' is not an embedded resource in this request",
                       "", "Verify that '" + p + "' is included in the 'select' query parameter.");
      }
    }
  }
  return plan;
}

void TableService::AppendCondition(const Table& table, const std::string& alias,
                                   const Condition& condition, SqlText& out) const {
  if (condition.negate) {
    out << "NOT ";
  }
  if (condition.kind != Condition::Kind::kFilter) {
    out << "(";
    if (condition.children.empty()) {
      out << (condition.kind == Condition::Kind::kAnd ? "1 = 1" : "1 = 0");
    }
    for (size_t i = 0; i < condition.children.size(); ++i) {
      if (i) {
        out << (condition.kind == Condition::Kind::kAnd ? " AND " : " OR ");
      }
      AppendCondition(table, alias, condition.children[i], out);
    }
    out << ")";
    return;
  }
  const Filter& f = condition.filter;
  const Column* column = table.FindColumn(f.column);
  if (column == nullptr) {
    throw UnknownColumn(table.name, f.column);
  }
  const std::string col = Quote(alias) + "." + Quote(column->name);
  const bool pg = dialect_ == store::Dialect::kPostgres;
  if (f.negate) {
    out << "NOT ";
  }
  out << "(";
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
    case FilterOp::kIlike: {
      if (column->type != ColumnType::kText) {
        throw ApiError(400, "42883",
                       "operator does not exist: " + std::string(ColumnTypeName(column->type)) +
                           " ~~ unknown");
      }
      std::string pattern = f.value;
      std::replace(pattern.begin(), pattern.end(), '*', '%');
      if (f.op == FilterOp::kLike) {
        out << col << " LIKE ";
        out.Bind(pattern);
      } else if (pg) {
        out << col << " ILIKE ";
        out.Bind(pattern);
      } else {
        out << "zv_lower(" << col << ") LIKE zv_lower(";
        out.Bind(pattern);
        out << ")";
      }
      out << " ESCAPE '\\'";
      break;
    }
    case FilterOp::kIs:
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
    case FilterOp::kOv: {
      if (column->type != ColumnType::kJson) {
        throw ApiError(400, "42883", "operator does not exist for column " + column->name);
      }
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
      const std::string elements =
          pg ? "jsonb_array_elements_text(" + col + ")" : "json_each(" + col + ")";
      const std::string element = pg ? "\"e\"" : "\"e\".\"value\"";
      if (f.op == FilterOp::kCs || f.op == FilterOp::kOv) {
        if (values.empty()) {
          out << (f.op == FilterOp::kCs ? "1 = 1" : "1 = 0");
          break;
        }
        for (size_t i = 0; i < values.size(); ++i) {
          if (i) {
            out << (f.op == FilterOp::kCs ? " AND " : " OR ");
          }
          out << "EXISTS (SELECT 1 FROM " << elements << " AS \"e\" WHERE " << element << " = ";
          out.Bind(values[i]);
          out << ")";
        }
      } else {
        out << "NOT EXISTS (SELECT 1 FROM " << elements << " AS \"e\" WHERE " << element
            << " NOT IN (";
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
      break;
    }
  }
  out << ")";
}

void TableService::AppendConditions(const Table& table, const std::string& alias,
                                    const std::vector<Condition>& conditions, SqlText& out) const {
  for (const Condition& c : conditions) {
    out << " AND ";
    AppendCondition(table, alias, c, out);
  }
}

void TableService::AppendInnerJoins(const Plan& plan, const std::string& alias,
                                    const Caller& caller, const Query& query, SqlText& out) const {
  for (const Plan::Embed& embed : plan.embeds) {
    if (!embed.inner) {
      continue;
    }
    const Plan& child = embed.plan[0];
    const std::string child_alias = out.NewAlias();
    out << " AND EXISTS (SELECT 1 FROM " << Quote(child.table->name) << " AS " << Quote(child_alias)
        << " WHERE " << Quote(child_alias) << "." << Quote(embed.remote) << " = " << Quote(alias)
        << "." << Quote(embed.local) << " AND ";
    AppendWhere(child, child_alias, caller, query, child.path, out);
    out << ")";
  }
}

void TableService::AppendWhere(const Plan& plan, const std::string& alias, const Caller& caller,
                               const Query& query, const std::string& path, SqlText& out) const {
  AppendAccessPredicate(schema_, *plan.table, alias, Operation::kRead, caller, dialect_, out);
  AppendConditions(*plan.table, alias, OptionsFor(query, path).conditions, out);
  AppendInnerJoins(plan, alias, caller, query, out);
}

namespace {

void AppendOrder(const Table& table, const std::string& alias, const std::vector<OrderTerm>& order,
                 SqlText& out) {
  for (size_t i = 0; i < order.size(); ++i) {
    const OrderTerm& term = order[i];
    if (!table.HasColumn(term.column)) {
      throw UnknownColumn(table.name, term.column);
    }
    out << (i ? ", " : " ORDER BY ") << Quote(alias) << "." << Quote(term.column)
        << (term.descending ? " DESC" : " ASC");
    // PostgreSQL's defaults, spelled out so SQLite sorts nulls the same way.
    const bool nulls_first = term.nulls_first.value_or(term.descending);
    out << (nulls_first ? " NULLS FIRST" : " NULLS LAST");
  }
}

void AppendFetch(const std::vector<std::string>& fetch, const std::string& alias, SqlText& out) {
  for (size_t i = 0; i < fetch.size(); ++i) {
    out << (i ? ", " : "");
    if (!alias.empty()) {
      out << Quote(alias) << ".";
    }
    out << Quote(fetch[i]);
  }
}

}  // namespace

SqlText TableService::BuildSelect(const Caller& caller, const Table& table, const Query& query,
                                  const ReadOptions& options) const {
  Plan plan = MakePlan(table, query.select, query, "", 0);
  SqlText out;
  const std::string alias = out.NewAlias();
  out << "SELECT ";
  AppendFetch(plan.fetch, alias, out);
  out << " FROM " << Quote(table.name) << " AS " << Quote(alias) << " WHERE ";
  AppendWhere(plan, alias, caller, query, "", out);
  const ResourceOptions& root = query.Root();
  AppendOrder(table, alias, root.order, out);
  int64_t limit = root.limit.value_or(limits_.max_rows);
  if (options.range_limit) {
    limit = std::min(limit, *options.range_limit);
  }
  limit = std::min(limit, limits_.max_rows);
  const int64_t offset = options.range_offset.value_or(root.offset.value_or(0));
  out << " LIMIT " << std::to_string(limit) << " OFFSET " << std::to_string(offset);
  return out;
}

Json TableService::Materialize(store::Connection& c, const Caller& caller, const Plan& plan,
                               const Query& query, const store::ResultSet& rs) const {
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < rs.columns.size(); ++i) {
    index[rs.columns[i]] = i;
  }
  // Embedded rows, grouped by the value of the joining column.
  std::vector<std::unordered_map<std::string, std::vector<Json>>> groups(plan.embeds.size());
  for (size_t e = 0; e < plan.embeds.size(); ++e) {
    const Plan::Embed& embed = plan.embeds[e];
    const Plan& child = embed.plan[0];
    const size_t local = index.at(embed.local);
    std::vector<SqlValue> keys;
    std::set<std::string> seen;
    for (const auto& row : rs.rows) {
      const SqlValue& v = row[local];
      if (std::holds_alternative<std::monostate>(v)) {
        continue;
      }
      if (seen.insert(KeyText(v)).second) {
        keys.push_back(v);
      }
    }
    const ResourceOptions& options = OptionsFor(query, child.path);
    constexpr size_t kChunk = 500;
    for (size_t start = 0; start < keys.size(); start += kChunk) {
      SqlText out;
      out.next_alias = 100;  // keeps aliases distinct from any outer query text
      const std::string alias = out.NewAlias();
      out << "SELECT ";
      AppendFetch(child.fetch, alias, out);
      out << " FROM " << Quote(child.table->name) << " AS " << Quote(alias) << " WHERE "
          << Quote(alias) << "." << Quote(embed.remote) << " IN (";
      for (size_t k = start; k < std::min(keys.size(), start + kChunk); ++k) {
        if (k > start) {
          out << ", ";
        }
        out.Bind(keys[k]);
      }
      out << ") AND ";
      AppendWhere(child, alias, caller, query, child.path, out);
      AppendOrder(*child.table, alias, options.order, out);
      store::ResultSet child_rs = c.Query(out.sql, out.params);
      Json child_rows = Materialize(c, caller, child, query, child_rs);
      const size_t remote =
          std::find(child.fetch.begin(), child.fetch.end(), embed.remote) - child.fetch.begin();
      for (size_t r = 0; r < child_rs.rows.size(); ++r) {
        groups[e][KeyText(child_rs.rows[r][remote])].push_back(std::move(child_rows[r]));
      }
    }
  }
  Json rows = Json::array();
  for (const auto& row : rs.rows) {
    Json object = Json::object();
    bool dropped = false;
    for (const Plan::Output& output : plan.outputs) {
      if (output.column != nullptr) {
        object[output.key] = ToJson(output.column->type, row[index.at(output.column->name)]);
        continue;
      }
      const Plan::Embed& embed = plan.embeds[output.embed];
      const SqlValue& key = row[index.at(embed.local)];
      auto it = std::holds_alternative<std::monostate>(key)
                    ? groups[output.embed].end()
                    : groups[output.embed].find(KeyText(key));
      if (embed.to_many) {
        Json list = Json::array();
        if (it != groups[output.embed].end()) {
          const ResourceOptions& options = OptionsFor(query, embed.plan[0].path);
          const size_t offset = static_cast<size_t>(options.offset.value_or(0));
          const size_t limit = static_cast<size_t>(options.limit.value_or(INT64_MAX));
          for (size_t k = offset; k < it->second.size() && k - offset < limit; ++k) {
            list.push_back(it->second[k]);
          }
        }
        if (embed.inner && list.empty()) {
          dropped = true;
        }
        object[output.key] = std::move(list);
      } else {
        if (it == groups[output.embed].end()) {
          if (embed.inner) {
            dropped = true;
          }
          object[output.key] = nullptr;
        } else {
          object[output.key] = it->second.front();
        }
      }
    }
    (void)dropped;  // inner joins are already applied in SQL; kept for clarity
    rows.push_back(std::move(object));
  }
  return rows;
}

ReadResult TableService::Read(store::Connection& c, const Caller& caller, const Table& table,
                              const Query& query, const ReadOptions& options) const {
  ReadResult result;
  Plan plan = MakePlan(table, query.select, query, "", 0);
  SqlText select = BuildSelect(caller, table, query, options);
  try {
    store::ResultSet rs = c.Query(select.sql, select.params);
    result.rows = Materialize(c, caller, plan, query, rs);
    result.offset = options.range_offset.value_or(query.Root().offset.value_or(0));
    if (options.count_exact) {
      SqlText count;
      const std::string alias = count.NewAlias();
      count << "SELECT COUNT(*) FROM " << Quote(table.name) << " AS " << Quote(alias) << " WHERE ";
      AppendWhere(plan, alias, caller, query, "", count);
      store::ResultSet n = c.Query(count.sql, count.params);
      result.total = ToJson(ColumnType::kInt, n.rows.at(0).at(0)).get<int64_t>();
    }
  } catch (const store::StoreError& e) {
    RaiseStoreError(table, e);
  }
  return result;
}

void TableService::CheckNewRow(
    store::Connection& c, const Caller& caller, const Table& table, Operation op,
    const std::vector<std::pair<const Column*, SqlValue>>& values) const {
  if (!caller.signed_in) {
    throw ApiError(401, "42501", "permission denied for table " + table.name);
  }
  const Permission p = PermissionFor(table, op);
  if (p == Permission::kNone ||
      (!table.required_flag.empty() && !caller.HasFlag(table.required_flag))) {
    throw RowSecurity(table.name);
  }
  auto find = [&](const std::string& name) -> const SqlValue* {
    for (const auto& [column, value] : values) {
      if (column->name == name) {
        return &value;
      }
    }
    return nullptr;
  };
  switch (table.scope) {
    case Scope::kClinic:
    case Scope::kShared: {
      const SqlValue* clinic = find(table.clinic_column);
      if (clinic == nullptr && op == Operation::kUpdate) {
        return;  // scope unchanged
      }
      const bool empty = clinic == nullptr || std::holds_alternative<std::monostate>(*clinic);
      if (empty) {
        if (table.scope == Scope::kShared && !table.shared_editor_flag.empty() &&
            caller.HasFlag(table.shared_editor_flag)) {
          return;
        }
        throw RowSecurity(table.name);
      }
      const auto clinics = ClinicsWith(caller, p);
      if (std::find(clinics.begin(), clinics.end(), std::get<std::string>(*clinic)) ==
          clinics.end()) {
        throw RowSecurity(table.name);
      }
      return;
    }
    case Scope::kUser: {
      const SqlValue* user = find(table.user_column);
      if (user == nullptr && op == Operation::kUpdate) {
        return;
      }
      if (user == nullptr || !std::holds_alternative<std::string>(*user) ||
          std::get<std::string>(*user) != caller.user_id) {
        throw RowSecurity(table.name);
      }
      return;
    }
    case Scope::kParent: {
      const SqlValue* parent_value = find(table.parent_column);
      if (parent_value == nullptr && op == Operation::kUpdate) {
        return;
      }
      if (parent_value == nullptr || std::holds_alternative<std::monostate>(*parent_value)) {
        throw RowSecurity(table.name);
      }
      const Column* fk = table.FindColumn(table.parent_column);
      const Table* parent = schema_.Find(fk->ref->table);
      SqlText q;
      const std::string alias = q.NewAlias();
      q << "SELECT 1 FROM " << Quote(parent->name) << " AS " << Quote(alias) << " WHERE "
        << Quote(alias) << "." << Quote(fk->ref->column) << " = ";
      q.Bind(*parent_value);
      q << " AND ";
      AppendAccessPredicate(schema_, *parent, alias, Operation::kUpdate, caller, dialect_, q, p);
      if (c.Query(q.sql, q.params).rows.empty()) {
        throw RowSecurity(table.name);
      }
      return;
    }
    case Scope::kCatalog:
    case Scope::kInternal:
      throw RowSecurity(table.name);
  }
}

namespace {

std::vector<std::pair<const Column*, SqlValue>> RowValues(
    const Table& table, const Json& object, const std::optional<std::vector<std::string>>& only) {
  if (!object.is_object()) {
    throw ApiError(400, "PGRST102", "All object keys must match");
  }
  std::vector<std::pair<const Column*, SqlValue>> values;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (only && std::find(only->begin(), only->end(), it.key()) == only->end()) {
      continue;
    }
    const Column* column = table.FindColumn(it.key());
    if (column == nullptr) {
      throw ApiError(400, "PGRST204",
                     "Could not find the '" + it.key() + "' column of '" + table.name +
                         "' in the schema cache");
    }
    // Server-maintained columns keep the server's values.
    if (column->readonly || column->stamp != AutoStamp::kNone) {
      continue;
    }
    SqlValue value = FromJson(*column, it.value());
    if (column->once && !std::holds_alternative<std::monostate>(value)) {
      value = NowTimestamp();
    }
    values.emplace_back(column, std::move(value));
  }
  return values;
}

}  // namespace

void LockClinicTeams(store::Connection& c, store::Dialect dialect,
                     std::vector<std::string> clinics) {
  // SQLite runs one write transaction at a time already.
  if (dialect != store::Dialect::kPostgres || clinics.empty()) {
    return;
  }
  std::sort(clinics.begin(), clinics.end());  // one order: no deadlock between two teams
  SqlText q;
  q << "SELECT \"id\" FROM \"clinics\" WHERE \"id\" IN (";
  for (size_t i = 0; i < clinics.size(); ++i) {
    if (i) {
      q << ", ";
    }
    q.Bind(clinics[i]);
  }
  // Not a key update, so rows that reference the clinic can still be added.
  q << ") ORDER BY \"id\" FOR NO KEY UPDATE";
  c.Query(q.sql, q.params);
}

namespace {

// A team keeps an administrator: a role change or a removal that would leave
// a clinic's remaining members without one is refused (and rolled back). The
// caller holds the lock of LockClinicTeams, so two administrators demoting
// each other at once cannot both see the other still in place.
void CheckTeamKeepsAnAdmin(store::Connection& c, const Caller& caller) {
  std::vector<std::string> clinics = ClinicsWith(caller, Permission::kAdmin);
  if (clinics.empty()) {
    return;
  }
  SqlText q;
  q << "SELECT \"clinic_id\" FROM \"clinic_members\" WHERE \"clinic_id\" IN (";
  for (size_t i = 0; i < clinics.size(); ++i) {
    if (i) {
      q << ", ";
    }
    q.Bind(clinics[i]);
  }
  q << ") GROUP BY \"clinic_id\" HAVING SUM(CASE WHEN \"role\" = 'admin' THEN 1 ELSE 0 END) = 0";
  if (!c.Query(q.sql, q.params).rows.empty()) {
    throw ApiError(400, "P0001", "A clínica precisa de pelo menos um administrador.");
  }
}

// The clinic-owned (or shared-catalogue) table a foreign key of a clinic row
// (or of a child row, whose clinic is its parent's) points to, when the
// referenced row must belong to the same clinic (or be shared): a clinic
// never links its rows to another clinic's.
const Table* SameClinicTarget(const Schema& schema, const Table& table, const Column& column) {
  const bool parented = table.scope == Scope::kParent && column.name != table.parent_column;
  if ((table.scope != Scope::kClinic && table.scope != Scope::kShared && !parented) ||
      !column.ref || column.name == table.clinic_column) {
    return nullptr;
  }
  const Table* target = schema.Find(column.ref->table);
  if (target == nullptr || (target->scope != Scope::kClinic && target->scope != Scope::kShared) ||
      target->clinic_column == column.ref->column) {
    return nullptr;
  }
  return target;
}

// The clinic (or shared) table a child table's rows hang from, when their
// clinic is their parent's.
const Table* ParentTable(const Schema& schema, const Table& table) {
  if (table.scope != Scope::kParent) {
    return nullptr;
  }
  const Column* fk = table.FindColumn(table.parent_column);
  const Table* parent = fk && fk->ref ? schema.Find(fk->ref->table) : nullptr;
  if (parent == nullptr || (parent->scope != Scope::kClinic && parent->scope != Scope::kShared)) {
    return nullptr;
  }
  return parent;
}

// A row stays in the clinic it was made in, and a shared catalogue row stays
// shared: when a write names the clinic column, only rows that already have
// that value match. Moving a row would leave its children and the rows that
// point at it (a menu's items, a food's labels) across two clinics, and a
// base food taken into one clinic would vanish from every other clinic's menus.
void AppendSameClinic(const Table& table, const std::string& alias,
                      const std::vector<std::pair<const Column*, SqlValue>>& values, SqlText& out) {
  if (table.scope != Scope::kClinic && table.scope != Scope::kShared) {
    return;
  }
  for (const auto& [column, value] : values) {
    if (column->name != table.clinic_column) {
      continue;
    }
    out << " AND " << Quote(alias) << "." << Quote(column->name);
    if (std::holds_alternative<std::monostate>(value)) {
      out << " IS NULL";
    } else {
      out << " = ";
      out.Bind(value);
    }
  }
}

}  // namespace

WriteResult TableService::Insert(store::Connection& c, const Caller& caller, const Table& table,
                                 const Query& query, const Json& body,
                                 const WriteOptions& options) const {
  if (!body.is_object() && !body.is_array()) {
    throw ApiError(400, "PGRST102", "Empty or invalid json");
  }
  std::vector<Json> objects;
  if (body.is_object()) {
    objects.push_back(body);
  } else {
    for (const Json& item : body) {
      objects.push_back(item);
    }
  }
  if (query.columns) {
    for (const auto& name : *query.columns) {
      if (!table.HasColumn(name)) {
        throw ApiError(
            400, "PGRST204",
            "Could not find the '" + name + "' column of '" + table.name + "' in the schema cache");
      }
    }
  }
  std::optional<Plan> plan;
  if (options.want_rows) {
    plan = MakePlan(table, query.select, query, "", 0);
  }
  // Conflict target: the named key, else the primary key.
  std::vector<std::string> target = query.on_conflict.value_or(table.primary_key);
  if (options.resolution != Resolution::kNone || query.on_conflict) {
    bool known = SameColumns(target, table.primary_key);
    for (const UniqueKey& key : table.unique_keys) {
      known = known || SameColumns(target, key.columns);
    }
    if (!known) {
      throw ApiError(
          400, "42P10",
          "there is no unique or exclusion constraint matching the ON CONFLICT specification");
    }
  }
  const std::string now = NowTimestamp();
  WriteResult result;
  store::ResultSet combined;
  try {
    for (const Json& object : objects) {
      auto values = RowValues(table, object, query.columns);
      auto has = [&](const std::string& name) {
        return std::any_of(values.begin(), values.end(),
                           [&](const auto& v) { return v.first->name == name; });
      };
      if (table.primary_key.size() == 1) {
        const Column* pk = table.FindColumn(table.primary_key[0]);
        if (pk->type == ColumnType::kUuid && table.scope != Scope::kUser) {
          auto it = std::find_if(values.begin(), values.end(),
                                 [&](const auto& v) { return v.first == pk; });
          if (it == values.end()) {
            values.emplace_back(pk, NewUuid());
          } else if (std::holds_alternative<std::monostate>(it->second)) {
            it->second = NewUuid();
          }
        }
      }
      if (table.scope == Scope::kUser && !has(table.user_column)) {
        values.emplace_back(table.FindColumn(table.user_column), caller.user_id);
      }
      for (const Column& column : table.columns) {
        if (column.stamp != AutoStamp::kNone) {
          values.emplace_back(&column, now);
        }
        if (column.generator == "token40") {
          values.emplace_back(&column, RandomHex(20));
        }
        if (column.generator == "caller" || column.generator == "editor") {
          values.emplace_back(&column, caller.user_id);
        }
        if (column.generator == "days180") {
          values.emplace_back(&column, TimestampFromNow(int64_t{180} * 86400));
        }
      }
      CheckNewRow(c, caller, table, Operation::kInsert, values);
      const SqlValue* row_clinic = nullptr;
      for (const auto& [column, value] : values) {
        if (column->name == table.clinic_column &&
            (table.scope == Scope::kClinic || table.scope == Scope::kShared) &&
            !std::holds_alternative<std::monostate>(value)) {
          row_clinic = &value;
        }
      }
      // A child row belongs to its parent's clinic.
      SqlValue parent_clinic;
      if (const Table* parent = ParentTable(schema_, table)) {
        for (const auto& [column, value] : values) {
          if (column->name != table.parent_column) {
            continue;
          }
          SqlText q;
          q << "SELECT " << Quote(parent->clinic_column) << " FROM " << Quote(parent->name)
            << " WHERE " << Quote(column->ref->column) << " = ";
          q.Bind(value);
          store::ResultSet rs = c.Query(q.sql, q.params);
          if (!rs.rows.empty() && !std::holds_alternative<std::monostate>(rs.rows[0][0])) {
            parent_clinic = rs.rows[0][0];
            row_clinic = &parent_clinic;
          }
        }
      }
      for (const auto& [column, value] : values) {
        const Table* target = row_clinic ? SameClinicTarget(schema_, table, *column) : nullptr;
        if (target == nullptr || std::holds_alternative<std::monostate>(value)) {
          continue;
        }
        SqlText q;
        q << "SELECT 1 FROM " << Quote(target->name) << " WHERE " << Quote(column->ref->column)
          << " = ";
        q.Bind(value);
        q << " AND (" << Quote(target->clinic_column) << " = ";
        q.Bind(*row_clinic);
        if (target->scope == Scope::kShared) {
          q << " OR " << Quote(target->clinic_column) << " IS NULL";
        }
        q << ")";
        if (c.Query(q.sql, q.params).rows.empty()) {
          throw ApiError(409, "23503",
                         "insert or update on table \"" + table.name +
                             "\" violates foreign key constraint \"" + table.name + "_" +
                             column->name + "_fkey\"",
                         "Key is not present in table \"" + target->name + "\".");
        }
      }
      SqlText out;
      const std::string alias = out.NewAlias();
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
      if (options.resolution != Resolution::kNone) {
        out << " ON CONFLICT (";
        for (size_t i = 0; i < target.size(); ++i) {
          out << (i ? ", " : "") << Quote(target[i]);
        }
        out << ")";
        std::vector<std::string> set;
        if (options.resolution == Resolution::kMergeDuplicates) {
          for (const auto& [column, value] : values) {
            if (std::find(target.begin(), target.end(), column->name) != target.end()) {
              continue;
            }
            // What the server set when the row was made (creation time,
            // link token, author, expiry) and what is fixed at creation stay.
            if (column->stamp == AutoStamp::kCreated || column->fixed ||
                (!column->generator.empty() && column->generator != "editor")) {
              continue;
            }
            set.push_back(column->name);
          }
        }
        if (set.empty()) {
          out << " DO NOTHING";
        } else {
          out << " DO UPDATE SET ";
          for (size_t i = 0; i < set.size(); ++i) {
            out << (i ? ", " : "") << Quote(set[i]) << " = ";
            if (table.FindColumn(set[i])->once) {
              // Set once: an existing time stays.
              out << "COALESCE(" << Quote(alias) << "." << Quote(set[i]) << ", excluded."
                  << Quote(set[i]) << ")";
            } else {
              out << "excluded." << Quote(set[i]);
            }
          }
          // An existing row is only overwritten where the caller could update
          // it, and only within its own clinic.
          out << " WHERE ";
          AppendAccessPredicate(schema_, table, alias, Operation::kUpdate, caller, dialect_, out);
          AppendSameClinic(table, alias, values, out);
        }
      }
      out << " RETURNING ";
      AppendFetch(plan ? plan->fetch : table.primary_key, "", out);
      store::ResultSet rs = c.Query(out.sql, out.params);
      if (combined.columns.empty()) {
        combined.columns = rs.columns;
      }
      for (auto& row : rs.rows) {
        combined.rows.push_back(std::move(row));
      }
    }
    result.affected = static_cast<int64_t>(combined.rows.size());
    if (plan) {
      result.rows = Materialize(c, caller, *plan, query, combined);
    }
  } catch (const store::StoreError& e) {
    RaiseStoreError(table, e);
  }
  return result;
}

WriteResult TableService::Update(store::Connection& c, const Caller& caller, const Table& table,
                                 const Query& query, const Json& body,
                                 const WriteOptions& options) const {
  if (!body.is_object()) {
    throw ApiError(400, "PGRST102", "Empty or invalid json");
  }
  if (query.Root().conditions.empty()) {
    throw ApiError(400, "21000", "UPDATE requires a WHERE clause");
  }
  if (query.resources.size() > 1 || (query.resources.size() == 1 && !query.resources.count(""))) {
    throw ParseError("\"filters on embedded resources are not allowed in an update\"");
  }
  auto values = RowValues(table, body, query.columns);
  for (const auto& [column, value] : values) {
    // A fixed column never changes, and a once column is never cleared.
    if (column->fixed || (column->once && std::holds_alternative<std::monostate>(value))) {
      throw ApiError(403, "42501",
                     "permission denied for column " + column->name + " of table " + table.name);
    }
  }
  std::optional<Plan> plan;
  if (options.want_rows) {
    plan = MakePlan(table, query.select, query, "", 0);
  }
  WriteResult result;
  if (!caller.signed_in) {
    throw ApiError(401, "42501", "permission denied for table " + table.name);
  }
  if (values.empty()) {
    return result;
  }
  const std::string now = NowTimestamp();
  for (const Column& column : table.columns) {
    if (column.stamp == AutoStamp::kUpdated) {
      values.emplace_back(&column, now);
    }
    if (column.generator == "editor") {
      values.emplace_back(&column, caller.user_id);
    }
  }
  try {
    CheckNewRow(c, caller, table, Operation::kUpdate, values);
    if (table.name == "clinic_members") {
      LockClinicTeams(c, dialect_, ClinicsWith(caller, Permission::kAdmin));
    }
    SqlText out;
    const std::string alias = out.NewAlias();
    out << "UPDATE " << Quote(table.name) << " AS " << Quote(alias) << " SET ";
    for (size_t i = 0; i < values.size(); ++i) {
      const Column& column = *values[i].first;
      out << (i ? ", " : "") << Quote(column.name) << " = ";
      if (column.once) {
        out << "COALESCE(" << Quote(alias) << "." << Quote(column.name) << ", ";
        out.Bind(values[i].second);
        out << ")";
      } else {
        out.Bind(values[i].second);
      }
    }
    out << " WHERE ";
    AppendAccessPredicate(schema_, table, alias, Operation::kUpdate, caller, dialect_, out);
    AppendConditions(table, alias, query.Root().conditions, out);
    AppendSameClinic(table, alias, values, out);
    // A changed reference must stay within the row's clinic (or the shared
    // catalogue); a child row's clinic is its parent's, and a child moved to
    // another parent keeps its references only when they fit the new one.
    auto find = [&](const std::string& name) -> const SqlValue* {
      for (const auto& [column, value] : values) {
        if (column->name == name) {
          return &value;
        }
      }
      return nullptr;
    };
    const Table* parent = ParentTable(schema_, table);
    const SqlValue* new_parent = parent ? find(table.parent_column) : nullptr;
    for (const Column& column : table.columns) {
      const Table* target = SameClinicTarget(schema_, table, column);
      const SqlValue* value = find(column.name);
      if (target == nullptr || (value == nullptr && new_parent == nullptr) ||
          (value != nullptr && std::holds_alternative<std::monostate>(*value))) {
        continue;
      }
      const std::string ref_alias = out.NewAlias();
      out << " AND (";
      if (value == nullptr) {
        out << Quote(alias) << "." << Quote(column.name) << " IS NULL OR ";
      }
      out << "EXISTS (SELECT 1 FROM " << Quote(target->name) << " AS " << Quote(ref_alias)
          << " WHERE " << Quote(ref_alias) << "." << Quote(column.ref->column) << " = ";
      if (value != nullptr) {
        out.Bind(*value);
      } else {
        out << Quote(alias) << "." << Quote(column.name);
      }
      out << " AND (" << Quote(ref_alias) << "." << Quote(target->clinic_column) << " = ";
      if (parent != nullptr) {
        const Column* fk = table.FindColumn(table.parent_column);
        const std::string parent_alias = out.NewAlias();
        out << "(SELECT " << Quote(parent_alias) << "." << Quote(parent->clinic_column) << " FROM "
            << Quote(parent->name) << " AS " << Quote(parent_alias) << " WHERE "
            << Quote(parent_alias) << "." << Quote(fk->ref->column) << " = ";
        if (new_parent != nullptr) {
          out.Bind(*new_parent);
        } else {
          out << Quote(alias) << "." << Quote(table.parent_column);
        }
        out << ")";
      } else {
        out << Quote(alias) << "." << Quote(table.clinic_column);
      }
      if (target->scope == Scope::kShared) {
        out << " OR " << Quote(ref_alias) << "." << Quote(target->clinic_column) << " IS NULL";
      }
      out << ")))";
    }
    out << " RETURNING ";
    AppendFetch(plan ? plan->fetch : table.primary_key, "", out);
    store::ResultSet rs = c.Query(out.sql, out.params);
    result.affected = static_cast<int64_t>(rs.rows.size());
    if (table.name == "clinic_members" && result.affected > 0) {
      CheckTeamKeepsAnAdmin(c, caller);
    }
    if (plan) {
      result.rows = Materialize(c, caller, *plan, query, rs);
    }
  } catch (const store::StoreError& e) {
    RaiseStoreError(table, e);
  }
  return result;
}

WriteResult TableService::Delete(store::Connection& c, const Caller& caller, const Table& table,
                                 const Query& query, const WriteOptions& options) const {
  if (query.Root().conditions.empty()) {
    throw ApiError(400, "21000", "DELETE requires a WHERE clause");
  }
  if (query.resources.size() > 1 || (query.resources.size() == 1 && !query.resources.count(""))) {
    throw ParseError("\"filters on embedded resources are not allowed in a delete\"");
  }
  if (!caller.signed_in) {
    throw ApiError(401, "42501", "permission denied for table " + table.name);
  }
  std::optional<Plan> plan;
  if (options.want_rows) {
    plan = MakePlan(table, query.select, query, "", 0);
  }
  WriteResult result;
  try {
    if (table.name == "clinic_members") {
      LockClinicTeams(c, dialect_, ClinicsWith(caller, Permission::kAdmin));
    }
    SqlText out;
    const std::string alias = out.NewAlias();
    out << "DELETE FROM " << Quote(table.name) << " AS " << Quote(alias) << " WHERE ";
    AppendAccessPredicate(schema_, table, alias, Operation::kDelete, caller, dialect_, out);
    AppendConditions(table, alias, query.Root().conditions, out);
    out << " RETURNING ";
    AppendFetch(plan ? plan->fetch : table.primary_key, "", out);
    store::ResultSet rs = c.Query(out.sql, out.params);
    result.affected = static_cast<int64_t>(rs.rows.size());
    if (table.name == "clinic_members" && result.affected > 0) {
      CheckTeamKeepsAnAdmin(c, caller);
    }
    if (plan) {
      result.rows = Materialize(c, caller, *plan, query, rs);
    }
  } catch (const store::StoreError& e) {
    RaiseStoreError(table, e);
  }
  return result;
}

void TableService::RaiseStoreError(const Table& table, const std::exception& error) const {
  const auto* e = dynamic_cast<const store::StoreError*>(&error);
  if (e == nullptr) {
    throw ApiError(500, "XX000", "internal error");
  }
  using Kind = store::StoreError::Kind;
  std::string constraint = e->constraint;
  switch (e->kind) {
    case Kind::kUniqueViolation: {
      // SQLite names the columns ("patients.id, patients.x"); find the key.
      if (constraint.find('.') != std::string::npos || constraint.empty()) {
        std::vector<std::string> columns;
        size_t pos = 0;
        while (pos < constraint.size()) {
          size_t comma = constraint.find(", ", pos);
          std::string part =
              constraint.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
          auto dot = part.find('.');
          columns.push_back(dot == std::string::npos ? part : part.substr(dot + 1));
          pos = comma == std::string::npos ? constraint.size() : comma + 2;
        }
        constraint = table.PrimaryKeyName();
        for (const UniqueKey& key : table.unique_keys) {
          if (SameColumns(key.columns, columns)) {
            constraint = key.name;
          }
        }
      }
      throw ApiError(409, "23505",
                     "duplicate key value violates unique constraint \"" + constraint + "\"",
                     "Key already exists.");
    }
    case Kind::kForeignKeyViolation:
      throw ApiError(409, "23503",
                     "insert or update on table \"" + table.name +
                         "\" violates foreign key constraint" +
                         (constraint.empty() ? std::string() : " \"" + constraint + "\""),
                     "Key is not present in the referenced table, or is still referenced.");
    case Kind::kCheckViolation:
      throw ApiError(400, "23514",
                     "new row for relation \"" + table.name + "\" violates check constraint \"" +
                         constraint + "\"");
    case Kind::kNotNullViolation: {
      auto dot = constraint.rfind('.');
      const std::string column = dot == std::string::npos ? constraint : constraint.substr(dot + 1);
      throw ApiError(400, "23502",
                     "null value in column \"" + column + "\" of relation \"" + table.name +
                         "\" violates not-null constraint");
    }
    case Kind::kBusy:
      throw Transient("the database is busy, try again");
    case Kind::kOther:
      break;
  }
  ApiError internal(500, "XX000", "internal error");
  internal.cause = e->what();
  throw internal;
}

}  // namespace zelvana::core
