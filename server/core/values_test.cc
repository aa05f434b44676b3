/*
 * Tests the value conversions and the helpers they rest on. It covers timestamps normalized to one
 * UTC form, JSON body values checked against the column type with the ApiError codes that result,
 * the integer range limits, storable UTF-8 text and JSON, stored values turned into answers, and
 * percent encoding. Columns come from MakeColumn, and each case compares a result or expects a
 * throw.
 */
#include "core/values.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace zelvana::core {
namespace {

// Only name and type are set and every other Column field keeps its default, so these tests
// exercise the type-driven conversion alone.
Column MakeColumn(const char* name, ColumnType type) {
  Column c;
  c.name = name;
  c.type = type;
  return c;
}

TEST(NormalizeTimestamp, CanonicalUtcForm) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2026-03-05T14:07:09.123Z", "2026-03-05T14:07:09.123000+00:00"},
      {"2026-03-05T11:07:09.123456-03:00", "2026-03-05T14:07:09.123456+00:00"},
      {"2026-03-05 14:07", "2026-03-05T14:07:00.000000+00:00"},
      {"2026-03-05", "2026-03-05T00:00:00.000000+00:00"},
      {"2024-02-29T23:30:00+01:00", "2024-02-29T22:30:00.000000+00:00"},
      {"2026-01-01T00:30:00+01:00", "2025-12-31T23:30:00.000000+00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // value_or("none") turns a refused input into text that matches no expected output, so a
    // rejection shows up as a mismatch, with SCOPED_TRACE naming the input.
    EXPECT_EQ(NormalizeTimestamp(c.in).value_or("none"), c.out);
  }
  // Each input here must be refused: an impossible day or month, an hour or offset out of range,
  // trailing text, or a zone shift that leaves years 1-9999. For example, 9999-12-31T23:30-01:00
  // would become 10000-01-01T00:30 in UTC.
  for (const char* bad :
       {"2026-02-30T00:00:00Z", "2026-13-01", "yesterday", "2026-03-05T25:00:00Z",
        "2026-03-05T10:00:00+99:00", "2026-03-05T10:00:00Zjunk",
        // the zone shift leaves years 1-9999
        "9999-12-31T23:30:00-01:00", "0001-01-01T00:30:00+01:00", "0001-01-01T00:00:00+00:01"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(NormalizeTimestamp(bad));
  }
}

TEST(FromJson, TypesAreChecked) {
  Column uuid = MakeColumn("id", ColumnType::kUuid);
  Column num = MakeColumn("weight_kg", ColumnType::kNum);
  Column integer = MakeColumn("body_score", ColumnType::kInt);
  Column date = MakeColumn("measured_on", ColumnType::kDate);
  Column flag = MakeColumn("active", ColumnType::kBool);
  EXPECT_EQ(std::get<std::string>(FromJson(uuid, "6F9619FF-8B86-D011-B42D-00C04FC964FF")),
            "6f9619ff-8b86-d011-b42d-00c04fc964ff");
  // Text that is not a UUID is refused with an ApiError instead of being passed on as a parameter.
  EXPECT_THROW(FromJson(uuid, "1 OR 1=1"), ApiError);
  EXPECT_EQ(std::get<double>(FromJson(num, 4.25)), 4.25);
  EXPECT_THROW(FromJson(num, "heavy"), ApiError);
  // A whole-valued double such as 5.0 is accepted for an integer column, while 5.5 is refused.
  EXPECT_EQ(std::get<int64_t>(FromJson(integer, 5.0)), 5);
  EXPECT_THROW(FromJson(integer, 5.5), ApiError);
  EXPECT_THROW(FromJson(date, "2026-02-30"), ApiError);
  EXPECT_EQ(std::get<bool>(FromJson(flag, true)), true);
  EXPECT_THROW(FromJson(flag, Json::array()), ApiError);
  // JSON null becomes an empty variant, which binds as SQL NULL, whatever the column type.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(FromJson(num, nullptr)));
}

// The year limits are inclusive: 0001-01-01T00:00-00:30 shifts forward to 00:30 UTC and so stays
// inside year 1.
TEST(NormalizeTimestamp, KeepsTheWholeRangeOfFourDigitYears) {
  EXPECT_EQ(NormalizeTimestamp("9999-12-31T23:59:59.999999Z").value_or("none"),
            "9999-12-31T23:59:59.999999+00:00");
  EXPECT_EQ(NormalizeTimestamp("0001-01-01T00:00:00-00:30").value_or("none"),
            "0001-01-01T00:30:00.000000+00:00");
}

// Code 22003 marks a whole number outside the int64 range, and 22P02 marks text that is no number
// at all. The too-large inputs include a value one past INT64_MAX, one below INT64_MIN, the same
// kind of number given as a JSON string, and the double 1e300.
TEST(FromJson, WholeNumbersBeyondABigintAreOutOfRange) {
  Column integer = MakeColumn("duration_min", ColumnType::kInt);
  auto code = [&](const Json& value) {
    try {
      FromJson(integer, value);
    } catch (const ApiError& e) {
      return e.code;
    }
    return std::string("accepted");
  };
  EXPECT_EQ(code(Json::parse("18446744073709551615")), "22003");
  EXPECT_EQ(code(Json::parse("9223372036854775808")), "22003");
  EXPECT_EQ(code(Json::parse("-9223372036854775809")), "22003");
  EXPECT_EQ(code("18446744073709551615"), "22003");
  EXPECT_EQ(code(1e300), "22003");
  EXPECT_EQ(code("12x"), "22P02");
  // The exact bounds INT64_MAX and INT64_MIN are accepted, whether they come from a JSON body or,
  // as below, from query text.
  EXPECT_EQ(std::get<int64_t>(FromJson(integer, Json::parse("9223372036854775807"))), INT64_MAX);
  EXPECT_EQ(std::get<int64_t>(FromJson(integer, Json::parse("-9223372036854775808"))), INT64_MIN);
  EXPECT_EQ(std::get<int64_t>(FromText(integer, "-9223372036854775808")), INT64_MIN);
}

TEST(IsStorableText, WellFormedUtf8WithoutNul) {
  using namespace std::string_literals;
  for (const std::string& good :
       {""s, "Conceição"s, "\xf0\x9f\x90\xb6"s, "\xef\xbf\xbf"s, "\xf4\x8f\xbf\xbf"s}) {
    EXPECT_TRUE(IsStorableText(good)) << good;
  }
  // The refused cases are an embedded NUL and malformed or truncated byte sequences, including one
  // cut off at the end of otherwise valid text.
  for (const std::string& bad :
       {"a\0b"s, "\xc3\x28"s, "\xc3"s, "\x80"s, "\xc0\xaf"s, "\xe0\x80\xaf"s, "\xed\xa0\x80"s,
        "\xf4\x90\x80\x80"s, "\xf5\x80\x80\x80"s, "\xff"s, "ok\xe2\x82"s}) {
    EXPECT_FALSE(IsStorableText(bad)) << testing::PrintToString(bad);
  }
  // JsonIsStorable looks through nested arrays and also checks object keys, not only string
  // values.
  EXPECT_FALSE(JsonIsStorable(Json{{"a", Json::array({"x", "y\0"s})}}));
  EXPECT_FALSE(JsonIsStorable(Json{{"k\0"s, 1}}));
  EXPECT_TRUE(JsonIsStorable(Json{{"a", Json::array({"x", 1, nullptr})}}));
  // A byte limit of 2 yields "a" because the two-byte ç would be cut in half, while a limit of 3
  // fits both characters.
  EXPECT_EQ(Utf8Prefix("aç", 2), "a");
  EXPECT_EQ(Utf8Prefix("aç", 3), "aç");
}

TEST(ToJson, WholeNumbersHaveNoFraction) {
  // Stored text "5" in a num column is answered as the JSON number 5 with no fraction, "t" in a
  // bool column as true, and JSON text is parsed back into structure.
  EXPECT_EQ(ToJson(ColumnType::kNum, SqlValue(std::string("5"))).dump(), "5");
  EXPECT_EQ(ToJson(ColumnType::kNum, SqlValue(4.5)).dump(), "4.5");
  EXPECT_EQ(ToJson(ColumnType::kBool, SqlValue(std::string("t"))).dump(), "true");
  EXPECT_EQ(ToJson(ColumnType::kJson, SqlValue(std::string("{\"a\":[1]}"))).dump(), "{\"a\":[1]}");
}

}  // namespace
}  // namespace zelvana::core

namespace zelvana::core {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  // Only ASCII letters, digits and -_.~ pass unchanged; every other byte, each byte of a multibyte
  // character included, becomes % and two uppercase hex digits.
  EXPECT_EQ(PercentEncode("Az09-_.~"), "Az09-_.~");
  EXPECT_EQ(PercentEncode("a b/é?&=#"), "a%20b%2F%C3%A9%3F%26%3D%23");
  EXPECT_EQ(PercentEncode(""), "");
}

}  // namespace
}  // namespace zelvana::core
