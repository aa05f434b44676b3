// The SQL builder: identifiers only from the schema, values only as
// parameters, access rules on every table a read touches.
#include "core/tables.h"

#include <gtest/gtest.h>

#include "core/errors.h"

namespace zelvana::core {
namespace {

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
  TableService service{schema, store::Dialect::kSqlite, TableLimits{1000}};
  Caller caller = [] {
    Caller c;
    c.signed_in = true;
    c.user_id = "11111111-1111-4111-8111-111111111111";
    c.roles["aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"] = Role::kVeterinarian;
    return c;
  }();
  SqlText Select(const std::string& query) {
    return service.BuildSelect(caller, service.Resolve(query.substr(0, query.find('?'))),
                               ParseQuery(query.substr(query.find('?') + 1)), ReadOptions{});
  }
};

TEST_F(Fixture, ValuesAreBoundNeverSpliced) {
  SqlText q = Select(
      "patients?select=id,name&name=eq.x' OR "
      "'1'='1&clinic_id=eq.aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
  EXPECT_EQ(q.sql.find("OR '1'"), std::string::npos) << q.sql;
  EXPECT_NE(std::find(q.params.begin(), q.params.end(), SqlValue(std::string("x' OR '1'='1"))),
            q.params.end());
}

TEST_F(Fixture, ReadIsLimitedToTheCallersClinics) {
  SqlText q = Select("patients?select=*");
  EXPECT_NE(q.sql.find("\"t0\".\"clinic_id\" IN (?)"), std::string::npos) << q.sql;
  EXPECT_EQ(q.params[0], SqlValue(std::string("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa")));
}

TEST_F(Fixture, SharedRowsAreReadableCatalogue) {
  SqlText q = Select("breeds?select=name,name_es");
  EXPECT_NE(q.sql.find("\"clinic_id\" IS NULL"), std::string::npos) << q.sql;
}

TEST_F(Fixture, SignedOutSeesNothing) {
  caller = Caller{};
  SqlText q = Select("patients?select=id");
  EXPECT_NE(q.sql.find("1 = 0"), std::string::npos) << q.sql;
}

TEST_F(Fixture, InnerEmbeddingBecomesExistsWithTheParentsRules) {
  SqlText q = Select("patients?select=id,tutors!inner(full_name)&tutors.full_name=eq.Ana");
  const size_t exists = q.sql.find("EXISTS (SELECT 1 FROM \"tutors\"");
  ASSERT_NE(exists, std::string::npos) << q.sql;
  EXPECT_NE(q.sql.find("\"clinic_id\" IN", exists), std::string::npos) << q.sql;
}

TEST_F(Fixture, OrderSpellsOutNullPlacement) {
  SqlText q = Select("patients?order=name.asc,weight_kg.desc.nullslast");
  EXPECT_NE(
      q.sql.find("ORDER BY \"t0\".\"name\" ASC NULLS LAST, \"t0\".\"weight_kg\" DESC NULLS LAST"),
      std::string::npos)
      << q.sql;
}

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
  EXPECT_THROW(service.Resolve("pg_catalog"), ApiError);
}

TEST_F(Fixture, LimitIsCapped) {
  SqlText q = Select("patients?limit=999999");
  EXPECT_NE(q.sql.find("LIMIT 1000 OFFSET 0"), std::string::npos) << q.sql;
}

}  // namespace
}  // namespace zelvana::core
