/*
 * Reads and writes the JSON arguments of dispatcher calls. Each reader finds a key with Find,
 * checks its type, and on a bad argument throws a Failure built by Malformed, so a handler stops
 * at the first bad argument. A null value counts the same as an absent key everywhere. Numbers can
 * also arrive as the texts "NaN", "Infinity" and "-Infinity", which ReadNumber accepts and Number
 * writes back, so values that are not finite survive a trip through JSON.
 */
#include "dispatch/json_args.h"

#include <cmath>

#include "zelvana/errors.h"
#include "zelvana/numerics.h"

namespace zelvana::dispatch {

using nlohmann::json;

// Builds the message from the key and the problem. For example, Malformed("lang", "required")
// throws Failure with the text argument "lang": required.
void Malformed(std::string_view where, std::string_view what) {
  throw Failure("argument \"" + std::string(where) + "\": " + std::string(what));
}

// Returns nullptr when the object is not a JSON object, when the key is absent, or when the value
// is null, so callers treat all three cases as absent.
const json* Find(const json& object, std::string_view key) {
  if (!object.is_object()) {
    return nullptr;
  }
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return nullptr;
  }
  return &*it;
}

// Texts other than the three exact spellings, and any other JSON type, fail with "expected a
// number". Malformed always throws, so the last line never returns.
std::optional<double> ReadNumber(const json* value, std::string_view where) {
  if (value == nullptr) {
    return std::nullopt;
  }
  if (value->is_number()) {
    return value->get<double>();
  }
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    if (text == "NaN") {
      return std::nan("");
    }
    if (text == "Infinity") {
      return HUGE_VAL;
    }
    if (text == "-Infinity") {
      return -HUGE_VAL;
    }
  }
  Malformed(where, "expected a number");
}

std::optional<double> OptionalNumber(const json& args, std::string_view key) {
  return ReadNumber(Find(args, key), key);
}

double RequiredNumber(const json& args, std::string_view key) {
  const auto value = OptionalNumber(args, key);
  if (!value) {
    Malformed(key, "required");
  }
  return *value;
}

// Accepts whole values up to 1e9 in size. For example, 2.5 fails and 3e9 fails, so the cast to int
// cannot overflow.
std::optional<int> OptionalInteger(const json& args, std::string_view key) {
  const auto value = OptionalNumber(args, key);
  if (!value) {
    return std::nullopt;
  }
  if (!js::IsInteger(*value) || std::fabs(*value) > 1e9) {
    Malformed(key, "expected an integer");
  }
  return static_cast<int>(*value);
}

std::optional<std::string> OptionalString(const json& args, std::string_view key) {
  const json* value = Find(args, key);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (!value->is_string()) {
    Malformed(key, "expected a text");
  }
  return value->get<std::string>();
}

std::string RequiredString(const json& args, std::string_view key) {
  auto value = OptionalString(args, key);
  if (!value) {
    Malformed(key, "required");
  }
  return *value;
}

// An absent or null flag reads as false, so it is indistinguishable from an explicit false.
bool OptionalBool(const json& args, std::string_view key) {
  const json* value = Find(args, key);
  if (value == nullptr) {
    return false;
  }
  if (!value->is_boolean()) {
    Malformed(key, "expected a boolean");
  }
  return value->get<bool>();
}

// A null value is treated like an absent key, so it fails with "expected a list" rather than
// "required".
const json& RequiredArray(const json& args, std::string_view key) {
  const json* value = Find(args, key);
  if (value == nullptr || !value->is_array()) {
    Malformed(key, "expected a list");
  }
  return *value;
}

const json& RequiredObject(const json& args, std::string_view key) {
  const json* value = Find(args, key);
  if (value == nullptr || !value->is_object()) {
    Malformed(key, "expected an object");
  }
  return *value;
}

// Inverse of ReadNumber: NaN and the infinities become texts, so the JSON output never holds a
// value it cannot represent.
json Number(double x) {
  if (std::isnan(x)) {
    return "NaN";
  }
  if (std::isinf(x)) {
    return x > 0 ? "Infinity" : "-Infinity";
  }
  return x;
}

// An empty optional leaves the key out entirely rather than writing null.
void PutOptional(json& out, const char* key, std::optional<double> value) {
  if (value) {
    out[key] = Number(*value);
  }
}

json Strings(const std::vector<std::string>& items) {
  json out = json::array();
  for (const std::string& item : items) {
    out.push_back(item);
  }
  return out;
}

json Views(const std::vector<std::string_view>& items) {
  json out = json::array();
  for (std::string_view item : items) {
    out.push_back(item);
  }
  return out;
}

// Checks each key against the whole known list, and the first unknown key fails with a message
// that names the enclosing object in where.
void RejectUnknownKeys(const nlohmann::json& object, std::string_view where,
                       std::initializer_list<std::string_view> known) {
  for (const auto& item : object.items()) {
    bool found = false;
    for (std::string_view key : known) {
      found = found || key == item.key();
    }
    if (!found) {
      Malformed(where, "unknown field \"" + item.key() + "\"");
    }
  }
}

}  // namespace zelvana::dispatch
