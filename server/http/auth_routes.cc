// /auth/v1: the GoTrue request forms that @supabase/auth-js sends. One named
// step per route; failures are ApiError (kind kAuth for GoTrue's own codes)
// and become replies in http/errors.
#include "core/jwt.h"
#include "http/internal.h"

namespace zelvana::server {
namespace {

std::string QueryParam(const httplib::Request& req, const std::string& name) {
  // A missing parameter yields an empty string, so callers cannot tell an absent parameter from an
  // empty one.
  return req.has_param(name) ? req.get_param_value(name) : "";
}

std::string Text(const Json& body, const char* key) {
  // A missing key and a value that is not a string both yield "", which leaves the check for empty
  // input to the auth methods.
  return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
}

// The session of a verified link as the fragment the browser client reads.
std::string SessionFragment(const Json& session, const std::string& type) {
  // The type is reduced to "recovery" or "signup", so no caller-supplied text for it reaches the
  // fragment.
  return "access_token=" + session["access_token"].get<std::string>() +
         "&expires_at=" + std::to_string(session["expires_at"].get<int64_t>()) +
         "&expires_in=" + std::to_string(session["expires_in"].get<int64_t>()) +
         "&refresh_token=" + session["refresh_token"].get<std::string>() +
         "&token_type=bearer&type=" +
         core::PercentEncode(type == "recovery" ? "recovery" : "signup");
}

}  // namespace

// The signed-in caller for the endpoints that need one, with GoTrue's wording
// of a missing, invalid or ended token.
core::Caller Server::Impl::AuthCaller(const httplib::Request& req) {
  // The store connection is held for as long as the caller is being authenticated.
  auto c = store->Acquire();
  core::Caller caller;
  try {
    caller = Authenticate(*c, req);
  } catch (const core::ApiError& e) {
    // The code check comes first: PGRST303 gets the expired-token wording, a message mentioning
    // "ended" becomes 403 session_not_found, and any other ApiError becomes the generic 401
    // bad_jwt.
    if (e.code == "PGRST303") {
      throw core::ApiError::Auth(
          401, "bad_jwt", "invalid JWT: unable to parse or verify signature, token is expired");
    }
    if (e.message.find("ended") != std::string::npos) {
      throw core::ApiError::Auth(403, "session_not_found",
                                 "Session from session_id claim in JWT does not exist");
    }
    throw core::ApiError::Auth(401, "bad_jwt", "invalid JWT: unable to parse or verify signature");
  }
  // Authenticate can return a caller without an error who is not signed in, and that caller is
  // refused here.
  if (!caller.signed_in) {
    throw core::ApiError::Auth(401, "no_authorization",
                               "This endpoint requires a valid Bearer token");
  }
  return caller;
}

void Server::Impl::AuthHealth(const httplib::Request&, httplib::Response& res) {
  SendJson(res, 200,
           Json{{"name", "zelvana-auth"}, {"version", "1"}, {"description", "Zelvana accounts"}});
}

void Server::Impl::AuthSettings(const httplib::Request&, httplib::Response& res) {
  // Only mailer_autoconfirm follows the server's setting; every other field is a fixed answer.
  SendJson(res, 200,
           Json{{"external", {{"email", true}, {"phone", false}}},
                {"disable_signup", false},
                {"mailer_autoconfirm", autoconfirm},
                {"phone_autoconfirm", false},
                {"sms_provider", ""},
                {"saml_enabled", false}});
}

void Server::Impl::AuthSignUp(const httplib::Request& req, httplib::Response& res) {
  const Json body = ParseBody(req.body);
  SendJson(res, 200,
           auth->SignUp(Text(body, "email"), Text(body, "password"),
                        body.contains("data") ? body["data"] : Json::object(),
                        QueryParam(req, "redirect_to"), ClientIp(req)));
}

void Server::Impl::AuthToken(const httplib::Request& req, httplib::Response& res) {
  const Json body = ParseBody(req.body);
  // The grant type is read from the query string, not from the body.
  const std::string grant = QueryParam(req, "grant_type");
  if (grant == "password") {
    SendJson(res, 200,
             auth->PasswordGrant(Text(body, "email"), Text(body, "password"), ClientIp(req)));
  } else if (grant == "refresh_token") {
    SendJson(res, 200, auth->RefreshGrant(Text(body, "refresh_token")));
  } else {
    throw core::ApiError::Auth(400, "validation_failed", "unsupported_grant_type");
  }
}

void Server::Impl::AuthLogout(const httplib::Request& req, httplib::Response& res) {
  const core::Caller caller = AuthCaller(req);
  const std::string text = QueryParam(req, "scope");
  const std::optional<core::LogoutScope> scope =
      text.empty() ? core::LogoutScope::kGlobal : core::ParseLogoutScope(text);
  if (!scope) {
    throw core::ApiError::Auth(400, "validation_failed", "Unsupported logout scope");
  }
  auth->Logout(caller, *scope);
  // A successful logout answers 204 with no body.
  res.status = 204;
}

void Server::Impl::AuthGetUser(const httplib::Request& req, httplib::Response& res) {
  SendJson(res, 200, auth->UserJson(AuthCaller(req).user_id));
}

void Server::Impl::AuthUpdateUser(const httplib::Request& req, httplib::Response& res) {
  const core::Caller caller = AuthCaller(req);
  SendJson(res, 200, auth->UpdateUser(caller, ParseBody(req.body)));
}

void Server::Impl::AuthRecover(const httplib::Request& req, httplib::Response& res) {
  const Json body = ParseBody(req.body);
  auth->Recover(Text(body, "email"), QueryParam(req, "redirect_to"), ClientIp(req));
  // The answer is an empty object whenever Recover returns without throwing.
  SendJson(res, 200, Json::object());
}

// The link of an e-mail: a redirect that carries the session (or GoTrue's
// error) in the fragment, as the browser client expects.
void Server::Impl::AuthVerifyLink(const httplib::Request& req, httplib::Response& res) {
  const std::string type = QueryParam(req, "type");
  // The redirect target is checked before Verify runs, so an error redirect also goes to the
  // checked target.
  const std::string target = auth->SafeRedirect(QueryParam(req, "redirect_to"));
  std::string fragment;
  try {
    fragment = SessionFragment(auth->Verify(QueryParam(req, "token"), type), type);
  } catch (const core::ApiError& e) {
    // Errors not of the auth kind are rethrown and become ordinary error replies, not a redirect.
    if (e.kind != core::ErrorKind::kAuth) {
      throw;
    }
    fragment = "error=access_denied&error_code=" + e.code +
               "&error_description=" + core::PercentEncode(e.message);
  }
  res.status = 303;
  res.set_header("Location", target.substr(0, target.find('#')) + "#" + fragment);
  // These headers keep the answer out of caches and keep the link's URL, whose query holds the
  // token, out of Referer headers.
  res.set_header("Cache-Control", "no-store");
  res.set_header("Referrer-Policy", "no-referrer");
}

void Server::Impl::AuthVerify(const httplib::Request& req, httplib::Response& res) {
  const Json body = ParseBody(req.body);
  std::string token = Text(body, "token_hash");
  // token_hash takes precedence over token when both are given.
  if (token.empty()) {
    token = Text(body, "token");
  }
  SendJson(res, 200, auth->Verify(token, Text(body, "type")));
}

void Server::Impl::HandleAuth(const httplib::Request& req, httplib::Response& res,
                              const std::string& auth_path) {
  using Step = void (Server::Impl::*)(const httplib::Request&, httplib::Response&);
  struct Route {
    const char* method;
    const char* path;
    Step step;
  };
  // A route matches on its exact method and path; "user" and "verify" each appear twice with
  // different methods.
  static constexpr Route kRoutes[] = {
      {"GET", "health", &Impl::AuthHealth},     {"GET", "settings", &Impl::AuthSettings},
      {"POST", "signup", &Impl::AuthSignUp},    {"POST", "token", &Impl::AuthToken},
      {"POST", "logout", &Impl::AuthLogout},    {"GET", "user", &Impl::AuthGetUser},
      {"PUT", "user", &Impl::AuthUpdateUser},   {"POST", "recover", &Impl::AuthRecover},
      {"GET", "verify", &Impl::AuthVerifyLink}, {"POST", "verify", &Impl::AuthVerify},
  };
  res.set_header("X-Supabase-Api-Version", "2024-01-01");
  for (const Route& route : kRoutes) {
    if (req.method == route.method && auth_path == route.path) {
      (this->*route.step)(req, res);
      return;
    }
  }
  // A method and path pair not in the table gets GoTrue's 404 shape.
  throw core::ApiError::Auth(404, "not_found", "Not found");
}

}  // namespace zelvana::server
