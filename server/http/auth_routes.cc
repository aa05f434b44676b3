// /auth/v1: the GoTrue request forms that @supabase/auth-js sends.
#include "core/jwt.h"
#include "http/internal.h"

namespace zelvana::server {
namespace {

void SendAuthError(httplib::Response& res, const core::AuthError& e) {
  Json body = {{"code", e.code}, {"error_code", e.code}, {"msg", e.message}};
  if (!e.weak_reason.empty()) {
    body["weak_password"] = {{"reasons", Json::array({e.weak_reason})}};
  }
  SendJson(res, e.status, body);
}

std::string QueryParam(const httplib::Request& req, const std::string& name) {
  return req.has_param(name.c_str()) ? req.get_param_value(name.c_str()) : "";
}

std::string Text(const Json& body, const char* key) {
  return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : "";
}

}  // namespace

void Server::Impl::HandleAuth(const httplib::Request& req, httplib::Response& res,
                              const std::string& auth_path) {
  res.set_header("X-Supabase-Api-Version", "2024-01-01");
  const std::string& m = req.method;
  const std::string ip = ClientIp(req);
  // The signed-in caller for the endpoints that need one; GoTrue's wording.
  auto signed_in = [&]() -> core::Caller {
    auto c = store->Acquire();
    core::Caller caller;
    try {
      caller = Authenticate(*c, req);
    } catch (const core::ApiError& e) {
      if (e.code == "PGRST303") {
        throw core::AuthError(401, "bad_jwt",
                              "invalid JWT: unable to parse or verify signature, token is expired");
      }
      if (e.message.find("ended") != std::string::npos) {
        throw core::AuthError(403, "session_not_found",
                              "Session from session_id claim in JWT does not exist");
      }
      throw core::AuthError(401, "bad_jwt", "invalid JWT: unable to parse or verify signature");
    }
    if (!caller.signed_in) {
      throw core::AuthError(401, "no_authorization", "This endpoint requires a valid Bearer token");
    }
    return caller;
  };
  try {
    if (auth_path == "health" && m == "GET") {
      SendJson(
          res, 200,
          Json{{"name", "zelvana-auth"}, {"version", "1"}, {"description", "Zelvana accounts"}});
    } else if (auth_path == "settings" && m == "GET") {
      SendJson(res, 200,
               Json{{"external", {{"email", true}, {"phone", false}}},
                    {"disable_signup", false},
                    {"mailer_autoconfirm", autoconfirm},
                    {"phone_autoconfirm", false},
                    {"sms_provider", ""},
                    {"saml_enabled", false}});
    } else if (auth_path == "signup" && m == "POST") {
      const Json body = ParseBody(req.body);
      SendJson(res, 200,
               auth->SignUp(Text(body, "email"), Text(body, "password"),
                            body.contains("data") ? body["data"] : Json::object(),
                            QueryParam(req, "redirect_to"), ip));
    } else if (auth_path == "token" && m == "POST") {
      const Json body = ParseBody(req.body);
      const std::string grant = QueryParam(req, "grant_type");
      if (grant == "password") {
        SendJson(res, 200, auth->PasswordGrant(Text(body, "email"), Text(body, "password"), ip));
      } else if (grant == "refresh_token") {
        SendJson(res, 200, auth->RefreshGrant(Text(body, "refresh_token")));
      } else {
        throw core::AuthError(400, "validation_failed", "unsupported_grant_type");
      }
    } else if (auth_path == "logout" && m == "POST") {
      const core::Caller caller = signed_in();
      std::string scope = QueryParam(req, "scope");
      if (scope.empty()) {
        scope = "global";
      }
      if (scope != "global" && scope != "local" && scope != "others") {
        throw core::AuthError(400, "validation_failed", "Unsupported logout scope");
      }
      auth->Logout(caller, scope);
      res.status = 204;
    } else if (auth_path == "user" && m == "GET") {
      SendJson(res, 200, auth->UserJson(signed_in().user_id));
    } else if (auth_path == "user" && m == "PUT") {
      const core::Caller caller = signed_in();
      SendJson(res, 200, auth->UpdateUser(caller, ParseBody(req.body)));
    } else if (auth_path == "recover" && m == "POST") {
      const Json body = ParseBody(req.body);
      auth->Recover(Text(body, "email"), QueryParam(req, "redirect_to"), ip);
      SendJson(res, 200, Json::object());
    } else if (auth_path == "verify" && m == "GET") {
      // The link of an e-mail: answer with a redirect that carries the
      // session in the fragment, as the browser client expects.
      const std::string type = QueryParam(req, "type");
      const std::string target = auth->SafeRedirect(QueryParam(req, "redirect_to"));
      std::string fragment;
      try {
        const Json session = auth->Verify(QueryParam(req, "token"), type);
        fragment = "access_token=" + session["access_token"].get<std::string>() +
                   "&expires_at=" + std::to_string(session["expires_at"].get<int64_t>()) +
                   "&expires_in=" + std::to_string(session["expires_in"].get<int64_t>()) +
                   "&refresh_token=" + session["refresh_token"].get<std::string>() +
                   "&token_type=bearer&type=" +
                   core::PercentEncode(type == "recovery" ? "recovery" : "signup");
      } catch (const core::AuthError& e) {
        fragment = "error=access_denied&error_code=" + e.code +
                   "&error_description=" + core::PercentEncode(e.message);
      }
      res.status = 303;
      res.set_header("Location", target.substr(0, target.find('#')) + "#" + fragment);
      res.set_header("Cache-Control", "no-store");
      res.set_header("Referrer-Policy", "no-referrer");
    } else if (auth_path == "verify" && m == "POST") {
      const Json body = ParseBody(req.body);
      std::string token = Text(body, "token_hash");
      if (token.empty()) {
        token = Text(body, "token");
      }
      SendJson(res, 200, auth->Verify(token, Text(body, "type")));
    } else {
      throw core::AuthError(404, "not_found", "Not found");
    }
  } catch (const core::AuthError& e) {
    SendAuthError(res, e);
  } catch (const core::ApiError& e) {
    if (e.status >= 500) {
      throw;
    }
    SendAuthError(res, core::AuthError(e.status, "validation_failed", e.message));
  }
}

}  // namespace zelvana::server
