/*
 * Implements the account-level procedures: claiming invitations, listing features, creating a
 * clinic, accepting terms, deleting the account, the app version check and client error reports.
 * It registers each of them by name. Each handler gets a ProcedureContext holding the caller, a
 * database connection and auth services, reads its arguments through ArgText, and fails by
 * throwing ApiError with an HTTP status and a PostgreSQL-style code. RequireSignIn and
 * RequireMemberClinic gate handlers here and in the patient procedures. ScrubEmails and Cut bound
 * and clean client-sent text before storage, and CompareVersions orders dotted versions for
 * app_hello.
 */
#include "core/procedures.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "core/account_rules.h"
#include "core/errors.h"
#include "core/tables.h"
#include "core/team.h"

namespace zelvana::core {
namespace {

// Trims only space, tab, CR and LF; all-blank text gives "".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Non-string values, NULL included, read as "", so a missing name or state becomes the empty key.
std::string Text(const SqlValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) {
    return *s;
  }
  return "";
}

// Cuts text to at most max bytes without splitting a UTF-8 sequence.
std::string Cut(const std::string& text, size_t max) {
  // The byte at max is the first one dropped, so it decides the cut. For "é" (bytes C3 A9) with
  // max 1, A9 is a continuation byte (10xxxxxx), so end steps back to 0 and the answer is "".
  if (text.size() <= max) {
    return text;
  }
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

// Scrubs addresses from every key and string of a value (its depth is
// bounded when it is parsed).
void ScrubStrings(Json& value) {
  // Keys are scrubbed as well as values, so objects are rebuilt, because keys cannot be renamed in
  // place. Two keys that scrub to the same text end up as one entry, holding the value assigned
  // last.
  if (value.is_string()) {
    value = ScrubEmails(value.get_ref<const std::string&>());
  } else if (value.is_array()) {
    for (Json& element : value) {
      ScrubStrings(element);
    }
  } else if (value.is_object()) {
    Json scrubbed = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      ScrubStrings(it.value());
      scrubbed[ScrubEmails(it.key())] = std::move(it.value());
    }
    value = std::move(scrubbed);
  }
}

// An absent optional becomes SQL NULL; an empty string stays an empty string.
SqlValue Nullable(const std::optional<std::string>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}

// Answers how many pending invitations were claimed, or 0 when the address is unconfirmed or
// blank.
Json AcceptInvites(ProcedureContext& ctx, const Json&) {
  RequireSignIn(ctx);
  // Only a confirmed address may claim the invitations sent to it.
  if (!ctx.caller.email_confirmed || ctx.caller.email.empty()) {
    return 0;
  }
  const std::string email = AsciiLower(ctx.caller.email);
  auto& c = ctx.connection;
  store::ResultSet invites = c.Query(
      // Addresses are stored folded as the accounts' are (ASCII letters only);
      // lower() also finds rows written before they were.
      "SELECT \"id\", \"clinic_id\", \"role\" FROM \"clinic_invites\" WHERE (\"email\" = ? OR "
      "lower(\"email\") = ?) AND \"accepted_at\" IS NULL",
      {email, email});
  const std::string now = NowTimestamp();
  int accepted = 0;
  // If the caller already belongs to the clinic, the existing membership keeps its role (DO
  // NOTHING). The invitation is still marked accepted and counted.
  for (const auto& row : invites.rows) {
    c.Execute(
        "INSERT INTO \"clinic_members\" (\"clinic_id\", \"user_id\", \"role\", \"created_at\") "
        "VALUES (?, ?, ?, ?) "
        "ON CONFLICT (\"clinic_id\", \"user_id\") DO NOTHING",
        {row[1], ctx.caller.user_id, row[2], now});
    c.Execute("UPDATE \"clinic_invites\" SET \"accepted_at\" = ? WHERE \"id\" = ?", {now, row[0]});
    ++accepted;
  }
  return accepted;
}

// Per-user states are read after the global switches and overwrite them by name, so a user row
// beats the global one. The map sorts both lists by name. States other than kOn and kTesting
// appear in neither list.
Json MyFeatures(ProcedureContext& ctx, const Json&) {
  RequireSignIn(ctx);
  std::map<std::string, std::string> states;
  for (const auto& row :
       ctx.connection.Query("SELECT \"name\", \"state\" FROM \"feature_switches\"", {}).rows) {
    states[Text(row[0])] = Text(row[1]);
  }
  for (const auto& row :
       ctx.connection
           .Query("SELECT \"name\", \"state\" FROM \"user_features\" WHERE \"user_id\" = ?",
                  {ctx.caller.user_id})
           .rows) {
    states[Text(row[0])] = Text(row[1]);
  }
  Json on = Json::array();
  Json testing = Json::array();
  for (const auto& [name, state] : states) {
    const FeatureState feature = ParseFeatureState(state);
    if (feature == FeatureState::kOn) {
      on.push_back(name);
    }
    if (feature == FeatureState::kTesting) {
      testing.push_back(name);
    }
  }
  return Json{
      {"reviewer", ctx.caller.HasFlag("content_reviewer")}, {"on", on}, {"testing", testing}};
}

// Creates the clinic, creates or updates the caller's profile, and makes the caller its
// administrator, all with one timestamp. Answers the new clinic's id.
Json CreateClinic(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string clinic_name = Trim(ArgText(args, "p_clinic_name", 200).value_or(""));
  const std::string full_name = Trim(ArgText(args, "p_full_name", 200).value_or(""));
  // A CRMV that is blank after trimming is stored as NULL instead of "".
  std::optional<std::string> crmv = ArgText(args, "p_crmv", 80);
  if (crmv) {
    crmv = Trim(*crmv);
  }
  if (crmv && crmv->empty()) {
    crmv.reset();
  }
  if (clinic_name.empty() || full_name.empty()) {
    Refuse("Preencha o seu nome e o nome da clínica.");
  }
  auto& c = ctx.connection;
  const std::string now = NowTimestamp();
  const std::string clinic_id = NewUuid();
  c.Execute("INSERT INTO \"clinics\" (\"id\", \"name\", \"created_at\") VALUES (?, ?, ?)",
            {clinic_id, clinic_name, now});
  // The profile is upserted, so an existing profile gets its name and CRMV replaced and keeps its
  // created_at.
  c.Execute(
      "INSERT INTO \"profiles\" (\"user_id\", \"full_name\", \"crmv\", \"created_at\", "
      "\"updated_at\") VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (\"user_id\") DO UPDATE SET \"full_name\" = excluded.\"full_name\", \"crmv\" = "
      "excluded.\"crmv\", "
      "\"updated_at\" = excluded.\"updated_at\"",
      {ctx.caller.user_id, full_name, Nullable(crmv), now, now});
  c.Execute(
      "INSERT INTO \"clinic_members\" (\"clinic_id\", \"user_id\", \"role\", \"created_at\") "
      "VALUES (?, ?, ?, ?)",
      {clinic_id, ctx.caller.user_id, std::string(RoleText(Role::kAdmin)), now});
  return clinic_id;
}

// Records one acceptance per user and terms version, re-checking the registration details here,
// and answers that acceptance's id.
Json AcceptTerms(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  const std::string version = Trim(ArgText(args, "p_version", 40).value_or(""));
  if (!KnownTermsVersion(version)) {
    Refuse("Versão do contrato desconhecida. Recarregue a página e leia o contrato de novo.");
  }
  const std::optional<std::string> digest = ArgText(args, "p_text_sha256", 64);
  if (!digest || !IsSha256Hex(*digest)) {
    Refuse("Resumo do contrato inválido.");
  }
  // A clinic is optional. When given, it must be a UUID in which the caller holds a role;
  // otherwise the call fails as a row-security error.
  std::optional<std::string> clinic = ArgText(args, "p_clinic", 36);
  if (clinic) {
    if (!IsUuid(*clinic) || !ctx.caller.RoleIn(*clinic)) {
      throw RowSecurity("terms_acceptances");
    }
  }
  // The form's checks again: what the client checked is not trusted.
  auto text = [&](const char* name, size_t max) { return ArgText(args, name, max).value_or(""); };
  const TermsRegistration registration{
      text("p_country", 4), text("p_full_name", 200), text("p_document", 40), text("p_phone", 40),
      text("p_cep", 20),    text("p_address", 300),   text("p_city", 120),    text("p_uf", 60)};
  CheckTermsRegistration(registration);
  // The interface sends the first 400 characters; longer ones are cut, not refused.
  SqlValue user_agent = std::monostate{};
  // Accepted up to 1600 bytes, room for 400 characters of up to four bytes each, and then cut to
  // its first 400 characters.
  if (std::optional<std::string> agent = ArgText(args, "p_user_agent", 4 * 400)) {
    user_agent = FirstCharacters(*agent, 400);
  }
  auto& c = ctx.connection;
  const std::string now = NowTimestamp();
  // Once per user and version: a second acceptance, even at the same moment
  // from another window, answers the first one's id.
  c.Execute(
      "INSERT INTO \"terms_acceptances\" (\"id\", \"user_id\", \"version\", \"text_sha256\", "
      "\"clinic_id\", \"full_name\", "
      "\"document\", \"crmv\", \"phone\", \"cep\", \"address\", \"city\", \"uf\", \"country\", "
      "\"user_agent\", "
      "\"accepted_at\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (\"user_id\", \"version\") DO NOTHING",
      {NewUuid(), ctx.caller.user_id, version, *digest, Nullable(clinic),
       Trim(registration.full_name), Trim(registration.document),
       Nullable(ArgText(args, "p_crmv", 80)), Trim(registration.phone),
       Nullable(ArgText(args, "p_cep", 20)), Trim(registration.address), Trim(registration.city),
       Trim(registration.uf), Trim(registration.country), user_agent, now, now});
  // Read back after the insert, so a first call and a repeated one both answer the id of the row
  // actually stored.
  store::ResultSet stored =
      c.Query("SELECT \"id\" FROM \"terms_acceptances\" WHERE \"user_id\" = ? AND \"version\" = ?",
              {ctx.caller.user_id, version});
  return Text(stored.rows.at(0)[0]);
}

// The confirmation is trimmed and upper-cased before the comparison, so " excluir " is accepted.
Json DeleteMyAccount(ProcedureContext& ctx, const Json& args) {
  RequireSignIn(ctx);
  std::string confirm = Trim(ArgText(args, "p_confirm", 40).value_or(""));
  for (char& ch : confirm) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  if (confirm != "EXCLUIR") {
    Refuse("Digite EXCLUIR para confirmar.");
  }
  auto& c = ctx.connection;
  // A clinic that keeps other members must keep an administrator; the teams
  // are locked so a colleague's demotion cannot pass at the same moment.
  const std::vector<std::string> administered = AdministeredClinics(ctx.caller);
  // The order matters. The administered clinics' teams are locked before the user is deleted, and
  // the admin rule is checked afterwards, against the teams without the caller.
  LockClinicTeams(c, ctx.dialect, administered);
  ctx.auth.DeleteUser(c, ctx.caller.user_id);
  CheckTeamsKeepAnAdmin(c, administered);
  // A clinic left with nobody keeps its records, but nobody is left to
  // decide who joins it: its pending invitations end, or the first invited
  // person would hold the clinic's records without an administrator.
  for (const std::string& clinic : administered) {
    // The NOT EXISTS limits the deletion to clinics that now have no members. A clinic that still
    // has members keeps its pending invitations.
    c.Execute(
        "DELETE FROM \"clinic_invites\" WHERE \"clinic_id\" = ? AND \"accepted_at\" IS NULL AND "
        "NOT EXISTS (SELECT 1 FROM \"clinic_members\" WHERE \"clinic_id\" = ?)",
        {clinic, clinic});
  }
  return true;
}

// Needs no sign-in. Looks up the minimum version for the caller's channel and for "*", which
// covers every channel.
Json AppHello(ProcedureContext& ctx, const Json& args) {
  const std::string version = ArgText(args, "p_version", 40).value_or("");
  const std::string channel = ArgText(args, "p_channel", 20).value_or("");
  store::ResultSet rs = ctx.connection.Query(
      "SELECT \"channel\", \"min_version\" FROM \"min_versions\" WHERE \"channel\" IN (?, '*')",
      {channel});
  std::string minimum;
  for (const auto& row : rs.rows) {
    // A channel's own minimum wins over the one for every channel.
    if (minimum.empty() || Text(row[0]) == channel) {
      minimum = Text(row[1]);
    }
  }
  // An update is requested only when both a minimum and the caller's version are known and the
  // version is lower: "2.2.9" against "2.3" gives true. "min" is included whenever a minimum
  // exists.
  Json answer = {
      {"update", !minimum.empty() && !version.empty() && CompareVersions(version, minimum) < 0}};
  if (!minimum.empty()) {
    answer["min"] = minimum;
  }
  return answer;
}

Json ReportClientError(ProcedureContext& ctx, const Json& args) {
  // The limit is applied per client IP, before the report is checked or scrubbed.
  if (!ctx.auth.ReportLimiter().Allow(ctx.connection, ctx.client_ip)) {
    throw ApiError(429, "PGRST000", "rate limit: too many error reports");
  }
  const Json p = args.contains("p") ? args["p"] : Json();
  if (!p.is_object()) {
    Refuse("report must be an object");
  }
  // Every text is cut before it is scrubbed, so a long text costs no more
  // than a short one; the margin keeps an address that crosses the cut whole
  // while it is scrubbed, and the second cut bounds what the replacements add.
  constexpr size_t kAddressMargin = 320;
  // Absent or non-string fields become NULL. A 1 MB message is cut to 2320 bytes, scrubbed, then
  // cut to 2000, and each Cut keeps UTF-8 sequences whole.
  auto text = [&](const char* key, size_t max) -> SqlValue {
    if (!p.contains(key) || !p[key].is_string()) {
      return std::monostate{};
    }
    return Cut(ScrubEmails(Cut(p[key].get_ref<const std::string&>(), max + kAddressMargin)), max);
  };
  // The kind is cut to 20 bytes and must then be one of the listed kinds, or the report is
  // refused.
  const std::string kind =
      p.contains("kind") && p["kind"].is_string() ? Cut(p["kind"].get<std::string>(), 20) : "";
  static const std::vector<std::string> kKinds = {"erro", "promessa", "console", "tela",
                                                  "tela_vazia"};
  if (std::find(kKinds.begin(), kKinds.end(), kind) == kKinds.end()) {
    Refuse("unknown report kind");
  }
  // clinic_id is kept only when it has UUID form; otherwise it becomes NULL and the report is
  // still written.
  SqlValue clinic = std::monostate{};
  if (p.contains("clinic_id") && p["clinic_id"].is_string() &&
      IsUuid(p["clinic_id"].get<std::string>())) {
    clinic = p["clinic_id"].get<std::string>();
  }
  SqlValue extra = std::monostate{};
  // A non-object "extra" is stored as NULL. An object is stored as "{}" when its JSON exceeds
  // 16000 bytes before scrubbing or 4000 after.
  if (p.contains("extra") && p["extra"].is_object()) {
    // Addresses are scrubbed inside the strings, so the text stays JSON (a
    // scrub of the written text could split an escape such as "\n").
    constexpr size_t kMaxExtra = 4000;
    Json scrubbed = p["extra"];
    extra = std::string("{}");
    if (scrubbed.dump().size() <= 4 * kMaxExtra) {
      ScrubStrings(scrubbed);
      std::string dumped = scrubbed.dump();
      if (dumped.size() <= kMaxExtra) {
        extra = std::move(dumped);
      }
    }
  }
  ctx.connection.Execute(
      "INSERT INTO \"error_reports\" (\"id\", \"kind\", \"message\", \"stack\", \"path\", "
      "\"app_version\", \"user_agent\", "
      "\"clinic_id\", \"user_id\", \"extra\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?)",
      {NewUuid(), kind, text("message", 2000), text("stack", 8000), text("path", 300),
       text("app_version", 40), text("user_agent", 500), clinic,
       ctx.caller.signed_in ? SqlValue(ctx.caller.user_id) : SqlValue(std::monostate{}), extra,
       NowTimestamp()});
  // Answers JSON null; the report's id is not returned.
  return nullptr;
}

}  // namespace

// Absent and JSON null both answer nullopt. A non-string fails with 22P02 and a string longer than
// max_length bytes with 22001, both naming the argument. The value is returned untrimmed.
std::optional<std::string> ArgText(const Json& args, const std::string& name, size_t max_length) {
  if (!args.contains(name) || args[name].is_null()) {
    return std::nullopt;
  }
  if (!args[name].is_string()) {
    throw ApiError(400, "22P02", "invalid input syntax for argument " + name);
  }
  std::string value = args[name].get<std::string>();
  if (value.size() > max_length) {
    throw ApiError(400, "22001", "value too long for argument " + name);
  }
  return value;
}

// Always throws the 400 "P0001" error carrying the given message.
void Refuse(const std::string& message) { throw ApiError(400, "P0001", message); }

void RequireSignIn(const ProcedureContext& ctx) {
  if (!ctx.caller.signed_in) {
    throw ApiError(401, "42501", "permission denied: sign-in required");
  }
}

// Requires sign-in, then reads the clinic argument called name, which must be a UUID, and requires
// the caller to hold a role there. The id comes back lower-cased, matching how CreatePatient
// compares stored owners.
std::string RequireMemberClinic(const ProcedureContext& ctx, const Json& args,
                                const std::string& name) {
  RequireSignIn(ctx);
  std::optional<std::string> clinic = ArgText(args, name, 36);
  if (!clinic || !IsUuid(*clinic)) {
    throw ApiError(400, "22P02", "invalid input syntax for type uuid in argument " + name);
  }
  std::string id = AsciiLower(*clinic);
  if (!ctx.caller.RoleIn(id)) {
    throw ApiError(403, "42501", "row-level security: not a member of this clinic");
  }
  return id;
}

// Compares dotted versions part by part and answers -1, 0 or 1. Missing parts count as "0", so
// "1.2" equals "1.2.0". Parts made only of digits, under 10 of them, compare as numbers, so "1.10"
// is above "1.9". Any other pair compares as text, so "2-beta" is above "2".
int CompareVersions(const std::string& a, const std::string& b) {
  std::stringstream sa(a), sb(b);
  std::string pa, pb;
  for (;;) {
    const bool ha = static_cast<bool>(std::getline(sa, pa, '.'));
    const bool hb = static_cast<bool>(std::getline(sb, pb, '.'));
    if (!ha && !hb) {
      return 0;
    }
    if (!ha) {
      pa = "0";
    }
    if (!hb) {
      pb = "0";
    }
    const bool na = !pa.empty() && std::all_of(pa.begin(), pa.end(), ::isdigit) && pa.size() < 10;
    const bool nb = !pb.empty() && std::all_of(pb.begin(), pb.end(), ::isdigit) && pb.size() < 10;
    if (na && nb) {
      const long x = std::stol(pa), y = std::stol(pb);
      if (x != y) {
        return x < y ? -1 : 1;
      }
    } else if (pa != pb) {
      return pa < pb ? -1 : 1;
    }
  }
}

std::string ScrubEmails(const std::string& text) {
  // One pass, no backtracking: the same addresses as the pattern
  // [\w.+-]+@[\w-]+(\.[\w-]+)+ with leftmost, longest matches. At each '@'
  // the local part is the run of address characters before it and the
  // domain the longest run of labels after it.
  auto word = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
  };
  auto local = [&](char c) { return word(c) || c == '.' || c == '+'; };
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;  // text before this is already in out
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    size_t start = at;
    // The local part stops at copied, so it never reaches back into an address already replaced.
    while (start > copied && local(text[start - 1])) {
      --start;
    }
    size_t end = at + 1;
    while (end < text.size() && word(text[end])) {
      ++end;
    }
    // An '@' with no local part or no first domain label is not an address. "a@b" without a dot is
    // also left as it is, because dotted stays false.
    if (start == at || end == at + 1) {
      continue;
    }
    bool dotted = false;
    while (end + 1 < text.size() && text[end] == '.' && word(text[end + 1])) {
      end += 2;
      while (end < text.size() && word(text[end])) {
        ++end;
      }
      dotted = true;
    }
    if (!dotted) {
      continue;
    }
    out.append(text, copied, start - copied);
    out += "…@…";
    copied = end;
    // The loop's next find then starts at end, just past the replaced address.
    at = end - 1;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// The admin and editor probes require sign-in and answer from the caller's flags.
void RegisterAccountProcedures(ProcedureRegistry& registry) {
  registry.Register("accept_invites", {{}, false, AcceptInvites});
  // platform_admin_status answers the text "ok" or "none", while is_platform_admin answers the
  // same flag as a boolean.
  registry.Register("platform_admin_status",
                    {{}, false, [](ProcedureContext& ctx, const Json&) -> Json {
                       RequireSignIn(ctx);
                       return ctx.caller.HasFlag("platform_admin") ? "ok" : "none";
                     }});
  registry.Register("is_platform_admin",
                    {{}, false, [](ProcedureContext& ctx, const Json&) -> Json {
                       RequireSignIn(ctx);
                       return ctx.caller.HasFlag("platform_admin");
                     }});
  registry.Register("am_food_editor", {{}, false, [](ProcedureContext& ctx, const Json&) -> Json {
                                         RequireSignIn(ctx);
                                         return ctx.caller.HasFlag("food_editor");
                                       }});
  registry.Register("my_features", {{}, false, MyFeatures});
  registry.Register("create_clinic",
                    {{"p_clinic_name", "p_full_name", "p_crmv"}, false, CreateClinic});
  registry.Register("accept_terms", {{"p_version", "p_text_sha256", "p_clinic", "p_full_name",
                                      "p_document", "p_crmv", "p_phone", "p_cep", "p_address",
                                      "p_city", "p_uf", "p_user_agent", "p_country"},
                                     false,
                                     AcceptTerms});
  registry.Register("delete_my_account", {{"p_confirm"}, false, DeleteMyAccount});
  registry.Register("app_hello", {{"p_version", "p_channel"}, true, AppHello});
  registry.Register("report_client_error", {{"p"}, true, ReportClientError});
}

}  // namespace zelvana::core
