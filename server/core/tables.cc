/*
 * Serves reads and writes of exposed tables: it turns a parsed query into SQL guarded by access
 * predicates, runs it on a store connection, and shapes the rows into JSON, including rows
 * embedded through foreign keys. A read goes through MakePlan and BuildSelect, then either
 * WriteRows, which writes JSON text while the database hands out rows and is used when there are
 * no embeds and no repeated keys, or FetchRows, which keeps the result and fetches embeds level by
 * level through FetchEmbeds and Materialize. The page lives in a RowStream state, whose Next and
 * Text hand the text out in whole-row slices. Insert, Update and Delete build column values, add
 * server-set values, check that the caller may write the row and that its references stay in one
 * clinic, and run one statement with RETURNING, whose rows go through the same plan.
 * RaiseStoreError maps store failures to API errors.
 */
#include "core/tables.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <unordered_map>

#include "core/account_rules.h"
#include "core/ddl.h"
#include "core/errors.h"
#include "core/json_text.h"
#include "core/jwt.h"
#include "core/sql_builder.h"
#include "core/team.h"

namespace zelvana::core {

using EmbedGroups = std::vector<std::unordered_map<std::string, std::vector<Json>>>;

// The shape of one level of a select: outputs in answer order, each either a column or an index
// into embeds, the embeds with their own child plans, and fetch, the distinct columns the SQL must
// select for this level (shown ones plus joining ones). MakePlan builds it recursively;
// FetchEmbeds, RowObject and RowWriter all read it.
struct TableService::Plan {
  const Table* table = nullptr;
  std::string path;
  struct Output {
    std::string key;
    const Column* column = nullptr;  // null for an embed
    // Index into embeds when column is null; a column output leaves it 0 and it is not read.
    size_t embed = 0;
  };
  struct Embed {
    std::string key;
    // True when the embedded table holds the foreign key pointing back at this table, so many
    // embedded rows can match one row here and the answer is a list.
    bool to_many = false;
    // Copied from the select item; AppendInnerJoins turns it into an EXISTS that drops parent rows
    // without a visible matching child.
    bool inner = false;
    std::string local;       // column of this table
    std::string remote;      // column of the embedded table
    std::vector<Plan> plan;  // exactly one
  };
  std::vector<Output> outputs;
  std::vector<Embed> embeds;
  std::vector<std::string> fetch;  // columns selected, in order

  // Adds a column once, keeping first-use order, so an embed's joining column that is also a shown
  // output is selected only once and positions in fetch stay fixed.
  void Need(const std::string& column) {
    if (std::find(fetch.begin(), fetch.end(), column) == fetch.end()) {
      fetch.push_back(column);
    }
  }
};

namespace {

// Grouping key for joining values: the type letter keeps a text "5" (s5) apart from the integer 5
// (i5), so parents and children only match when both type and value agree.
std::string KeyText(const SqlValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) {
    return "s" + *s;
  }
  if (auto* i = std::get_if<int64_t>(&v)) {
    return "i" + std::to_string(*i);
  }
  if (auto* b = std::get_if<bool>(&v)) {
    return *b ? "b1" : "b0";
  }
  if (auto* d = std::get_if<double>(&v)) {
    return "d" + DoubleToText(*d);
  }
  return "";
}

// Compares two column lists as multisets: order is ignored, so (b, a) matches key (a, b). The
// parameters are copies, so sorting leaves the callers' vectors as they were.
bool SameColumns(std::vector<std::string> a, std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// Per-path options (conditions, order, limit, offset), with "" the root. A path without options
// gets a function-static empty set, so the returned reference stays valid after the call.
const ResourceOptions& OptionsFor(const Query& q, const std::string& path) {
  static const ResourceOptions kEmpty;
  auto it = q.resources.find(path);
  return it == q.resources.end() ? kEmpty : it->second;
}

// Gathers the dotted path of every embed in the select tree; for author(name,country(code)) it
// adds author and author.country. Depth-first recursion mirrors how MakePlan builds child paths.
void CollectPaths(const std::string& path, const std::vector<SelectItem>& items,
                  std::set<std::string>& out) {
  for (const SelectItem& item : items) {
    if (item.kind != SelectItem::Kind::kEmbed) {
      continue;
    }
    const std::string child = path.empty() ? item.Key() : path + "." + item.Key();
    out.insert(child);
    CollectPaths(child, item.children, out);
  }
}

}  // namespace

// Missing tables and unexposed ones both raise UnknownTable, so a hidden table answers the same as
// one that doesn't exist.
const Table& TableService::Resolve(const std::string& name) const {
  const Table* table = schema_.Find(name);
  if (table == nullptr || !schema_.IsExposed(*table)) {
    throw UnknownTable(name);
  }
  return *table;
}

// Builds one plan level and recurses into each embed with depth + 1 and the dotted child path, so
// kMaxDepth bounds the recursion. Column and star items only add outputs and fetch columns; embed
// items pick exactly one relationship or throw.
TableService::Plan TableService::MakePlan(const Table& table, const std::vector<SelectItem>& select,
                                          const Query& query, const std::string& path,
                                          int depth) const {
  if (depth > kMaxDepth) {
    throw ParseError("\"select nested too deep\"");
  }
  Plan plan;
  plan.table = &table;
  plan.path = path;
  // A copy, so a default star can be added when the select is empty without touching the query.
  std::vector<SelectItem> items = select;
  if (items.empty()) {
    items.push_back(SelectItem{SelectItem::Kind::kStar, "", "", "", false, {}});
  }
  for (const SelectItem& item : items) {
    switch (item.kind) {
      case SelectItem::Kind::kStar:
        // Star shows every column under its own name, in table order.
        for (const Column& c : table.columns) {
          plan.outputs.push_back({c.name, &c, 0});
          plan.Need(c.name);
        }
        break;
      case SelectItem::Kind::kColumn: {
        const Column* c = table.FindColumn(item.name);
        if (c == nullptr) {
          throw UnknownColumn(table.name, item.name);
        }
        // The output key is item.Key(), which may be an alias, while fetch holds the real column
        // name, so a renamed column is still selected by its name.
        plan.outputs.push_back({item.Key(), c, 0});
        plan.Need(c->name);
        break;
      }
      case SelectItem::Kind::kEmbed: {
        struct Candidate {
          const Table* target;
          bool to_many;
          std::string local, remote, fk_name;
        };
        std::vector<Candidate> candidates;
        // First way in: the item names an exposed table. Each foreign key of this table pointing
        // at it gives a to-one candidate, and each foreign key of that table pointing here gives a
        // to-many one; fk_name is always the referencing table, an underscore, the column and
        // _fkey.
        const Table* named = schema_.Find(item.name);
        if (named != nullptr && schema_.IsExposed(*named)) {
          for (const Column& c : table.columns) {
            if (c.ref && c.ref->table == named->name) {
              candidates.push_back(
                  {named, false, c.name, c.ref->column, table.name + "_" + c.name + "_fkey"});
            }
          }
          for (const Column& c : named->columns) {
            if (c.ref && c.ref->table == table.name) {
              candidates.push_back(
                  {named, true, c.ref->column, c.name, named->name + "_" + c.name + "_fkey"});
            }
          }
        }
        // Second way in: the item names a foreign key column of this table, which embeds the table
        // it references as to-one.
        if (const Column* fk = table.FindColumn(item.name); fk != nullptr && fk->ref) {
          const Table* target = schema_.Find(fk->ref->table);
          if (target && schema_.IsExposed(*target)) {
            candidates.push_back(
                {target, false, fk->name, fk->ref->column, table.name + "_" + fk->name + "_fkey"});
          }
        }
        // A hint keeps candidates whose fk_name equals it or whose referencing column does: local
        // for to-one, remote for to-many. With two keys orders.buyer_id and orders.seller_id to
        // users, hint buyer_id or orders_buyer_id_fkey leaves one candidate.
        if (!item.hint.empty()) {
          std::vector<Candidate> kept;
          for (const Candidate& c : candidates) {
            if (item.hint == c.fk_name || item.hint == (c.to_many ? c.remote : c.local)) {
              kept.push_back(c);
            }
          }
          candidates = kept;
        }
        // No relationship left after hinting is a 400; more than one is a 300 whose hint suggests
        // the first candidate's key name.
        if (candidates.empty()) {
          throw ApiError(400, "PGRST200",
                         "Could not find a relationship between '" + table.name + "' and '" +
                             item.name + "' in the schema cache");
        }
        if (candidates.size() > 1) {
          throw ApiError(300, "PGRST201",
                         "Could not embed because more than one relationship was found for '" +
                             table.name + "' and '" + item.name + "'",
                         "",
                         "Try changing '" + item.name + "' to one of the foreign keys, as in '" +
                             item.name + "!" + candidates[0].fk_name + "'");
        }
        const Candidate& chosen = candidates[0];
        Plan::Embed embed;
        embed.key = item.Key();
        embed.to_many = chosen.to_many;
        embed.inner = item.inner;
        embed.local = chosen.local;
        embed.remote = chosen.remote;
        const std::string child_path = path.empty() ? item.Key() : path + "." + item.Key();
        // The child always fetches its joining column and this level its own, even when neither is
        // shown, because FetchEmbeds binds the local values and groups child rows by the remote
        // ones.
        embed.plan.push_back(MakePlan(*chosen.target, item.children, query, child_path, depth + 1));
        embed.plan[0].Need(chosen.remote);
        plan.Need(chosen.local);
        // The embed index is the size of embeds before the push, so it is the slot the embed is
        // about to take.
        plan.outputs.push_back({item.Key(), nullptr, plan.embeds.size()});
        plan.embeds.push_back(std::move(embed));
        break;
      }
    }
  }
  // Only the root call checks: every non-root path with options must be some embed in the whole
  // select tree, so a filter on an unselected resource is rejected with PGRST108.
  if (depth == 0) {
    std::set<std::string> paths;
    CollectPaths("", query.select, paths);
    for (const auto& [p, options] : query.resources) {
      if (!p.empty() && !paths.count(p)) {
        throw ApiError(400, "PGRST108", "'" + p + "' is not an embedded resource in this request",
                       "", "Verify that '" + p + "' is included in the 'select' query parameter.");
      }
    }
  }
  return plan;
}

// For each inner embed, appends AND EXISTS over the child table joined on remote = local, with the
// child's own access predicate, conditions and nested inner embeds inside, so a parent without a
// visible matching child is filtered in SQL. It must follow a complete predicate, as it starts
// with AND.
void TableService::AppendInnerJoins(const Plan& plan, const std::string& alias,
                                    const Caller& caller, const Query& query, SqlText& out) const {
  for (const Plan::Embed& embed : plan.embeds) {
    if (!embed.inner) {
      continue;
    }
    const Plan& child = embed.plan[0];
    const std::string child_alias = out.NewAlias();
    out << " AND EXISTS (SELECT 1 FROM " << Quote(child.table->name) << " AS " << Quote(child_alias)
        << " WHERE " << Quote(child_alias) << "." << Quote(embed.remote) << " = " << Quote(alias)
        << "." << Quote(embed.local) << " AND ";
    AppendWhere(child, child_alias, caller, query, child.path, out);
    out << ")";
  }
}

// One level's WHERE body, in order: the read access predicate for the table, then the path's
// conditions, then inner embeds. FetchEmbeds, BuildSelect, AppendInnerJoins and Read's count query
// all use it, so every query for a level sees the same rows.
void TableService::AppendWhere(const Plan& plan, const std::string& alias, const Caller& caller,
                               const Query& query, const std::string& path, SqlText& out) const {
  AppendAccessPredicate(schema_, *plan.table, alias, Operation::kRead, caller, dialect_, out);
  AppendConditions(*plan.table, alias, OptionsFor(query, path).conditions, dialect_, out);
  AppendInnerJoins(plan, alias, caller, query, out);
}

// Root select: fetch columns, WHERE from AppendWhere with path "", root order, then limit and
// offset.
SqlText TableService::BuildSelect(const Caller& caller, const Table& table, const Query& query,
                                  const ReadOptions& options) const {
  Plan plan = MakePlan(table, query.select, query, "", 0);
  SqlText out;
  const std::string alias = out.NewAlias();
  out << "SELECT ";
  AppendColumnList(plan.fetch, alias, out);
  out << " FROM " << Quote(table.name) << " AS " << Quote(alias) << " WHERE ";
  AppendWhere(plan, alias, caller, query, "", out);
  const ResourceOptions& root = query.Root();
  AppendOrder(table, alias, root.order, dialect_, out);
  // The limit is the smallest of the root limit (max_rows if none), the range limit and max_rows.
  // With max_rows 1000: limit 5000 gives 1000; no limit and range limit 50 gives 50.
  int64_t limit = root.limit.value_or(limits_.max_rows);
  if (options.range_limit) {
    limit = std::min(limit, *options.range_limit);
  }
  limit = std::min(limit, limits_.max_rows);
  // The range offset wins over the root offset; neither gives 0.
  const int64_t offset = options.range_offset.value_or(root.offset.value_or(0));
  AppendLimit(limit, offset, out);
  return out;
}

namespace {

// Position of each fetched column in a result's rows.
std::unordered_map<std::string, size_t> ColumnIndex(const store::ResultSet& rs) {
  // When two result columns share a name the later position is kept.
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < rs.columns.size(); ++i) {
    index[rs.columns[i]] = i;
  }
  return index;
}

// One answer object: the plan's outputs in order, embedded rows taken from
// their groups (a to-many list cut to its resource's offset and limit).
Json RowObject(const TableService::Plan& plan, const Query& query,
               const std::unordered_map<std::string, size_t>& index, const EmbedGroups& groups,
               const std::vector<SqlValue>& row) {
  // Keys are assigned in output order; a repeated key overwrites the earlier value, which is why
  // RowWriter::Usable refuses such plans.
  Json object = Json::object();
  for (const TableService::Plan::Output& output : plan.outputs) {
    if (output.column != nullptr) {
      object[output.key] = ToJson(output.column->type, row[index.at(output.column->name)]);
      continue;
    }
    const TableService::Plan::Embed& embed = plan.embeds[output.embed];
    const auto& group = groups[output.embed];
    const SqlValue& key = row[index.at(embed.local)];
    // A null joining value never matches; other values are looked up by KeyText, as FetchEmbeds
    // grouped them.
    auto it = std::holds_alternative<std::monostate>(key) ? group.end() : group.find(KeyText(key));
    if (embed.to_many) {
      Json list = Json::array();
      if (it != group.end()) {
        const ResourceOptions& options = OptionsFor(query, embed.plan[0].path);
        // A to-many embed's offset and limit are applied here per parent, in memory, since one
        // query served all parents. Offset 1 and limit 2 over five grouped rows give rows 1 and 2.
        const size_t offset = static_cast<size_t>(options.offset.value_or(0));
        const size_t limit = static_cast<size_t>(options.limit.value_or(INT64_MAX));
        for (size_t k = offset; k < it->second.size() && k - offset < limit; ++k) {
          list.push_back(it->second[k]);
        }
      }
      object[output.key] = std::move(list);
    } else {
      // Inner embeddings are already applied in SQL (EXISTS), so a missing
      // parent here is a plain null.
      object[output.key] = it == group.end() ? Json(nullptr) : it->second.front();
    }
  }
  return object;
}

// Compact dump with invalid UTF-8 replaced instead of throwing, the same settings RowWriter's
// serializer uses, so both paths give the same text.
void AppendRowText(const Json& object, std::string& out) {
  out += object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Writes answer rows as JSON text straight from the fetched values, without a
// document per row (a page of small rows spent most of its time building and
// freeing those). The text is exactly what dumping RowObject gives: keys in
// the plan's order, values converted by ToJson and written by nlohmann's own
// serializer, invalid UTF-8 replaced; only text that needs no escaping and
// integers are written here directly. Not usable when two outputs share a key
// (the document keeps one of them): Usable() says so.
class RowWriter {
 public:
  // RowWriter: writes row objects as JSON text into one string. The serializer writes into out
  // through an output adapter, the same string the writer appends to directly, so direct text and
  // serialized values come out in call order. A writer is only valid while out lives.
  RowWriter(const TableService::Plan& plan, std::string& out)
      : plan_(plan),
        out_(out),
        serializer_(nlohmann::detail::output_adapter<char>(out), ' ',
                    Json::error_handler_t::replace) {}

  // False when two outputs share a key, as with select=a,a or an alias equal to another column's
  // name; a document would keep only one of them, while direct writing would emit both.
  static bool Usable(const TableService::Plan& plan) {
    std::set<std::string> keys;
    for (const TableService::Plan::Output& output : plan.outputs) {
      if (!keys.insert(output.key).second) {
        return false;
      }
    }
    return true;
  }

  // `"key":` for each output, escaped as a key is.
  static std::vector<std::string> KeyTexts(const TableService::Plan& plan) {
    std::vector<std::string> texts;
    for (const TableService::Plan::Output& output : plan.outputs) {
      // Each key is escaped once per page by dumping it as a JSON string, then reused for every
      // row.
      texts.push_back(Json(output.key).dump(-1, ' ', false, Json::error_handler_t::replace) + ":");
    }
    return texts;
  }

  // Writes one row object; positions[i] is where column output i sits in row, while index and
  // groups serve only embedded outputs. A comma goes before each output but the first.
  void Row(const Query& query, const std::unordered_map<std::string, size_t>& index,
           const std::vector<size_t>& positions, const std::vector<std::string>& keys,
           const EmbedGroups& groups, std::vector<SqlValue>& row) {
    out_ += '{';
    for (size_t i = 0; i < plan_.outputs.size(); ++i) {
      const TableService::Plan::Output& output = plan_.outputs[i];
      if (i) {
        out_ += ',';
      }
      out_ += keys[i];
      if (output.column != nullptr) {
        Value(output.column->type, row[positions[i]]);
      } else {
        Embedded(query, index, groups, output, row);
      }
    }
    out_ += '}';
  }

 private:
  // Text that JSON writes as it is: printable ASCII without quote or backslash.
  static bool Plain(const std::string& text) {
    // Bytes from 0x80 up are not plain, so any UTF-8, valid or not, goes through nlohmann's
    // escaping and replacement.
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\'; });
  }

  // Null becomes null; a text value of a type that is not bool, int, num or json is written as a
  // string, straight when plain; anything else goes through ToJson, with integers written by
  // to_chars and other values by the serializer.
  void Value(ColumnType type, SqlValue& value) {
    if (std::holds_alternative<std::monostate>(value)) {
      out_ += "null";
      return;
    }
    auto* text = std::get_if<std::string>(&value);
    // Bool, int, num and json columns are left to ToJson even when the stored value is text.
    const bool as_text = type != ColumnType::kBool && type != ColumnType::kInt &&
                         type != ColumnType::kNum && type != ColumnType::kJson;
    if (as_text && text != nullptr) {
      if (Plain(*text)) {
        out_ += '"';
        out_ += *text;
        out_ += '"';
      } else {
        // Escaped by nlohmann through one string document kept for the
        // page, so its capacity serves every such text.
        scratch_.get_ref<std::string&>().assign(*text);
        Write(scratch_);
      }
      return;
    }
    const Json json = ToJson(type, value);
    if (json.is_number_integer()) {
      // 24 bytes hold any int64 in decimal: at most 19 digits and a sign.
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, json.get<int64_t>()).ptr;
      out_.append(digits, end);
      return;
    }
    Write(json);
  }

  // Text form of RowObject's embedded branch: same lookup, same per-parent offset and limit, with
  // commas only between list items.
  void Embedded(const Query& query, const std::unordered_map<std::string, size_t>& index,
                const EmbedGroups& groups, const TableService::Plan::Output& output,
                const std::vector<SqlValue>& row) {
    const TableService::Plan::Embed& embed = plan_.embeds[output.embed];
    const auto& group = groups[output.embed];
    const SqlValue& key = row[index.at(embed.local)];
    auto it = std::holds_alternative<std::monostate>(key) ? group.end() : group.find(KeyText(key));
    if (!embed.to_many) {
      // Inner embeddings are already applied in SQL (EXISTS), so a missing
      // parent here is a plain null.
      if (it == group.end()) {
        out_ += "null";
      } else {
        Write(it->second.front());
      }
      return;
    }
    out_ += '[';
    if (it != group.end()) {
      const ResourceOptions& options = OptionsFor(query, embed.plan[0].path);
      const size_t offset = static_cast<size_t>(options.offset.value_or(0));
      const size_t limit = static_cast<size_t>(options.limit.value_or(INT64_MAX));
      for (size_t k = offset; k < it->second.size() && k - offset < limit; ++k) {
        if (k > offset) {
          out_ += ',';
        }
        Write(it->second[k]);
      }
    }
    out_ += ']';
  }

  // Compact dump: no pretty printing, no ASCII escaping, indent 0.
  void Write(const Json& json) { serializer_.dump(json, false, false, 0); }

  const TableService::Plan& plan_;
  std::string& out_;
  nlohmann::detail::serializer<Json> serializer_;
  // One string-typed document kept for the writer's life; assigning into its string reuses
  // capacity for each text that needs escaping.
  Json scratch_ = Json::string_t();
};

}  // namespace

// For each embed of a level: collects the distinct non-null joining values of the level's rows,
// queries the child table for them in chunks with the child's own predicate and order,
// materializes the child rows (which fetches their own embeds, one level at a time and not per
// row) and groups them by joining value. An empty result binds nothing and runs no query.
std::vector<std::unordered_map<std::string, std::vector<Json>>> TableService::FetchEmbeds(
    store::Connection& c, const Caller& caller, const Plan& plan, const Query& query,
    const store::ResultSet& rs) const {
  const auto index = ColumnIndex(rs);
  // Embedded rows, grouped by the value of the joining column.
  EmbedGroups groups(plan.embeds.size());
  for (size_t e = 0; e < plan.embeds.size(); ++e) {
    const Plan::Embed& embed = plan.embeds[e];
    const Plan& child = embed.plan[0];
    const size_t local = index.at(embed.local);
    std::vector<SqlValue> keys;
    // Deduplicated by KeyText, so parents with author ids 7, 7 and 9 bind 7 and 9 once each.
    std::set<std::string> seen;
    for (const auto& row : rs.rows) {
      const SqlValue& v = row[local];
      if (std::holds_alternative<std::monostate>(v)) {
        continue;
      }
      if (seen.insert(KeyText(v)).second) {
        keys.push_back(v);
      }
    }
    const ResourceOptions& options = OptionsFor(query, child.path);
    // Each IN list holds at most 500 values: 1200 keys give three queries, of 500, 500 and 200.
    constexpr size_t kChunk = 500;
    for (size_t start = 0; start < keys.size(); start += kChunk) {
      SqlText out;
      out.next_alias = 100;  // keeps aliases distinct from any outer query text
      const std::string alias = out.NewAlias();
      out << "SELECT ";
      AppendColumnList(child.fetch, alias, out);
      out << " FROM " << Quote(child.table->name) << " AS " << Quote(alias) << " WHERE "
          << Quote(alias) << "." << Quote(embed.remote) << " IN (";
      for (size_t k = start; k < std::min(keys.size(), start + kChunk); ++k) {
        if (k > start) {
          out << ", ";
        }
        out.Bind(keys[k]);
      }
      out << ") AND ";
      AppendWhere(child, alias, caller, query, child.path, out);
      // Order is applied in SQL so each group keeps it; offset and limit are not, as they apply
      // per parent later.
      AppendOrder(*child.table, alias, options.order, dialect_, out);
      store::ResultSet child_rs = c.Query(out.sql, out.params);
      // Materialize yields one object per child row in result order, so child_rows[r] matches
      // child_rs.rows[r].
      Json child_rows = Materialize(c, caller, child, query, child_rs);
      // remote is in child.fetch because MakePlan called Need on it; its position there is taken
      // as its place in the result, whose columns follow fetch order.
      const size_t remote =
          std::find(child.fetch.begin(), child.fetch.end(), embed.remote) - child.fetch.begin();
      for (size_t r = 0; r < child_rs.rows.size(); ++r) {
        groups[e][KeyText(child_rs.rows[r][remote])].push_back(std::move(child_rows[r]));
      }
    }
  }
  return groups;
}

// Turns a fetched result into a JSON array of row objects, fetching embeds first. Write returns
// use it for the root and FetchEmbeds for each child level.
Json TableService::Materialize(store::Connection& c, const Caller& caller, const Plan& plan,
                               const Query& query, const store::ResultSet& rs) const {
  const auto index = ColumnIndex(rs);
  const EmbedGroups groups = FetchEmbeds(c, caller, plan, query, rs);
  Json rows = Json::array();
  for (const auto& row : rs.rows) {
    rows.push_back(RowObject(plan, query, index, groups, row));
  }
  return rows;
}

// Everything a page needs after Read returns: the plan and query copies that RowObject and
// RowWriter read, plus the text form or the fetched rows.
struct RowStream::State {
  TableService::Plan plan;
  Query query;
  // A page without embedded rows is written as the database hands out its
  // rows (text, "[" to "]"; row_ends: where "[" and each row end); any other
  // keeps the rows (rs) and writes them as they are sent.
  bool written = false;
  std::string text;
  std::vector<size_t> row_ends;
  size_t sent = 0;  // bytes of text already handed out
  store::ResultSet rs;
  std::unordered_map<std::string, size_t> index;
  EmbedGroups groups;
  bool direct = false;                 // written by RowWriter
  std::vector<std::string> key_texts;  // RowWriter's `"key":` per output
  std::vector<size_t> positions;       // each column output's place in a row
  size_t count = 0;                    // rows in the page (rs is emptied once written)
  // Next slot of row_ends for written pages, or next row of rs for fetched ones.
  size_t next = 0;
  // The opening [ of a fetched page has been put out.
  bool started = false;
  bool finished = false;
};

RowStream::RowStream() = default;
RowStream::~RowStream() = default;
RowStream::RowStream(RowStream&&) noexcept = default;
RowStream& RowStream::operator=(RowStream&&) noexcept = default;

// Rows in the page; a stream without state is empty.
size_t RowStream::size() const { return state_ ? state_->count : 0; }

// Appends the next slice to out; true while more remains. A stream without state writes [] once.
// Slices end at row boundaries and may pass max_bytes by one row. Written page with row_ends {1,
// 11, 22}, 23 bytes, empty out, max_bytes 10: the first call sends bytes 0 to 11; the second finds
// 11 bytes to 22, takes the last row end and sends the rest with ], then reports done.
bool RowStream::Next(std::string& out, size_t max_bytes) {
  if (!state_) {
    out += "[]";
    return false;
  }
  State& s = *state_;
  if (s.finished) {
    return false;
  }
  if (s.written) {
    // Whole rows, up to the first row end that brings out to max_bytes.
    size_t end = s.text.size();
    // The first row end that brings out to max_bytes ends the slice; the last one is widened to
    // the text's end so ] goes with it. If none does, the whole remainder goes.
    for (; s.next < s.row_ends.size(); ++s.next) {
      if (out.size() + (s.row_ends[s.next] - s.sent) >= max_bytes) {
        end = ++s.next == s.row_ends.size() ? s.text.size() : s.row_ends[s.next - 1];
        break;
      }
    }
    out.append(s.text, s.sent, end - s.sent);
    s.sent = end;
    if (end < s.text.size()) {
      return true;
    }
    s.finished = true;
    // Sent text and row ends are released by swapping with empties, which frees their capacity.
    std::string().swap(s.text);
    std::vector<size_t>().swap(s.row_ends);
    return false;
  }
  // Fetched pages: [ goes out once, on the first call.
  if (!s.started) {
    out += '[';
    s.started = true;
  }
  // Built per call, because the writer holds a reference to this call's out.
  std::optional<RowWriter> writer;
  if (s.direct) {
    writer.emplace(s.plan, out);
  }
  // Rows go out while out is under max_bytes, so a row started just below the cap completes past
  // it; if out already reaches the cap, no row is written this call.
  while (s.next < s.rs.rows.size() && out.size() < max_bytes) {
    // next counts rows page-wide, so the comma goes before every row but the page's first, across
    // calls.
    if (s.next > 0) {
      out += ',';
    }
    if (writer) {
      writer->Row(s.query, s.index, s.positions, s.key_texts, s.groups, s.rs.rows[s.next]);
    } else {
      AppendRowText(RowObject(s.plan, s.query, s.index, s.groups, s.rs.rows[s.next]), out);
    }
    std::vector<SqlValue>().swap(s.rs.rows[s.next]);  // written: its memory goes now
    ++s.next;
  }
  if (s.next < s.rs.rows.size()) {
    return true;
  }
  out += ']';
  s.finished = true;
  // After ], the result and embed groups are dropped as they won't be read again.
  s.rs = store::ResultSet{};
  s.groups = EmbedGroups{};
  return false;
}

// Whole remaining page as one string. A written page not yet sliced is moved out without copying;
// otherwise Next runs with no byte cap, which finishes in one call, or gives only what is left if
// slices were already taken.
std::string RowStream::Text() {
  if (state_ && state_->written && state_->sent == 0 && !state_->finished) {
    state_->finished = true;  // the whole page at once: its text as it is
    std::vector<size_t>().swap(state_->row_ends);
    return std::move(state_->text);
  }
  std::string out;
  while (Next(out, SIZE_MAX)) {
  }
  return out;
}

// Plans the root, builds the select, and fills a stream state. Flat pages with distinct keys are
// written as text while rows stream in; others are fetched whole for embeds. With count_exact, a
// second query counts matching rows under the same WHERE, without order, limit or offset.
ReadResult TableService::Read(store::Connection& c, const Caller& caller, const Table& table,
                              const Query& query, const ReadOptions& options) const {
  ReadResult result;
  auto state = std::make_unique<RowStream::State>();
  state->plan = MakePlan(table, query.select, query, "", 0);
  state->query = query;
  SqlText select = BuildSelect(caller, table, query, options);
  try {
    // WriteRows needs both conditions: it passes no index or groups, and its direct text would
    // differ from a document if keys repeated.
    if (state->plan.embeds.empty() && RowWriter::Usable(state->plan)) {
      WriteRows(c, select, *state);
    } else {
      FetchRows(c, caller, query, select, *state);
    }
    // Same offset choice as BuildSelect: range offset, then root offset, then 0.
    result.offset = options.range_offset.value_or(query.Root().offset.value_or(0));
    if (options.count_exact) {
      SqlText count;
      const std::string alias = count.NewAlias();
      count << "SELECT COUNT(*) FROM " << Quote(table.name) << " AS " << Quote(alias) << " WHERE ";
      AppendWhere(state->plan, alias, caller, query, "", count);
      store::ResultSet n = c.Query(count.sql, count.params);
      // The count is the first column of the only row, read as an integer.
      result.total = ToJson(ColumnType::kInt, n.rows.at(0).at(0)).get<int64_t>();
    }
  } catch (const store::StoreError& e) {
    // RaiseStoreError always throws, so the state is never attached after a store failure.
    RaiseStoreError(table, e);
  }
  // The state is handed to the result only after every query succeeded.
  result.rows.state_ = std::move(state);
  return result;
}

// Runs the select and writes each row into state.text as it arrives, recording where each row ends
// for RowStream::Next. Only called for plans without embeds, so every output has a column.
void TableService::WriteRows(store::Connection& c, const SqlText& select,
                             RowStream::State& state) const {
  const Plan& plan = state.plan;
  const std::vector<std::string> keys = RowWriter::KeyTexts(plan);
  std::vector<size_t> positions;
  // Place of each output's column in fetch, taken as its place in each streamed row.
  for (const Plan::Output& output : plan.outputs) {
    positions.push_back(static_cast<size_t>(
        std::find(plan.fetch.begin(), plan.fetch.end(), output.column->name) - plan.fetch.begin()));
  }
  // Empty, as Row reads index and groups only for embedded outputs, and there are none here.
  const std::unordered_map<std::string, size_t> no_index;
  const EmbedGroups no_groups;
  state.written = true;
  state.text = "[";
  state.row_ends = {1};  // "[" alone is a slice too, as in the fetched rows' writing
  RowWriter writer(plan, state.text);
  state.count = c.EachRow(select.sql, select.params, [&](std::vector<SqlValue>& row) {
    // row_ends holds only the initial 1 before the first row, so a comma goes before every later
    // row.
    if (state.row_ends.size() > 1) {
      state.text += ',';
    }
    writer.Row(state.query, no_index, positions, keys, no_groups, row);
    state.row_ends.push_back(state.text.size());
  });
  state.text += ']';
}

// Keeps the whole result, fetches its embeds, and prepares direct writing when keys are distinct.
// Embedded outputs get position 0, which Row never reads for them.
void TableService::FetchRows(store::Connection& c, const Caller& caller, const Query& query,
                             const SqlText& select, RowStream::State& state) const {
  state.rs = c.Query(select.sql, select.params);
  state.count = state.rs.rows.size();
  state.index = ColumnIndex(state.rs);
  state.groups = FetchEmbeds(c, caller, state.plan, query, state.rs);
  state.direct = RowWriter::Usable(state.plan);
  if (state.direct) {
    state.key_texts = RowWriter::KeyTexts(state.plan);
    for (const Plan::Output& output : state.plan.outputs) {
      state.positions.push_back(output.column ? state.index.at(output.column->name) : 0);
    }
  }
}

// Throws unless the caller may create or change a row holding these values: signed in, the table
// allows op, the required flag is held, then by scope: the clinic among the caller's clinics with
// this permission, the user column equal to the caller, or a parent row the caller may update.
// Catalog and internal tables always refuse.
void TableService::CheckNewRow(store::Connection& c, const Caller& caller, const Table& table,
                               Operation op, const ColumnValues& values) const {
  if (!caller.signed_in) {
    throw ApiError(401, "42501", "permission denied for table " + table.name);
  }
  const Permission p = PermissionFor(table, op);
  if (p == Permission::kNone ||
      (!table.required_flag.empty() && !caller.HasFlag(table.required_flag))) {
    throw RowSecurity(table.name);
  }
  auto find = [&](const std::string& name) -> const SqlValue* {
    for (const auto& [column, value] : values) {
      if (column->name == name) {
        return &value;
      }
    }
    return nullptr;
  };
  switch (table.scope) {
    case Scope::kClinic:
    case Scope::kShared: {
      const SqlValue* clinic = find(table.clinic_column);
      if (clinic == nullptr && op == Operation::kUpdate) {
        return;  // scope unchanged
      }
      const bool empty = clinic == nullptr || std::holds_alternative<std::monostate>(*clinic);
      if (empty) {
        // A shared row without a clinic is allowed only to callers holding the table's shared
        // editor flag.
        if (table.scope == Scope::kShared && !table.shared_editor_flag.empty() &&
            caller.HasFlag(table.shared_editor_flag)) {
          return;
        }
        throw RowSecurity(table.name);
      }
      const auto clinics = ClinicsWith(caller, p);
      if (std::find(clinics.begin(), clinics.end(), std::get<std::string>(*clinic)) ==
          clinics.end()) {
        throw RowSecurity(table.name);
      }
      return;
    }
    case Scope::kUser: {
      const SqlValue* user = find(table.user_column);
      if (user == nullptr && op == Operation::kUpdate) {
        return;
      }
      if (user == nullptr || !std::holds_alternative<std::string>(*user) ||
          std::get<std::string>(*user) != caller.user_id) {
        throw RowSecurity(table.name);
      }
      return;
    }
    case Scope::kParent: {
      const SqlValue* parent_value = find(table.parent_column);
      if (parent_value == nullptr && op == Operation::kUpdate) {
        return;
      }
      if (parent_value == nullptr || std::holds_alternative<std::monostate>(*parent_value)) {
        throw RowSecurity(table.name);
      }
      // The parent is looked up through the parent link; the caller must see it under the update
      // access rule, with this table's permission passed along.
      const Column* fk = table.FindColumn(table.parent_column);
      const Table* parent = schema_.Find(fk->ref->table);
      SqlText q;
      const std::string alias = q.NewAlias();
      q << "SELECT 1 FROM " << Quote(parent->name) << " AS " << Quote(alias) << " WHERE "
        << Quote(alias) << "." << Quote(fk->ref->column) << " = ";
      q.Bind(*parent_value);
      q << " AND ";
      AppendAccessPredicate(schema_, *parent, alias, Operation::kUpdate, caller, dialect_, q, p);
      if (c.Query(q.sql, q.params).rows.empty()) {
        throw RowSecurity(table.name);
      }
      return;
    }
    // Catalog and internal tables are never writable here.
    case Scope::kCatalog:
    case Scope::kInternal:
      throw RowSecurity(table.name);
  }
}

namespace {

// Maps a body object to column values. With columns= only listed keys are taken; an unknown key
// throws PGRST204. A once column given any non-null value is set to the current time instead; null
// stays null.
ColumnValues RowValues(const Table& table, const Json& object,
                       const std::optional<std::vector<std::string>>& only) {
  if (!object.is_object()) {
    throw ApiError(400, "PGRST102", "All object keys must match");
  }
  ColumnValues values;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // Keys outside columns= are skipped before the unknown-column check, so only listed keys must
    // exist.
    if (only && std::find(only->begin(), only->end(), it.key()) == only->end()) {
      continue;
    }
    const Column* column = table.FindColumn(it.key());
    if (column == nullptr) {
      throw ApiError(400, "PGRST204",
                     "Could not find the '" + it.key() + "' column of '" + table.name +
                         "' in the schema cache");
    }
    // Server-maintained columns keep the server's values.
    if (column->readonly || column->stamp != AutoStamp::kNone) {
      continue;
    }
    SqlValue value = FromJson(*column, it.value());
    if (column->once && !std::holds_alternative<std::monostate>(value)) {
      value = NowTimestamp();
    }
    values.emplace_back(column, std::move(value));
  }
  return values;
}

}  // namespace

// Locks the given clinics' rows for the rest of the transaction, so concurrent team changes of the
// same clinics run one after another. Clinics are taken by value since they are sorted.
void LockClinicTeams(store::Connection& c, store::Dialect dialect,
                     std::vector<std::string> clinics) {
  // SQLite runs one write transaction at a time already.
  if (dialect != store::Dialect::kPostgres || clinics.empty()) {
    return;
  }
  std::sort(clinics.begin(), clinics.end());  // one order: no deadlock between two teams
  SqlText q;
  q << "SELECT \"id\" FROM \"clinics\" WHERE \"id\" IN (";
  for (size_t i = 0; i < clinics.size(); ++i) {
    if (i) {
      q << ", ";
    }
    q.Bind(clinics[i]);
  }
  // Not a key update, so rows that reference the clinic can still be added.
  q << ") ORDER BY \"id\" FOR NO KEY UPDATE";
  // The result is discarded; only the row locks matter.
  c.Query(q.sql, q.params);
}

namespace {

// The clinic-owned (or shared-catalogue) table a foreign key of a clinic row
// (or of a child row, whose clinic is its parent's) points to, when the
// referenced row must belong to the same clinic (or be shared): a clinic
// never links its rows to another clinic's.
const Table* SameClinicTarget(const Schema& schema, const Table& table, const Column& column) {
  // parented: a child table's foreign key other than its parent link.
  const bool parented = table.scope == Scope::kParent && column.name != table.parent_column;
  // Nothing is returned for non-clinic tables, non-foreign-key columns, or the clinic column
  // itself.
  if ((table.scope != Scope::kClinic && table.scope != Scope::kShared && !parented) ||
      !column.ref || column.name == table.clinic_column) {
    return nullptr;
  }
  const Table* target = schema.Find(column.ref->table);
  // Nor when the target isn't clinic-owned or shared, or the key points at the target's own clinic
  // column.
  if (target == nullptr || (target->scope != Scope::kClinic && target->scope != Scope::kShared) ||
      target->clinic_column == column.ref->column) {
    return nullptr;
  }
  return target;
}

// The clinic (or shared) table a child table's rows hang from, when their
// clinic is their parent's.
const Table* ParentTable(const Schema& schema, const Table& table) {
  if (table.scope != Scope::kParent) {
    return nullptr;
  }
  const Column* fk = table.FindColumn(table.parent_column);
  const Table* parent = fk && fk->ref ? schema.Find(fk->ref->table) : nullptr;
  // Only a parent link that resolves to a clinic or shared table counts.
  if (parent == nullptr || (parent->scope != Scope::kClinic && parent->scope != Scope::kShared)) {
    return nullptr;
  }
  return parent;
}

// A row stays in the clinic it was made in, and a shared catalogue row stays
// shared: when a write names the clinic column, only rows that already have
// that value match. Moving a row would leave its children and the rows that
// point at it (a menu's items, a food's labels) across two clinics, and a
// base food taken into one clinic would vanish from every other clinic's menus.
void AppendSameClinic(const Table& table, const std::string& alias, const ColumnValues& values,
                      SqlText& out) {
  if (table.scope != Scope::kClinic && table.scope != Scope::kShared) {
    return;
  }
  for (const auto& [column, value] : values) {
    if (column->name != table.clinic_column) {
      continue;
    }
    out << " AND " << Quote(alias) << "." << Quote(column->name);
    // A null clinic matches with IS NULL, as = NULL matches no row.
    if (std::holds_alternative<std::monostate>(value)) {
      out << " IS NULL";
    } else {
      out << " = ";
      out.Bind(value);
    }
  }
}

}  // namespace

namespace {

// The rows of an insert body: one object, or an array of them.
std::vector<Json> BodyRows(const Json& body) {
  // An empty array gives no rows, so Insert runs no statement and reports 0 affected. Array items
  // that aren't objects fail later in RowValues.
  if (!body.is_object() && !body.is_array()) {
    throw ApiError(400, "PGRST102", "Empty or invalid json");
  }
  if (body.is_object()) {
    return {body};
  }
  return std::vector<Json>(body.begin(), body.end());
}

// columns= names only declared columns.
void CheckNamedColumns(const Table& table, const std::optional<std::vector<std::string>>& names) {
  // Without columns= there is nothing to check.
  for (const auto& name : names.value_or(std::vector<std::string>{})) {
    if (!table.HasColumn(name)) {
      throw ApiError(
          400, "PGRST204",
          "Could not find the '" + name + "' column of '" + table.name + "' in the schema cache");
    }
  }
}

// Conflict target of an upsert: the named key, else the primary key. A named
// key must be the primary key or a declared unique key.
std::vector<std::string> ConflictTarget(const Table& table, const Query& query,
                                        const WriteOptions& options) {
  std::vector<std::string> target = query.on_conflict.value_or(table.primary_key);
  // Checked only when a conflict resolution was asked or on_conflict named; a plain insert gets
  // the primary key unchecked, which InsertStatement ignores. on_conflict=email matches a unique
  // key on (email); (email, name) without such a key gives 42P10.
  if (options.resolution != Resolution::kNone || query.on_conflict) {
    bool known = SameColumns(target, table.primary_key);
    for (const UniqueKey& key : table.unique_keys) {
      known = known || SameColumns(target, key.columns);
    }
    if (!known) {
      throw ApiError(
          400, "42P10",
          "there is no unique or exclusion constraint matching the ON CONFLICT specification");
    }
  }
  return target;
}

// The values the server sets on a new row whatever the client sent: a random
// id when the client gave none, the owner of a user row, time stamps, link
// tokens, the author and expiry dates.
void AddServerValues(const Table& table, const Caller& caller, const std::string& now,
                     ColumnValues& values) {
  // A single uuid primary key outside user tables gets NewUuid when missing or null.
  if (table.primary_key.size() == 1) {
    const Column* pk = table.FindColumn(table.primary_key[0]);
    if (pk->type == ColumnType::kUuid && table.scope != Scope::kUser) {
      auto it =
          std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == pk; });
      if (it == values.end()) {
        values.emplace_back(pk, NewUuid());
      } else if (std::holds_alternative<std::monostate>(it->second)) {
        it->second = NewUuid();
      }
    }
  }
  const bool names_user = std::any_of(values.begin(), values.end(), [&](const auto& v) {
    return v.first->name == table.user_column;
  });
  // A user row not naming its user column gets the caller's id; one that names it must match the
  // caller in CheckNewRow.
  if (table.scope == Scope::kUser && !names_user) {
    values.emplace_back(table.FindColumn(table.user_column), caller.user_id);
  }
  for (const Column& column : table.columns) {
    // RowValues dropped client values for stamped columns, so the stamp added here is the only
    // one.
    if (column.stamp != AutoStamp::kNone) {
      values.emplace_back(&column, now);
    }
    if (column.generator == "token40") {
      values.emplace_back(&column, RandomHex(20));
    }
    if (column.generator == "caller" || column.generator == "editor") {
      values.emplace_back(&column, caller.user_id);
    }
    if (column.generator == "days180") {
      values.emplace_back(&column, TimestampFromNow(int64_t{180} * 86400));
    }
  }
}

}  // namespace

// The clinic a new row will belong to: its own non-null clinic column on clinic or shared tables,
// else, for a child table, the clinic of the parent row its link names. Empty when neither is
// known, as for a shared row without a clinic, and then Insert skips the reference check.
std::optional<SqlValue> TableService::NewRowClinic(store::Connection& c, const Table& table,
                                                   const ColumnValues& values) const {
  std::optional<SqlValue> clinic;
  for (const auto& [column, value] : values) {
    if (column->name == table.clinic_column &&
        (table.scope == Scope::kClinic || table.scope == Scope::kShared) &&
        !std::holds_alternative<std::monostate>(value)) {
      clinic = value;
    }
  }
  // A child row belongs to its parent's clinic.
  const Table* parent = ParentTable(schema_, table);
  if (parent == nullptr) {
    return clinic;
  }
  for (const auto& [column, value] : values) {
    if (column->name != table.parent_column) {
      continue;
    }
    SqlText q;
    q << "SELECT " << Quote(parent->clinic_column) << " FROM " << Quote(parent->name) << " WHERE "
      << Quote(column->ref->column) << " = ";
    q.Bind(value);
    store::ResultSet rs = c.Query(q.sql, q.params);
    // A missing parent, or one with a null clinic, leaves the clinic as it was.
    if (!rs.rows.empty() && !std::holds_alternative<std::monostate>(rs.rows[0][0])) {
      clinic = rs.rows[0][0];
    }
  }
  return clinic;
}

// For each non-null foreign key that must stay in the clinic, checks the referenced row has this
// clinic, or a null one on a shared target. A failure is a 409 with 23503 and the constraint named
// table_column_fkey, like other foreign key errors.
void TableService::CheckReferencesInClinic(store::Connection& c, const Table& table,
                                           const ColumnValues& values,
                                           const SqlValue& clinic) const {
  for (const auto& [column, value] : values) {
    const Table* target = SameClinicTarget(schema_, table, *column);
    if (target == nullptr || std::holds_alternative<std::monostate>(value)) {
      continue;
    }
    SqlText q;
    q << "SELECT 1 FROM " << Quote(target->name) << " WHERE " << Quote(column->ref->column)
      << " = ";
    q.Bind(value);
    q << " AND (" << Quote(target->clinic_column) << " = ";
    q.Bind(clinic);
    // Shared targets also accept catalogue rows without a clinic.
    if (target->scope == Scope::kShared) {
      q << " OR " << Quote(target->clinic_column) << " IS NULL";
    }
    q << ")";
    if (c.Query(q.sql, q.params).rows.empty()) {
      throw ApiError(409, "23503",
                     "insert or update on table \"" + table.name +
                         "\" violates foreign key constraint \"" + table.name + "_" + column->name +
                         "_fkey\"",
                     "Key is not present in table \"" + target->name + "\".");
    }
  }
}

// Insert statement with optional ON CONFLICT. Merge-duplicates updates MergedColumns(values,
// target); any other resolution passes an empty list, and then no WHERE is added.
SqlText TableService::InsertStatement(const Caller& caller, const Table& table,
                                      const ColumnValues& values,
                                      const std::vector<std::string>& target, Resolution resolution,
                                      const std::vector<std::string>& returning) const {
  SqlText out;
  const std::string alias = out.NewAlias();
  AppendInsertValues(table, alias, values, out);
  // With no resolution the conflict target is not used.
  if (resolution != Resolution::kNone) {
    const std::vector<std::string> merged = resolution == Resolution::kMergeDuplicates
                                                ? MergedColumns(values, target)
                                                : std::vector<std::string>{};
    AppendOnConflict(table, alias, target, merged, out);
    if (!merged.empty()) {
      // An existing row is only overwritten where the caller could update
      // it, and only within its own clinic.
      out << " WHERE ";
      AppendAccessPredicate(schema_, table, alias, Operation::kUpdate, caller, dialect_, out);
      AppendSameClinic(table, alias, values, out);
    }
  }
  AppendReturning(returning, out);
  return out;
}

// Each body row is checked and inserted by its own statement, in body order, and the returned rows
// are gathered into one result. When a later row fails, earlier rows' statements have already run.
WriteResult TableService::Insert(store::Connection& c, const Caller& caller, const Table& table,
                                 const Query& query, const Json& body,
                                 const WriteOptions& options) const {
  const std::vector<Json> rows = BodyRows(body);
  CheckNamedColumns(table, query.columns);
  std::optional<Plan> plan;
  if (options.want_rows) {
    plan = MakePlan(table, query.select, query, "", 0);
  }
  const std::vector<std::string> target = ConflictTarget(table, query, options);
  const std::string now = NowTimestamp();
  WriteResult result;
  store::ResultSet written;
  try {
    for (const Json& row : rows) {
      // Client values first, then server values appended after them.
      ColumnValues values = RowValues(table, row, query.columns);
      AddServerValues(table, caller, now, values);
      CheckNewRow(c, caller, table, Operation::kInsert, values);
      ApplyAccountRowRules(caller, table, values);
      // The reference check runs only when the new row's clinic is known.
      if (const auto clinic = NewRowClinic(c, table, values)) {
        CheckReferencesInClinic(c, table, values, *clinic);
      }
      const SqlText insert = InsertStatement(caller, table, values, target, options.resolution,
                                             plan ? plan->fetch : table.primary_key);
      store::ResultSet rs = c.Query(insert.sql, insert.params);
      // Columns come from the first statement; every statement returns the same list.
      if (written.columns.empty()) {
        written.columns = rs.columns;
      }
      for (auto& r : rs.rows) {
        written.rows.push_back(std::move(r));
      }
    }
    result.affected = static_cast<int64_t>(written.rows.size());
    if (plan) {
      result.rows = Materialize(c, caller, *plan, query, written);
    }
  } catch (const store::StoreError& e) {
    RaiseStoreError(table, e);
  }
  return result;
}

// Updates the rows matching the root conditions. The body must be an object, a condition is
// required, and options on embedded resources are refused. Fixed columns and clearing once columns
// are refused; a body left with no values (only readonly or stamped columns, say) returns 0
// affected without a query.
WriteResult TableService::Update(store::Connection& c, const Caller& caller, const Table& table,
                                 const Query& query, const Json& body,
                                 const WriteOptions& options) const {
  if (!body.is_object()) {
    throw ApiError(400, "PGRST102", "Empty or invalid json");
  }
  if (query.Root().conditions.empty()) {
    throw ApiError(400, "21000", "UPDATE requires a WHERE clause");
  }
  // Allowed: no resources, or exactly the root "".
  if (query.resources.size() > 1 || (query.resources.size() == 1 && !query.resources.count(""))) {
    throw ParseError("\"filters on embedded resources are not allowed in an update\"");
  }
  auto values = RowValues(table, body, query.columns);
  for (const auto& [column, value] : values) {
    // A fixed column never changes, and a once column is never cleared.
    if (column->fixed || (column->once && std::holds_alternative<std::monostate>(value))) {
      throw ApiError(403, "42501",
                     "permission denied for column " + column->name + " of table " + table.name);
    }
  }
  std::optional<Plan> plan;
  if (options.want_rows) {
    plan = MakePlan(table, query.select, query, "", 0);
  }
  WriteResult result;
  if (!caller.signed_in) {
    throw ApiError(401, "42501", "permission denied for table " + table.name);
  }
  // Checked before stamps and editor values are added, so those alone never cause an update.
  if (values.empty()) {
    return result;
  }
  const std::string now = NowTimestamp();
  // The updated stamp and editor are set on every real update.
  for (const Column& column : table.columns) {
    if (column.stamp == AutoStamp::kUpdated) {
      values.emplace_back(&column, now);
    }
    if (column.generator == "editor") {
      values.emplace_back(&column, caller.user_id);
    }
  }
  try {
    CheckNewRow(c, caller, table, Operation::kUpdate, values);
    ApplyAccountRowRules(caller, table, values);
    // For clinic_members, the caller's admin clinics are locked before the update and
    // CheckTeamsKeepAnAdmin runs on AdministeredClinics after rows changed.
    if (table.name == "clinic_members") {
      LockClinicTeams(c, dialect_, ClinicsWith(caller, Permission::kAdmin));
    }
    SqlText out;
    const std::string alias = out.NewAlias();
    out << "UPDATE " << Quote(table.name) << " AS " << Quote(alias) << " SET ";
    for (size_t i = 0; i < values.size(); ++i) {
      const Column& column = *values[i].first;
      out << (i ? ", " : "") << Quote(column.name) << " = ";
      // COALESCE keeps an existing value, so a once column is set only while null: stored null and
      // new T give T; stored S stays S.
      if (column.once) {
        out << "COALESCE(" << Quote(alias) << "." << Quote(column.name) << ", ";
        out.Bind(values[i].second);
        out << ")";
      } else {
        out.Bind(values[i].second);
      }
    }
    out << " WHERE ";
    AppendAccessPredicate(schema_, table, alias, Operation::kUpdate, caller, dialect_, out);
    AppendConditions(table, alias, query.Root().conditions, dialect_, out);
    // Naming the clinic column only matches rows that already hold that value.
    AppendSameClinic(table, alias, values, out);
    // A changed reference must stay within the row's clinic (or the shared
    // catalogue); a child row's clinic is its parent's, and a child moved to
    // another parent keeps its references only when they fit the new one.
    auto find = [&](const std::string& name) -> const SqlValue* {
      for (const auto& [column, value] : values) {
        if (column->name == name) {
          return &value;
        }
      }
      return nullptr;
    };
    const Table* parent = ParentTable(schema_, table);
    const SqlValue* new_parent = parent ? find(table.parent_column) : nullptr;
    // Adds an SQL check for each clinic-bound foreign key that is being set to a non-null value or
    // whose row changes parent. Setting it checks the new value; a parent change alone requires
    // the current value to be null or fit the new parent's clinic.
    for (const Column& column : table.columns) {
      const Table* target = SameClinicTarget(schema_, table, column);
      const SqlValue* value = find(column.name);
      // Skipped: not clinic-bound, neither the key nor the parent changes, or the key is set to
      // null.
      if (target == nullptr || (value == nullptr && new_parent == nullptr) ||
          (value != nullptr && std::holds_alternative<std::monostate>(*value))) {
        continue;
      }
      const std::string ref_alias = out.NewAlias();
      out << " AND (";
      if (value == nullptr) {
        out << Quote(alias) << "." << Quote(column.name) << " IS NULL OR ";
      }
      out << "EXISTS (SELECT 1 FROM " << Quote(target->name) << " AS " << Quote(ref_alias)
          << " WHERE " << Quote(ref_alias) << "." << Quote(column.ref->column) << " = ";
      if (value != nullptr) {
        out.Bind(*value);
      } else {
        out << Quote(alias) << "." << Quote(column.name);
      }
      out << " AND (" << Quote(ref_alias) << "." << Quote(target->clinic_column) << " = ";
      // The clinic to match is the parent's, by subquery on the new or current parent, else the
      // row's own clinic column.
      if (parent != nullptr) {
        const Column* fk = table.FindColumn(table.parent_column);
        const std::string parent_alias = out.NewAlias();
        out << "(SELECT " << Quote(parent_alias) << "." << Quote(parent->clinic_column) << " FROM "
            << Quote(parent->name) << " AS " << Quote(parent_alias) << " WHERE "
            << Quote(parent_alias) << "." << Quote(fk->ref->column) << " = ";
        if (new_parent != nullptr) {
          out.Bind(*new_parent);
        } else {
          out << Quote(alias) << "." << Quote(table.parent_column);
        }
        out << ")";
      } else {
        out << Quote(alias) << "." << Quote(table.clinic_column);
      }
      // Shared targets also accept rows without a clinic.
      if (target->scope == Scope::kShared) {
        out << " OR " << Quote(ref_alias) << "." << Quote(target->clinic_column) << " IS NULL";
      }
      out << ")))";
    }
    AppendReturning(plan ? plan->fetch : table.primary_key, out);
    store::ResultSet rs = c.Query(out.sql, out.params);
    // RETURNING is always present, so its rows count the changed rows.
    result.affected = static_cast<int64_t>(rs.rows.size());
    if (table.name == "clinic_members" && result.affected > 0) {
      CheckTeamsKeepAnAdmin(c, AdministeredClinics(caller));
    }
    if (plan) {
      result.rows = Materialize(c, caller, *plan, query, rs);
    }
  } catch (const store::StoreError& e) {
    RaiseStoreError(table, e);
  }
  return result;
}

// Deletes matching rows the caller may delete; a WHERE condition is required and embedded filters
// are refused. Nothing here checks row contents, as no new row is made.
WriteResult TableService::Delete(store::Connection& c, const Caller& caller, const Table& table,
                                 const Query& query, const WriteOptions& options) const {
  if (query.Root().conditions.empty()) {
    throw ApiError(400, "21000", "DELETE requires a WHERE clause");
  }
  if (query.resources.size() > 1 || (query.resources.size() == 1 && !query.resources.count(""))) {
    throw ParseError("\"filters on embedded resources are not allowed in a delete\"");
  }
  if (!caller.signed_in) {
    throw ApiError(401, "42501", "permission denied for table " + table.name);
  }
  std::optional<Plan> plan;
  if (options.want_rows) {
    plan = MakePlan(table, query.select, query, "", 0);
  }
  WriteResult result;
  try {
    if (table.name == "clinic_members") {
      LockClinicTeams(c, dialect_, ClinicsWith(caller, Permission::kAdmin));
    }
    SqlText out;
    const std::string alias = out.NewAlias();
    out << "DELETE FROM " << Quote(table.name) << " AS " << Quote(alias) << " WHERE ";
    AppendAccessPredicate(schema_, table, alias, Operation::kDelete, caller, dialect_, out);
    AppendConditions(table, alias, query.Root().conditions, dialect_, out);
    // Returning the primary key when no rows are wanted still lets rows count the deleted rows.
    AppendReturning(plan ? plan->fetch : table.primary_key, out);
    store::ResultSet rs = c.Query(out.sql, out.params);
    result.affected = static_cast<int64_t>(rs.rows.size());
    if (table.name == "clinic_members" && result.affected > 0) {
      CheckTeamsKeepAnAdmin(c, AdministeredClinics(caller));
    }
    if (plan) {
      result.rows = Materialize(c, caller, *plan, query, rs);
    }
  } catch (const store::StoreError& e) {
    RaiseStoreError(table, e);
  }
  return result;
}

// Always throws. Store errors map to API errors by kind; kOther becomes a 500 whose cause holds
// the store's message, and any other exception a 500 without one.
void TableService::RaiseStoreError(const Table& table, const std::exception& error) const {
  const auto* e = dynamic_cast<const store::StoreError*>(&error);
  if (e == nullptr) {
    throw ApiError(500, "XX000", "internal error");
  }
  using Kind = store::StoreError::Kind;
  std::string constraint = e->constraint;
  switch (e->kind) {
    case Kind::kUniqueViolation: {
      // SQLite names the columns ("patients.id, patients.x"); find the key.
      if (constraint.find('.') != std::string::npos || constraint.empty()) {
        std::vector<std::string> columns;
        size_t pos = 0;
        while (pos < constraint.size()) {
          size_t comma = constraint.find(", ", pos);
          std::string part =
              constraint.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
          auto dot = part.find('.');
          columns.push_back(dot == std::string::npos ? part : part.substr(dot + 1));
          pos = comma == std::string::npos ? constraint.size() : comma + 2;
        }
        constraint = table.PrimaryKeyName();
        for (const UniqueKey& key : table.unique_keys) {
          if (SameColumns(key.columns, columns)) {
            constraint = key.name;
          }
        }
      }
      throw ApiError(409, "23505",
                     "duplicate key value violates unique constraint \"" + constraint + "\"",
                     "Key already exists.");
    }
    case Kind::kForeignKeyViolation:
      throw ApiError(409, "23503",
                     "insert or update on table \"" + table.name +
                         "\" violates foreign key constraint" +
                         (constraint.empty() ? std::string() : " \"" + constraint + "\""),
                     "Key is not present in the referenced table, or is still referenced.");
    case Kind::kCheckViolation:
      throw ApiError(400, "23514",
                     "new row for relation \"" + table.name + "\" violates check constraint \"" +
                         constraint + "\"");
    case Kind::kNotNullViolation: {
      // Text after the last dot: "patients.name" gives name.
      auto dot = constraint.rfind('.');
      const std::string column = dot == std::string::npos ? constraint : constraint.substr(dot + 1);
      throw ApiError(400, "23502",
                     "null value in column \"" + column + "\" of relation \"" + table.name +
                         "\" violates not-null constraint");
    }
    case Kind::kBusy:
      // A busy database becomes Transient.
      throw Transient("the database is busy, try again");
    case Kind::kOther:
      break;
  }
  // Reached only for kOther.
  ApiError internal(500, "XX000", "internal error");
  internal.cause = e->what();
  throw internal;
}

}  // namespace zelvana::core
