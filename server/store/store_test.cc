// The stores' row-by-row reading (EachRow) against their result sets (Query),
// on SQLite, and on PostgreSQL when ZELVANA_TEST_PG names a database.
#include "store/store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zelvana::store {
namespace {

using core::SqlValue;

struct Database {
  std::string name;
  std::unique_ptr<Store> store;
};

std::vector<Database> Databases(const std::filesystem::path& dir) {
  std::vector<Database> all;
  all.push_back({"sqlite", OpenSqlite((dir / "db.sqlite").string(), 2)});
  if (const char* url = std::getenv("ZELVANA_TEST_PG"); url != nullptr && *url != '\0') {
    all.push_back({"postgres", OpenPostgres(url, 2)});
  }
  return all;
}

// One column whose value changes kind from row to row (text of every length,
// null, numbers), so a buffer refilled in place must drop what the row
// before held; a throwing reader leaves the connection and its statement
// usable for the next query.
TEST(EachRow, HandsOutTheRowsQueryGives) {
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("zelvana-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (Database& db : Databases(dir)) {
    SCOPED_TRACE(db.name);
    auto c = db.store->Acquire();
    c->ExecuteScript(
        "DROP TABLE IF EXISTS each_row; CREATE TABLE each_row (n integer PRIMARY KEY, "
        "label text, amount double precision)");
    const std::vector<std::pair<SqlValue, SqlValue>> values = {
        {std::string("um texto bem mais longo que o espaço interno de uma string"), 1.5},
        {SqlValue(), SqlValue()},
        {std::string("ração"), int64_t{7}},
        {std::string(""), -0.25},
        {std::string("x"), SqlValue()},
        {SqlValue(), 1e20},
        {std::string("de novo um texto longo, depois de um nulo e de um curto"), int64_t{0}},
    };
    for (size_t i = 0; i < values.size(); ++i) {
      c->Execute("INSERT INTO each_row (n, label, amount) VALUES (?, ?, ?)",
                 {static_cast<int64_t>(i), values[i].first, values[i].second});
    }
    const std::string sql = "SELECT n, label, amount FROM each_row WHERE n >= ? ORDER BY n";
    const std::vector<SqlValue> params = {int64_t{0}};
    const ResultSet expected = c->Query(sql, params);
    ASSERT_EQ(expected.rows.size(), values.size());
    std::vector<std::vector<SqlValue>> seen;
    const std::vector<SqlValue>* buffer = nullptr;
    const size_t count = c->EachRow(sql, params, [&](std::vector<SqlValue>& row) {
      EXPECT_TRUE(buffer == nullptr || buffer == &row) << "one buffer for every row";
      buffer = &row;
      seen.push_back(row);
    });
    EXPECT_EQ(count, values.size());
    EXPECT_EQ(seen, expected.rows);

    EXPECT_EQ(c->EachRow(sql, {int64_t{100}}, [](std::vector<SqlValue>&) { FAIL(); }), 0u);

    int calls = 0;
    EXPECT_THROW(c->EachRow(sql, params,
                            [&](std::vector<SqlValue>&) {
                              if (++calls == 2) {
                                throw std::runtime_error("reader failed");
                              }
                            }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(c->Query(sql, params).rows, expected.rows);
    EXPECT_THROW(
        c->EachRow("SELECT no_such_column FROM each_row", {}, [](std::vector<SqlValue>&) {}),
        StoreError);
    EXPECT_EQ(c->Query(sql, params).rows, expected.rows);
    c->ExecuteScript("DROP TABLE each_row");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelvana::store
