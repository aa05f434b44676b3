// create_supplement_prescription: the formula prescription made from a menu's
// supplementation, written whole in one transaction (the prescription, its
// items and the diet snapshot). The prescription id is chosen by the client,
// so a repeated click or a retry after a lost answer finds the prescription
// already made instead of creating a second one.
#include <cmath>
#include <set>

#include "core/access.h"
#include "core/errors.h"
#include "core/procedures.h"
#include "zelvana/nutrients.h"

namespace zelvana::core {
namespace {

// A formula holds one line per supplemented nutrient or amino acid; the
// catalogue has 111 nutrients, so a longer list is not a real formula.
constexpr size_t kMaxItems = 150;
// Limits are byte counts of the JSON strings, so a name with multibyte characters reaches 200
// before 200 characters.
constexpr size_t kMaxNameLength = 200;
constexpr size_t kMaxUnitLength = 20;
constexpr size_t kMaxAdministrationLength = 500;
// Written as the formula_dosage of every prescription this procedure makes; the items carry no
// dosage of their own.
constexpr const char* kDosage = "Administrar 1 dose ao dia";

// An absent table raises UnknownTable here, before any SQL names it.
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

// Lowercased, as TextOf lowercases stored text, so ids compare equal whatever case the client or
// database used; a missing, non-text or malformed value is 400 22P02.
std::string RequireUuidArg(const Json& args, const std::string& name) {
  std::optional<std::string> value = ArgText(args, name, 36);
  if (!value || !IsUuid(*value)) {
    throw ApiError(400, "22P02", "invalid input syntax for type uuid in argument " + name);
  }
  return AsciiLower(*value);
}

// Non-text values, NULL included, give nullopt, which never equals the engaged clinic or patient
// ids compared below.
std::optional<std::string> TextOf(const SqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) {
    return AsciiLower(*s);
  }
  return std::nullopt;
}

// Lengths count bytes; any non-string, null included, fails.
bool IsText(const Json& v, size_t max_length, bool allow_empty) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return s.size() <= max_length && (allow_empty || !s.empty());
}

// Fields the client leaves out or sends as null keep these defaults: empty administration and
// formula 1.
struct Item {
  std::string name;
  double quantity = 0;
  std::string unit;
  std::string administration;
  int64_t formula = 1;
};

// Every item is checked before anything is written.
std::vector<Item> ReadItems(const Json& list) {
  // Example: [{"name":"Zinco","quantity":2,"unit":"mg"}] yields one item with formula 1 and an
  // empty administration.
  if (!list.is_array() || list.empty()) {
    Refuse("O receituário precisa de pelo menos um item.");
  }
  if (list.size() > kMaxItems) {
    Refuse("O receituário passa de " + std::to_string(kMaxItems) + " itens.");
  }
  std::vector<Item> items;
  for (const Json& entry : list) {
    if (!entry.is_object()) {
      Refuse("Item do receituário inválido.");
    }
    // Keys are checked before any field, so a misspelt key is reported as an unknown column (cut
    // to 63 bytes) rather than as a missing field.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      if (key != "name" && key != "quantity" && key != "unit" && key != "administration" &&
          key != "formula") {
        throw UnknownColumn("prescription_items", key.substr(0, 63));
      }
    }
    Item item;
    if (!entry.contains("name") || !IsText(entry["name"], kMaxNameLength, false)) {
      Refuse("Cada item do receituário precisa de um nome (até 200 caracteres).");
    }
    item.name = entry["name"].get<std::string>();
    // A missing quantity defaults to null and fails is_number; the > 0 test also refuses 0 and
    // negatives.
    const Json quantity = entry.value("quantity", Json());
    if (!quantity.is_number() || !std::isfinite(quantity.get<double>()) ||
        !(quantity.get<double>() > 0)) {
      Refuse("Quantidade inválida no item \"" + item.name + "\": use um número maior que zero.");
    }
    item.quantity = quantity.get<double>();
    if (!entry.contains("unit") || !IsText(entry["unit"], kMaxUnitLength, false)) {
      Refuse("Unidade inválida no item \"" + item.name + "\".");
    }
    item.unit = entry["unit"].get<std::string>();
    // null counts as absent, and an empty string is accepted.
    if (entry.contains("administration") && !entry["administration"].is_null()) {
      if (!IsText(entry["administration"], kMaxAdministrationLength, true)) {
        Refuse("Administração inválida no item \"" + item.name + "\".");
      }
      item.administration = entry["administration"].get<std::string>();
    }
    if (entry.contains("formula") && !entry["formula"].is_null()) {
      const Json& f = entry["formula"];
      // Only integers from 1 to 20; a JSON float such as 2.0 fails is_number_integer.
      if (!f.is_number_integer() || f.get<int64_t>() < 1 || f.get<int64_t>() > 20) {
        Refuse("Fórmula inválida no item \"" + item.name + "\".");
      }
      item.formula = f.get<int64_t>();
    }
    items.push_back(std::move(item));
  }
  return items;
}

// The diet snapshot: {v: 1, menuId, at, rows: [{code, name, unit, diet, max}]}.
void CheckSnapshot(const Json& snapshot, const std::optional<std::string>& menu_id) {
  // Every failure gives the same message, except a menuId naming another menu.
  const auto bad = [] { Refuse("O retrato da dieta do receituário é inválido."); };
  if (!snapshot.is_object() || snapshot.value("v", Json()) != Json(1)) bad();
  for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
    if (it.key() != "v" && it.key() != "menuId" && it.key() != "at" && it.key() != "rows") bad();
  }
  if (snapshot.contains("menuId")) {
    const Json& m = snapshot["menuId"];
    // A snapshot naming a menu is refused when the call names none or a different one; case is
    // ignored on both sides.
    if (!m.is_string() || !menu_id || AsciiLower(m.get<std::string>()) != *menu_id) {
      Refuse("O retrato da dieta é de outro cardápio.");
    }
  }
  if (snapshot.contains("at") && !IsText(snapshot["at"], 40, false)) bad();
  // At most twice the catalogue size rows; codes may repeat, since nothing here checks uniqueness.
  if (!snapshot.contains("rows") || !snapshot["rows"].is_array() ||
      snapshot["rows"].size() > 2 * static_cast<size_t>(nutrients::kCatalogueSize)) {
    bad();
  }
  for (const Json& row : snapshot["rows"]) {
    if (!row.is_object() || !row.contains("code") || !row["code"].is_string() ||
        nutrients::FindNutrient(row["code"].get<std::string>()) == nullptr) {
      bad();
    }
    for (auto it = row.begin(); it != row.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      if (key == "code") continue;
      // name and unit may be empty strings of up to 200 bytes, and diet and max are null or a
      // finite number; any other key or type is refused.
      if ((key == "name" || key == "unit") && IsText(v, kMaxNameLength, true)) continue;
      if ((key == "diet" || key == "max") &&
          (v.is_null() || (v.is_number() && std::isfinite(v.get<double>())))) {
        continue;
      }
      bad();
    }
  }
}

Json CreateSupplementPrescription(ProcedureContext& ctx, const Json& args) {
  // Every argument is checked before the first query, so malformed input never reaches the
  // database.
  RequireSignIn(ctx);
  const Table& prescriptions = RequireTable(ctx.schema, "prescriptions");
  const std::string id = RequireUuidArg(args, "p_id");
  const std::string patient_id = RequireUuidArg(args, "p_patient_id");
  std::optional<std::string> menu_id;
  if (args.contains("p_menu_id") && !args["p_menu_id"].is_null()) {
    menu_id = RequireUuidArg(args, "p_menu_id");
  }
  // FromJson converts by the column's declared type; a missing or null date gives monostate and is
  // refused.
  const SqlValue issued_on =
      FromJson(RequireColumn(prescriptions, "issued_on"), args.value("p_issued_on", Json()));
  if (std::holds_alternative<std::monostate>(issued_on)) {
    Refuse("Informe a data do receituário.");
  }
  const std::vector<Item> items = ReadItems(args.value("p_items", Json()));
  // Without a snapshot this stays the default SqlValue, the same value written for a missing menu
  // id.
  SqlValue snapshot;
  if (args.contains("p_diet_snapshot") && !args["p_diet_snapshot"].is_null()) {
    CheckSnapshot(args["p_diet_snapshot"], menu_id);
    snapshot = FromJson(RequireColumn(prescriptions, "diet_snapshot"), args["p_diet_snapshot"]);
  }

  auto& c = ctx.connection;
  // The patient decides the clinic; the caller must be a veterinarian or an
  // administrator there (an "auxiliar" reads only).
  store::ResultSet patient =
      c.Query("SELECT \"clinic_id\" FROM \"patients\" WHERE \"id\" = ?", {patient_id});
  // The clinic is never taken from the request; it is the patient's.
  std::optional<std::string> clinic =
      patient.rows.empty() ? std::nullopt : TextOf(patient.rows[0][0]);
  // A patient in a clinic where the caller has no role gets the same answer as a missing one.
  if (!clinic || !ctx.caller.RoleIn(*clinic)) {
    Refuse("Paciente não encontrado nesta clínica.");
  }
  bool may_write = false;
  // A role in the clinic without editor permission ends in the 403 below.
  for (const std::string& allowed : ClinicsWith(ctx.caller, Permission::kEditor)) {
    may_write = may_write || allowed == *clinic;
  }
  if (!may_write) {
    throw ApiError(403, "42501",
                   "Acesso só leitura: você pode ver e imprimir as dietas, mas não alterar.");
  }
  if (menu_id) {
    // The menu must be in the patient's clinic and belong to that patient; a missing menu and one
    // in another clinic share a message.
    store::ResultSet menu =
        c.Query("SELECT \"clinic_id\", \"patient_id\" FROM \"menus\" WHERE \"id\" = ?", {*menu_id});
    if (menu.rows.empty() || TextOf(menu.rows[0][0]) != clinic) {
      Refuse("Cardápio não encontrado nesta clínica.");
    }
    if (TextOf(menu.rows[0][1]) != patient_id) {
      Refuse("Este cardápio não pertence a este paciente.");
    }
  }

  // The client's id makes the call idempotent: a second call with the same
  // id inserts nothing and answers the prescription the first one made. The
  // insert itself decides, so two calls racing cannot both create it.
  const int64_t inserted = c.Execute(
      "INSERT INTO \"prescriptions\" (\"id\", \"clinic_id\", \"patient_id\", \"issued_on\", "
      "\"single_formula\", \"formula_dosage\", \"source_menu_id\", \"diet_snapshot\", "
      "\"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (\"id\") DO NOTHING",
      {id, *clinic, patient_id, issued_on, true, std::string(kDosage),
       menu_id ? SqlValue(*menu_id) : SqlValue(), snapshot, NowTimestamp()});
  // Zero rows means the id already exists: its clinic and patient must match this call's,
  // otherwise RowSecurity. A match answers created false without writing items and without
  // comparing the stored date, items or snapshot with this call's.
  if (inserted == 0) {
    store::ResultSet existing = c.Query(
        "SELECT \"clinic_id\", \"patient_id\" FROM \"prescriptions\" WHERE \"id\" = ?", {id});
    if (existing.rows.empty() || TextOf(existing.rows[0][0]) != clinic ||
        TextOf(existing.rows[0][1]) != patient_id) {
      // The id is taken by a prescription this call may not see or change.
      throw RowSecurity(prescriptions.name);
    }
    return Json{{"id", id}, {"created", false}};
  }
  // Positions follow the request's order starting at 0; each item gets a fresh id, and free_text
  // is always written false.
  for (size_t position = 0; position < items.size(); ++position) {
    const Item& item = items[position];
    c.Execute(
        "INSERT INTO \"prescription_items\" (\"id\", \"prescription_id\", \"position\", \"name\", "
        "\"quantity\", \"unit\", \"administration\", \"formula\", \"free_text\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {NewUuid(), id, static_cast<int64_t>(position), item.name, item.quantity, item.unit,
         item.administration, item.formula, false});
  }
  return Json{{"id", id}, {"created", true}};
}

}  // namespace

void RegisterSupplementProcedures(ProcedureRegistry& registry) {
  // The argument names are the ones CreateSupplementPrescription reads from args.
  registry.Register("create_supplement_prescription", {{"p_id", "p_patient_id", "p_issued_on",
                                                        "p_menu_id", "p_items", "p_diet_snapshot"},
                                                       false,
                                                       CreateSupplementPrescription});
}

}  // namespace zelvana::core
