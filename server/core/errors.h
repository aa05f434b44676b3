// The server's error vocabulary. A handler throws ApiError for a failure that
// ends the request; http/ turns it into the PostgREST- or GoTrue-shaped body.
// Causes that must not reach the client are logged, never sent.
#pragma once

#include <stdexcept>
#include <string>

namespace zelvana::core {

struct ApiError : std::runtime_error {
  ApiError(int status, std::string code, std::string message, std::string details = "",
           std::string hint = "")
      : std::runtime_error(message),
        status(status),
        code(std::move(code)),
        message(std::move(message)),
        details(std::move(details)),
        hint(std::move(hint)) {}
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

}  // namespace zelvana::core
