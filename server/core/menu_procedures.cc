// Procedures of the menu editor that write a menu row together with its
// items: the editor's save, copies, templates, commercial products and the
// deletion of templates. Each runs in the request's one transaction, so a
// refusal at any step leaves what was stored as it was: never new parameters
// with old items, never a copy without its foods.
#include <set>

#include "core/access.h"
#include "core/ddl.h"
#include "core/errors.h"
#include "core/menu_rules.h"
#include "core/procedures.h"
#include "zelvana/menu.h"
#include "zelvana/nutrients.h"

namespace zelvana::core {
namespace {

constexpr const char* kMenuNotFound = "Cardápio não encontrado nesta clínica.";

// Parameters a template keeps from its menu: everything but the patient's own
// energy target.
const std::vector<std::string>& TemplateColumns() {
  static const std::vector<std::string> kColumns = {"atwater",
                                                    "meals_per_day",
                                                    "pathology_id",
                                                    "requirement_profile_id",
                                                    "custom_distribution",
                                                    "protocol",
                                                    "disease_applied",
                                                    "supplement_pcts",
                                                    "portion_grams",
                                                    "days",
                                                    "water_ml_per_kg",
                                                    "water_ml_per_kcal",
                                                    "notes"};
  return kColumns;
}

// Parameters a copy keeps: the template's plus the energy target.
const std::vector<std::string>& CopyColumns() {
  static const std::vector<std::string> kColumns = [] {
    std::vector<std::string> columns = TemplateColumns();
    for (const char* c : {"target_kcal", "energy_mode", "energy_factor", "weight_basis",
                          "weight_used_kg", "print_options"}) {
      columns.emplace_back(c);
    }
    return columns;
  }();
  return kColumns;
}

const Table& MenusTable(const ProcedureContext& ctx) {
  const Table* table = ctx.schema.Find("menus");
  if (table == nullptr) throw UnknownTable("menus");
  return *table;
}

std::string UuidArg(const Json& args, const std::string& name) {
  std::optional<std::string> value = ArgText(args, name, 36);
  if (!value || !IsUuid(*value)) {
    throw ApiError(400, "22P02", "invalid input syntax for type uuid in argument " + name);
  }
  return AsciiLower(*value);
}

std::optional<std::string> OptionalUuidArg(const Json& args, const std::string& name) {
  if (!args.contains(name) || args[name].is_null()) return std::nullopt;
  return UuidArg(args, name);
}

std::string Text(const SqlValue& v) {
  const auto* s = std::get_if<std::string>(&v);
  return s == nullptr ? std::string() : *s;
}

// Stored values as each database answers them (PostgreSQL answers text),
// read by the column's type.
bool Truthy(const SqlValue& v) {
  const Json j = ToJson(ColumnType::kBool, v);
  return j.is_boolean() && j.get<bool>();
}

std::optional<double> NumberOf(const SqlValue& v) {
  const Json j = ToJson(ColumnType::kNum, v);
  if (j.is_number()) return j.get<double>();
  return std::nullopt;
}

// The menu `id` with `columns` when the caller may change it (editor of its
// clinic), locked until the transaction ends; nullopt otherwise.
std::optional<std::vector<SqlValue>> ChangeableMenu(ProcedureContext& ctx, const std::string& id,
                                                    const std::vector<std::string>& columns) {
  const Table& menus = MenusTable(ctx);
  SqlText sql;
  const std::string alias = sql.NewAlias();
  sql << "SELECT ";
  for (size_t i = 0; i < columns.size(); ++i) {
    sql << (i ? ", " : "") << Quote(alias) << "." << Quote(columns[i]);
  }
  sql << " FROM \"menus\" AS " << Quote(alias) << " WHERE " << Quote(alias) << ".\"id\" = ";
  sql.Bind(id);
  sql << " AND ";
  // An assistant ("auxiliar") reads diets and changes none.
  AppendAccessPredicate(ctx.schema, menus, alias, Operation::kUpdate, ctx.caller, ctx.dialect, sql,
                        Permission::kEditor);
  if (ctx.dialect == store::Dialect::kPostgres) sql << " FOR UPDATE";
  store::ResultSet rs = ctx.connection.Query(sql.sql, sql.params);
  if (rs.rows.empty()) return std::nullopt;
  return rs.rows[0];
}

// Whether the caller may read the row `id` of `table` (a clinic row of a
// clinic of the caller, or a shared row).
bool Readable(ProcedureContext& ctx, const std::string& table_name, const std::string& id) {
  const Table* table = ctx.schema.Find(table_name);
  if (table == nullptr) throw UnknownTable(table_name);
  SqlText sql;
  const std::string alias = sql.NewAlias();
  sql << "SELECT 1 FROM " << Quote(table->name) << " AS " << Quote(alias) << " WHERE "
      << Quote(alias) << ".\"id\" = ";
  sql.Bind(id);
  sql << " AND ";
  AppendAccessPredicate(ctx.schema, *table, alias, Operation::kRead, ctx.caller, ctx.dialect, sql);
  return !ctx.connection.Query(sql.sql, sql.params).rows.empty();
}

int64_t ItemCount(ProcedureContext& ctx, const std::string& menu_id) {
  store::ResultSet rs =
      ctx.connection.Query("SELECT COUNT(*) FROM \"menu_items\" WHERE \"menu_id\" = ?", {menu_id});
  return ToJson(ColumnType::kInt, rs.rows.at(0).at(0)).get<int64_t>();
}

// Inserts a new menu `new_id` as a copy of `source_id`'s `columns`, with
// the given fixed values, then copies its items in order (prices included:
// the copy stays in the same clinic). Values are read, then written back as
// bound values, so each database converts them to the column's own type.
void CopyMenu(ProcedureContext& ctx, const std::string& source_id, const std::string& new_id,
              const std::vector<std::string>& columns,
              const std::vector<std::pair<std::string, SqlValue>>& fixed) {
  SqlText read;
  read << "SELECT \"clinic_id\"";
  for (const std::string& c : columns) read << ", " << Quote(c);
  read << " FROM \"menus\" WHERE \"id\" = ";
  read.Bind(source_id);
  store::ResultSet source = ctx.connection.Query(read.sql, read.params);
  const std::vector<SqlValue>& values = source.rows.at(0);

  SqlText sql;
  sql << "INSERT INTO \"menus\" (\"id\", \"clinic_id\"";
  for (const auto& [name, value] : fixed) sql << ", " << Quote(name);
  for (const std::string& c : columns) sql << ", " << Quote(c);
  sql << ", \"created_at\", \"updated_at\", \"updated_by\") VALUES (";
  sql.Bind(new_id);
  sql << ", ";
  sql.Bind(values[0]);
  for (const auto& [name, value] : fixed) {
    sql << ", ";
    sql.Bind(value);
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    sql << ", ";
    sql.Bind(values[i + 1]);
  }
  const std::string now = NowTimestamp();
  sql << ", ";
  sql.Bind(now);
  sql << ", ";
  sql.Bind(now);
  sql << ", ";
  sql.Bind(ctx.caller.user_id);
  sql << ")";
  ctx.connection.Execute(sql.sql, sql.params);

  store::ResultSet items = ctx.connection.Query(
      "SELECT \"food_id\", \"grams\", \"price_per_100g\", \"clinic_id\" FROM \"menu_items\" "
      "WHERE \"menu_id\" = ? ORDER BY \"position\"",
      {source_id});
  for (size_t position = 0; position < items.rows.size(); ++position) {
    const auto& row = items.rows[position];
    ctx.connection.Execute(
        "INSERT INTO \"menu_items\" (\"id\", \"menu_id\", \"clinic_id\", \"food_id\", \"grams\", "
        "\"position\", \"price_per_100g\") VALUES (?, ?, ?, ?, ?, ?, ?)",
        {NewUuid(), new_id, row[3], row[0], row[1], static_cast<int64_t>(position), row[2]});
  }
}

// For a client-chosen id of a new row: nullopt when no menu has it yet; the
// answer of the earlier call when that call already made it from the same
// source (a retry); refuses otherwise.
std::optional<Json> EarlierCopy(ProcedureContext& ctx, const std::string& new_id,
                                const std::string& source_id) {
  store::ResultSet rs = ctx.connection.Query(
      "SELECT \"copied_from_menu_id\", \"name\" FROM \"menus\" WHERE \"id\" = ?", {new_id});
  if (rs.rows.empty()) return std::nullopt;
  if (Text(rs.rows[0][0]) == source_id && ChangeableMenu(ctx, new_id, {"id"})) {
    return Json{{"id", new_id}, {"name", Text(rs.rows[0][1])}};
  }
  Refuse("Este identificador já é de outro cardápio.");
}

// ---- save_menu ----

Json SaveMenu(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string menu_id = UuidArg(args, "p_menu_id");
  const std::vector<std::pair<std::string, SqlValue>> parameters =
      MenuParameters(args.contains("p_menu") ? args["p_menu"] : Json());
  // The recipe always comes with its parameters.
  if (!args.contains("p_items") || !args["p_items"].is_array()) {
    Refuse("A lista de alimentos do cardápio é inválida.");
  }
  const std::optional<std::string> clinic = OptionalUuidArg(args, "p_clinic");
  const std::optional<std::string> patient = OptionalUuidArg(args, "p_patient");

  for (const auto& [column, value] : parameters) {
    if (column == "pathology_id" && std::holds_alternative<std::string>(value) &&
        !Readable(ctx, "pathologies", std::get<std::string>(value))) {
      Refuse("Patologia não encontrada nesta clínica.");
    }
    if (column == "requirement_profile_id" && std::holds_alternative<std::string>(value) &&
        !Readable(ctx, "requirement_profiles", std::get<std::string>(value))) {
      Refuse("Exigências nutricionais não encontradas.");
    }
  }

  auto& c = ctx.connection;
  const std::string now = NowTimestamp();
  const bool exists = !c.Query("SELECT 1 FROM \"menus\" WHERE \"id\" = ?", {menu_id}).rows.empty();
  if (exists) {
    std::optional<std::vector<SqlValue>> row =
        ChangeableMenu(ctx, menu_id, {"clinic_id", "patient_id"});
    if (!row || (clinic && Text((*row)[0]) != *clinic)) {
      if (!row && clinic && ctx.caller.RoleIn(*clinic) == Role::kAuxiliary) {
        throw RowSecurity("menus");
      }
      Refuse(kMenuNotFound);
    }
    if (patient && Text((*row)[1]) != *patient) {
      Refuse("Este cardápio não pertence a este paciente.");
    }
    SqlText sql;
    sql << "UPDATE \"menus\" SET ";
    for (const auto& [column, value] : parameters) {
      sql << Quote(column) << " = ";
      sql.Bind(value);
      sql << ", ";
    }
    sql << "\"updated_at\" = ";
    sql.Bind(now);
    sql << ", \"updated_by\" = ";
    sql.Bind(ctx.caller.user_id);
    sql << " WHERE \"id\" = ";
    sql.Bind(menu_id);
    c.Execute(sql.sql, sql.params);
  } else {
    if (!clinic) Refuse("Informe a clínica do novo cardápio.");
    const std::optional<Role> role = ctx.caller.RoleIn(*clinic);
    if (!role) throw ApiError(403, "42501", "row-level security: not a member of this clinic");
    if (*role == Role::kAuxiliary) throw RowSecurity("menus");
    if (!patient) Refuse("Paciente não encontrado nesta clínica.");
    if (c.Query("SELECT 1 FROM \"patients\" WHERE \"id\" = ? AND \"clinic_id\" = ?",
                {*patient, *clinic})
            .rows.empty()) {
      Refuse("Paciente não encontrado nesta clínica.");
    }
    SqlText sql;
    sql << "INSERT INTO \"menus\" (\"id\", \"clinic_id\", \"patient_id\"";
    for (const auto& [column, value] : parameters) sql << ", " << Quote(column);
    sql << ", \"created_at\", \"updated_at\", \"updated_by\") VALUES (";
    sql.Bind(menu_id);
    sql << ", ";
    sql.Bind(*clinic);
    sql << ", ";
    sql.Bind(*patient);
    for (const auto& [column, value] : parameters) {
      sql << ", ";
      sql.Bind(value);
    }
    sql << ", ";
    sql.Bind(now);
    sql << ", ";
    sql.Bind(now);
    sql << ", ";
    sql.Bind(ctx.caller.user_id);
    sql << ")";
    c.Execute(sql.sql, sql.params);
  }
  ReplaceMenuItems(ctx, menu_id, args["p_items"]);
  return Json{{"id", menu_id}, {"updated_at", now}};
}

// ---- duplicate_menu ----

Json DuplicateMenu(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string source_id = UuidArg(args, "p_menu_id");
  const std::optional<std::string> chosen = OptionalUuidArg(args, "p_new_id");
  std::optional<std::vector<SqlValue>> source =
      ChangeableMenu(ctx, source_id, {"name", "patient_id", "is_template"});
  if (!source) Refuse(kMenuNotFound);
  if (chosen) {
    if (auto earlier = EarlierCopy(ctx, *chosen, source_id)) {
      return *earlier;
    }
  }
  if (ItemCount(ctx, source_id) == 0) Refuse("O cardápio não tem alimentos para copiar.");
  const std::string new_id = chosen.value_or(NewUuid());
  std::string name = Text((*source)[0]) + " (cópia)";
  if (name.size() > kMaxMenuNameBytes) name = Utf8Prefix(name, kMaxMenuNameBytes);
  CopyMenu(ctx, source_id, new_id, CopyColumns(),
           {{"patient_id", (*source)[1]},
            {"name", name},
            {"is_template", Truthy((*source)[2])},
            {"shared", false},
            {"copied_from_menu_id", source_id}});
  return Json{{"id", new_id}, {"name", name}};
}

// ---- save_menu_template ----

Json SaveMenuTemplate(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string source_id = UuidArg(args, "p_menu_id");
  const std::optional<std::string> chosen = OptionalUuidArg(args, "p_new_id");
  const std::string name =
      MenuName(args.contains("p_name") ? args["p_name"] : Json(), "Dê um nome ao modelo.");
  if (!ChangeableMenu(ctx, source_id, {"id"})) Refuse(kMenuNotFound);
  if (chosen) {
    if (auto earlier = EarlierCopy(ctx, *chosen, source_id)) {
      return *earlier;
    }
  }
  if (ItemCount(ctx, source_id) == 0) Refuse("O cardápio não tem alimentos para o modelo.");
  const std::string new_id = chosen.value_or(NewUuid());
  // The template remembers its origin only to make a retry idempotent; menus
  // made from it later point at the template.
  CopyMenu(ctx, source_id, new_id, TemplateColumns(),
           {{"patient_id", std::monostate{}},
            {"name", name},
            {"is_template", true},
            {"shared", false},
            {"copied_from_menu_id", source_id}});
  return Json{{"id", new_id}, {"name", name}};
}

// ---- create_commercial_product ----

// The per-100-g composition of a stored menu, computed here from its stored
// items and the stored compositions, so that a product never carries figures
// a client made up.
menu::NutrientValues StoredMenuComposition(ProcedureContext& ctx, const std::string& menu_id,
                                           const std::string& atwater_code) {
  store::ResultSet items = ctx.connection.Query(
      "SELECT \"food_id\", \"grams\" FROM \"menu_items\" WHERE \"menu_id\" = ? ORDER BY "
      "\"position\"",
      {menu_id});
  menu::Menu recipe;
  recipe.id = menu_id;
  recipe.patient_id = "produto";
  std::set<std::string> foods;
  for (const auto& row : items.rows) {
    recipe.items.push_back({Text(row[0]), NumberOf(row[1]).value_or(0)});
    foods.insert(Text(row[0]));
  }
  menu::CompositionStore store;
  for (const std::string& food : foods) {
    menu::FoodComposition composition;
    composition.id = food;
    store::ResultSet values = ctx.connection.Query(
        "SELECT \"nutrient_code\", \"amount_per_100g\" FROM \"food_nutrients\" WHERE "
        "\"food_id\" = ?",
        {food});
    for (const auto& row : values.rows) {
      if (const auto amount = NumberOf(row[1])) composition.per100g.Set(Text(row[0]), *amount);
    }
    store.Put(std::move(composition));
  }
  const auto atwater = menu::ParseAtwater(atwater_code).value_or(menu::Atwater::kStandard);
  const menu::MenuComposition composed = menu::ComposeMenu("produto", recipe, store, atwater);
  if (!(composed.total_grams > 0)) {
    Refuse("Coloque as quantidades dos alimentos antes de criar o produto.");
  }
  return menu::ProductComposition(composed);
}

Json CreateCommercialProduct(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string menu_id = UuidArg(args, "p_menu_id");
  const std::optional<std::string> chosen = OptionalUuidArg(args, "p_new_id");
  const std::string name = MenuName(args.contains("p_name") ? args["p_name"] : Json(),
                                    "Dê um nome ao produto comercial.");
  std::optional<std::vector<SqlValue>> source =
      ChangeableMenu(ctx, menu_id, {"clinic_id", "atwater"});
  if (!source) Refuse(kMenuNotFound);
  auto& c = ctx.connection;
  if (chosen) {
    store::ResultSet earlier = c.Query(
        "SELECT \"product_menu_id\", \"clinic_id\" FROM \"foods\" WHERE \"id\" = ?", {*chosen});
    if (!earlier.rows.empty()) {
      if (Text(earlier.rows[0][0]) == menu_id && Text(earlier.rows[0][1]) == Text((*source)[0])) {
        return Json{{"id", *chosen}, {"name", name}};
      }
      Refuse("Este identificador já é de outro alimento.");
    }
  }
  // p_nutrients, the client's own figures, are not trusted: the stored
  // recipe decides.
  const menu::NutrientValues per100g = StoredMenuComposition(ctx, menu_id, Text((*source)[1]));
  const std::string food_id = chosen.value_or(NewUuid());
  c.Execute(
      "INSERT INTO \"foods\" (\"id\", \"clinic_id\", \"name\", \"kind\", \"product_menu_id\", "
      "\"active\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?)",
      {food_id, (*source)[0], name, std::string("alimento"), menu_id, true, NowTimestamp()});
  per100g.ForEach([&](std::string_view code, double value) {
    if (nutrients::FindNutrient(code) == nullptr) return;
    c.Execute(
        "INSERT INTO \"food_nutrients\" (\"food_id\", \"nutrient_code\", \"amount_per_100g\") "
        "VALUES (?, ?, ?)",
        {food_id, std::string(code), value});
  });
  return Json{{"id", food_id}, {"name", name}};
}

// ---- template_delete ----

Json TemplateDelete(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string id = UuidArg(args, "p_menu");
  auto& c = ctx.connection;
  store::ResultSet rs = c.Query(
      "SELECT \"clinic_id\", \"patient_id\", \"is_template\", \"shared\" FROM \"menus\" WHERE "
      "\"id\" = ?" +
          std::string(ctx.dialect == store::Dialect::kPostgres ? " FOR UPDATE" : ""),
      {id});
  const bool visible =
      !rs.rows.empty() && (ctx.caller.RoleIn(Text(rs.rows[0][0])) || Truthy(rs.rows[0][3]));
  if (!visible) Refuse("Modelo não encontrado nesta clínica.");
  const auto& row = rs.rows[0];
  if (!Truthy(row[2]) || !std::holds_alternative<std::monostate>(row[1])) {
    Refuse("Este cardápio não é um modelo.");
  }
  const std::optional<Role> role = ctx.caller.RoleIn(Text(row[0]));
  // A shared template is the product team's: only a food editor removes it,
  // for every clinic. A clinic's own template: its editors, not assistants.
  const bool allowed =
      Truthy(row[3]) ? ctx.caller.HasFlag("food_editor") : (role && *role != Role::kAuxiliary);
  if (!allowed) throw RowSecurity("menus");
  // Menus made from it keep everything they copied.
  c.Execute("UPDATE \"menus\" SET \"copied_from_menu_id\" = NULL WHERE \"copied_from_menu_id\" = ?",
            {id});
  c.Execute("DELETE FROM \"menu_items\" WHERE \"menu_id\" = ?", {id});
  c.Execute("DELETE FROM \"menus\" WHERE \"id\" = ?", {id});
  return nullptr;
}

// ---- create_menu_from_template ----

bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// What a menu made from a template takes from it (the template's own energy
// target never travels: the new menu keeps the patient's).
const std::vector<std::string>& FromTemplateColumns() {
  static const std::vector<std::string> kColumns = {
      "atwater",           "meals_per_day",       "notes", "water_ml_per_kg",
      "water_ml_per_kcal", "custom_distribution", "days",  "protocol",
      "supplement_pcts",   "disease_applied"};
  return kColumns;
}

// "Criar a partir do modelo": a new menu of the patient with the blank
// menu's defaults the client sends (checked as a save), then the template's
// parameters and foods on top, all in one transaction. The template's
// pathology, its prices and the link back to it are copied only within its
// own clinic; a shared template gives its recipe and parameters alone.
Json CreateMenuFromTemplate(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string menu_id = UuidArg(args, "p_menu_id");
  const std::string clinic = UuidArg(args, "p_clinic");
  const std::string patient = UuidArg(args, "p_patient");
  const std::string template_id = UuidArg(args, "p_template");
  const bool spanish = args.contains("p_lang") && args["p_lang"].is_string() &&
                       args["p_lang"].get<std::string>() == "es";
  std::vector<std::pair<std::string, SqlValue>> parameters =
      MenuParameters(args.contains("p_menu") ? args["p_menu"] : Json());

  const std::optional<Role> role = ctx.caller.RoleIn(clinic);
  if (!role) throw ApiError(403, "42501", "row-level security: not a member of this clinic");
  if (*role == Role::kAuxiliary) throw RowSecurity("menus");
  auto& c = ctx.connection;
  if (c.Query("SELECT 1 FROM \"patients\" WHERE \"id\" = ? AND \"clinic_id\" = ?",
              {patient, clinic})
          .rows.empty()) {
    Refuse("Paciente não encontrado nesta clínica.");
  }

  // A retry after a lost answer finds the menu the first call made.
  store::ResultSet earlier = c.Query(
      "SELECT \"clinic_id\", \"patient_id\", \"is_template\", \"name\" FROM \"menus\" WHERE "
      "\"id\" = ?",
      {menu_id});
  if (!earlier.rows.empty()) {
    const auto& row = earlier.rows[0];
    if (Text(row[0]) == clinic && Text(row[1]) == patient && !Truthy(row[2])) {
      return Json{{"id", menu_id}, {"name", Text(row[3])}};
    }
    Refuse("Este identificador já é de outro cardápio.");
  }

  store::ResultSet found = c.Query(
      "SELECT \"clinic_id\", \"patient_id\", \"is_template\", \"shared\", \"name\", \"name_es\", "
      "\"notes_es\", \"pathology_id\" FROM \"menus\" WHERE \"id\" = ?",
      {template_id});
  const bool same_clinic = !found.rows.empty() && Text(found.rows[0][0]) == clinic;
  if (found.rows.empty() || !(same_clinic || Truthy(found.rows[0][3]))) {
    Refuse("Modelo não encontrado nesta clínica.");
  }
  const std::vector<SqlValue>& source = found.rows[0];
  if (!Truthy(source[2]) || !std::holds_alternative<std::monostate>(source[1])) {
    Refuse("Este cardápio não é um modelo.");
  }

  for (const auto& [column, value] : parameters) {
    if (column == "pathology_id" && std::holds_alternative<std::string>(value) &&
        !Readable(ctx, "pathologies", std::get<std::string>(value))) {
      Refuse("Patologia não encontrada nesta clínica.");
    }
    if (column == "requirement_profile_id" && std::holds_alternative<std::string>(value) &&
        !Readable(ctx, "requirement_profiles", std::get<std::string>(value))) {
      Refuse("Exigências nutricionais não encontradas.");
    }
  }

  // The template's values replace the defaults column by column.
  SqlText read;
  read << "SELECT ";
  const std::vector<std::string>& copied = FromTemplateColumns();
  for (size_t i = 0; i < copied.size(); ++i) read << (i ? ", " : "") << Quote(copied[i]);
  read << " FROM \"menus\" WHERE \"id\" = ";
  read.Bind(template_id);
  const std::vector<SqlValue> values = c.Query(read.sql, read.params).rows.at(0);
  auto set = [&parameters](const std::string& column, const SqlValue& value) {
    for (auto& [name, current] : parameters) {
      if (name == column) current = value;
    }
  };
  for (size_t i = 0; i < copied.size(); ++i) set(copied[i], values[i]);
  const std::string notes_es = Text(source[6]);
  if (spanish && !Blank(notes_es)) set("notes", notes_es);
  if (same_clinic) set("pathology_id", source[7]);
  std::string name = Text(source[4]);
  if (spanish && !Blank(Text(source[5]))) name = Text(source[5]);
  name = MenuName(Json(name), "Dê um nome ao cardápio.");
  set("name", name);

  const std::string now = NowTimestamp();
  SqlText sql;
  sql << "INSERT INTO \"menus\" (\"id\", \"clinic_id\", \"patient_id\", \"is_template\", "
         "\"shared\", \"copied_from_menu_id\"";
  for (const auto& [column, value] : parameters) sql << ", " << Quote(column);
  sql << ", \"created_at\", \"updated_at\", \"updated_by\") VALUES (";
  sql.Bind(menu_id);
  sql << ", ";
  sql.Bind(clinic);
  sql << ", ";
  sql.Bind(patient);
  sql << ", ";
  sql.Bind(false);
  sql << ", ";
  sql.Bind(false);
  sql << ", ";
  sql.Bind(same_clinic ? SqlValue(template_id) : SqlValue(std::monostate{}));
  for (const auto& [column, value] : parameters) {
    sql << ", ";
    sql.Bind(value);
  }
  sql << ", ";
  sql.Bind(now);
  sql << ", ";
  sql.Bind(now);
  sql << ", ";
  sql.Bind(ctx.caller.user_id);
  sql << ")";
  c.Execute(sql.sql, sql.params);

  // The foods go through the editor's own item rules: every food must be one
  // this clinic may use, or nothing at all is kept.
  store::ResultSet items = c.Query(
      "SELECT \"food_id\", \"grams\", \"price_per_100g\" FROM \"menu_items\" WHERE \"menu_id\" = "
      "? ORDER BY \"position\"",
      {template_id});
  Json list = Json::array();
  for (const auto& row : items.rows) {
    const std::optional<double> grams = NumberOf(row[1]);
    const std::optional<double> price = same_clinic ? NumberOf(row[2]) : std::nullopt;
    list.push_back(Json{{"food_id", Text(row[0])},
                        {"grams", grams.value_or(0)},
                        {"price_per_100g", price ? Json(*price) : Json()}});
  }
  ReplaceMenuItems(ctx, menu_id, list);
  return Json{{"id", menu_id}, {"name", name}};
}

}  // namespace

void RegisterMenuProcedures(ProcedureRegistry& registry) {
  registry.Register("save_menu",
                    {{"p_menu_id", "p_clinic", "p_patient", "p_menu", "p_items"}, false, SaveMenu});
  registry.Register("duplicate_menu", {{"p_menu_id", "p_new_id"}, false, DuplicateMenu});
  registry.Register("save_menu_template",
                    {{"p_menu_id", "p_name", "p_new_id"}, false, SaveMenuTemplate});
  registry.Register(
      "create_commercial_product",
      {{"p_menu_id", "p_name", "p_nutrients", "p_new_id"}, false, CreateCommercialProduct});
  registry.Register("template_delete", {{"p_menu"}, false, TemplateDelete});
  registry.Register("create_menu_from_template",
                    {{"p_clinic", "p_patient", "p_template", "p_menu_id", "p_menu", "p_lang"},
                     false,
                     CreateMenuFromTemplate});
}

}  // namespace zelvana::core
