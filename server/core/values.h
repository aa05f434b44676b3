// Conversions between JSON request values, SQL parameters and JSON answers,
// driven by the declared column type. Instants are kept in one canonical text
// form ("2026-03-05T14:07:09.123456+00:00", UTC, fixed width) so that text
// order is time order on both databases.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/schema.h"

namespace zelvana::core {

using Json = nlohmann::ordered_json;

// A bound SQL value. Bool stays distinct so each store can bind it natively.
using SqlValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// JSON body value → parameter for a column. Throws ApiError 400 (22P02 or
// 22007) when the value does not fit the column type.
SqlValue FromJson(const Column& column, const Json& value);

// Query-string text ("eq.5", after the operator) → parameter for a column.
SqlValue FromText(const Column& column, const std::string& text);

// Stored value → JSON answer value for a column.
Json ToJson(ColumnType type, const SqlValue& value);

// Current time in the canonical form, and that time moved by offset seconds.
std::string NowTimestamp();
std::string TimestampFromNow(int64_t offset_seconds);
// Canonical form of an ISO 8601 instant; nullopt when it is not one.
std::optional<std::string> NormalizeTimestamp(const std::string& text);
// True for a real calendar date "YYYY-MM-DD".
bool IsIsoDate(const std::string& text);
// True when text is well-formed UTF-8 without a NUL character: what both
// databases store alike (PostgreSQL refuses the rest, or cuts at a NUL).
bool IsStorableText(std::string_view text);
// False when a string or key of a JSON value holds a NUL character, which
// PostgreSQL's jsonb refuses (\u0000) and SQLite would keep.
bool JsonIsStorable(const Json& value);
// The longest prefix of at most max_bytes that does not split a UTF-8 sequence.
std::string Utf8Prefix(const std::string& text, size_t max_bytes);
// ASCII letters in lower case; other bytes (UTF-8 included) unchanged.
std::string AsciiLower(std::string text);
// True for a UUID in the 8-4-4-4-12 hexadecimal form (any case).
bool IsUuid(const std::string& text);
// A random UUID version 4 (libsodium's generator).
std::string NewUuid();
// Lower-case hexadecimal of bytes.
std::string ToHex(const unsigned char* data, size_t size);
// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - _ . ~), for
// query strings and fragments.
std::string PercentEncode(const std::string& s);
// Shortest text that reads back as the same double.
std::string DoubleToText(double value);

}  // namespace zelvana::core
