// Procedures that replace a parent's whole child list in one transaction:
// the items of a menu and the composition of a food. The list is checked in
// full before anything is removed, and the parent row is locked first so two
// saves of the same parent never interleave into a mixed list.
#include <set>

#include "core/access.h"
#include "core/ddl.h"
#include "core/errors.h"
#include "core/procedures.h"
#include "zelvana/nutrients.h"

namespace zelvana::core {
namespace {

// Longest list a single save accepts; a real recipe or composition is far
// below it, and the cap keeps one request from holding the lock for long.
constexpr size_t kMaxMenuItems = 500;

const Table& RequireTable(const Schema& schema, const std::string& name) {
  const Table* table = schema.Find(name);
  if (table == nullptr) {
    throw UnknownTable(name);
  }
  return *table;
}

const Column& RequireColumn(const Table& table, const std::string& name) {
  const Column* column = table.FindColumn(name);
  if (column == nullptr) {
    throw UnknownColumn(table.name, name);
  }
  return *column;
}

std::string LockClause(store::Dialect dialect) {
  return dialect == store::Dialect::kPostgres ? " FOR UPDATE" : "";
}

// The row `id` of table when the caller may change it (locked until the end
// of the transaction), with the listed columns; nullopt otherwise.
std::optional<std::vector<SqlValue>> ChangeableRow(ProcedureContext& ctx, const Table& table,
                                                   const std::string& id,
                                                   const std::vector<std::string>& columns) {
  SqlText sql;
  const std::string alias = sql.NewAlias();
  sql << "SELECT ";
  for (size_t i = 0; i < columns.size(); ++i) {
    sql << (i ? ", " : "") << Quote(alias) << "." << Quote(columns[i]);
  }
  sql << " FROM " << Quote(table.name) << " AS " << Quote(alias) << " WHERE " << Quote(alias)
      << ".\"id\" = ";
  sql.Bind(id);
  sql << " AND ";
  AppendAccessPredicate(ctx.schema, table, alias, Operation::kUpdate, ctx.caller, ctx.dialect, sql);
  sql << LockClause(ctx.dialect);
  store::ResultSet rs = ctx.connection.Query(sql.sql, sql.params);
  if (rs.rows.empty()) {
    return std::nullopt;
  }
  return rs.rows[0];
}

std::string RequireUuidArg(const Json& args, const std::string& name) {
  std::optional<std::string> value = ArgText(args, name, 36);
  if (!value || !IsUuid(*value)) {
    throw ApiError(400, "22P02", "invalid input syntax for type uuid in argument " + name);
  }
  return AsciiLower(*value);
}

// A non-negative amount from a JSON number or decimal text; empty stays empty.
SqlValue Amount(const Column& column, const Json& value, const std::string& invalid_message) {
  SqlValue v;
  try {
    v = FromJson(column, value);
  } catch (const ApiError&) {
    Refuse(invalid_message);
  }
  if (const auto* d = std::get_if<double>(&v); d != nullptr && *d < 0) {
    Refuse(invalid_message);
  }
  return v;
}

struct MenuItem {
  std::string food_id;
  SqlValue grams;
  SqlValue price;
};

std::vector<MenuItem> ReadMenuItems(const Table& items_table, const Json& list) {
  if (!list.is_array()) {
    Refuse("A lista de alimentos do cardápio é inválida.");
  }
  if (list.size() > kMaxMenuItems) {
    Refuse("O cardápio passa de " + std::to_string(kMaxMenuItems) + " alimentos.");
  }
  const Column& grams = RequireColumn(items_table, "grams");
  const Column& price = RequireColumn(items_table, "price_per_100g");
  std::vector<MenuItem> items;
  items.reserve(list.size());
  for (const Json& entry : list) {
    if (!entry.is_object() || !entry.contains("food_id") || !entry["food_id"].is_string() ||
        !IsUuid(entry["food_id"].get<std::string>())) {
      Refuse("Cada alimento do cardápio precisa de um food_id válido.");
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (it.key() != "food_id" && it.key() != "grams" && it.key() != "price_per_100g") {
        throw UnknownColumn(items_table.name, it.key().substr(0, 63));
      }
    }
    MenuItem item;
    item.food_id = AsciiLower(entry["food_id"].get<std::string>());
    const Json none;
    item.grams = Amount(grams, entry.value("grams", none), "Quantidade inválida no cardápio.");
    if (std::holds_alternative<std::monostate>(item.grams)) {
      Refuse("Falta a quantidade de um alimento do cardápio.");
    }
    item.price = Amount(price, entry.value("price_per_100g", none), "Preço inválido no cardápio.");
    items.push_back(std::move(item));
  }
  return items;
}

// Every distinct food of the list must be a base food or a food of the
// menu's clinic; archived foods stay usable, since saved menus keep them.
void CheckFoodsVisible(ProcedureContext& ctx, const std::vector<MenuItem>& items,
                       const SqlValue& clinic_id) {
  std::set<std::string> wanted;
  for (const MenuItem& item : items) {
    wanted.insert(item.food_id);
  }
  if (wanted.empty()) {
    return;
  }
  SqlText sql;
  sql << "SELECT \"id\" FROM \"foods\" WHERE \"id\" IN (";
  bool first = true;
  for (const std::string& id : wanted) {
    sql << (first ? "" : ", ");
    sql.Bind(id);
    first = false;
  }
  sql << ") AND (\"clinic_id\" IS NULL OR \"clinic_id\" = ";
  sql.Bind(clinic_id);
  sql << ")";
  if (ctx.connection.Query(sql.sql, sql.params).rows.size() != wanted.size()) {
    Refuse("Um dos alimentos do cardápio não está disponível nesta clínica.");
  }
}

Json SaveMenuItems(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string menu_id = RequireUuidArg(args, "p_menu_id");
  // A call without the list is refused rather than taken as an empty recipe.
  ReplaceMenuItems(ctx, menu_id, args.contains("p_items") ? args["p_items"] : Json());
  return nullptr;
}

Json SaveFoodNutrients(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const Table& foods = RequireTable(ctx.schema, "foods");
  const Table& nutrient_table = RequireTable(ctx.schema, "food_nutrients");
  const Column& amount_column = RequireColumn(nutrient_table, "amount_per_100g");
  const std::string food_id = RequireUuidArg(args, "p_food_id");
  const Json values = args.contains("p_values") ? args["p_values"] : Json();
  if (!values.is_object()) {
    Refuse("A composição do alimento é inválida.");
  }
  // Checked in full before the old composition is touched.
  std::vector<std::pair<std::string, SqlValue>> rows;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const std::string& code = it.key();
    if (nutrients::FindNutrient(code) == nullptr) {
      Refuse("Nutriente desconhecido: " + code.substr(0, 63));
    }
    const Json& value = it.value();
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
      continue;  // no data for this nutrient
    }
    rows.emplace_back(code, Amount(amount_column, value, "Valor inválido para " + code + "."));
  }
  if (!ChangeableRow(ctx, foods, food_id, {"id"})) {
    throw RowSecurity(nutrient_table.name);
  }
  auto& c = ctx.connection;
  c.Execute("DELETE FROM \"food_nutrients\" WHERE \"food_id\" = ?", {food_id});
  for (const auto& [code, amount] : rows) {
    c.Execute(
        "INSERT INTO \"food_nutrients\" (\"food_id\", \"nutrient_code\", \"amount_per_100g\") "
        "VALUES (?, ?, ?)",
        {food_id, code, amount});
  }
  return nullptr;
}

}  // namespace

void ReplaceMenuItems(ProcedureContext& ctx, const std::string& menu_id, const Json& list) {
  const Table& menus = RequireTable(ctx.schema, "menus");
  const Table& items_table = RequireTable(ctx.schema, "menu_items");
  const std::vector<MenuItem> items = ReadMenuItems(items_table, list);
  std::optional<std::vector<SqlValue>> menu = ChangeableRow(ctx, menus, menu_id, {"clinic_id"});
  if (!menu) {
    throw RowSecurity(items_table.name);
  }
  const SqlValue clinic_id = (*menu)[0];
  CheckFoodsVisible(ctx, items, clinic_id);

  auto& c = ctx.connection;
  c.Execute("DELETE FROM \"menu_items\" WHERE \"menu_id\" = ?", {menu_id});
  for (size_t position = 0; position < items.size(); ++position) {
    const MenuItem& item = items[position];
    c.Execute(
        "INSERT INTO \"menu_items\" (\"id\", \"menu_id\", \"clinic_id\", \"food_id\", \"grams\", "
        "\"position\", \"price_per_100g\") VALUES (?, ?, ?, ?, ?, ?, ?)",
        {NewUuid(), menu_id, clinic_id, item.food_id, item.grams, static_cast<int64_t>(position),
         item.price});
  }
}

void RegisterDietProcedures(ProcedureRegistry& registry) {
  registry.Register("save_menu_items", {{"p_menu_id", "p_items"}, false, SaveMenuItems});
  registry.Register("save_food_nutrients", {{"p_food_id", "p_values"}, false, SaveFoodNutrients});
}

}  // namespace zelvana::core
