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

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool ParseDigits(const std::string& s, size_t pos, size_t count, int& out) {
  if (pos + count > s.size()) {
    return false;
  }
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

bool ValidDate(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) {
    return false;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string FormatCanonical(int64_t micros_since_epoch) {
  int64_t days = micros_since_epoch / 86400000000LL;
  int64_t rest = micros_since_epoch % 86400000000LL;
  if (rest < 0) {
    rest += 86400000000LL, --days;
  }
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  const int64_t secs = rest / 1000000;
  const int64_t micros = rest % 1000000;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%06lld+00:00",
                static_cast<long long>(y), m, d, static_cast<long long>(secs / 3600),
                static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60),
                static_cast<long long>(micros));
  return buf;
}

std::optional<int64_t> ParseInt(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

ApiError OutOfRange() { return ApiError(400, "22003", "value is out of range for type bigint"); }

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
  return text;
}

}  // namespace

bool IsIsoDate(const std::string& text) {
  int y, m, d;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return false;
  }
  if (!ParseDigits(text, 0, 4, y) || !ParseDigits(text, 5, 2, m) || !ParseDigits(text, 8, 2, d)) {
    return false;
  }
  return ValidDate(y, m, d);
}

std::optional<std::string> NormalizeTimestamp(const std::string& text) {
  int y, mo, d, h = 0, mi = 0, s = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  if (!ParseDigits(text, 0, 4, y) || !ParseDigits(text, 5, 2, mo) || !ParseDigits(text, 8, 2, d)) {
    return std::nullopt;
  }
  if (!ValidDate(y, mo, d)) {
    return std::nullopt;
  }
  size_t pos = 10;
  int64_t micros = 0;
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!ParseDigits(text, pos, 2, h) || pos + 2 >= text.size() || text[pos + 2] != ':' ||
        !ParseDigits(text, pos + 3, 2, mi)) {
      return std::nullopt;
    }
    pos += 5;
    if (pos < text.size() && text[pos] == ':') {
      if (!ParseDigits(text, pos + 1, 2, s)) {
        return std::nullopt;
      }
      pos += 3;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
          if (digits < 6) {
            micros = micros * 10 + (text[pos] - '0');
          }
          ++digits, ++pos;
        }
        if (digits == 0) {
          return std::nullopt;
        }
        for (int i = digits; i < 6; ++i) {
          micros *= 10;
        }
      }
    }
    if (h > 23 || mi > 59 || s > 59) {
      return std::nullopt;
    }
  }
  int offset_minutes = 0;
  if (pos < text.size()) {
    if (text[pos] == 'Z' || text[pos] == 'z') {
      ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
      const int sign = text[pos] == '-' ? -1 : 1;
      int oh, om = 0;
      if (!ParseDigits(text, pos + 1, 2, oh)) {
        return std::nullopt;
      }
      pos += 3;
      if (pos < text.size() && text[pos] == ':') {
        ++pos;
      }
      if (pos < text.size()) {
        if (!ParseDigits(text, pos, 2, om)) {
          return std::nullopt;
        }
        pos += 2;
      }
      if (oh > 15 || om > 59) {
        return std::nullopt;
      }
      offset_minutes = sign * (oh * 60 + om);
    }
  }
  if (pos != text.size()) {
    return std::nullopt;
  }
  const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  const int64_t seconds =
      days * 86400 + int64_t{h} * 3600 + int64_t{mi} * 60 + s - int64_t{offset_minutes} * 60;
  // The zone shift can carry an instant out of years 1-9999, where the
  // four-digit form (and with it text order) no longer holds.
  static const int64_t kFirst = DaysFromCivil(1, 1, 1) * 86400;
  static const int64_t kEnd = DaysFromCivil(10000, 1, 1) * 86400;
  if (seconds < kFirst || seconds >= kEnd) {
    return std::nullopt;
  }
  return FormatCanonical(seconds * 1000000 + micros);
}

std::string NowTimestamp() {
  const auto now = std::chrono::system_clock::now();
  return FormatCanonical(
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
}

std::string TimestampFromNow(int64_t offset_seconds) {
  const auto now = std::chrono::system_clock::now() + std::chrono::seconds(offset_seconds);
  return FormatCanonical(
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count());
}

bool IsUuid(const std::string& text) {
  if (text.size() != 36) {
    return false;
  }
  for (size_t i = 0; i < 36; ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') {
        return false;
      }
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

std::string ToHex(const unsigned char* data, size_t size) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(kHex[data[i] >> 4]);
    out.push_back(kHex[data[i] & 15]);
  }
  return out;
}

std::string NewUuid() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  std::string hex = ToHex(bytes, sizeof bytes);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

bool IsStorableText(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) {
      return false;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    uint32_t code;
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2, code = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3, code = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4, code = c & 0x07;
    } else {
      return false;  // continuation byte, overlong lead (c0, c1) or beyond f4
    }
    if (i + length > n) {
      return false;
    }
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) {
        return false;
      }
      code = (code << 6) | (next & 0x3f);
    }
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff)) {
      return false;
    }
    i += length;
  }
  return true;
}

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

std::string Utf8Prefix(const std::string& text, size_t max_bytes) {
  if (text.size() <= max_bytes) {
    return text;
  }
  size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

std::string PercentEncode(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return out;
}

std::string DoubleToText(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : "0";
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
        if (std::trunc(d) != d) {
          throw InvalidValue("bigint", value.dump());
        }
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
      if (value.is_number() || value.is_boolean()) {
        return value.dump();
      }
      throw InvalidValue("text", value.dump());
    default:
      if (!value.is_string()) {
        throw InvalidValue(std::string(ColumnTypeName(column.type)), value.dump());
      }
      return Checked(column, value.get<std::string>());
  }
}

SqlValue FromText(const Column& column, const std::string& text) {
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
        return *s == "t" || *s == "true" || *s == "1";
      }
      return false;
    case ColumnType::kInt:
      if (auto* i = std::get_if<int64_t>(&value)) {
        return *i;
      }
      if (auto* d = std::get_if<double>(&value)) {
        return static_cast<int64_t>(*d);
      }
      if (auto* s = std::get_if<std::string>(&value)) {
        auto v = ParseInt(*s);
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
        return ParseJsonText(*s).value_or(Json(nullptr));
      }
      return nullptr;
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
