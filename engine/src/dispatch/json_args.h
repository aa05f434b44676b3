// Reading dispatcher arguments and writing results, with the boundary's
// conventions: a null or omitted key is absent; NaN and ±Infinity travel as
// the texts "NaN", "Infinity" and "-Infinity". A malformed argument is the
// caller's programming error and throws Failure (kind "Error").
#ifndef ZELVANA_ENGINE_DISPATCH_JSON_ARGS_H_
#define ZELVANA_ENGINE_DISPATCH_JSON_ARGS_H_

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvana::dispatch {

[[noreturn]] void Malformed(std::string_view where, std::string_view what);

// The value under `key`, or nullptr when `object` is not an object, the key is
// missing or its value is null.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);

std::optional<double> ReadNumber(const nlohmann::json* value, std::string_view where);
std::optional<double> OptionalNumber(const nlohmann::json& args, std::string_view key);
double RequiredNumber(const nlohmann::json& args, std::string_view key);
std::optional<int> OptionalInteger(const nlohmann::json& args, std::string_view key);
std::optional<std::string> OptionalString(const nlohmann::json& args, std::string_view key);
std::string RequiredString(const nlohmann::json& args, std::string_view key);
// Absent reads as false.
bool OptionalBool(const nlohmann::json& args, std::string_view key);
const nlohmann::json& RequiredArray(const nlohmann::json& args, std::string_view key);
const nlohmann::json& RequiredObject(const nlohmann::json& args, std::string_view key);

// A code parsed into its type at the edge (`parse` is e.g. ParseSpecies); an
// unknown code is refused as "{key}: unknown code \"{code}\"".
template <class T>
T RequiredCode(const nlohmann::json& args, std::string_view key,
               std::optional<T> (*parse)(std::string_view)) {
  const std::string code = RequiredString(args, key);
  const std::optional<T> value = parse(code);
  if (!value) {
    Malformed(key, "unknown code \"" + code + "\"");
  }
  return *value;
}

// Refuses (Malformed) a key of `object` that is not in `known`.
void RejectUnknownKeys(const nlohmann::json& object, std::string_view where,
                       std::initializer_list<std::string_view> known);

// A number for the answer; non-finite values become their texts.
nlohmann::json Number(double x);
// Sets out[key] only when the value is present.
void PutOptional(nlohmann::json& out, const char* key, std::optional<double> value);
// A list of texts.
nlohmann::json Strings(const std::vector<std::string>& items);
nlohmann::json Views(const std::vector<std::string_view>& items);

}  // namespace zelvana::dispatch

#endif  // ZELVANA_ENGINE_DISPATCH_JSON_ARGS_H_
