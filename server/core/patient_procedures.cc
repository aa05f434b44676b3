// create_patient: a new patient, optionally with a new tutor and a first
// weight, written whole in one transaction. The client chooses the patient's
// id, so a retry after a lost answer finds the patient already there and
// answers it instead of writing a second one.
#include <cmath>
#include <map>
#include <set>

#include "core/errors.h"
#include "core/ids.h"
#include "core/instants.h"
#include "core/procedures.h"
#include "core/text.h"

namespace zelvana::core {
namespace {

// Limits on trimmed input. Texts are measured in bytes, since OptionalText compares text.size()
// with them. kMaxRestrictionLength counts characters, and TextList multiplies it by four.
constexpr size_t kMaxNameLength = 200;
constexpr size_t kMaxNotesLength = 20000;
constexpr size_t kMaxMicrochipLength = 40;
constexpr size_t kMaxRestrictions = 40;
constexpr size_t kMaxRestrictionLength = 60;
constexpr size_t kMaxDiseases = 200;
// Largest plausible body weights; a heavier entry was almost surely typed in
// grams and would make every figure of the patient wrong.
constexpr double kMaxCatKg = 20;
constexpr double kMaxDogKg = 120;

// Answers a JSON null when the value is not an object or lacks the key, so callers can chain
// lookups and let Empty treat both cases as absent. The null is static, so the returned reference
// stays valid after the call.
const Json& Member(const Json& object, const char* key) {
  static const Json kNone;
  if (!object.is_object()) {
    return kNone;
  }
  auto it = object.find(key);
  return it == object.end() ? kNone : *it;
}

// Strips only spaces, tabs, CR and LF from both ends. Text made only of these becomes "", which is
// why the npos case returns before the substring length is computed.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    return "";
  }
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Absent means JSON null or a string that trims to nothing. The values 0, false, {} and [] are not
// empty, so they go on to the caller's type checks.
bool Empty(const Json& v) {
  return v.is_null() || (v.is_string() && Trim(v.get<std::string>()).empty());
}

// Trimmed text or empty (null); longer than max is refused with message.
SqlValue OptionalText(const Json& v, size_t max, const std::string& message) {
  // Empty input becomes SQL NULL (monostate). Any other non-string, such as 42, is refused with
  // the caller's message rather than converted. The limit applies in bytes after trimming, so "
  // Rex  " is stored as "Rex" and counts 3.
  if (Empty(v)) {
    return std::monostate{};
  }
  if (!v.is_string()) {
    Refuse(message);
  }
  std::string text = Trim(v.get<std::string>());
  if (text.size() > max || !IsStorableText(text)) {
    Refuse(message);
  }
  return text;
}

// An empty value answers nullopt, so the caller decides whether the field is required (species) or
// has a default (life_stage). Values must match exactly, so "Gato" fails against {"gato"}.
std::optional<std::string> OneOf(const Json& v, const std::set<std::string>& allowed,
                                 const std::string& message) {
  if (Empty(v)) {
    return std::nullopt;
  }
  if (!v.is_string() || allowed.count(v.get<std::string>()) == 0) {
    Refuse(message);
  }
  return v.get<std::string>();
}

// Only JSON numbers pass. A numeric string such as "4.3" is refused, and so is a non-finite value,
// which keeps the later comparisons with limits meaningful.
std::optional<double> OptionalNumber(const Json& v, const std::string& message) {
  if (Empty(v)) {
    return std::nullopt;
  }
  if (!v.is_number() || !std::isfinite(v.get<double>())) {
    Refuse(message);
  }
  return v.get<double>();
}

std::optional<int64_t> OptionalWhole(const Json& v, int64_t low, int64_t high,
                                     const std::string& message) {
  std::optional<double> n = OptionalNumber(v, message);
  if (!n) {
    return std::nullopt;
  }
  // The fraction test runs on the double before the cast, so a value like 2.5 is refused instead
  // of being truncated to 2.
  if (*n != std::floor(*n) || *n < static_cast<double>(low) || *n > static_cast<double>(high)) {
    Refuse(message);
  }
  return static_cast<int64_t>(*n);
}

std::string KgText(double kg) { return DoubleToText(kg); }

// A body weight above zero that a dog or cat can have.
double CheckWeight(double kg, const std::string& species) {
  // Written as !(kg > 0), so zero and negatives are refused alike. A cat is capped at 20 kg and
  // any other species at 120 kg. A cat entered as 4300 is refused, and the message repeats the
  // entered value.
  if (!(kg > 0)) {
    Refuse("Peso inválido.");
  }
  const double max = species == "gato" ? kMaxCatKg : kMaxDogKg;
  if (kg > max) {
    Refuse("Peso em kg, com vírgula (ex.: 4,3). " + KgText(kg) + " kg não é possível.");
  }
  return kg;
}

// Each overload maps an absent optional to SQL NULL and a present one to its value, so optional
// fields go straight into the INSERT parameter lists.
SqlValue Opt(const std::optional<std::string>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}
SqlValue Opt(const std::optional<int64_t>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}
SqlValue Opt(const std::optional<double>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}

// A JSON list of distinct non-empty texts, each at most max_length long.
std::string TextList(const Json& v, size_t max_items, size_t max_length,
                     const std::string& message) {
  // An empty or absent list is stored as "[]", never NULL. Items are trimmed, must be non-empty
  // and may be at most max_length*4 bytes. Duplicates after trimming are dropped, keeping the
  // first, so [" a", "a ", "b"] is stored as ["a","b"]. The item count is checked before
  // duplicates are removed.
  Json out = Json::array();
  if (Empty(v)) {
    return out.dump();
  }
  if (!v.is_array() || v.size() > max_items) {
    Refuse(message);
  }
  std::set<std::string> seen;
  for (const Json& item : v) {
    if (!item.is_string()) {
      Refuse(message);
    }
    std::string text = Trim(item.get<std::string>());
    if (text.empty() || text.size() > max_length * 4 || !IsStorableText(text)) {
      Refuse(message);
    }
    if (seen.insert(text).second) {
      out.push_back(text);
    }
  }
  return out.dump();
}

// True when the query yields at least one row; used with the SELECT 1 lookups scoped to the
// clinic.
bool Exists(ProcedureContext& ctx, const std::string& sql, const std::vector<SqlValue>& params) {
  return !ctx.connection.Query(sql, params).rows.empty();
}

// Every argument is validated before anything is written, and the writes go in the order tutor,
// patient, weighing. Answers the patient's id, its tutor id or null, and whether this call created
// the patient.
Json CreatePatient(ProcedureContext& ctx, const Json& args) {
  const std::string clinic = RequireMemberClinic(ctx, args);
  // An auxiliary may be a member but is refused with 403 before the id is even read.
  if (ctx.caller.RoleIn(clinic) == Role::kAuxiliary) {
    throw ApiError(403, "42501", "row-level security: this role cannot change patients");
  }
  std::optional<std::string> id_text = ArgText(args, "p_patient_id", 36);
  if (!id_text || !IsUuid(*id_text)) {
    throw ApiError(400, "22P02", "invalid input syntax for type uuid in argument p_patient_id");
  }
  // The id is stored lower case, so a retry that sends the same UUID in upper case still finds the
  // row.
  const std::string patient_id = AsciiLower(*id_text);
  auto& c = ctx.connection;

  // A retry of a save that already happened: the same patient, nothing new.
  store::ResultSet existing = c.Query(
      "SELECT \"clinic_id\", \"tutor_id\" FROM \"patients\" WHERE \"id\" = ?", {patient_id});
  // An existing row is answered as it stands, even if this call sent different data. An id already
  // used by another clinic fails as a row-security error, and its tutor is not disclosed.
  if (!existing.rows.empty()) {
    const auto* owner = std::get_if<std::string>(&existing.rows[0][0]);
    if (owner == nullptr || AsciiLower(*owner) != clinic) {
      throw RowSecurity("patients");
    }
    const auto* tutor = std::get_if<std::string>(&existing.rows[0][1]);
    return {
        {"id", patient_id}, {"tutor_id", tutor ? Json(*tutor) : Json(nullptr)}, {"created", false}};
  }

  const Json none;
  // A missing p_patient yields the null `none`, which then fails the object check.
  const Json& p = args.contains("p_patient") ? args["p_patient"] : none;
  if (!p.is_object()) {
    Refuse("Dados do paciente inválidos.");
  }
  const SqlValue name =
      OptionalText(Member(p, "name"), kMaxNameLength, "Nome do paciente inválido.");
  if (std::holds_alternative<std::monostate>(name)) {
    Refuse("Informe o nome do paciente.");
  }
  // The species is required because both the breed lookup and the weight limits depend on it, so
  // it is settled before either.
  const std::optional<std::string> species =
      OneOf(Member(p, "species"), {"cao", "gato"}, "Escolha cão ou gato.");
  if (!species) {
    Refuse("Escolha cão ou gato.");
  }
  const std::optional<std::string> sex =
      OneOf(Member(p, "sex"), {"femea", "macho"}, "Sexo inválido.");
  // An absent life stage counts as "adulto", which also feeds the breeding checks below.
  const std::string life_stage =
      OneOf(Member(p, "life_stage"), {"adulto", "filhote"}, "Fase de vida inválida.")
          .value_or("adulto");
  std::optional<std::string> birth;
  if (const Json& b = Member(p, "birth_date"); !Empty(b)) {
    if (!b.is_string() || !IsIsoDate(b.get<std::string>())) {
      Refuse("Data de nascimento inválida.");
    }
    birth = b.get<std::string>();
  }
  const std::optional<std::string> condition =
      OneOf(Member(p, "condition"), {"gestante", "lactante", "obeso", "castrado", "exotico"},
            "Condição especial inválida.");
  // Comparing an empty optional with a string is false, so a patient with no condition or no sex
  // never trips these checks. A male is refused, but an explicit female is not required.
  const bool breeding = condition == "gestante" || condition == "lactante";
  if (breeding && sex == "macho") {
    Refuse("Gestante e lactante só para fêmeas.");
  }
  if (breeding && life_stage == "filhote") {
    Refuse("Gestante e lactante só para adultas.");
  }
  std::optional<int64_t> pregnant_week;
  std::optional<int64_t> lactation_week;
  std::optional<int64_t> litter;
  // Week and litter fields are read only for the matching condition. Sent with any other condition
  // they are ignored and stored as NULL.
  if (condition == "gestante") {
    pregnant_week =
        OptionalWhole(Member(p, "pregnant_week"), 1, 10, "Semana de gestação: de 1 a 10.");
  }
  if (condition == "lactante") {
    lactation_week =
        OptionalWhole(Member(p, "lactation_week"), 1, 10, "Semana de lactação: de 1 a 10.");
    litter = OptionalWhole(Member(p, "litter_size"), 0, 99, "Nº de filhotes: número inteiro.");
  }
  std::optional<std::string> size =
      OneOf(Member(p, "breed_size"), {"pequena", "media", "grande", "gigante"}, "Porte inválido.");
  // The ideal weight gets the same plausibility limits as a weighing, and it is mandatory for
  // "obeso".
  std::optional<double> ideal = OptionalNumber(Member(p, "ideal_weight_kg"), "Peso inválido.");
  if (ideal) {
    CheckWeight(*ideal, *species);
  }
  if (condition == "obeso" && !ideal) {
    Refuse("Para obesos, o cálculo usa o peso ideal.");
  }
  const SqlValue notes =
      OptionalText(Member(p, "notes"), kMaxNotesLength, "Observações longas demais.");
  const SqlValue microchip =
      OptionalText(Member(p, "microchip"), kMaxMicrochipLength, "Microchip: até 40 caracteres.");
  // Restrictions allow at most 40 items of up to 60 characters, and diseases at most 200 items of
  // up to 64. Both lists are stored as JSON text.
  const std::string restrictions = TextList(Member(p, "food_restrictions"), kMaxRestrictions,
                                            kMaxRestrictionLength, "No máximo 40 restrições.");
  const std::string diseases =
      TextList(Member(p, "diseases"), kMaxDiseases, 64, "Lista de patologias inválida.");

  std::optional<std::string> breed;
  // A breed must be a UUID of this species, either shared (no clinic) or the clinic's own; the id
  // is lower-cased before the lookup.
  if (const Json& b = Member(p, "breed_id"); !Empty(b)) {
    if (!b.is_string() || !IsUuid(b.get<std::string>())) {
      Refuse("Raça inválida.");
    }
    breed = AsciiLower(b.get<std::string>());
    if (!Exists(ctx,
                "SELECT 1 FROM \"breeds\" WHERE \"id\" = ? AND \"species\" = ? AND "
                "(\"clinic_id\" IS NULL OR \"clinic_id\" = ?)",
                {*breed, *species, clinic})) {
      Refuse("Raça não encontrada para esta espécie.");
    }
  }

  // The first weight, checked before anything is written.
  const Json& w = args.contains("p_weight") ? args["p_weight"] : none;
  std::optional<double> weight;
  std::optional<int64_t> score;
  std::string measured_on;
  // A missing or null p_weight means no first weighing. An object needs weight_kg and measured_on,
  // while body_score is optional within 1..9.
  if (!w.is_null()) {
    if (!w.is_object()) {
      Refuse("Peso inválido.");
    }
    std::optional<double> kg = OptionalNumber(Member(w, "weight_kg"), "Peso inválido.");
    if (!kg) {
      Refuse("Peso inválido.");
    }
    weight = CheckWeight(*kg, *species);
    score = OptionalWhole(Member(w, "body_score"), 1, 9, "ECC: de 1 a 9.");
    const Json& on = Member(w, "measured_on");
    if (!on.is_string() || !IsIsoDate(on.get<std::string>())) {
      Refuse("Data da pesagem inválida.");
    }
    measured_on = on.get<std::string>();
  }

  // The tutor: one of the clinic's, or a new one written here.
  SqlValue tutor_id = std::monostate{};
  const Json& new_tutor = args.contains("p_new_tutor") ? args["p_new_tutor"] : none;
  // The patient gets either an existing tutor of this clinic or a new one, never both. A tutor id
  // from another clinic fails the lookup and is refused like an unknown one.
  if (const Json& t = Member(p, "tutor_id"); !Empty(t)) {
    if (!new_tutor.is_null()) {
      Refuse("Escolha um tutor ou cadastre um novo, não os dois.");
    }
    if (!t.is_string() || !IsUuid(t.get<std::string>()) ||
        !Exists(ctx, "SELECT 1 FROM \"tutors\" WHERE \"id\" = ? AND \"clinic_id\" = ?",
                {AsciiLower(t.get<std::string>()), clinic})) {
      Refuse("Tutor não encontrado nesta clínica.");
    }
    tutor_id = AsciiLower(t.get<std::string>());
  }
  SqlValue tutor_name;
  SqlValue tutor_phone;
  SqlValue tutor_email;
  if (!new_tutor.is_null()) {
    if (!new_tutor.is_object()) {
      Refuse("Dados do tutor inválidos.");
    }
    tutor_name =
        OptionalText(Member(new_tutor, "full_name"), kMaxNameLength, "Nome do tutor inválido.");
    if (std::holds_alternative<std::monostate>(tutor_name)) {
      Refuse("Informe o nome do tutor.");
    }
    tutor_phone = OptionalText(Member(new_tutor, "phone"), 40, "Telefone inválido.");
    tutor_email = OptionalText(Member(new_tutor, "email"), 254, "E-mail inválido.");
    if (const auto* e = std::get_if<std::string>(&tutor_email)) {
      const size_t at = e->find('@');
      if (at == std::string::npos || at == 0 || e->find('.', at) == std::string::npos ||
          e->back() == '.' || e->find(' ') != std::string::npos) {
        Refuse("E-mail inválido.");
      }
      tutor_email = AsciiLower(*e);
    }
  }

  // One timestamp serves every row of this call, so the patient, its new tutor and its first
  // weighing share created_at.
  const std::string now = NowTimestamp();
  // The tutor row goes first because the patient row carries the tutor's new id.
  if (!new_tutor.is_null()) {
    tutor_id = NewUuid();
    c.Execute(
        "INSERT INTO \"tutors\" (\"id\", \"clinic_id\", \"full_name\", \"phone\", \"email\", "
        "\"created_at\") VALUES (?, ?, ?, ?, ?, ?)",
        {tutor_id, clinic, tutor_name, tutor_phone, tutor_email, now});
  }
  c.Execute(
      "INSERT INTO \"patients\" (\"id\", \"clinic_id\", \"tutor_id\", \"name\", \"species\", "
      "\"sex\", \"birth_date\", \"life_stage\", \"breed_id\", \"breed_size\", \"condition\", "
      "\"pregnant_week\", \"lactation_week\", \"litter_size\", \"ideal_weight_kg\", \"notes\", "
      "\"microchip\", \"food_restrictions\", \"diseases\", \"created_at\") VALUES (?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {patient_id,
       clinic,
       tutor_id,
       name,
       *species,
       Opt(sex),
       Opt(birth),
       life_stage,
       Opt(breed),
       Opt(size),
       Opt(condition),
       Opt(pregnant_week),
       Opt(lactation_week),
       Opt(litter),
       Opt(ideal),
       notes,
       microchip,
       restrictions,
       diseases,
       now});
  // The weighing's created_at equals the patient's. On that tie PatientLastActivity reports "peso"
  // rather than "cadastro".
  if (weight) {
    c.Execute(
        "INSERT INTO \"patient_weights\" (\"id\", \"clinic_id\", \"patient_id\", \"measured_on\", "
        "\"weight_kg\", \"body_score\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?)",
        {NewUuid(), clinic, patient_id, measured_on, *weight, Opt(score), now});
  }
  // tutor_id holds a string for an existing or a new tutor. It holds monostate when neither was
  // given, which is answered as null.
  const auto* tutor_text = std::get_if<std::string>(&tutor_id);
  return {{"id", patient_id},
          {"tutor_id", tutor_text ? Json(*tutor_text) : Json(nullptr)},
          {"created", true}};
}

// Values come back typed from SQLite and as text from PostgreSQL.
std::optional<std::string> TextOf(const SqlValue& v) {
  // Only string values yield a key or a time. Any other type answers nullopt, and offer then skips
  // the row.
  if (const auto* text = std::get_if<std::string>(&v)) {
    return *text;
  }
  return std::nullopt;
}

// The newest activity of every patient of the clinic: its latest menu,
// prescription or weighing, else its registration.
Json PatientLastActivity(ProcedureContext& ctx, const Json& args) {
  // Answers one entry per patient of the clinic, ordered by patient id as the map is, with its
  // newest timestamp and kind: "cadastro", "cardapio", "receita" or "peso".
  const std::string clinic = RequireMemberClinic(ctx, args);
  struct Latest {
    std::string at;
    std::string kind;
  };
  std::map<std::string, Latest> latest;
  // Keeps, per patient id, the greatest timestamp seen so far. Timestamps are compared as text,
  // not parsed.
  auto offer = [&](const SqlValue& id, const SqlValue& at, const char* kind) {
    std::optional<std::string> key = TextOf(id);
    std::optional<std::string> when = TextOf(at);
    if (!key || !when) {
      return;
    }
    auto it = latest.find(*key);
    // On the same instant a later source wins: a first weighing saved with the
    // registration is the patient's last activity.
    if (it == latest.end() || it->second.at <= *when) {
      latest[*key] = {*when, kind};
    }
  };
  auto& c = ctx.connection;
  // Registrations are offered first, so every patient of the clinic has an entry before the other
  // sources run.
  for (const auto& row : c.Query("SELECT \"id\", \"created_at\" FROM \"patients\" WHERE "
                                 "\"clinic_id\" = ?",
                                 {clinic})
                             .rows) {
    offer(row[0], row[1], "cadastro");
  }
  struct Source {
    const char* sql;
    const char* kind;
  };
  // Each source gives one row per patient with its latest time, and the array order decides ties.
  // Because offer uses <=, a later source replaces an equal time, so at the same instant "peso"
  // beats "receita", which beats "cardapio", which beats "cadastro".
  const Source sources[] = {
      {"SELECT \"patient_id\", MAX(\"updated_at\") FROM \"menus\" WHERE \"clinic_id\" = ? AND "
       "\"is_template\" = ? AND \"patient_id\" IS NOT NULL GROUP BY \"patient_id\"",
       "cardapio"},
      {"SELECT \"patient_id\", MAX(\"created_at\") FROM \"prescriptions\" WHERE \"clinic_id\" = ? "
       "GROUP BY \"patient_id\"",
       "receita"},
      {"SELECT \"patient_id\", MAX(\"created_at\") FROM \"patient_weights\" WHERE \"clinic_id\" = "
       "? GROUP BY \"patient_id\"",
       "peso"}};
  for (const Source& source : sources) {
    std::vector<SqlValue> params = {clinic};
    // Only the menus query has a second placeholder, the one for is_template.
    if (std::string(source.kind) == "cardapio") {
      params.emplace_back(false);  // templates are not a patient's activity
    }
    for (const auto& row : c.Query(source.sql, params).rows) {
      // Rows for patients missing from the map are skipped, so only patients registered in this
      // clinic appear in the answer.
      if (latest.count(TextOf(row[0]).value_or("")) > 0) {
        offer(row[0], row[1], source.kind);
      }
    }
  }
  Json out = Json::array();
  for (const auto& [id, l] : latest) {
    out.push_back({{"patient_id", id}, {"last_at", l.at}, {"kind", l.kind}});
  }
  return out;
}

}  // namespace

// Registers each procedure under its public name, together with the argument names it takes, a
// flag and its handler.
void RegisterPatientProcedures(ProcedureRegistry& registry) {
  registry.Register(
      "create_patient",
      {{"p_clinic", "p_patient_id", "p_patient", "p_new_tutor", "p_weight"}, false, CreatePatient});
  registry.Register("patient_last_activity", {{"p_clinic"}, false, PatientLastActivity});
}

}  // namespace zelvana::core
