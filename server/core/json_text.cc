#include "core/json_text.h"

namespace zelvana::core {
namespace {

// True when no array or object in text opens deeper than max: one linear
// pass that skips strings. Up to the first fault of malformed text it sees
// what the parser sees, so the parser never builds deeper than this allows.
bool WithinDepth(std::string_view text, int max) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max) {
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::optional<Json> ParseJsonText(std::string_view text, JsonTextError* error) {
  if (!WithinDepth(text, kMaxJsonDepth)) {
    if (error != nullptr) {
      *error = JsonTextError::kTooDeep;
    }
    return std::nullopt;
  }
  Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    if (error != nullptr) {
      *error = JsonTextError::kMalformed;
    }
    return std::nullopt;
  }
  return parsed;
}

}  // namespace zelvana::core
