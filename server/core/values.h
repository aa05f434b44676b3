// Conversions between JSON request values, SQL parameters and JSON answers,
// driven by the declared column type.
//
// The helpers these conversions rest on have headers of their own by subject:
// core/instants.h (canonical instants and dates), core/text.h (storable text,
// case, percent and number forms) and core/ids.h (UUIDs, hex). They are
// included here for the callers that know them as part of the values.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/ids.h"
#include "core/instants.h"
#include "core/schema.h"
#include "core/text.h"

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

// False when a string or key of a JSON value holds a NUL character, which
// PostgreSQL's jsonb refuses (\u0000) and SQLite would keep.
bool JsonIsStorable(const Json& value);

}  // namespace zelvana::core
