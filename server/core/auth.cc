/*
 * Handles email-and-password accounts on the store: sign-up, password sign-in, refresh-token
 * rotation, sign-out, user updates, recovery, one-time link verification, and turning a bearer
 * token into a Caller. A sign-in is an auth_sessions row, and its refresh tokens are stored only
 * as SHA-256 hashes tied to that row. Each access token is a signed JWT whose session_id claim
 * Authenticate looks up, so deleting the row ends both kinds of token. Limiters built in the
 * constructor bound sign-in, sign-up, recovery and mail attempts, and mails are written as .eml
 * files into a local outbox directory.
 */
#include "core/auth.h"

#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/ddl.h"
#include "core/errors.h"
#include "core/jwt.h"

namespace zelvana::core {
namespace {

// Column order is relied on by index: UserFromRow reads 0 to 6 and PasswordGrant reads the
// password hash at 7. The trailing space lets callers append a WHERE clause.
constexpr const char* kUserColumns =
    "SELECT \"id\", \"email\", \"email_confirmed_at\", \"last_sign_in_at\", \"user_metadata\", "
    "\"created_at\", "
    "\"updated_at\", \"password_hash\" FROM \"auth_users\" ";

// Unix seconds, used for the JWT iat and exp claims and for the expiry check in Authenticate.
int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Any non-text value, NULL included, reads as empty text; RefreshGrant relies on this to treat a
// NULL revoked_at as not revoked.
std::string Text(const SqlValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) {
    return *s;
  }
  return "";
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  // All-blank input gives empty text; otherwise both ends lose their spaces, tabs, CR and LF.
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

bool PlausibleEmail(const std::string& email) {
  if (email.size() < 3 || email.size() > 254) {
    return false;
  }
  const size_t at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) {
    return false;
  }
  const size_t dot = email.find('.', at);
  if (dot == std::string::npos || dot == at + 1 || dot + 1 >= email.size()) {
    return false;
  }
  for (char c : email) {
    if (std::isspace(static_cast<unsigned char>(c)) ||
        std::iscntrl(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// Argon2id with libsodium's interactive limits. The resulting string carries its own salt and
// parameters, which crypto_pwhash_str_verify reads back, so no other column is needed.
std::string HashPassword(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.c_str(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw ApiError::Auth(500, "unexpected_failure", "could not hash the password");
  }
  return out;
}

// Any non-zero result from libsodium, whether a mismatch or an unreadable hash, counts as false.
bool VerifyPassword(const std::string& hash, const std::string& password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) == 0;
}

ApiError RateLimited() {
  return ApiError::Auth(429, "over_request_rate_limit", "Request rate limit reached");
}

}  // namespace

// Sign-in attempts are limited per email and per IP over 300 seconds with configured counts, mails
// to one address to one a minute, and error reports to 60 per 600 seconds. flag_names_ holds the
// flag column names that Authenticate reads from user_flags.
AuthService::AuthService(store::Store& store, const Schema& schema, AuthConfig config)
    : store_(store),
      config_(std::move(config)),
      flag_names_(AccountFlagNames(schema)),
      policy_(config_.password_word_list),
      signin_email_limiter_(store, "signin-email", config_.signin_per_email,
                            std::chrono::seconds(300)),
      signin_ip_limiter_(store, "signin-ip", config_.signin_per_ip, std::chrono::seconds(300)),
      mail_limiter_(store, "mail", 1, std::chrono::seconds(60)),
      report_limiter_(store, "error-report", 60, std::chrono::seconds(600)) {}

// Builds the user object returned by sign-in and user calls. email_verified is true exactly when
// email_confirmed_at is set, non-object metadata becomes {}, and the single identity reuses the
// user id for its ids.
Json AuthService::UserFromRow(const store::ResultSet& rs, size_t row) {
  const auto& r = rs.rows.at(row);
  const std::string id = Text(r[0]);
  const std::string email = Text(r[1]);
  const Json confirmed = ToJson(ColumnType::kTimestamp, r[2]);
  Json metadata = ToJson(ColumnType::kJson, r[4]);
  if (!metadata.is_object()) {
    metadata = Json::object();
  }
  Json identity = {
      {"identity_id", id},
      {"id", id},
      {"user_id", id},
      {"identity_data", {{"email", email}, {"email_verified", !confirmed.is_null()}, {"sub", id}}},
      {"provider", "email"},
      {"created_at", ToJson(ColumnType::kTimestamp, r[5])},
      {"updated_at", ToJson(ColumnType::kTimestamp, r[6])},
      {"email", email}};
  return Json{{"id", id},
              {"aud", "authenticated"},
              {"role", "authenticated"},
              {"email", email},
              {"email_confirmed_at", confirmed},
              {"phone", ""},
              {"confirmed_at", confirmed},
              {"last_sign_in_at", ToJson(ColumnType::kTimestamp, r[3])},
              {"app_metadata", {{"provider", "email"}, {"providers", Json::array({"email"})}}},
              {"user_metadata", metadata},
              {"identities", Json::array({identity})},
              {"created_at", ToJson(ColumnType::kTimestamp, r[5])},
              {"updated_at", ToJson(ColumnType::kTimestamp, r[6])},
              {"is_anonymous", false}};
}

// Reads the user on a fresh connection; a deleted user gives 403 user_not_found.
Json AuthService::UserJson(const std::string& user_id) {
  auto c = store_.Acquire();
  store::ResultSet rs = c->Query(std::string(kUserColumns) + "WHERE \"id\" = ?", {user_id});
  if (rs.rows.empty()) {
    throw ApiError::Auth(403, "user_not_found", "User from sub claim in JWT does not exist");
  }
  return UserFromRow(rs, 0);
}

// sub and session_id are the claims Authenticate requires; exp is expires_at, and iss is the
// backend URL followed by /auth/v1.
std::string AuthService::AccessToken(const Json& user, const std::string& session_id, int64_t now,
                                     int64_t expires_at) {
  Json claims = {{"aud", "authenticated"},
                 {"exp", expires_at},
                 {"iat", now},
                 {"iss", config_.backend_url + "/auth/v1"},
                 {"sub", user["id"]},
                 {"email", user["email"]},
                 {"phone", ""},
                 {"app_metadata", user["app_metadata"]},
                 {"user_metadata", user["user_metadata"]},
                 {"role", "authenticated"},
                 {"aal", "aal1"},
                 {"amr", Json::array({{{"method", "password"}, {"timestamp", now}}})},
                 {"session_id", session_id},
                 {"is_anonymous", false}};
  return SignJwt(claims, config_.jwt_key);
}

// Creates the auth_sessions row before any refresh token, since IssueSession links its token to
// this session id; a new session's first token has no parent.
Json AuthService::StartSession(store::Connection& c, const std::string& user_id,
                               const std::string& now) {
  const std::string session_id = NewUuid();
  c.Execute(
      "INSERT INTO \"auth_sessions\" (\"id\", \"user_id\", \"created_at\", \"refreshed_at\") "
      "VALUES (?, ?, ?, ?)",
      {session_id, user_id, now, now});
  return IssueSession(c, user_id, session_id, "");
}

// Only the SHA-256 of the refresh token is stored, and the plain token goes to the client once;
// parent_id chains each rotated token to the one it replaced. The user row is read on the same
// connection, so changes made earlier in the transaction, such as last_sign_in_at, appear in the
// answer. With access_ttl_seconds 3600 and now 1000000, expires_at is 1003600.
Json AuthService::IssueSession(store::Connection& c, const std::string& user_id,
                               const std::string& session_id, const std::string& parent_token_id) {
  const std::string refresh = RandomToken(32);
  c.Execute(
      "INSERT INTO \"auth_refresh_tokens\" (\"id\", \"token_hash\", \"session_id\", \"user_id\", "
      "\"parent_id\", "
      "\"created_at\") VALUES (?, ?, ?, ?, ?, ?)",
      {NewUuid(), Sha256Hex(refresh), session_id, user_id,
       parent_token_id.empty() ? SqlValue(std::monostate{}) : SqlValue(parent_token_id),
       NowTimestamp()});
  store::ResultSet rs = c.Query(std::string(kUserColumns) + "WHERE \"id\" = ?", {user_id});
  Json user = UserFromRow(rs, 0);
  const int64_t now = NowSeconds();
  const int64_t expires_at = now + config_.access_ttl_seconds;
  return Json{{"access_token", AccessToken(user, session_id, now, expires_at)},
              {"token_type", "bearer"},
              {"expires_in", config_.access_ttl_seconds},
              {"expires_at", expires_at},
              {"refresh_token", refresh},
              {"user", user}};
}

// As with refresh tokens, only the hash is stored. The plain hex token goes into the mailed link,
// and Verify hashes whatever comes back.
std::string AuthService::CreateOneTimeToken(store::Connection& c, const std::string& user_id,
                                            const std::string& kind, std::chrono::seconds ttl) {
  std::string token = RandomHex(24);
  const std::string expiry = TimestampFromNow(ttl.count());
  c.Execute(
      "INSERT INTO \"auth_one_time_tokens\" (\"id\", \"user_id\", \"kind\", \"token_hash\", "
      "\"expires_at\", "
      "\"created_at\") VALUES (?, ?, ?, ?, ?, ?)",
      {NewUuid(), user_id, kind, Sha256Hex(token), expiry, NowTimestamp()});
  return token;
}

// Writes the message to a file named from the first 19 characters of the timestamp and a UUID,
// with each ':' turned into '-'. The directory is limited to its owner (0700), and the file gets
// 0600 after the inner block closes the stream.
void AuthService::SendMail(const std::string& to, const std::string& subject,
                           const std::string& body) {
  std::filesystem::create_directories(config_.outbox_dir);
  ::chmod(config_.outbox_dir.c_str(), 0700);
  const std::string path =
      config_.outbox_dir + "/" + NowTimestamp().substr(0, 19) + "-" + NewUuid() + ".eml";
  std::string name = path;
  for (char& ch : name) {
    if (ch == ':') {
      ch = '-';
    }
  }
  {
    std::ofstream out(name, std::ios::binary);
    out << "To: " << to << "\r\nSubject: " << subject << "\r\nDate: " << NowTimestamp()
        << "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
        << body << "\r\n";
  }
  ::chmod(name.c_str(), 0600);
}

std::string AuthService::SafeRedirect(const std::string& redirect_to) const {
  auto allowed = [&](const std::string& base) {
    if (base.empty() || redirect_to.size() < base.size()) {
      return false;
    }
    if (redirect_to.compare(0, base.size(), base) != 0) {
      return false;
    }
    // The next character must end the origin ("https://a.b" must not allow "https://a.b.evil").
    return redirect_to.size() == base.size() || base.back() == '/' ||
           std::string("/?#").find(redirect_to[base.size()]) != std::string::npos;
  };
  if (!redirect_to.empty() && redirect_to.find_first_of("\r\n") == std::string::npos &&
      (allowed(config_.public_url) || allowed(config_.backend_url))) {
    return redirect_to;
  }
  return config_.public_url;
}

// Checks run in this order: email shape, then the per-IP limit (keyed with "signup|" so it counts
// apart from sign-ins), then the password policy, then metadata. Metadata must be storable and at
// most 4096 bytes once serialised, and a non-object data becomes {}.
Json AuthService::SignUp(const std::string& raw_email, const std::string& password,
                         const Json& data, const std::string& redirect_to, const std::string& ip) {
  const std::string email = Trim(raw_email);
  if (!PlausibleEmail(email)) {
    throw ApiError::Auth(400, "validation_failed",
                         "Unable to validate email address: invalid format");
  }
  if (!signin_ip_limiter_.Allow("signup|" + ip)) {
    throw RateLimited();
  }
  if (auto problem = policy_.Check(password)) {
    throw ApiError::Auth(422, "weak_password", problem->message, problem->reason);
  }
  Json metadata = data.is_object() ? data : Json::object();
  if (!JsonIsStorable(metadata)) {
    throw ApiError::Auth(400, "validation_failed", "Invalid user metadata");
  }
  if (metadata.dump().size() > 4096) {
    throw ApiError::Auth(400, "validation_failed", "User metadata is too large");
  }
  auto c = store_.Acquire();
  const std::string now = NowTimestamp();
  const std::string user_id = NewUuid();
  bool existing = false;
  // The lookup and the inserts share one transaction. Finding the lowercased address only sets
  // existing and returns null, and that result is replaced below.
  Json answer = store::InTransaction(*c, true, [&]() -> Json {
    store::ResultSet found = c->Query("SELECT \"id\" FROM \"auth_users\" WHERE \"email_lower\" = ?",
                                      {AsciiLower(email)});
    if (!found.rows.empty()) {
      existing = true;
      return Json();
    }
    // email keeps its typed case while email_lower holds the lookup key; with autoconfirm, the
    // address counts as confirmed at once.
    c->Execute(
        "INSERT INTO \"auth_users\" (\"id\", \"email\", \"email_lower\", \"password_hash\", "
        "\"email_confirmed_at\", "
        "\"user_metadata\", \"created_at\", \"updated_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {user_id, email, AsciiLower(email), HashPassword(password),
         config_.autoconfirm ? SqlValue(now) : SqlValue(std::monostate{}), metadata.dump(), now,
         now});
    // A string full_name in the metadata seeds the profile, cut to 200 characters; otherwise the
    // profile name is NULL.
    SqlValue full_name = std::monostate{};
    if (metadata.contains("full_name") && metadata["full_name"].is_string()) {
      full_name = Utf8Prefix(metadata["full_name"].get<std::string>(), 200);
    }
    c->Execute(
        "INSERT INTO \"profiles\" (\"user_id\", \"full_name\", \"created_at\", \"updated_at\") "
        "VALUES (?, ?, ?, ?)",
        {user_id, full_name, now, now});
    // With autoconfirm, sign-up also signs in and returns a session. Otherwise a 24-hour signup
    // token is mailed and only the user object is returned.
    if (config_.autoconfirm) {
      c->Execute("UPDATE \"auth_users\" SET \"last_sign_in_at\" = ? WHERE \"id\" = ?",
                 {now, user_id});
      return StartSession(*c, user_id, now);
    }
    const std::string token = CreateOneTimeToken(*c, user_id, "signup", std::chrono::hours(24));
    SendMail(email, "Confirme o seu e-mail no Zelvana",
             "Para confirmar o seu e-mail, abra o link abaixo:\r\n\r\n" + config_.backend_url +
                 "/auth/v1/verify?token=" + token +
                 "&type=signup&redirect_to=" + PercentEncode(SafeRedirect(redirect_to)));
    store::ResultSet rs = c->Query(std::string(kUserColumns) + "WHERE \"id\" = ?", {user_id});
    return UserFromRow(rs, 0);
  });
  if (existing) {
    // The shape of a new account awaiting confirmation, without identities
    // and without a sign-in, on every server: the interface then asks the
    // person to sign in. Nothing is sent, so nobody can fill another
    // person's mailbox with sign-up mails.
    return Json{{"id", NewUuid()},
                {"aud", "authenticated"},
                {"role", "authenticated"},
                {"email", email},
                {"phone", ""},
                {"confirmation_sent_at", now},
                {"app_metadata", {{"provider", "email"}, {"providers", Json::array({"email"})}}},
                {"user_metadata", Json::object()},
                {"identities", Json::array()},
                {"created_at", now},
                {"updated_at", now},
                {"is_anonymous", false}};
  }
  return answer;
}

Json AuthService::PasswordGrant(const std::string& raw_email, const std::string& password,
                                const std::string& ip) {
  // The email is trimmed and lowercased to match email_lower; attempts count per IP and per hash
  // of the address.
  const std::string email = AsciiLower(Trim(raw_email));
  if (!signin_ip_limiter_.Allow(ip) || !signin_email_limiter_.Allow(Sha256Hex(email))) {
    throw RateLimited();
  }
  auto c = store_.Acquire();
  store::ResultSet rs = c->Query(std::string(kUserColumns) + "WHERE \"email_lower\" = ?", {email});
  // The dummy hash is computed once, on first use, and reused by every call.
  static const std::string kDummy = HashPassword("zelvana-dummy-password-1A");
  if (rs.rows.empty() || password.empty()) {
    VerifyPassword(kDummy, password.empty() ? std::string("x") : password);  // same cost either way
    throw ApiError::Auth(400, "invalid_credentials", "Invalid login credentials");
  }
  const std::string user_id = Text(rs.rows[0][0]);
  if (!VerifyPassword(Text(rs.rows[0][7]), password)) {
    throw ApiError::Auth(400, "invalid_credentials", "Invalid login credentials");
  }
  // The password is checked before confirmation, so only someone who knows it learns that the
  // address is unconfirmed.
  if (std::holds_alternative<std::monostate>(rs.rows[0][2])) {
    throw ApiError::Auth(400, "email_not_confirmed", "Email not confirmed");
  }
  // The last_sign_in_at update and the new session are committed together.
  return store::InTransaction(*c, true, [&] {
    const std::string now = NowTimestamp();
    c->Execute("UPDATE \"auth_users\" SET \"last_sign_in_at\" = ? WHERE \"id\" = ?",
               {now, user_id});
    return StartSession(*c, user_id, now);
  });
}

Json AuthService::RefreshGrant(const std::string& refresh_token) {
  // Empty or oversized tokens are refused with the same not-found error, before any hashing or
  // query.
  if (refresh_token.empty() || refresh_token.size() > 256) {
    throw ApiError::Auth(400, "refresh_token_not_found",
                         "Invalid Refresh Token: Refresh Token Not Found");
  }
  auto c = store_.Acquire();
  // The outcome is recorded inside the transaction and the errors are thrown after it, so the
  // lambda returns normally in every case, including the reuse case that deletes the session.
  enum class Outcome { kIssued, kNotFound, kReused };
  Outcome outcome = Outcome::kIssued;
  Json session = store::InTransaction(*c, true, [&]() -> Json {
    store::ResultSet rs = c->Query(
        "SELECT \"id\", \"session_id\", \"user_id\", \"revoked_at\" FROM \"auth_refresh_tokens\" "
        "WHERE "
        "\"token_hash\" = ?",
        {Sha256Hex(refresh_token)});
    if (rs.rows.empty()) {
      outcome = Outcome::kNotFound;
      return Json();
    }
    const std::string token_id = Text(rs.rows[0][0]);
    const std::string session_id = Text(rs.rows[0][1]);
    const std::string user_id = Text(rs.rows[0][2]);
    const std::string revoked_at = Text(rs.rows[0][3]);
    const std::string now = NowTimestamp();
    if (!revoked_at.empty()) {
      // A rotated token used again: within the grace window it is a second
      // window of the same sign-in renewing at the same moment and gets a
      // token of its own; later it is a stolen copy and the whole family ends.
      const std::string grace_start = TimestampFromNow(-config_.refresh_reuse_grace_seconds);
      // Timestamps are compared as text in the format NowTimestamp and TimestampFromNow share.
      // With a 10-second grace, a token revoked at 12:00:00 and used again at 12:00:05 gives
      // grace_start 11:59:55, so a new token is issued. If it is used at 12:00:30 instead,
      // grace_start 12:00:20 is later than the revocation, and the session is deleted.
      if (revoked_at < grace_start) {
        c->Execute("DELETE FROM \"auth_sessions\" WHERE \"id\" = ?", {session_id});
        outcome = Outcome::kReused;
        return Json();
      }
    } else {
      // A first use revokes the token now; the token issued below names it as parent.
      c->Execute("UPDATE \"auth_refresh_tokens\" SET \"revoked_at\" = ? WHERE \"id\" = ?",
                 {now, token_id});
    }
    // Both paths that reach here, a first use or a reuse within the grace window, refresh the
    // session and issue a child token.
    c->Execute("UPDATE \"auth_sessions\" SET \"refreshed_at\" = ? WHERE \"id\" = ?",
               {now, session_id});
    return IssueSession(*c, user_id, session_id, token_id);
  });
  if (outcome == Outcome::kNotFound) {
    throw ApiError::Auth(400, "refresh_token_not_found",
                         "Invalid Refresh Token: Refresh Token Not Found");
  }
  if (outcome == Outcome::kReused) {
    throw ApiError::Auth(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
  }
  return session;
}

void AuthService::Logout(const Caller& caller, LogoutScope scope) {
  auto c = store_.Acquire();
  // kOthers keeps the caller's session, kLocal ends only that session, and any other scope ends
  // every session of the user.
  if (scope == LogoutScope::kOthers) {
    c->Execute("DELETE FROM \"auth_sessions\" WHERE \"user_id\" = ? AND \"id\" <> ?",
               {caller.user_id, caller.session_id});
  } else if (scope == LogoutScope::kLocal) {
    c->Execute("DELETE FROM \"auth_sessions\" WHERE \"id\" = ?", {caller.session_id});
  } else {
    c->Execute("DELETE FROM \"auth_sessions\" WHERE \"user_id\" = ?", {caller.user_id});
  }
}

Json AuthService::UpdateUser(const Caller& caller, const Json& body) {
  if (!body.is_object()) {
    throw ApiError::Auth(400, "validation_failed", "Invalid body");
  }
  auto c = store_.Acquire();
  // All changes run in one transaction, and the user is read again afterwards so the answer shows
  // the stored state.
  store::InTransaction(*c, true, [&] {
    const std::string now = NowTimestamp();
    if (body.contains("password")) {
      if (!body["password"].is_string()) {
        throw ApiError::Auth(400, "validation_failed", "Invalid password");
      }
      const std::string password = body["password"].get<std::string>();
      if (auto problem = policy_.Check(password)) {
        throw ApiError::Auth(422, "weak_password", problem->message, problem->reason);
      }
      c->Execute(
          "UPDATE \"auth_users\" SET \"password_hash\" = ?, \"updated_at\" = ? WHERE \"id\" = ?",
          {HashPassword(password), now, caller.user_id});
      // A new password ends every other sign-in of the account (their refresh
      // tokens go with them, and their access tokens name an ended session);
      // the sign-in that changed it stays.
      c->Execute("DELETE FROM \"auth_sessions\" WHERE \"user_id\" = ? AND \"id\" <> ?",
                 {caller.user_id, caller.session_id});
    }
    // data replaces the whole user_metadata object, under the same storable and 4096-byte rules as
    // sign-up.
    if (body.contains("data")) {
      if (!body["data"].is_object() || !JsonIsStorable(body["data"]) ||
          body["data"].dump().size() > 4096) {
        throw ApiError::Auth(400, "validation_failed", "Invalid user metadata");
      }
      c->Execute(
          "UPDATE \"auth_users\" SET \"user_metadata\" = ?, \"updated_at\" = ? WHERE \"id\" = ?",
          {body["data"].dump(), now, caller.user_id});
    }
    if (body.contains("email")) {
      throw ApiError::Auth(422, "email_change_not_supported",
                           "Changing the e-mail address is not supported");
    }
  });
  return UserJson(caller.user_id);
}

void AuthService::Recover(const std::string& raw_email, const std::string& redirect_to,
                          const std::string& ip) {
  // Unlike SignUp, the address is lowercased before the shape check and the lookup; the mail still
  // goes to the stored address as it was typed.
  const std::string email = AsciiLower(Trim(raw_email));
  if (!PlausibleEmail(email)) {
    throw ApiError::Auth(400, "validation_failed",
                         "Unable to validate email address: invalid format");
  }
  // The per-IP count is keyed with "recover|" so it counts apart from sign-ins and sign-ups.
  if (!signin_ip_limiter_.Allow("recover|" + ip)) {
    throw RateLimited();
  }
  // One mail a minute per address; the answer is the same whether or not
  // the account exists.
  if (!mail_limiter_.Allow(Sha256Hex(email))) {
    throw ApiError::Auth(429, "over_email_send_rate_limit",
                         "For security purposes, you can only request this after 60 seconds.");
  }
  auto c = store_.Acquire();
  store::InTransaction(*c, true, [&] {
    store::ResultSet rs =
        c->Query("SELECT \"id\", \"email\" FROM \"auth_users\" WHERE \"email_lower\" = ?", {email});
    // An unknown address ends silently, so the caller sees the same success in either case.
    if (rs.rows.empty()) {
      return;
    }
    const std::string token =
        CreateOneTimeToken(*c, Text(rs.rows[0][0]), "recovery", std::chrono::hours(1));
    SendMail(Text(rs.rows[0][1]), "Nova senha do Zelvana",
             "Para criar uma nova senha, abra o link abaixo:\r\n\r\n" + config_.backend_url +
                 "/auth/v1/verify?token=" + token +
                 "&type=recovery&redirect_to=" + PercentEncode(SafeRedirect(redirect_to)));
  });
}

Json AuthService::Verify(const std::string& token, const std::string& type) {
  // Type "email" is accepted as signup, and a token longer than 128 gets the same expired-link
  // error as an unknown one.
  std::string kind = type == "email" ? "signup" : type;
  if (kind != "signup" && kind != "recovery") {
    throw ApiError::Auth(400, "validation_failed", "Verify requires a verification type");
  }
  if (token.empty() || token.size() > 128) {
    throw ApiError::Auth(403, "otp_expired", "Email link is invalid or has expired");
  }
  auto c = store_.Acquire();
  Json session = store::InTransaction(*c, true, [&]() -> Json {
    const std::string now = NowTimestamp();
    // A token matches only with its kind, unused and unexpired; setting used_at below makes each
    // link work once.
    store::ResultSet rs = c->Query(
        "SELECT \"id\", \"user_id\" FROM \"auth_one_time_tokens\" WHERE \"token_hash\" = ? AND "
        "\"kind\" = ? AND "
        "\"used_at\" IS NULL AND \"expires_at\" > ?",
        {Sha256Hex(token), kind, now});
    if (rs.rows.empty()) {
      return Json();
    }
    const std::string user_id = Text(rs.rows[0][1]);
    c->Execute("UPDATE \"auth_one_time_tokens\" SET \"used_at\" = ? WHERE \"id\" = ?",
               {now, Text(rs.rows[0][0])});
    // Opening either link proves the address.
    c->Execute(
        "UPDATE \"auth_users\" SET \"email_confirmed_at\" = COALESCE(\"email_confirmed_at\", ?), "
        "\"last_sign_in_at\" = ? WHERE \"id\" = ?",
        {now, now, user_id});
    return StartSession(*c, user_id, now);
  });
  if (session.is_null()) {
    throw ApiError::Auth(403, "otp_expired", "Email link is invalid or has expired");
  }
  return session;
}

// An empty bearer or the publishable key returns the Caller as constructed, without signed_in
// being set; any other value must verify as a JWT.
Caller AuthService::Authenticate(store::Connection& c, const std::string& bearer) {
  Caller caller;
  if (bearer.empty() || SafeEquals(bearer, config_.publishable_key)) {
    return caller;
  }
  auto claims = VerifyJwt(bearer, config_.jwt_key);
  if (!claims) {
    throw ApiError(401, "PGRST301", "invalid JWT: the token could not be verified");
  }
  // A validly signed token may still carry claims of the wrong type; they
  // make it invalid, never a server fault.
  auto claim = [&](const char* name) -> const Json* {
    auto it = claims->find(name);
    return it == claims->end() ? nullptr : &*it;
  };
  const Json* exp = claim("exp");
  const Json* sub_claim = claim("sub");
  const Json* session_claim = claim("session_id");
  if ((exp != nullptr && !exp->is_number()) || sub_claim == nullptr || !sub_claim->is_string() ||
      session_claim == nullptr || !session_claim->is_string()) {
    throw ApiError(401, "PGRST301", "invalid JWT: claims of the wrong type");
  }
  // A missing exp counts as expired, and an exp equal to the current second is already past.
  if (exp == nullptr || exp->get<double>() <= static_cast<double>(NowSeconds())) {
    throw ApiError(401, "PGRST303", "JWT expired");
  }
  const std::string sub = sub_claim->get<std::string>();
  const std::string session_id = session_claim->get<std::string>();
  if (!IsUuid(sub) || !IsUuid(session_id)) {
    throw ApiError(401, "PGRST301", "invalid JWT: missing claims");
  }
  // The join requires a session row for this very user. A token whose session was ended by
  // sign-out, a password change or refresh reuse therefore fails here before its exp.
  store::ResultSet rs = c.Query(
      "SELECT \"u\".\"email\", \"u\".\"email_confirmed_at\" FROM \"auth_sessions\" AS \"s\" JOIN "
      "\"auth_users\" AS \"u\" "
      "ON \"u\".\"id\" = \"s\".\"user_id\" WHERE \"s\".\"id\" = ? AND \"s\".\"user_id\" = ?",
      {session_id, sub});
  if (rs.rows.empty()) {
    throw ApiError(401, "PGRST301", "invalid JWT: the sign-in has ended");
  }
  caller.signed_in = true;
  caller.user_id = sub;
  caller.session_id = session_id;
  caller.email = Text(rs.rows[0][0]);
  caller.email_confirmed = !std::holds_alternative<std::monostate>(rs.rows[0][1]);
  // Memberships become a map from clinic id to role; role text that ParseRole does not recognise
  // is skipped.
  for (const auto& row :
       c.Query("SELECT \"clinic_id\", \"role\" FROM \"clinic_members\" WHERE \"user_id\" = ?",
               {sub})
           .rows) {
    // The schema's check keeps roles to the known three.
    if (const std::optional<Role> role = ParseRole(Text(row[1]))) {
      caller.roles[Text(row[0])] = *role;
    }
  }
  // Flags come from one user_flags row over the schema's flag columns. With no row the caller has
  // no flags; otherwise each true column adds its name.
  if (!flag_names_.empty()) {
    std::string columns;
    for (const std::string& name : flag_names_) {
      columns += (columns.empty() ? "" : ", ") + Quote(name);
    }
    store::ResultSet flags =
        c.Query("SELECT " + columns + " FROM \"user_flags\" WHERE \"user_id\" = ?", {sub});
    for (size_t i = 0; !flags.rows.empty() && i < flag_names_.size(); ++i) {
      if (ToJson(ColumnType::kBool, flags.rows[0][i]).get<bool>()) {
        caller.flags.insert(flag_names_[i]);
      }
    }
  }
  return caller;
}

void AuthService::DeleteUser(store::Connection& c, const std::string& user_id) {
  // Sessions, tokens, profile, memberships, signature and flags follow by
  // cascade; clinic records stay with their clinic.
  c.Execute("DELETE FROM \"clinic_members\" WHERE \"user_id\" = ?", {user_id});
  // Rows are removed child tables first and the auth_users row last.
  c.Execute("DELETE FROM \"vet_signatures\" WHERE \"user_id\" = ?", {user_id});
  c.Execute("DELETE FROM \"profiles\" WHERE \"user_id\" = ?", {user_id});
  c.Execute("DELETE FROM \"auth_users\" WHERE \"id\" = ?", {user_id});
}

}  // namespace zelvana::core
