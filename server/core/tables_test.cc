// The SQL builder: identifiers only from the schema, values only as
// parameters, access rules on every table a read touches.
#include "core/tables.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "core/json_text.h"
#include "migrations/migrations.h"

namespace zelvana::core {
namespace {

// Four tables: the clinic table, a clinic-scoped owner table, a shared catalogue whose name column
// is also given a Spanish variant (read back as name_es below), and patients. Patients mix a
// not-null text column with a nullable number, a JSON column and references to each of the others,
// so one table covers the filter, order and embedding cases below.
const char* fixture_schema = R"(
table clinics scope=clinic clinic_col=id insert=none
  id   uuid pk
  name text notnull
table tutors scope=clinic
  id        uuid pk
  clinic_id uuid notnull ref=clinics.id
  full_name text notnull
table breeds scope=shared
  id        uuid pk
  clinic_id uuid ref=clinics.id
  name      text notnull es
table patients scope=clinic
  id        uuid pk
  clinic_id uuid notnull ref=clinics.id
  tutor_id  uuid ref=tutors.id
  breed_id  uuid ref=breeds.id
  name      text notnull
  weight_kg num
  tags      json
)";

struct Fixture : ::testing::Test {
  Schema schema = Schema::Parse(fixture_schema);
  // SQLite dialect with max_rows 1000; LimitIsCapped and the nulls-order cases depend on both.
  TableService service{schema, store::Dialect::kSqlite, TableLimits{1000}};
  // A signed-in caller holding a role in exactly one clinic, so the clinic filter of a read
  // carries that single id as its only access parameter.
  Caller caller = [] {
    Caller c;
    c.signed_in = true;
    c.user_id = "11111111-1111-4111-8111-111111111111";
    c.roles["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"] = Role::kVeterinarian;
    return c;
  }();
  // Splits "table?query" at the first '?'. Every caller passes a '?'; without one, find gives npos
  // and both halves would be the whole string.
  SqlText Select(const std::string& query) {
    return service.BuildSelect(caller, service.Resolve(query.substr(0, query.find('?'))),
                               ParseQuery(query.substr(query.find('?') + 1)), ReadOptions{});
  }
};

// The classic quote-and-OR payload must reach the statement only as one bound parameter. The '&'
// ends it, so the parameter is exactly "x' OR '1'='1".
TEST_F(Fixture, ValuesAreBoundNeverSpliced) {
  SqlText q = Select(
      "patients?select=id,name&name=eq.x' OR "
      "'1'='1&clinic_id=eq.aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
  EXPECT_EQ(q.sql.find("OR '1'"), std::string::npos) << q.sql;
  EXPECT_NE(std::find(q.params.begin(), q.params.end(), SqlValue(std::string("x' OR '1'='1"))),
            q.params.end());
}

// Every read of a clinic table gets "clinic_id IN (...)" on alias t0, with one placeholder per
// clinic of the caller. Here that is one, and it is bound before any value of the query.
TEST_F(Fixture, ReadIsLimitedToTheCallersClinics) {
  SqlText q = Select("patients?select=*");
  EXPECT_NE(q.sql.find("\"t0\".\"clinic_id\" IN (?)"), std::string::npos) << q.sql;
  EXPECT_EQ(q.params[0], SqlValue(std::string("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa")));
}

// Shared-scope rows with no clinic are part of everyone's view, so the rule admits "clinic_id IS
// NULL" besides the caller's clinics.
TEST_F(Fixture, SharedRowsAreReadableCatalogue) {
  SqlText q = Select("breeds?select=name,name_es");
  EXPECT_NE(q.sql.find("\"clinic_id\" IS NULL"), std::string::npos) << q.sql;
}

// A default Caller is signed out. The select is still built, but with a condition that matches no
// row instead of an error.
TEST_F(Fixture, SignedOutSeesNothing) {
  caller = Caller{};
  SqlText q = Select("patients?select=id");
  EXPECT_NE(q.sql.find("1 = 0"), std::string::npos) << q.sql;
}

// An !inner embedding filtered on its own column turns into an EXISTS subquery on tutors.
// Searching from that position checks that the tutors' own clinic rule is inside or after it, not
// only the parent's.
TEST_F(Fixture, InnerEmbeddingBecomesExistsWithTheParentsRules) {
  SqlText q = Select("patients?select=id,tutors!inner(full_name)&tutors.full_name=eq.Ana");
  const size_t exists = q.sql.find("EXISTS (SELECT 1 FROM \"tutors\"");
  ASSERT_NE(exists, std::string::npos) << q.sql;
  EXPECT_NE(q.sql.find("\"clinic_id\" IN", exists), std::string::npos) << q.sql;
}

// Where nulls go is written only where it changes the order: on a nullable
// column, when the requested rule (PostgREST's default: last ascending, first
// descending) is not the database's own (SQLite: first ascending, last
// descending; PostgreSQL: PostgREST's default). A written rule keeps SQLite
// from walking an index in order.
TEST_F(Fixture, NullsRuleOnlyWhereItChangesTheOrder) {
  const auto sqlite = store::Dialect::kSqlite;
  const auto pg = store::Dialect::kPostgres;
  // One case per dialect, order term and expected tail of the ORDER BY. Each tail ends at LIMIT,
  // so a stray nulls rule would break the match.
  struct Case {
    const char* name;
    store::Dialect dialect;
    const char* order;
    const char* expected;
  } cases[] = {
      {"not-null column, default", sqlite, "name.asc", "\"name\" ASC LIMIT"},
      {"not-null column, explicit rule", sqlite, "name.desc.nullsfirst", "\"name\" DESC LIMIT"},
      {"not-null column, PostgreSQL", pg, "name.asc.nullsfirst", "\"name\" ASC LIMIT"},
      {"nullable ascending, SQLite", sqlite, "weight_kg.asc", "ASC NULLS LAST LIMIT"},
      {"nullable descending, SQLite", sqlite, "weight_kg.desc", "DESC NULLS FIRST LIMIT"},
      {"nullable ascending nulls first, SQLite's own", sqlite, "weight_kg.asc.nullsfirst",
       "\"weight_kg\" ASC LIMIT"},
      {"nullable descending nulls last, SQLite's own", sqlite, "weight_kg.desc.nullslast",
       "\"weight_kg\" DESC LIMIT"},
      {"nullable ascending, PostgreSQL's own", pg, "weight_kg.asc", "\"weight_kg\" ASC LIMIT"},
      {"nullable descending, PostgreSQL's own", pg, "weight_kg.desc", "\"weight_kg\" DESC LIMIT"},
      {"nullable ascending nulls first, PostgreSQL", pg, "weight_kg.asc.nullsfirst",
       "ASC NULLS FIRST LIMIT"},
      {"nullable descending nulls last, PostgreSQL", pg, "weight_kg.desc.nullslast",
       "DESC NULLS LAST LIMIT"},
      {"several terms", sqlite, "name.asc,weight_kg.desc.nullslast,tutor_id.asc",
       "ORDER BY \"t0\".\"name\" ASC, \"t0\".\"weight_kg\" DESC, \"t0\".\"tutor_id\" ASC "
       "NULLS LAST LIMIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialect is fixed when a TableService is built, so each case gets its own service over
    // the same schema.
    TableService service_for{schema, c.dialect, TableLimits{1000}};
    const SqlText q =
        service_for.BuildSelect(caller, service_for.Resolve("patients"),
                                ParseQuery(std::string("order=") + c.order), ReadOptions{});
    EXPECT_NE(q.sql.find(c.expected), std::string::npos) << q.sql;
  }
}

// Each bad name or value must be a client error with the PostgreSQL or PostgREST code shown. The
// cases are: unknown column (42703), unknown embedding (PGRST200), filter on an embedding not
// selected (PGRST108), value not of the column's type (22P02), and operator not defined for the
// type (42883). In the 22P02 pair, gt.2026 is valid for text, so the bad uuid is what fails.
TEST_F(Fixture, UnknownNamesAreClientErrors) {
  struct Case {
    const char* query;
    const char* code;
  } cases[] = {
      {"patients?select=nope", "42703"},
      {"patients?nope=eq.1", "42703"},
      {"patients?order=nope", "42703"},
      {"patients?select=id,owners(name)", "PGRST200"},
      {"patients?tutors.name=eq.1", "PGRST108"},
      {"patients?weight_kg=eq.heavy", "22P02"},
      {"patients?name=gt.2026&id=eq.not-a-uuid", "22P02"},
      {"patients?weight_kg=like.1*", "42883"},
      {"patients?tags=eq.x", "42883"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    try {
      Select(c.query);
      ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_GE(e.status, 400);
    }
  }
  // Names outside the declared schema never resolve, even ones the database itself knows.
  EXPECT_THROW(service.Resolve("pg_catalog"), ApiError);
}

// limit=999999 is cut to the fixture's max_rows of 1000. With no offset given, OFFSET 0 is still
// written.
TEST_F(Fixture, LimitIsCapped) {
  SqlText q = Select("patients?limit=999999");
  EXPECT_NE(q.sql.find("LIMIT 1000 OFFSET 0"), std::string::npos) << q.sql;
}

// A read's page written a slice at a time is the same JSON as written whole,
// embedded rows included, however small the slices; an empty page is "[]".
TEST(RowStream, SlicesJoinToTheWholePage) {
  // The directory is named after gtest's random seed and removed first, so leftovers from an
  // earlier run with the same seed cannot leak in.
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("zelvana-rows-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const Schema schema = Schema::Parse(AccountsSchemaText() + R"(
table items scope=catalog
  id   uuid pk
  name text
table parts scope=parent parent=item_id
  item_id uuid notnull ref=items.id ondelete=cascade
  code    text notnull
  amount  num
  primary (item_id, code)
)");
  auto store = store::OpenSqlite((dir / "db.sqlite").string(), 1);
  migrations::Migrate(*store, schema);
  auto c = store->Acquire();
  // Thirty items. Every seventh (0, 7, 14, 21, 28) has a null name, and the others have a name
  // with a quote in it. Item i gets i % 3 parts: 0, 1 or 2.
  for (int i = 0; i < 30; ++i) {
    char id[40];
    // The index is zero-padded to twelve digits, so text order of the ids is numeric order. Item
    // 29 therefore comes first under id.desc, with 29 % 3 = 2 parts.
    std::snprintf(id, sizeof id, "aaaaaaaa-0000-4000-8000-%012d", i);
    c->Query("INSERT INTO \"items\" (\"id\", \"name\") VALUES (?, ?)",
             {std::string(id),
              i % 7 ? SqlValue(std::string("Item \"") + std::to_string(i)) : SqlValue()});
    for (int k = 0; k < i % 3; ++k) {
      c->Query("INSERT INTO \"parts\" (\"item_id\", \"code\", \"amount\") VALUES (?, ?, ?)",
               {std::string(id), "p" + std::to_string(k), 1.5 * k});
    }
  }
  Caller caller;
  caller.signed_in = true;
  caller.user_id = "11111111-1111-4111-8111-111111111111";
  TableService service{schema, store::Dialect::kSqlite, TableLimits{1000}};
  auto read = [&](const std::string& query) {
    return service.Read(*c, caller, service.Resolve("items"), ParseQuery(query), ReadOptions{});
  };
  // With embedded rows the page is fetched whole and written as it is sent;
  // without, it is written as the database hands out its rows.
  for (const std::string query :
       {"select=id,name,parts(code,amount)&order=id.desc", "select=id,name&order=id.desc"}) {
    SCOPED_TRACE(query);
    // The page written whole by Text is the reference every sliced run must equal.
    const std::string whole = read(query).rows.Text();
    const Json expected = *ParseJsonText(whole);
    ASSERT_EQ(expected.size(), 30u);
    if (query.find("parts") != std::string::npos) {
      EXPECT_EQ(expected[0]["parts"].size(), 2u);  // item 29
    } else {
      EXPECT_FALSE(expected[0].contains("parts"));
    }
    EXPECT_EQ(expected[0]["id"], "aaaaaaaa-0000-4000-8000-000000000029");
    // Item 28 is a multiple of seven, so its name was stored as null.
    EXPECT_TRUE(expected[1]["name"].is_null());  // item 28
    // A 1-byte slice forces one Next call per piece. The larger sizes let several rows share a
    // slice.
    for (size_t max_bytes : {size_t{1}, size_t{100}, size_t{512}}) {
      SCOPED_TRACE(max_bytes);
      ReadResult result = read(query);
      EXPECT_EQ(result.rows.size(), 30u);
      std::string joined;
      int slices = 0;
      // The slice cap only stops a Next that never reports the end. It is far above the number of
      // calls any size here needs.
      for (bool more = true; more && slices < 10000; ++slices) {
        std::string slice;
        more = result.rows.Next(slice, max_bytes);
        joined += slice;
      }
      EXPECT_EQ(joined, whole);
      EXPECT_GT(slices, max_bytes == 1 ? 30 : 1);
      // size() counts the page's rows, not the rows left, so it stays 30 after everything is
      // written.
      EXPECT_EQ(result.rows.size(), 30u);  // still known once written
    }
  }
  // A filter that matches nothing must still give a complete, empty JSON array.
  EXPECT_EQ(read("id=eq.bbbbbbbb-0000-4000-8000-000000000000").rows.Text(), "[]");
  // The connection is handed back before the store that lent it is closed, and both go before the
  // directory is removed.
  c.reset();
  store.reset();
  std::filesystem::remove_all(dir);
}

// Rows are written as JSON text straight from the stored values: the text is
// nlohmann's own form of the same values (escapes, control characters,
// number forms, stored JSON, embedded rows), so parsing and writing it again
// gives it back byte for byte; a key named twice keeps its last value, as one
// document per row did.
TEST(RowStream, WritesTheValuesAsTheirJsonDocumentWould) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("zelvana-text-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const Schema schema = Schema::Parse(AccountsSchemaText() + R"(
table things scope=catalog
  id     uuid pk
  label  text
  amount num
  units  int
  flag   bool
  data   json
  day    date
table notes scope=parent parent=thing_id
  thing_id uuid notnull ref=things.id ondelete=cascade
  code     text notnull
  primary (thing_id, code)
)");
  auto store = store::OpenSqlite((dir / "db.sqlite").string(), 1);
  migrations::Migrate(*store, schema);
  auto c = store->Acquire();
  struct Row {
    SqlValue label, amount, units, flag, data;
  };
  // The values cover escapes and quotes, control characters, DEL, non-ASCII text, the empty
  // string, nulls, and small, large and exponent-form numbers. They also include an integer of
  // 2^53 + 1 that a double cannot hold, and stored JSON of each kind.
  const std::vector<Row> rows = {
      {std::string("Ração \"premium\"\n\ttab\\"), 0.0001, int64_t{-42}, true,
       std::string(R"({"a":[1,2.5,"x"],"b":null})")},
      {std::string("ctl \x01\x1f end"), 1e-05, int64_t{9007199254740993}, false, std::string("[]")},
      {std::string("plain-ascii_0123 /~"), 1e+20, SqlValue(), SqlValue(), SqlValue()},
      {SqlValue(), 123.534893, int64_t{0}, true, std::string("\"texto\"")},
      {std::string(""), 3.0, int64_t{7}, false, std::string("{}")},
      {std::string("\x7f del"), 9.5e15, int64_t{1}, true, std::string("1e300")},
      {std::string("négatif"), -2.5, int64_t{-1}, false, std::string("0.1")},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // One digit of index is appended to a fixed prefix. That gives valid ids only while there are
    // at most ten rows; there are seven.
    const std::string id = "aaaaaaaa-0000-4000-8000-00000000000" + std::to_string(i);
    c->Query(
        "INSERT INTO \"things\" (\"id\", \"label\", \"amount\", \"units\", \"flag\", "
        "\"data\", \"day\") VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, rows[i].label, rows[i].amount, rows[i].units, rows[i].flag, rows[i].data,
         std::string("2026-12-14")});
    // Row i gets i % 3 notes, each code holding a quote, so embedded arrays are sometimes empty
    // and their text needs escaping.
    for (size_t k = 0; k < i % 3; ++k) {
      c->Query("INSERT INTO \"notes\" (\"thing_id\", \"code\") VALUES (?, ?)",
               {id, "n\"" + std::to_string(k)});
    }
  }
  Caller caller;
  caller.signed_in = true;
  caller.user_id = "11111111-1111-4111-8111-111111111111";
  TableService service{schema, store::Dialect::kSqlite, TableLimits{1000}};
  auto read = [&](const std::string& table, const std::string& query) {
    return service.Read(*c, caller, service.Resolve(table), ParseQuery(query), ReadOptions{})
        .rows.Text();
  };
  for (const std::string query :
       {"select=*&order=id", "select=id,label,notes(code)&order=id",
        "select=x:label,amount,notes(*)&notes.order=code.desc&notes.limit=1&order=id",
        "select=code,thing:things(label,amount,data)&order=thing_id,code"}) {
    SCOPED_TRACE(query);
    // "select=" is seven characters, so only the last query, which starts with the code column,
    // reads notes and embeds its parent thing.
    const std::string table = query.find("code,") == 7 ? "notes" : "things";
    const std::string text = read(table, query);
    const std::optional<Json> parsed = ParseJsonText(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_FALSE(parsed->empty());
    // The text is compared with nlohmann's compact dump, with no indent, non-ASCII left as is and
    // bad UTF-8 replaced. Equality means the writer produced exactly that form.
    EXPECT_EQ(parsed->dump(-1, ' ', false, Json::error_handler_t::replace), text);
  }
  const std::string all = read("things", "select=*&order=id");
  const std::string first_row =
      R"([{"id":"aaaaaaaa-0000-4000-8000-000000000000","label":"Ração \"premium\"\n\ttab\\",)"
      R"("amount":0.0001,"units":-42,"flag":true,"data":{"a":[1,2.5,"x"],"b":null},)"
      R"("day":"2026-12-14"})";
  EXPECT_EQ(all.substr(0, first_row.size()), first_row);
  const Json page = *ParseJsonText(all);
  EXPECT_NE(all.find(R"("label":"ctl \u0001\u001f end")"), std::string::npos);
  // 9007199254740993 (2^53 + 1) survives as an integer; had it passed through a double it would
  // compare unequal.
  EXPECT_EQ(page[1]["units"], int64_t{9007199254740993});
  EXPECT_EQ(page[2]["amount"].dump(), "1e+20");
  EXPECT_TRUE(page[2]["units"].is_null());
  // The stored amount 3.0 is expected in the text as 3.
  EXPECT_EQ(page[4]["amount"].dump(), "3");
  EXPECT_EQ(page[5]["amount"].dump(), "9.5e+15");
  // The stored JSON text "\"texto\"" is itself a JSON string, so data reads as the plain string
  // texto.
  EXPECT_EQ(page[3]["data"], "texto");
  // Two outputs with one key: the later one wins, in the earlier one's place.
  const Json twice = *ParseJsonText(read("things", "select=x:id,amount,x:label&order=id&limit=1"));
  EXPECT_EQ(twice.dump(), R"([{"x":"Ração \"premium\"\n\ttab\\","amount":0.0001}])");
  c.reset();
  store.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelvana::core
