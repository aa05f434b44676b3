// JavaScript-compatible number rules.
//
// Every number that ends up in a text (formula sources, error messages) must
// read exactly as the browser's JavaScript would write it, and the native and
// WebAssembly builds must agree bit for bit. These functions reproduce the
// ECMAScript algorithms; none of them depends on the C locale or on printf's
// own rounding of ties.
#ifndef ZELVANA_NUMERICS_H_
#define ZELVANA_NUMERICS_H_

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvana::js {

// String(x): shortest digits that read back as x; plain notation for
// 1e-6 <= |x| < 1e21, otherwise "1e-7" / "1.5e+21"; -0 gives "0"; "NaN",
// "Infinity", "-Infinity".
// Example: 0.1 + 0.2 -> "0.30000000000000004", 1e21 -> "1e+21".
std::string NumberToString(double x);

// String(value) for a value that may be absent: absent reads "undefined".
std::string OptionalNumberToString(std::optional<double> value);

// NumberToString with the decimal point replaced by a comma and no thousands
// separator: 3.25 -> "3,25", 95 -> "95". Used by every formula text.
std::string CommaNumber(double x);

// Math.round: nearest integer, halves towards +Infinity on the exact binary
// value. Math.round(-2.5) = -2, Math.round(0.49999999999999994) = 0,
// Math.round(-0.4) = -0.
double MathRound(double x);

// Math.round(x * 100) / 100, with that expression's artefacts:
// 1.005 -> 1 (1.005 * 100 = 100.49999999999999), 0.165 -> 0.17.
double RoundHundredths(double x);

// Number.prototype.toFixed(digits), 0 <= digits <= 100: the exact binary
// value rounded, an exact tie away from zero. (-3.25).toFixed(1) = "-3.3",
// (1.005).toFixed(2) = "1.00", 1e21 -> "1e+21".
// REQUIRES: 0 <= digits <= 100.
std::string ToFixed(double x, int digits);

// Number.prototype.toPrecision(precision), 1 <= precision <= 100, with the
// same tie rule: (1.125).toPrecision(3) = "1.13", (123456).toPrecision(2) =
// "1.2e+5".
// REQUIRES: 1 <= precision <= 100.
std::string ToPrecision(double x, int precision);

// Number.isInteger.
bool IsInteger(double x);

// Days since 1970-01-01 of a valid ISO calendar date "YYYY-MM-DD" (years
// 0000-9999); nullopt for any other text or an impossible date such as
// "2026-02-30" (which JavaScript's Date.UTC would silently move to March).
std::optional<std::int64_t> DayNumber(std::string_view iso_date);

// Array.prototype.sort with a comparator: stable, ties keep their input
// order. `compare(a, b)` returns a number, negative when a comes first.
template <class Container, class Compare>
void StableSort(Container& items, Compare compare) {
  std::stable_sort(items.begin(), items.end(),
                   [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
}

}  // namespace zelvana::js

#endif  // ZELVANA_NUMERICS_H_
