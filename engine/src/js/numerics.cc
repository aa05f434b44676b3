#include "zelvana/numerics.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zelvana::js {
namespace {

// A positive finite double as decimal digits: value = 0.d1d2d3... * 10^point,
// i.e. `point` digits stand before the decimal point (negative: leading zeros
// after it). `digits` has no leading or trailing zeros.
struct Decimal {
  std::string digits;
  int point = 0;
};

// Parses printf's "%.Ne" output ("d.ddde+XX") into a Decimal.
Decimal FromScientific(const char* text) {
  Decimal d;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') {
      d.digits.push_back(*p);
    }
  }
  const int exponent = std::atoi(p + 1);
  d.point = exponent + 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') {
    d.digits.pop_back();
  }
  return d;
}

// The exact decimal expansion of x. A double has at most 767 significant
// decimal digits, and glibc and musl print "%e" exactly, so asking for 767
// digits loses nothing; only the digit layout is taken from printf.
Decimal ExactDecimal(double x) {
  static thread_local std::array<char, 800> buffer;
  std::snprintf(buffer.data(), buffer.size(), "%.766e", x);
  return FromScientific(buffer.data());
}

// Adds one unit in the last place of a string of decimal digits; returns
// true when the carry made it one digit longer ("999" -> "1000").
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Subtracts one unit in the last place; false when the first digit would
// become 0 (that value has fewer digits at this exponent).
bool DecrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '0') {
      --*it;
      return digits[0] != '0';
    }
    *it = '9';
  }
  return false;
}

// "d.ddde<exponent>" from N digits.
std::string ScientificText(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) {
    text += "." + digits.substr(1);
  }
  return text + "e" + std::to_string(exponent);
}

// The shortest digits that read back as x. printf's "%.Ne" gives the
// correctly rounded (closest) N-digit decimal. When x is a power of two the
// gap to the double below is half the gap above, so the closest N-digit
// decimal may miss while its neighbour above still reads back as x;
// ECMAScript then takes that neighbour (fewest digits first), e.g. 2^-24 is
// "5.960464477539063e-8", not "5.9604644775390625e-8".
Decimal ShortestDecimal(double x) {
  char buffer[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, x);
    if (std::strtod(buffer, nullptr) == x) {
      break;
    }
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
      if (*p != '.') {
        digits.push_back(*p);
      }
    }
    const int exponent = std::atoi(p + 1);
    std::string up = digits;
    const std::string above = IncrementDigits(up)
                                  ? ScientificText(up.substr(0, digits.size()), exponent + 1)
                                  : ScientificText(up, exponent);
    if (std::strtod(above.c_str(), nullptr) == x) {
      return FromScientific(above.c_str());
    }
    std::string down = digits;
    if (DecrementDigits(down)) {
      const std::string below = ScientificText(down, exponent);
      if (std::strtod(below.c_str(), nullptr) == x) {
        return FromScientific(below.c_str());
      }
    }
  }
  return FromScientific(buffer);
}

std::string ExponentText(int exponent) {
  return (exponent < 0 ? "-" : "+") + std::to_string(std::abs(exponent));
}

}  // namespace

std::string NumberToString(double x) {
  if (std::isnan(x)) {
    return "NaN";
  }
  if (x == 0) {
    return "0";
  }
  if (std::isinf(x)) {
    return x < 0 ? "-Infinity" : "Infinity";
  }
  std::string sign = x < 0 ? "-" : "";
  const Decimal d = ShortestDecimal(std::fabs(x));
  const int k = static_cast<int>(d.digits.size());
  const int n = d.point;
  if (k <= n && n <= 21) {
    return sign + d.digits + std::string(n - k, '0');
  }
  if (0 < n && n <= 21) {
    return sign + d.digits.substr(0, n) + "." + d.digits.substr(n);
  }
  if (-6 < n && n <= 0) {
    return sign + "0." + std::string(-n, '0') + d.digits;
  }
  std::string mantissa = d.digits.substr(0, 1);
  if (k > 1) {
    mantissa += "." + d.digits.substr(1);
  }
  return sign + mantissa + "e" + ExponentText(n - 1);
}

std::string OptionalNumberToString(std::optional<double> value) {
  return value ? NumberToString(*value) : "undefined";
}

std::string CommaNumber(double x) {
  std::string text = NumberToString(x);
  for (char& c : text) {
    if (c == '.') {
      c = ',';
    }
  }
  return text;
}

double MathRound(double x) {
  // The candidate above, stepped down when x lies below its lower half: every
  // step is exact, so ties go up exactly as in the ECMAScript definition.
  double r = std::ceil(x);
  if (r - 0.5 > x) {
    r -= 1.0;
  }
  return r;
}

double RoundHundredths(double x) { return MathRound(x * 100) / 100; }

std::string ToFixed(double x, int digits) {
  if (std::isnan(x)) {
    return "NaN";
  }
  if (std::fabs(x) >= 1e21) {
    return NumberToString(x);
  }
  std::string sign;
  if (x < 0) {
    sign = "-";
    x = -x;
  }
  // Fast path: the C library prints the exact value correctly rounded, so it
  // agrees with the definition except on an exact tie (x * 10^(digits+1) an
  // integer ending in 5), which it may round to even; ties take the exact
  // path below. The tables print a few of these per keystroke.
  // Below 1e11, x * 10^(digits+1) stays under 2^53, so an exact tie is an
  // exactly representable product and the test below sees it.
  if (x > 0 && x < 1e11 && digits >= 0 && digits <= 3) {
    static constexpr double kScale[] = {10, 100, 1000, 10000};
    const double scale = kScale[digits];
    const double p = x * scale;
    const bool tie = std::fma(x, scale, -p) == 0 && p == std::floor(p) && std::fmod(p, 10) == 5;
    if (!tie) {
      char buffer[40];
      const int length = std::snprintf(buffer, sizeof buffer, "%.*f", digits, x);
      if (length > 0 && length < static_cast<int>(sizeof buffer)) {
        return sign + std::string(buffer, static_cast<std::size_t>(length));
      }
    }
  }
  // n = round(x * 10^digits), ties to the larger n.
  std::string n = "0";
  if (x > 0) {
    const Decimal d = ExactDecimal(x);
    const int integer_digits = d.point + digits;
    if (integer_digits > 0) {
      n = d.digits.substr(0, std::min<std::size_t>(integer_digits, d.digits.size()));
      n.append(integer_digits - n.size(), '0');
      if (static_cast<std::size_t>(integer_digits) < d.digits.size() &&
          d.digits[integer_digits] >= '5') {
        IncrementDigits(n);
      }
    } else if (integer_digits == 0 && d.digits[0] >= '5') {
      n = "1";
    }
  }
  if (digits == 0) {
    return sign + n;
  }
  if (static_cast<int>(n.size()) <= digits) {
    n.insert(0, digits + 1 - n.size(), '0');
  }
  return sign + n.substr(0, n.size() - digits) + "." + n.substr(n.size() - digits);
}

std::string ToPrecision(double x, int precision) {
  if (std::isnan(x)) {
    return "NaN";
  }
  std::string sign;
  if (x < 0) {
    sign = "-";
    x = -x;
  }
  if (std::isinf(x)) {
    return sign + "Infinity";
  }
  std::string m(precision, '0');
  int e = 0;
  if (x != 0) {
    const Decimal d = ExactDecimal(x);
    m = d.digits.substr(0, std::min<std::size_t>(precision, d.digits.size()));
    m.append(precision - m.size(), '0');
    e = d.point - 1;
    if (static_cast<std::size_t>(precision) < d.digits.size() && d.digits[precision] >= '5' &&
        IncrementDigits(m)) {
      m.pop_back();
      ++e;
    }
  }
  if (e < -6 || e >= precision) {
    std::string mantissa = m.substr(0, 1);
    if (precision > 1) {
      mantissa += "." + m.substr(1);
    }
    return sign + mantissa + "e" + ExponentText(e);
  }
  if (e == precision - 1) {
    return sign + m;
  }
  if (e >= 0) {
    return sign + m.substr(0, e + 1) + "." + m.substr(e + 1);
  }
  return sign + "0." + std::string(-(e + 1), '0') + m;
}

bool IsInteger(double x) { return std::isfinite(x) && std::trunc(x) == x; }

std::optional<std::int64_t> DayNumber(std::string_view iso_date) {
  if (iso_date.size() != 10 || iso_date[4] != '-' || iso_date[7] != '-') {
    return std::nullopt;
  }
  auto number = [&](std::size_t from, std::size_t count) -> int {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      const char c = iso_date[i];
      if (c < '0' || c > '9') {
        return -1;
      }
      value = value * 10 + (c - '0');
    }
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1) {
    return std::nullopt;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int month_days = kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > month_days) {
    return std::nullopt;
  }
  // Civil date to day number (proleptic Gregorian), counted from March so
  // that the leap day ends the year.
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace zelvana::js
