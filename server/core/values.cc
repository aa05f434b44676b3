/*
 * Converts request values into SqlValue for a column's type, from JSON bodies (FromJson) or from
 * filter text (FromText). Both share Checked for text input, which validates and canonicalises per
 * type and throws an ApiError with the matching code. ToJson goes the other way, accepting
 * whichever SqlValue alternative a database returned and shaping it for responses.
 */
#include "core/values.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include <sodium.h>

#include "core/errors.h"
#include "core/json_text.h"

namespace zelvana::core {
namespace {

// Succeeds only when the whole string is a decimal integer, so "12a", " 12" and "+12" all give
// nullopt.
std::optional<int64_t> ParseInt(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The same out-of-range error is used for oversized text, unsigned JSON numbers and large floats
// alike.
ApiError OutOfRange() { return ApiError(400, "22003", "value is out of range for type bigint"); }

// The whole string must parse. Values that overflow, such as "1e400", fail, and the isfinite check
// also refuses "inf" and "nan".
std::optional<double> ParseDouble(const std::string& text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

SqlValue Checked(const Column& column, const std::string& text) {
  switch (column.type) {
    case ColumnType::kUuid:
      if (!IsUuid(text)) {
        throw InvalidValue("uuid", text);
      }
      // UUIDs are lower-cased so that values differing only in letter case compare equal.
      return AsciiLower(text);
    case ColumnType::kDate:
      if (!IsIsoDate(text)) {
        throw ApiError(400, "22007", "invalid input syntax for type date");
      }
      return text;
    case ColumnType::kTimestamp: {
      auto canonical = NormalizeTimestamp(text);
      if (!canonical) {
        throw ApiError(400, "22007", "invalid input syntax for type timestamp with time zone");
      }
      return *canonical;
    }
    case ColumnType::kInt: {
      auto v = ParseInt(text);
      if (!v) {
        // A second parse tells an oversized number from malformed text. "99999999999999999999" is
        // consumed whole but out of range, giving 22003, while "12x" gets the invalid-value error.
        int64_t ignored = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ignored);
        if (ec == std::errc::result_out_of_range && end == text.data() + text.size()) {
          throw OutOfRange();
        }
        throw InvalidValue("bigint", text);
      }
      return *v;
    }
    case ColumnType::kNum: {
      auto v = ParseDouble(text);
      if (!v) {
        throw InvalidValue("double precision", text);
      }
      return *v;
    }
    case ColumnType::kBool:
      // Only these four exact lower-case spellings are accepted; "TRUE" or "1" are refused.
      if (text == "true" || text == "t") {
        return true;
      }
      if (text == "false" || text == "f") {
        return false;
      }
      throw InvalidValue("boolean", text);
    case ColumnType::kJson:
    case ColumnType::kText:
      return text;
  }
  // Reached only for a type value outside the listed cases; the text is then passed through
  // unchanged.
  return text;
}

}  // namespace

// Strings and object keys are searched for a NUL byte, descending into arrays and objects.
// Numbers, booleans and null always pass.
bool JsonIsStorable(const Json& value) {
  if (value.is_string()) {
    return value.get_ref<const std::string&>().find('\0') == std::string::npos;
  }
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key().find('\0') != std::string::npos || !JsonIsStorable(it.value())) {
        return false;
      }
    }
  } else if (value.is_array()) {
    for (const Json& item : value) {
      if (!JsonIsStorable(item)) {
        return false;
      }
    }
  }
  return true;
}

SqlValue FromJson(const Column& column, const Json& value) {
  if (value.is_null()) {
    return std::monostate{};
  }
  switch (column.type) {
    case ColumnType::kJson:
      if (!JsonIsStorable(value)) {
        throw ApiError(400, "22P05", "unsupported Unicode escape sequence",
                       "\\u0000 cannot be converted to text.");
      }
      // JSON columns store the serialised text of the value.
      return value.dump();
    case ColumnType::kInt:
      if (value.is_number_unsigned()) {
        // The parser keeps 2^63..2^64-1 as unsigned; they do not fit a bigint.
        if (value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
          throw OutOfRange();
        }
        return static_cast<int64_t>(value.get<uint64_t>());
      }
      if (value.is_number_integer()) {
        return value.get<int64_t>();
      }
      if (value.is_number_float()) {
        const double d = value.get<double>();
        // A float with a fraction, such as 1.5, is not a bigint.
        if (std::trunc(d) != d) {
          throw InvalidValue("bigint", value.dump());
        }
        // Whole floats of 9e15 or more are refused even when they would fit int64. Below that
        // bound every whole double is exact, since 2^53 is about 9.007e15.
        if (std::fabs(d) >= 9.0e15) {
          throw OutOfRange();
        }
        return static_cast<int64_t>(d);
      }
      if (value.is_string()) {
        return Checked(column, value.get<std::string>());
      }
      throw InvalidValue("bigint", value.dump());
    case ColumnType::kNum:
      // Any JSON number, integer ones included, is stored as a double.
      if (value.is_number()) {
        return value.get<double>();
      }
      if (value.is_string()) {
        return Checked(column, value.get<std::string>());
      }
      throw InvalidValue("double precision", value.dump());
    case ColumnType::kBool:
      if (value.is_boolean()) {
        return value.get<bool>();
      }
      if (value.is_string()) {
        return Checked(column, value.get<std::string>());
      }
      throw InvalidValue("boolean", value.dump());
    case ColumnType::kText:
      if (value.is_string()) {
        return value.get<std::string>();
      }
      // Numbers and booleans are kept as their JSON text, so 5 becomes "5" and true becomes
      // "true".
      if (value.is_number() || value.is_boolean()) {
        return value.dump();
      }
      throw InvalidValue("text", value.dump());
    // The remaining types (uuid, date, timestamp) accept only strings, which Checked then
    // validates.
    default:
      if (!value.is_string()) {
        throw InvalidValue(std::string(ColumnTypeName(column.type)), value.dump());
      }
      return Checked(column, value.get<std::string>());
  }
}

SqlValue FromText(const Column& column, const std::string& text) {
  // Filter text cannot target a JSON column; such a filter gets 42883 before any parsing.
  if (column.type == ColumnType::kJson) {
    throw ApiError(400, "42883", "operator does not exist: json = text", "",
                   "Structured columns cannot be compared in filters.");
  }
  return Checked(column, text);
}

Json ToJson(ColumnType type, const SqlValue& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    return nullptr;
  }
  switch (type) {
    case ColumnType::kBool:
      if (auto* b = std::get_if<bool>(&value)) {
        return *b;
      }
      if (auto* i = std::get_if<int64_t>(&value)) {
        return *i != 0;
      }
      if (auto* s = std::get_if<std::string>(&value)) {
        // Booleans read back as text count as true only for "t", "true" or "1"; any other string
        // is false.
        return *s == "t" || *s == "true" || *s == "1";
      }
      return false;
    case ColumnType::kInt:
      if (auto* i = std::get_if<int64_t>(&value)) {
        return *i;
      }
      if (auto* d = std::get_if<double>(&value)) {
        // A double is truncated toward zero.
        return static_cast<int64_t>(*d);
      }
      if (auto* s = std::get_if<std::string>(&value)) {
        auto v = ParseInt(*s);
        // Text that is not a whole integer reads back as null rather than failing.
        return v ? Json(*v) : Json(nullptr);
      }
      return nullptr;
    case ColumnType::kNum: {
      double d = 0;
      if (auto* i = std::get_if<int64_t>(&value)) {
        d = static_cast<double>(*i);
      } else if (auto* f = std::get_if<double>(&value)) {
        d = *f;
      } else if (auto* s = std::get_if<std::string>(&value)) {
        auto v = ParseDouble(*s);
        if (!v) {
          return nullptr;
        }
        d = *v;
      }
      // Whole numbers travel without a fraction, as PostgreSQL prints them.
      if (std::trunc(d) == d && std::fabs(d) < 9.0e15) {
        return static_cast<int64_t>(d);
      }
      return d;
    }
    case ColumnType::kJson:
      if (auto* s = std::get_if<std::string>(&value)) {
        // Stored text that does not parse as JSON becomes null.
        return ParseJsonText(*s).value_or(Json(nullptr));
      }
      return nullptr;
    // Other types go out as text: integers in decimal and doubles as their shortest round-trip
    // form.
    default:
      if (auto* s = std::get_if<std::string>(&value)) {
        return *s;
      }
      if (auto* i = std::get_if<int64_t>(&value)) {
        return std::to_string(*i);
      }
      if (auto* d = std::get_if<double>(&value)) {
        return DoubleToText(*d);
      }
      return nullptr;
  }
}

}  // namespace zelvana::core
