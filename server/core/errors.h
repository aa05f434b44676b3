// The server's one error vocabulary. A handler throws ApiError for a failure
// that ends the request; http/errors turns it into the reply of the API family
// the request came through (PostgREST, GoTrue or Storage shape). Causes that
// must not reach the client are logged, never sent.
#pragma once

#include <stdexcept>
#include <string>

namespace zelvana::core {

// The vocabulary an error's code belongs to, which decides its wire shape.
enum class ErrorKind {
  kRest,     // PostgREST: SQLSTATE or PGRSTnnn codes, {"code","details","hint","message"}
  kAuth,     // GoTrue: snake_case error codes, {"code","error_code","msg"}
  kStorage,  // Storage: error names, {"statusCode","error","message"}
  kApiKey,   // the gateway's refusal of a missing or wrong API key, {"message","hint"}
};

struct ApiError : std::runtime_error {
  // A PostgREST-vocabulary error (the form every table and procedure raises).
  ApiError(int status, std::string code, std::string message, std::string details = "",
           std::string hint = "")
      : ApiError(ErrorKind::kRest, status, std::move(code), std::move(message), std::move(details),
                 std::move(hint)) {}
  ApiError(ErrorKind kind, int status, std::string code, std::string message, std::string details,
           std::string hint)
      : std::runtime_error(message),
        kind(kind),
        status(status),
        code(std::move(code)),
        message(std::move(message)),
        details(std::move(details)),
        hint(std::move(hint)) {}

  // GoTrue: code such as "weak_password"; weak_reason (kept in details) names
  // why a password was refused ("length", "characters", "pwned").
  static ApiError Auth(int status, std::string code, std::string message,
                       std::string weak_reason = "") {
    return ApiError(ErrorKind::kAuth, status, std::move(code), std::move(message),
                    std::move(weak_reason), "");
  }
  // Storage: error is the Storage error name ("not_found", "InvalidKey", …).
  static ApiError Storage(int status, std::string error, std::string message) {
    return ApiError(ErrorKind::kStorage, status, std::move(error), std::move(message), "", "");
  }

  ErrorKind kind;
  int status;
  std::string code;
  std::string message;
  std::string details;
  std::string hint;
  std::string cause;  // logged by the server, never sent
};

// Shorthands for the errors the request parsers raise.
inline ApiError ParseError(const std::string& what, const std::string& details = "") {
  return ApiError(400, "PGRST100", what, details);
}
inline ApiError UnknownColumn(const std::string& table, const std::string& column) {
  return ApiError(400, "42703", "column " + table + "." + column + " does not exist");
}
inline ApiError UnknownTable(const std::string& table) {
  return ApiError(404, "PGRST205",
                  "Could not find the table 'public." + table + "' in the schema cache");
}
inline ApiError RowSecurity(const std::string& table) {
  return ApiError(403, "42501",
                  "new row violates row-level security policy for table \"" + table + "\"");
}
inline ApiError InvalidValue(const std::string& type, const std::string& value) {
  // The offending value is not echoed: it may be personal data.
  (void)value;
  return ApiError(400, "22P02", "invalid input syntax for type " + type);
}
// A transient fault (busy database, lost connection): the client may retry.
inline ApiError Transient(const std::string& what) { return ApiError(503, "PGRST000", what); }
// A failure whose cause stays in the log.
inline ApiError Internal() { return ApiError(500, "XX000", "internal error"); }

}  // namespace zelvana::core
