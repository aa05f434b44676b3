/*
 * Turns a raw query string into a Query. ParseQuery splits it on '&', percent-decodes each key and
 * value, and sends each pair by key to one of these parsers: the select list, the on_conflict and
 * columns name lists, logic trees, order, limit, offset, or a plain filter on one column. A dotted
 * key prefix names an embedded resource, and that resource's options are stored in
 * Query::resources under the prefix, with "" for the root. The nested grammars all use SplitTop to
 * find top-level commas and CheckedName to check identifiers, and recursion is capped by
 * kMaxDepth. Malformed input raises ParseError; an oversized string raises ApiError 414.
 */
#include "core/query.h"

#include <cctype>
#include <charconv>

#include "core/errors.h"

namespace zelvana::core {
namespace {

// The cast to unsigned char keeps std::isalnum defined for bytes above 0x7F, which
// percent-decoding can produce.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsName(std::string_view s) {
  // Names must be 1 to 63 characters, which is PostgreSQL's identifier length limit.
  if (s.empty() || s.size() > 63) {
    return false;
  }
  for (char c : s) {
    if (!IsNameChar(c)) {
      return false;
    }
  }
  return true;
}

// Strips one pair of surrounding double quotes, then requires the inside to be a plain name.
// "\"name\"" gives name, but "\"my col\"" is refused because of the space.
std::string CheckedName(std::string_view s, std::string_view what) {
  // Quoted names ("name") are accepted as plain ones when they are plain.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    s = s.substr(1, s.size() - 2);
  }
  if (!IsName(s)) {
    throw ParseError("\"failed to parse " + std::string(what) + "\"");
  }
  return std::string(s);
}

int64_t ParseCount(std::string_view s, std::string_view what) {
  int64_t v = -1;
  // from_chars rejects empty text and overflow through ec, and trailing characters through the end
  // check, so "10x" fails. It does accept a leading '-', which is why v < 0 is also refused.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < 0) {
    throw ParseError("\"failed to parse " + std::string(what) + "\"");
  }
  return v;
}

// Splits on commas at parenthesis depth 0 and outside double quotes.
std::vector<std::string_view> SplitTop(std::string_view s) {
  std::vector<std::string_view> parts;
  int depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Inside quotes, a backslash skips the next character unexamined, so an escaped quote does not
    // end the quoted run.
    if (c == '\\' && quoted) {
      ++i;
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
    }
    if (quoted) {
      continue;
    }
    if (c == '(') {
      ++depth;
    }
    if (c == ')') {
      // A ')' with no matching '(' is refused at once rather than at the end.
      if (--depth < 0) {
        throw ParseError("\"failed to parse: unbalanced parentheses\"");
      }
    }
    if (c == ',' && depth == 0) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  if (depth != 0 || quoted) {
    throw ParseError("\"failed to parse: unbalanced parentheses or quotes\"");
  }
  // The last part is always pushed, so "" yields one empty part and "a," yields "a" and "". For
  // example, a,(b,c),"d,e" splits into three parts.
  parts.push_back(s.substr(start));
  return parts;
}

std::string Unquote(std::string_view s) {
  // Only a fully quoted value is unescaped: a backslash takes the next character literally, so
  // "a\"b" becomes a"b. A backslash just before the closing quote is kept as is.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
      if (s[i] == '\\' && i + 2 < s.size()) {
        ++i;
      }
      out.push_back(s[i]);
    }
    return out;
  }
  return std::string(s);
}

std::vector<std::string> ParseList(std::string_view s, char open, char close) {
  if (s.size() < 2 || s.front() != open || s.back() != close) {
    throw ParseError("\"failed to parse filter list\"");
  }
  std::string_view inner = s.substr(1, s.size() - 2);
  std::vector<std::string> values;
  // An empty list "()" gives no values. Without this check SplitTop would return one empty string.
  if (inner.empty()) {
    return values;
  }
  for (std::string_view part : SplitTop(inner)) {
    values.push_back(Unquote(part));
    // The check runs after each push, so the 2001st value is the one refused.
    if (values.size() > kMaxListValues) {
      throw ParseError("\"filter list too long\"");
    }
  }
  return values;
}

struct OpName {
  std::string_view name;
  FilterOp op;
};
// Each operator name appears once, so the linear search in ParseOperation matches at most one
// entry.
constexpr OpName kOps[] = {
    {"eq", FilterOp::kEq},     {"neq", FilterOp::kNeq},     {"gt", FilterOp::kGt},
    {"gte", FilterOp::kGte},   {"lt", FilterOp::kLt},       {"lte", FilterOp::kLte},
    {"like", FilterOp::kLike}, {"ilike", FilterOp::kIlike}, {"is", FilterOp::kIs},
    {"in", FilterOp::kIn},     {"cs", FilterOp::kCs},       {"cd", FilterOp::kCd},
    {"ov", FilterOp::kOv}};

// "[not.]op.value" for one column.
Filter ParseOperation(const std::string& column, std::string_view text, bool in_logic) {
  Filter f;
  f.column = column;
  // Only one "not." is taken. In "not.not.eq.1", the text "not" is then read as an operator and
  // refused as unknown.
  if (text.substr(0, 4) == "not.") {
    f.negate = true;
    text.remove_prefix(4);
  }
  // The first dot splits the operator from the value, so the value keeps any later dots: "eq.1.5"
  // compares against 1.5.
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    throw ParseError("\"failed to parse filter (" + std::string(text.substr(0, 40)) + ")\"");
  }
  const std::string_view op = text.substr(0, dot);
  std::string_view value = text.substr(dot + 1);
  bool known = false;
  for (const OpName& o : kOps) {
    if (o.name == op) {
      f.op = o.op;
      known = true;
    }
  }
  if (!known) {
    throw ParseError("\"failed to parse filter (" + std::string(op.substr(0, 40)) + ")\"",
                     "Unknown or unsupported operator");
  }
  switch (f.op) {
    case FilterOp::kIn:
      f.values = ParseList(value, '(', ')');
      break;
    case FilterOp::kCs:
    case FilterOp::kCd:
    case FilterOp::kOv:
      // A value starting with '[' is kept whole as JSON array text. Any other value must be a
      // brace list such as {a,b}.
      if (!value.empty() && value.front() == '[') {
        f.value = std::string(value);  // JSON array form
      } else {
        f.values = ParseList(value, '{', '}');
      }
      break;
    case FilterOp::kIs:
      if (value != "null" && value != "true" && value != "false" && value != "unknown" &&
          value != "not_null") {
        throw ParseError("\"failed to parse filter (is." + std::string(value.substr(0, 20)) +
                         ")\"");
      }
      f.value = std::string(value);
      break;
    default:
      // Only values inside a logic tree are unquoted, because there they may need quotes to hold
      // commas or parentheses. In a plain filter, quote characters stay part of the value.
      f.value = in_logic ? Unquote(value) : std::string(value);
  }
  return f;
}

Condition ParseLogicItem(std::string_view item, int depth);

std::vector<Condition> ParseLogicList(std::string_view text, int depth) {
  // ParseLogic starts the top list at depth 1, so eight nested lists pass and a ninth is refused.
  if (depth > kMaxDepth) {
    throw ParseError("\"logic tree too deep\"");
  }
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
    throw ParseError("\"failed to parse logic tree (" + std::string(text.substr(0, 40)) + ")\"");
  }
  std::vector<Condition> items;
  for (std::string_view part : SplitTop(text.substr(1, text.size() - 2))) {
    items.push_back(ParseLogicItem(part, depth + 1));
  }
  return items;
}

Condition ParseLogicItem(std::string_view item, int depth) {
  Condition c;
  // "not." is treated as negation only in front of and( or or(. Otherwise the item is kept whole,
  // and "not" is read as a column name.
  if (item.substr(0, 4) == "not.") {
    std::string_view rest = item.substr(4);
    if (rest.substr(0, 4) == "and(" || rest.substr(0, 3) == "or(") {
      c.negate = true;
      item = rest;
    }
  }
  if (item.substr(0, 4) == "and(" || item.substr(0, 3) == "or(") {
    // The substring keeps the opening '(' ("and(" drops 3 characters, "or(" drops 2), because
    // ParseLogicList requires the surrounding parentheses.
    const bool is_and = item[0] == 'a';
    c.kind = is_and ? Condition::Kind::kAnd : Condition::Kind::kOr;
    c.children = ParseLogicList(item.substr(is_and ? 3 : 2), depth);
    return c;
  }
  const size_t dot = item.find('.');
  if (dot == std::string_view::npos) {
    throw ParseError("\"failed to parse logic tree (" + std::string(item.substr(0, 40)) + ")\"");
  }
  c.kind = Condition::Kind::kFilter;
  // The part before the first dot is the column, so name.eq."a,b" compares name with a,b once
  // unquoted.
  c.filter =
      ParseOperation(CheckedName(item.substr(0, dot), "logic tree"), item.substr(dot + 1), true);
  return c;
}

void ParseSelectList(std::string_view text, int depth, std::vector<SelectItem>& out) {
  if (depth > kMaxDepth) {
    throw ParseError("\"select nested too deep\"");
  }
  for (std::string_view raw : SplitTop(text)) {
    // Empty items, as in "a,,b" or a trailing comma, are refused.
    if (raw.empty()) {
      throw ParseError("\"failed to parse select parameter (empty item)\"");
    }
    SelectItem item;
    if (raw == "*") {
      item.kind = SelectItem::Kind::kStar;
      out.push_back(std::move(item));
      continue;
    }
    if (raw.substr(0, 3) == "...") {
      throw ParseError("\"spread embedding is not supported\"");
    }
    const size_t paren = raw.find('(');
    std::string_view head = paren == std::string_view::npos ? raw : raw.substr(0, paren);
    // alias:name (the alias precedes the first single colon that is not '::').
    const size_t colon = head.find(':');
    // A single colon marks an alias, as in owner:tutors(full_name). A "::" is left in place so
    // that the cast check below refuses it.
    if (colon != std::string_view::npos && head.substr(colon, 2) != "::") {
      item.alias = CheckedName(head.substr(0, colon), "select parameter (alias)");
      head.remove_prefix(colon + 1);
    }
    if (paren == std::string_view::npos) {
      if (head.find("::") != std::string_view::npos || head.find("->") != std::string_view::npos) {
        throw ParseError("\"casts and JSON paths in select are not supported\"");
      }
      item.kind = SelectItem::Kind::kColumn;
      item.name = CheckedName(head, "select parameter");
      out.push_back(std::move(item));
      continue;
    }
    if (raw.back() != ')') {
      throw ParseError("\"failed to parse select parameter (embedding)\"");
    }
    item.kind = SelectItem::Kind::kEmbed;
    std::string_view name = head;
    // Text after the first '!' is a chain of modifiers separated by '!'. "inner" and "left" set
    // the join, any other word is a hint, and a later modifier overrides an earlier one of the
    // same kind. "tutors!fk_x!inner(*)" gives name tutors, hint fk_x and inner true. An empty
    // modifier fails CheckedName.
    size_t bang = name.find('!');
    std::string_view modifiers;
    if (bang != std::string_view::npos) {
      modifiers = name.substr(bang + 1);
      name = name.substr(0, bang);
    }
    item.name = CheckedName(name, "select parameter (embedding)");
    while (!modifiers.empty()) {
      size_t next = modifiers.find('!');
      std::string_view m = modifiers.substr(0, next);
      if (m == "inner") {
        item.inner = true;
      } else if (m == "left") {
        item.inner = false;
      } else {
        item.hint = CheckedName(m, "select parameter (hint)");
      }
      modifiers = next == std::string_view::npos ? std::string_view() : modifiers.substr(next + 1);
    }
    // The text between the first '(' and the final ')' is the child list. An empty "()" means all
    // columns, so a star child is added.
    std::string_view inner = raw.substr(paren + 1, raw.size() - paren - 2);
    if (inner.empty()) {
      SelectItem star;
      star.kind = SelectItem::Kind::kStar;
      item.children.push_back(star);
    } else {
      ParseSelectList(inner, depth + 1, item.children);
    }
    out.push_back(std::move(item));
  }
}

// An empty value splits into one empty part, which CheckedName refuses, so on_conflict= and
// columns= fail.
std::vector<std::string> ParseNameList(std::string_view text, std::string_view what) {
  std::vector<std::string> names;
  for (std::string_view part : SplitTop(text)) {
    names.push_back(CheckedName(part, what));
  }
  return names;
}

}  // namespace

std::string PercentDecode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A '%' not followed by two hex digits is kept literally, as in "100%". "a%2Cb" decodes to
    // "a,b", and the decoded comma then acts as a separator in list parsing.
    if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      auto hex = [](char h) {
        return std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10);
      };
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<SelectItem> ParseSelect(std::string_view text) {
  std::vector<SelectItem> items;
  ParseSelectList(text, 0, items);
  return items;
}

Condition ParseFilter(const std::string& column, std::string_view text) {
  Condition c;
  c.kind = Condition::Kind::kFilter;
  c.filter = ParseOperation(column, text, false);
  return c;
}

// Callers pass only "and", "or", "not.and" or "not.or" (see strip_logic), so any key other than
// "and" is read as or. The group is returned as a single condition.
std::vector<Condition> ParseLogic(std::string_view key_operator, std::string_view text) {
  Condition c;
  bool negate = false;
  if (key_operator.substr(0, 4) == "not.") {
    negate = true;
    key_operator.remove_prefix(4);
  }
  c.kind = key_operator == "and" ? Condition::Kind::kAnd : Condition::Kind::kOr;
  c.negate = negate;
  c.children = ParseLogicList(text, 1);
  return {c};
}

std::vector<OrderTerm> ParseOrder(std::string_view text) {
  std::vector<OrderTerm> terms;
  for (std::string_view part : SplitTop(text)) {
    OrderTerm term;
    size_t dot = part.find('.');
    term.column = CheckedName(part.substr(0, dot), "order parameter");
    // Modifiers follow the column, and a later one overrides an earlier one: "name.desc.nullslast"
    // gives descending with nulls_first false. nulls_first stays unset when neither null modifier
    // appears.
    while (dot != std::string_view::npos) {
      part.remove_prefix(dot + 1);
      dot = part.find('.');
      std::string_view m = part.substr(0, dot);
      if (m == "asc") {
        term.descending = false;
      } else if (m == "desc") {
        term.descending = true;
      } else if (m == "nullsfirst") {
        term.nulls_first = true;
      } else if (m == "nullslast") {
        term.nulls_first = false;
      } else {
        throw ParseError("\"failed to parse order (" + std::string(m.substr(0, 20)) + ")\"");
      }
    }
    terms.push_back(term);
    // The check runs after each push, so the 33rd term is refused.
    if (terms.size() > 32) {
      throw ParseError("\"too many order terms\"");
    }
  }
  return terms;
}

const ResourceOptions& Query::Root() const {
  // Returning a static empty options object gives callers a reference without inserting a root
  // entry into resources.
  static const ResourceOptions kEmpty;
  auto it = resources.find("");
  return it == resources.end() ? kEmpty : it->second;
}

Query ParseQuery(std::string_view raw_query) {
  // The size limit is checked on the raw, still-encoded bytes before any parsing work.
  if (raw_query.size() > kMaxQueryBytes) {
    throw ApiError(414, "PGRST100", "URI too long");
  }
  Query q;
  bool seen_select = false;
  size_t pos = 0;
  // Using <= lets the last pair, which has no trailing '&', be read. Empty pairs from "&&" or a
  // trailing '&' are skipped.
  while (pos <= raw_query.size()) {
    size_t amp = raw_query.find('&', pos);
    if (amp == std::string_view::npos) {
      amp = raw_query.size();
    }
    std::string_view pair = raw_query.substr(pos, amp - pos);
    pos = amp + 1;
    if (pair.empty()) {
      continue;
    }
    const size_t eq = pair.find('=');
    const std::string key = PercentDecode(pair.substr(0, eq), true);
    // A key without '=' gets an empty value.
    const std::string value =
        eq == std::string_view::npos ? "" : PercentDecode(pair.substr(eq + 1), true);
    if (key == "select") {
      // Only select is refused when repeated. Repeated filters accumulate, while a repeated order,
      // limit or offset replaces the earlier one.
      if (seen_select) {
        throw ParseError("\"select given twice\"");
      }
      seen_select = true;
      if (value.empty()) {
        throw ParseError("\"failed to parse select parameter (empty)\"");
      }
      q.select = ParseSelect(value);
      continue;
    }
    if (key == "on_conflict") {
      q.on_conflict = ParseNameList(value, "on_conflict");
      continue;
    }
    if (key == "columns") {
      q.columns = ParseNameList(value, "columns");
      continue;
    }
    // "[path.]column" or "[path.]reserved".
    const size_t last_dot = key.rfind('.');
    std::string path;
    std::string last = key;
    std::string logic_key;
    // "not.or" / "not.and" end in a logic word after a "not." segment.
    auto strip_logic = [&](const std::string& k) -> bool {
      // "not.or" and "not.and" are tried before "or" and "and", so "tutors.not.or" gives the logic
      // key not.or with path tutors, not path tutors.not.
      for (const char* w : {"not.or", "not.and", "or", "and"}) {
        const std::string word = w;
        if (k == word) {
          logic_key = word;
          path.clear();
          return true;
        }
        if (k.size() > word.size() + 1 &&
            k.compare(k.size() - word.size(), word.size(), word) == 0 &&
            k[k.size() - word.size() - 1] == '.') {
          logic_key = word;
          path = k.substr(0, k.size() - word.size() - 1);
          return true;
        }
      }
      return false;
    };
    if (strip_logic(key)) {
      auto conditions = ParseLogic(logic_key, value);
      auto& target = q.resources[path].conditions;
      target.insert(target.end(), conditions.begin(), conditions.end());
      continue;
    }
    // The last dot separates the path from the column or reserved word: "tutors.order" sets the
    // order of tutors.
    if (last_dot != std::string::npos) {
      path = key.substr(0, last_dot);
      last = key.substr(last_dot + 1);
    }
    // Each dot-separated segment of the path must be a name, so an empty segment as in "a..b" is
    // refused. A root key with no path skips the check.
    for (size_t i = 0, start = 0; i <= path.size(); ++i) {
      if (i == path.size() || path[i] == '.') {
        if (!path.empty()) {
          CheckedName(std::string_view(path).substr(start, i - start), "embedded path");
        }
        start = i + 1;
      }
    }
    // operator[] creates the resource entry on first use.
    ResourceOptions& options = q.resources[path];
    if (last == "order") {
      options.order = ParseOrder(value);
    } else if (last == "limit") {
      options.limit = ParseCount(value, "limit");
    } else if (last == "offset") {
      options.offset = ParseCount(value, "offset");
    } else {
      options.conditions.push_back(ParseFilter(CheckedName(last, "filter column"), value));
    }
    // The count is checked after the new entry exists, so a 65th distinct path is refused.
    if (q.resources.size() > 64) {
      throw ParseError("\"too many embedded resources\"");
    }
  }
  return q;
}

}  // namespace zelvana::core
