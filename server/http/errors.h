// The one place where an error becomes a reply. Every handler throws
// core::ApiError (or lets a store or library failure escape); Server::Impl::
// Handle catches it once and answers with ReplyFor.
#pragma once

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "core/errors.h"

namespace zelvana::server {

// The API family a request came through; it decides how a PostgREST-vocabulary
// error from shared code (body parsing, the tables' value checks) is worded.
enum class Surface { kRest, kAuth, kStorage, kOther };

// The surface of a request path ("/auth/v1/…" → kAuth).
Surface SurfaceOf(const std::string& path);

struct ErrorReply {
  int status;
  nlohmann::ordered_json body;
};

// The reply to an error on a surface:
// - an error keeps its own vocabulary's shape (PostgREST, GoTrue, Storage,
//   API key), except
// - a PostgREST-vocabulary error below 500 on the auth or storage surface takes
//   that surface's shape (GoTrue "validation_failed"; Storage with the code as
//   its error name), as those services word the same failures;
// - 500s and 503s keep the PostgREST shape everywhere.
ErrorReply ReplyFor(Surface surface, const core::ApiError& error);

// Any exception as an ApiError: itself, a busy store as 503 PGRST000, anything
// else as 500 XX000. *cause receives what to log ("" when nothing).
core::ApiError AsApiError(const std::exception_ptr& failure, std::string* cause);

}  // namespace zelvana::server
