/*
 * Converts between calendar text and microseconds since 1970-01-01 UTC. NormalizeTimestamp parses
 * an ISO 8601 date with an optional time, fraction and zone, and turns it into UTC seconds with
 * DaysFromCivil. FormatCanonical writes the result back through CivilFromDays in one fixed-width
 * form, and the two clock functions pass the system clock to the same writer. Day arithmetic
 * counts years from March, so a leap day falls at a year's end, and it works in 400-year eras of
 * 146097 days.
 */
#include "core/instants.h"

#include <chrono>
#include <cstdio>

namespace zelvana::core {
namespace {

// For 2000-03-01 this gives era 5, yoe 0 and doy 0, so 5*146097 - 719468 = 11017 days after
// 1970-01-01; the last constant is what puts 1970-01-01 at day 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: day 11017 gives back 2000-03-01, with m and d 1-based and January as
// 1.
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

// Reads exactly count ASCII digits at pos; fails on a short string or any non-digit, and then
// leaves out untouched.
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
  // Gregorian rule: 2000 is a leap year, 1900 is not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string FormatCanonical(int64_t micros_since_epoch) {
  // Division truncates toward zero, so a negative instant is carried down one day: -1 µs gives day
  // -1 with 86399999999 µs left, printed as 1969-12-31T23:59:59.999999.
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
  // Without a 'T' or a space after the date, the instant is midnight of that day. A time needs
  // hours and minutes; seconds and a fraction are optional.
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
        // Digits past the sixth are consumed but dropped, and fewer digits are scaled up: ".5"
        // becomes 500000 µs.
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
    // The range checks wait until every field is read, because ParseDigits alone lets 99 through.
    if (h > 23 || mi > 59 || s > 59) {
      return std::nullopt;
    }
  }
  int offset_minutes = 0;
  if (pos < text.size()) {
    if (text[pos] == 'Z' || text[pos] == 'z') {
      ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
      // Accepts +05:30, +0530 and +05. For +05:30 this gives 330 minutes, which are subtracted
      // below to reach UTC.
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
  // Any text left over, such as a second zone, refuses the whole value.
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
  // Micros are added only after the seconds range check, and being under one second they cannot
  // carry the instant past year 9999.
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

}  // namespace zelvana::core
