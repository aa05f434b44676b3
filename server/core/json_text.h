// The one parser for JSON that comes from outside the server: request bodies,
// JSON values in filters, token headers and claims, stored JSON columns.
#pragma once

#include <optional>
#include <string_view>

#include "core/values.h"

namespace zelvana::core {

// Deepest nesting of arrays and objects accepted. Copying, comparing and
// writing a JSON value recurse once per level, so an unbounded depth lets a
// request of a few hundred kilobytes overflow a request thread's stack.
inline constexpr int kMaxJsonDepth = 256;

enum class JsonTextError { kMalformed, kTooDeep };

// Parses text as one JSON value. Nesting deeper than kMaxJsonDepth is refused
// before anything is built. On failure, *error (when given) says why.
std::optional<Json> ParseJsonText(std::string_view text, JsonTextError* error = nullptr);

}  // namespace zelvana::core
