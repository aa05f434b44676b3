/*
 * Turns an error into the status and JSON body of its reply, and any escaped exception into an
 * ApiError. SurfaceOf sorts a path by prefix. ReplyFor picks a body shape from the error's kind
 * and, for PostgREST-kind errors below 500, from the surface. AsApiError runs first on a caught
 * exception_ptr, so every failure reaches ReplyFor as an ApiError. Bodies are ordered_json, so
 * their keys are written in the order built here.
 */
#include "http/errors.h"

#include "store/store.h"

namespace zelvana::server {
namespace {

using Json = nlohmann::ordered_json;

// An empty string becomes JSON null, so an absent details or hint still appears as a key.
Json Nullable(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

Json RestBody(const core::ApiError& e) {
  return Json{{"code", e.code},
              {"details", Nullable(e.details)},
              {"hint", Nullable(e.hint)},
              {"message", e.message}};
}

Json AuthBody(const std::string& code, const std::string& message, const std::string& weak) {
  // The code goes under both code and error_code; a non-empty weak adds weak_password.reasons with
  // it as the one reason.
  Json body = {{"code", code}, {"error_code", code}, {"msg", message}};
  if (!weak.empty()) {
    body["weak_password"] = {{"reasons", Json::array({weak})}};
  }
  return body;
}

Json StorageBody(int status, const std::string& error, const std::string& message) {
  // statusCode is the status written as a string, so 404 gives "404".
  return Json{{"statusCode", std::to_string(status)}, {"error", error}, {"message", message}};
}

}  // namespace

Surface SurfaceOf(const std::string& path) {
  auto under = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
  if (under("/rest/v1/") || under("/functions/v1/")) {
    return Surface::kRest;
  }
  if (under("/auth/v1/")) {
    return Surface::kAuth;
  }
  if (under("/storage/v1/")) {
    return Surface::kStorage;
  }
  return Surface::kOther;
}

ErrorReply ReplyFor(Surface surface, const core::ApiError& e) {
  switch (e.kind) {
    case core::ErrorKind::kAuth:
      // For auth errors the details field carries the weak-password reason.
      return {e.status, AuthBody(e.code, e.message, e.details)};
    case core::ErrorKind::kStorage:
      return {e.status, StorageBody(e.status, e.code, e.message)};
    case core::ErrorKind::kApiKey:
      return {e.status, Json{{"message", e.message}, {"hint", e.hint}}};
    case core::ErrorKind::kRest:
      break;
  }
  // Only kRest errors get here; on the auth surface one below 500 gives up its own code for
  // validation_failed.
  if (e.status < 500 && surface == Surface::kAuth) {
    return {e.status, AuthBody("validation_failed", e.message, "")};
  }
  if (e.status < 500 && surface == Surface::kStorage) {
    return {e.status, StorageBody(e.status, e.code, e.message)};
  }
  return {e.status, RestBody(e)};
}

core::ApiError AsApiError(const std::exception_ptr& failure, std::string* cause) {
  try {
    std::rethrow_exception(failure);
  } catch (const core::ApiError& e) {
    *cause = e.cause;
    return e;
  } catch (const store::StoreError& e) {
    *cause = e.what();
    // Only a busy store becomes a retryable 503; every other store failure is a 500.
    return e.kind == store::StoreError::Kind::kBusy
               ? core::Transient("the database is busy, try again")
               : core::Internal();
  } catch (const std::exception& e) {
    *cause = e.what();
    return core::Internal();
  } catch (...) {
    *cause = "unknown failure";
    return core::Internal();
  }
}

}  // namespace zelvana::server
