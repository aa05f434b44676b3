/*
 * Tests ParseCsv and LoadSeed against a small catalogue of a parent table and a child table keyed
 * by parent and code. Each LoadSeed test writes CSV files under a fresh seed folder, loads them
 * into a new SQLite database and inspects the rows. The tests cover digest-based skipping of
 * unchanged files, removal of stale child rows owned by seed parents, key normalisation, the known
 * subfolders, JSON columns and duplicate files.
 */
#include "core/seed.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "migrations/migrations.h"

namespace zelvana::core {
namespace {

// The input has three rows: CRLF after the header, a quoted comma, doubled quotes and a newline
// inside quotes. The trailing newline adds no empty fourth row.
TEST(ParseCsv, QuotesCommasAndLineEnds) {
  auto rows = ParseCsv("id,name,note\r\n1,\"Arroz, integral\",\"diz \"\"oi\"\"\"\n2,,\"a\nb\"\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "Arroz, integral", "diz \"oi\""}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "", "a\nb"}));
  // Text without a final newline still yields its last row.
  EXPECT_EQ(ParseCsv("a,b").size(), 1u);
  // An unterminated quote throws, and so does a quote that starts after a field already has
  // characters.
  EXPECT_THROW(ParseCsv("a,\"b"), std::runtime_error);
  EXPECT_THROW(ParseCsv("a,b\"c\"\n"), std::runtime_error);
}

// A catalogue with a parent table and a child keyed by (parent, code), as
// foods and their composition.
constexpr char kCatalogue[] = R"(
table items scope=catalog
  id   uuid pk
  name text
  tags json

table parts scope=parent parent=item_id
  item_id uuid notnull ref=items.id ondelete=cascade
  code    text notnull
  amount  num
  primary (item_id, code)
)";

// The three UUIDs differ in their first letter, which Parts() keeps as the short name of each
// item.
constexpr char kA[] = "aaaaaaaa-0000-4000-8000-000000000001";
constexpr char kB[] = "bbbbbbbb-0000-4000-8000-000000000002";
constexpr char kOwn[] = "cccccccc-0000-4000-8000-000000000003";

class LoadSeedTest : public testing::Test {
 protected:
  // The folder name joins the test's random seed and the test name. Migrate creates the declared
  // tables, so each test starts with empty catalogue tables.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("zelvana-seed-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "seed");
    schema_ = std::make_unique<Schema>(Schema::Parse(AccountsSchemaText() + kCatalogue));
    store_ = store::OpenSqlite((dir_ / "db.sqlite").string(), 2);
    migrations::Migrate(*store_, *schema_);
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Creates any subfolder in name, such as requirements/, before writing. The text is written in
  // binary mode, so line ends stay as given.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir_ / "seed" / name).parent_path());
    std::ofstream(dir_ / "seed" / name, std::ios::binary) << text;
  }
  std::vector<std::string> Load() { return LoadSeed(*store_, *schema_, (dir_ / "seed").string()); }
  // Each part becomes "first letter of item:code=amount", sorted by item then code. For example,
  // item kA, code x and amount 1 give "a:x=1".
  std::vector<std::string> Parts() {
    auto c = store_->Acquire();
    std::vector<std::string> out;
    for (const auto& row : c->Query("SELECT \"item_id\", \"code\", \"amount\" FROM \"parts\" "
                                    "ORDER BY \"item_id\", \"code\"",
                                    {})
                               .rows) {
      out.push_back(std::get<std::string>(row[0]).substr(0, 1) + ":" +
                    std::get<std::string>(row[1]) + "=" + ToJson(ColumnType::kNum, row[2]).dump());
    }
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<Schema> schema_;
  std::unique_ptr<store::Store> store_;
};

// The first load takes both files in parent-then-child order. The second load finds both digests
// unchanged and loads nothing.
TEST_F(LoadSeedTest, ChangedSeedReplacesTheRowsOfItsOwnParentsOnly) {
  Write("items.csv", std::string("id,name\n") + kA + ",A\n" + kB + ",B\n");
  Write("parts.csv",
        std::string("item_id,code,amount\n") + kA + ",x,1\n" + kA + ",y,2\n" + kB + ",x,3\n");
  EXPECT_EQ(Load(), (std::vector<std::string>{"items", "parts"}));
  EXPECT_EQ(Load(), std::vector<std::string>{}) << "an unchanged seed is not loaded again";
  {
    // A row the seed does not own: its parent is not in items.csv.
    auto c = store_->Acquire();
    // kOwn is not listed in items.csv, so its part c:x belongs to no seed parent.
    c->Execute("INSERT INTO \"items\" (\"id\", \"name\") VALUES (?, 'own')", {kOwn});
    c->Execute("INSERT INTO \"parts\" (\"item_id\", \"code\", \"amount\") VALUES (?, 'x', 9)",
               {kOwn});
  }
  // The new seed drops a:y and changes b:x.
  Write("parts.csv", std::string("item_id,code,amount\n") + kA + ",x,1\n" + kB + ",x,4\n");
  // Only parts.csv changed, so only parts is reloaded. b:x is upserted to 4, a:y is deleted as
  // stale because kA is a seed parent, and c:x=9 stays.
  EXPECT_EQ(Load(), std::vector<std::string>{"parts"});
  EXPECT_EQ(Parts(), (std::vector<std::string>{"a:x=1", "b:x=4", "c:x=9"}));
}

// FileKeyText converts each file key through its column type before comparing. The upper-case file
// keys of kA then match the lower-case stored ones and the parent keys from items.csv.
TEST_F(LoadSeedTest, KeysCompareInTheirStoredFormHoweverTheFileSpellsThem) {
  // UUIDs are stored in lower case; a child file that writes them in upper
  // case still names the same rows, so a reload keeps them.
  auto upper = [](std::string s) {
    for (char& ch : s) {
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return s;
  };
  Write("items.csv", std::string("id,name\n") + kA + ",A\n" + kB + ",B\n");
  Write("parts.csv", "item_id,code,amount\n" + upper(kA) + ",x,1\n" + upper(kA) + ",y,2\n" +
                         upper(kB) + ",x,3\n");
  EXPECT_EQ(Load(), (std::vector<std::string>{"items", "parts"}));
  Write("parts.csv", "item_id,code,amount\n" + upper(kA) + ",x,1\n" + upper(kB) + ",x,4\n");
  EXPECT_EQ(Load(), std::vector<std::string>{"parts"});
  // Only a:y goes, since x of both items still matches a file key. Parts() printing "a" and "b"
  // shows the stored form is lower case.
  EXPECT_EQ(Parts(), (std::vector<std::string>{"a:x=1", "b:x=4"}));
}

// The data folder holds the seed in subfolders (foods/, requirements/,
// guidelines/); their tables load as from one folder, parents first, and a
// changed child file still finds its parent file to remove its stale rows.
TEST_F(LoadSeedTest, KnownSubfoldersOfTheDataFolderAreLoaded) {
  // The child is written before its parent, yet the load order follows the schema's creation
  // order, so items comes first.
  Write("requirements/parts.csv",
        std::string("item_id,code,amount\n") + kA + ",x,1\n" + kA + ",y,2\n");
  Write("requirements/items.csv", std::string("id,name\n") + kA + ",A\n");
  // elsewhere/ is not a known subfolder, so kB must never be loaded.
  Write("elsewhere/items.csv", std::string("id,name\n") + kB + ",B\n");
  EXPECT_EQ(Load(), (std::vector<std::string>{"items", "parts"}));
  EXPECT_EQ(Parts(), (std::vector<std::string>{"a:x=1", "a:y=2"}));
  // On reload, RemoveStaleRows finds items.csv in requirements/ through the shared file map, so
  // a:y is removed.
  Write("requirements/parts.csv", std::string("item_id,code,amount\n") + kA + ",x,5\n");
  EXPECT_EQ(Load(), std::vector<std::string>{"parts"});
  EXPECT_EQ(Parts(), (std::vector<std::string>{"a:x=5"}));
  auto c = store_->Acquire();
  EXPECT_TRUE(c->Query("SELECT \"id\" FROM \"items\" WHERE \"id\" = ?", {kB}).rows.empty())
      << "an unknown subfolder is not part of the seed";
}

// Each known subfolder of the data folder is read, the breed catalogue's too.
TEST_F(LoadSeedTest, EveryKnownSubfolderIsRead) {
  // The seed folder is cleared each round, and the row name is the folder, so each file's digest
  // differs from the last one loaded. Without that difference, Load would skip the file and return
  // nothing.
  for (const char* folder : {"foods", "requirements", "guidelines", "breeds"}) {
    SCOPED_TRACE(folder);
    std::filesystem::remove_all(dir_ / "seed");
    Write(std::string(folder) + "/items.csv", std::string("id,name\n") + kA + "," + folder + "\n");
    EXPECT_EQ(Load(), std::vector<std::string>{"items"});
    auto c = store_->Acquire();
    const auto rows = c->Query("SELECT \"name\" FROM \"items\" WHERE \"id\" = ?", {kA}).rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), folder);
  }
}

// Structured columns (the texts of a guideline card) are JSON in the file.
TEST_F(LoadSeedTest, JsonColumnsAreParsed) {
  // Inside the quoted CSV field the doubled quotes stand for one quote each, giving the JSON array
  // text ["sódio", "água"]. B's empty tags field becomes null.
  Write("items.csv", std::string("id,name,tags\n") + kA + ",A,\"[\"\"sódio\"\", \"\"água\"\"]\"\n" +
                         kB + ",B,\n");
  EXPECT_EQ(Load(), std::vector<std::string>{"items"});
  auto c = store_->Acquire();
  const auto rows = c->Query("SELECT \"tags\" FROM \"items\" ORDER BY \"id\"", {}).rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(ToJson(ColumnType::kJson, rows[0][0]), Json::parse(R"(["sódio","água"])"));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[1][0]));
  // "[oops" is not valid JSON. SeedValue's ApiError is rethrown as std::runtime_error naming the
  // file, row and column.
  Write("items.csv", std::string("id,name,tags\n") + kA + ",A,[oops\n");
  EXPECT_THROW(Load(), std::runtime_error);
}

// SeedFiles finds items.csv both at the top and in foods/ and throws before any table is loaded.
TEST_F(LoadSeedTest, ATableSeededFromTwoFoldersIsRefused) {
  Write("items.csv", std::string("id,name\n") + kA + ",A\n");
  Write("foods/items.csv", std::string("id,name\n") + kB + ",B\n");
  EXPECT_THROW(Load(), std::runtime_error);
}

}  // namespace
}  // namespace zelvana::core
