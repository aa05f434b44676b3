// Accounts and sessions as the GoTrue request forms need them: e-mail and
// password sign-up and sign-in, rotating refresh tokens with a short reuse
// grace, sign-out, e-mail confirmation and password recovery links, and the
// resolution of an access token into a Caller.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/account_flags.h"
#include "core/caller.h"
#include "core/errors.h"
#include "core/password_policy.h"
#include "core/shared_rate_limit.h"
#include "core/values.h"
#include "store/store.h"

namespace zelvana::core {

struct AuthConfig {
  std::string jwt_key;
  std::string publishable_key;
  std::string backend_url;   // e.g. http://127.0.0.1:8787
  std::string public_url;    // the interface's public web address
  std::string outbox_dir;    // e-mails are written here
  bool autoconfirm = false;  // new accounts are confirmed at sign-up
  int access_ttl_seconds = 3600;
  int refresh_reuse_grace_seconds = 10;
  int signin_per_email = 10;  // attempts per 5 minutes
  int signin_per_ip = 60;
  std::string password_word_list = "/usr/share/dict/cracklib-small";
};

class AuthService {
 public:
  // The account flags a Caller can hold are the schema's (core/account_flags).
  AuthService(store::Store& store, const Schema& schema, AuthConfig config);

  // Answers for /auth/v1. Sessions are GoTrue session objects. Failures are
  // ApiError of kind kAuth (GoTrue codes).
  Json SignUp(const std::string& email, const std::string& password, const Json& data,
              const std::string& redirect_to, const std::string& ip);
  Json PasswordGrant(const std::string& email, const std::string& password, const std::string& ip);
  Json RefreshGrant(const std::string& refresh_token);
  void Logout(const Caller& caller, LogoutScope scope);
  Json UserJson(const std::string& user_id);
  Json UpdateUser(const Caller& caller, const Json& body);
  void Recover(const std::string& email, const std::string& redirect_to, const std::string& ip);
  // Consumes a one-time token; answers the session and the verification type.
  Json Verify(const std::string& token, const std::string& type);
  // The redirect target if it is allowed, else the public web address.
  std::string SafeRedirect(const std::string& redirect_to) const;

  // Resolves the Authorization bearer token (or its absence) into a Caller.
  // Throws ApiError 401 for an expired, invalid or ended token.
  Caller Authenticate(store::Connection& c, const std::string& bearer);

  // Removes the account (used by delete_my_account inside its transaction).
  void DeleteUser(store::Connection& c, const std::string& user_id);

  const AuthConfig& config() const { return config_; }

  // The limit of client error reports per IP (report_client_error), shared
  // like the sign-in limits.
  SharedRateLimiter& ReportLimiter() { return report_limiter_; }

 private:
  // A new session for the user, with its first tokens.
  Json StartSession(store::Connection& c, const std::string& user_id, const std::string& now);
  Json IssueSession(store::Connection& c, const std::string& user_id, const std::string& session_id,
                    const std::string& parent_token_id);
  std::string AccessToken(const Json& user, const std::string& session_id, int64_t now,
                          int64_t expires_at);
  std::string CreateOneTimeToken(store::Connection& c, const std::string& user_id,
                                 const std::string& kind, std::chrono::seconds ttl);
  void SendMail(const std::string& to, const std::string& subject, const std::string& body);
  Json UserFromRow(const store::ResultSet& rs, size_t row);

  store::Store& store_;
  AuthConfig config_;
  std::vector<std::string> flag_names_;
  PasswordPolicy policy_;
  // Kept in the database, so they hold across servers on one database.
  SharedRateLimiter signin_email_limiter_;
  SharedRateLimiter signin_ip_limiter_;
  SharedRateLimiter mail_limiter_;
  SharedRateLimiter report_limiter_;
};

}  // namespace zelvana::core
