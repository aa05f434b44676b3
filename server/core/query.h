// Parser of the PostgREST query string: select lists with embedded resources,
// horizontal filters, logic trees (or/and/not), order, limit and offset, and
// the write parameters on_conflict and columns. It only checks syntax; names
// are resolved against the schema by the SQL builder.
//
// Example: "select=id,name,tutors(full_name)&clinic_id=eq.X&active=is.true
//           &order=name.asc,id.asc&limit=1000&offset=0"
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvana::core {

enum class FilterOp { kEq, kNeq, kGt, kGte, kLt, kLte, kLike, kIlike, kIs, kIn, kCs, kCd, kOv };

struct Filter {
  std::string column;
  FilterOp op = FilterOp::kEq;
  bool negate = false;
  std::string value;                // all operators but in/cs/cd/ov
  std::vector<std::string> values;  // in (a,b), cs/cd/ov {a,b}
};

struct Condition {
  enum class Kind { kFilter, kAnd, kOr };
  Kind kind = Kind::kFilter;
  bool negate = false;
  Filter filter;                    // kFilter
  std::vector<Condition> children;  // kAnd, kOr
};

struct OrderTerm {
  std::string column;
  bool descending = false;
  std::optional<bool> nulls_first;
};

struct SelectItem {
  enum class Kind { kStar, kColumn, kEmbed };
  Kind kind = Kind::kColumn;
  std::string name;    // column, or embedded relation (table or foreign-key column)
  std::string alias;   // output key when renamed
  std::string hint;    // "!hint" disambiguating the foreign key
  bool inner = false;  // "!inner": rows without a match are dropped
  std::vector<SelectItem> children;
  const std::string& Key() const { return alias.empty() ? name : alias; }
};

// Options of one resource: the root ("") or an embedded one ("tutors",
// "food_plan_menus.menus"), named by the embedding's output key.
struct ResourceOptions {
  std::vector<Condition> conditions;  // all must hold
  std::vector<OrderTerm> order;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
};

struct Query {
  std::vector<SelectItem> select;  // empty when no select was given ("*")
  std::map<std::string, ResourceOptions> resources;
  std::optional<std::vector<std::string>> on_conflict;
  std::optional<std::vector<std::string>> columns;
  const ResourceOptions& Root() const;
};

// Limits that keep hostile query strings cheap to reject.
inline constexpr size_t kMaxQueryBytes = size_t{64} * 1024;
inline constexpr int kMaxDepth = 8;
inline constexpr size_t kMaxListValues = 2000;

// Parses a raw (still percent-encoded) query string. Throws ApiError 400
// (PGRST100) on malformed input.
Query ParseQuery(std::string_view raw_query);
std::vector<SelectItem> ParseSelect(std::string_view text);
Condition ParseFilter(const std::string& column, std::string_view text);
std::vector<Condition> ParseLogic(std::string_view key_operator, std::string_view text);
std::vector<OrderTerm> ParseOrder(std::string_view text);

std::string PercentDecode(std::string_view text, bool plus_is_space);

}  // namespace zelvana::core
