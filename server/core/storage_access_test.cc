/*
 * Tests the storage policy against a migrated SQLite database in a temporary directory, seeded
 * with one tutor link whose token maps to kClinic, so the "tutor" bucket's lookup runs real SQL.
 * Table-driven cases run callers, buckets and acts through MayAccessObject, and each refusal of
 * ParseObjectKey and CheckUpload is checked for its status and code. Tests that need no database
 * use plain TEST and skip the fixture.
 */
#include "core/storage_access.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "core/values.h"
#include "migrations/migrations.h"

namespace zelvana::core {
namespace {

// kClinic owns the seeded link, kOther has no link and no objects, and kToken is the link's token.
constexpr char kClinic[] = "c0000000-0000-4000-8000-000000000001";
constexpr char kOther[] = "d0000000-0000-4000-8000-000000000002";
constexpr char kToken[] = "0123456789abcdef0123456789abcdef01234567";

class StorageAccessTest : public testing::Test {
 protected:
  void SetUp() override {
    // The directory is named after the run's random seed and cleared first, so leftovers of an
    // earlier run with the same seed cannot leak in.
    dir_ = std::filesystem::temp_directory_path() /
           ("zelvana-storage-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    db_ = store::OpenSqlite((dir_ / "t.db").string(), 1);
    // Migrating with the server schema creates tutor_links with the columns the insert below
    // names.
    const Schema schema = LoadServerSchema("");
    migrations::Migrate(*db_, schema);
    c_ = db_->Acquire();
    // Only the link's token and clinic matter here; its patient is not.
    c_->ExecuteScript("PRAGMA foreign_keys = OFF");
    store::InTransaction(*c_, true, [&] {
      c_->Execute(
          "INSERT INTO \"tutor_links\" (\"id\", \"clinic_id\", \"patient_id\", \"token\", "
          "\"kind\", \"created_at\") VALUES (?, ?, ?, ?, 'plano', ?)",
          {NewUuid(), kClinic, NewUuid(), kToken, NowTimestamp()});
    });
  }
  void TearDown() override {
    // The connection is released before the store that handed it out, then the files are removed.
    c_.reset();
    db_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  std::unique_ptr<store::Store> db_;
  std::unique_ptr<store::Connection> c_;
};

// A signed-in caller with exactly one role in one clinic and no flags.
Caller In(const char* clinic, Role role) {
  Caller caller;
  caller.signed_in = true;
  caller.user_id = "a0000000-0000-4000-8000-000000000001";
  caller.roles[clinic] = role;
  return caller;
}

TEST_F(StorageAccessTest, WhoMayReadWriteAndDelete) {
  // Its only role is auxiliary in another clinic, so its rights on the public bucket come from the
  // flag alone.
  Caller admin_of_platform = In(kOther, Role::kAuxiliary);
  admin_of_platform.flags.insert("platform_admin");
  const std::string own = std::string(kClinic) + "/p/1.png";
  const std::string owner_file = std::string(kToken) + "/1.png";
  // Each case gives the expected answer for read, write and delete on one object.
  struct Case {
    const char* name;
    Caller caller;
    const char* bucket;
    std::string object;
    bool read, write, remove;
  } cases[] = {
      {"administrator of the clinic", In(kClinic, Role::kAdmin), "fotos", own, true, true, true},
      {"veterinarian of the clinic", In(kClinic, Role::kVeterinarian), "exames", own, true, true,
       true},
      {"auxiliary reads and uploads, never deletes", In(kClinic, Role::kAuxiliary), "fotos", own,
       true, true, false},
      {"member of another clinic", In(kOther, Role::kAdmin), "fotos", own, false, false, false},
      {"clinic of the owner's link reads only", In(kClinic, Role::kAdmin), "tutor", owner_file,
       true, false, false},
      {"another clinic never reads an owner's file", In(kOther, Role::kAdmin), "tutor", owner_file,
       false, false, false},
      {"unknown link token", In(kClinic, Role::kAdmin), "tutor", std::string(kOther) + "/1.png",
       false, false, false},
      {"public bucket: read by all, changed by none", In(kClinic, Role::kAdmin), "atualizacoes",
       "feed.json", true, false, false},
      {"public bucket: platform administrators change it", admin_of_platform, "atualizacoes",
       "feed.json", true, true, true},
  };
  // Each caller and object is checked for all three acts; the "unknown link token" case uses
  // kOther as a token, which no tutor_links row holds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every bucket named in the cases is declared, so FindBucket does not return null here.
    const Bucket& bucket = *FindBucket(c.bucket);
    EXPECT_EQ(MayAccessObject(*c_, c.caller, bucket, c.object, ObjectAct::kRead), c.read);
    EXPECT_EQ(MayAccessObject(*c_, c.caller, bucket, c.object, ObjectAct::kWrite), c.write);
    EXPECT_EQ(MayAccessObject(*c_, c.caller, bucket, c.object, ObjectAct::kDelete), c.remove);
  }
}

TEST(ParseObjectKey, NamesAreDataNeverPaths) {
  // A good path keeps everything after the bucket as the name, slashes included.
  const ObjectKey key = ParseObjectKey("fotos/c1/p/1.png");
  EXPECT_STREQ(key.bucket->name, "fotos");
  EXPECT_EQ(key.name, "c1/p/1.png");
  struct Case {
    const char* path;
    int status;
    const char* error;
  } cases[] = {
      {"nope/a.png", 404, "Bucket not found"},
      {"fotos", 400, "InvalidKey"},
      {"fotos/", 400, "InvalidKey"},
      {"fotos/a/../b", 400, "InvalidKey"},
      {"fotos/a//b", 400, "InvalidKey"},
      {"fotos/./b", 400, "InvalidKey"},
      {"fotos/a\\b", 400, "InvalidKey"},
      {"fotos/a\x01"
       "b",
       400, "InvalidKey"},
      {"fotos/a\xff", 400, "InvalidKey"},
  };
  // Every path must throw; "fotos" and "fotos/" fail on the empty name rather than as a missing
  // bucket, and the last path holds a byte above 0x7f that the per-byte scan lets through, so its
  // refusal comes from IsStorableText.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      ParseObjectKey(c.path);
      ADD_FAILURE() << "accepted";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.kind, ErrorKind::kStorage);
      EXPECT_EQ(e.status, c.status);
      EXPECT_EQ(e.code, c.error);
    }
  }
  // 513 bytes is one past the 512-byte limit on a name.
  EXPECT_THROW(ParseObjectKey("fotos/" + std::string(513, 'a')), ApiError);
}

TEST(CheckUpload, TypeSizeAndLeadingBytes) {
  const Bucket& fotos = *FindBucket("fotos");
  // A valid PNG start plus filler is enough, since nothing past the leading bytes is inspected.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
  EXPECT_NO_THROW(CheckUpload(fotos, "image/png", png));
  struct Case {
    const char* name;
    const char* type;
    std::string bytes;
    int status;
  } cases[] = {
      {"empty", "image/png", "", 400},
      {"too large", "image/png", png + std::string(fotos.max_bytes, 'x'), 413},
      {"type the bucket does not take", "application/pdf", "%PDF-1.4", 415},
      {"bytes that are not the declared type", "image/png", "GIF89a", 415},
  };
  // "too large" is 12 bytes over max_bytes; the PDF is refused even though its bytes match,
  // because fotos does not list that type.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      CheckUpload(fotos, c.type, c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.status, c.status);
    }
  }
}

// Only the "logo" second segment changes the rule; the same clinic's ordinary photo stays writable
// by every role.
TEST_F(StorageAccessTest, OnlyAdministratorsChangeTheLogo) {
  const Bucket& fotos = *FindBucket("fotos");
  const std::string logo = std::string(kClinic) + "/logo/logo-1.png";
  const std::string photo = std::string(kClinic) + "/p/foto-1.png";
  for (Role role : {Role::kAdmin, Role::kVeterinarian, Role::kAuxiliary}) {
    SCOPED_TRACE(RoleText(role));
    const Caller caller = In(kClinic, role);
    const bool admin = role == Role::kAdmin;
    EXPECT_TRUE(MayAccessObject(*c_, caller, fotos, logo, ObjectAct::kRead));
    EXPECT_EQ(MayAccessObject(*c_, caller, fotos, logo, ObjectAct::kWrite), admin);
    EXPECT_EQ(MayAccessObject(*c_, caller, fotos, logo, ObjectAct::kDelete), admin);
    EXPECT_TRUE(MayAccessObject(*c_, caller, fotos, photo, ObjectAct::kWrite));
  }
  // An administrator of another clinic has no role under kClinic, so the write fails before the
  // logo's admin check.
  EXPECT_FALSE(MayAccessObject(*c_, In(kOther, Role::kAdmin), fotos, logo, ObjectAct::kWrite));
}

TEST(CheckUpload, ALogoIsAnImageOfAtMostFourMegabytes) {
  const ObjectKey logo = ParseObjectKey(std::string("fotos/") + kClinic + "/logo/logo-1.png");
  const ObjectKey photo = ParseObjectKey(std::string("fotos/") + kClinic + "/p/foto-1.png");
  EXPECT_TRUE(IsClinicLogo(logo));
  EXPECT_FALSE(IsClinicLogo(photo));
  EXPECT_FALSE(IsClinicLogo(ParseObjectKey(std::string("exames/") + kClinic + "/logo/a.png")));
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8);
  // The four leading bytes are given with an explicit length so their NULs stay in the string;
  // only "ftyp" at bytes 4 to 7 is checked.
  const std::string heic = std::string("\0\0\0\x18", 4) + "ftypheic";
  // four is 4194304: a logo of exactly that size passes, while 8 + 4194304 bytes is 413 as a logo
  // but passes as a photo under the 10485760-byte fotos limit.
  const size_t four = size_t{4} << 20;
  EXPECT_NO_THROW(CheckUpload(logo, "image/png", png + std::string(four - png.size(), 'x')));
  EXPECT_NO_THROW(CheckUpload(logo, "image/webp", std::string("RIFF\0\0\0\0WEBP", 12)));
  EXPECT_NO_THROW(CheckUpload(photo, "image/png", png + std::string(four, 'x')));
  EXPECT_NO_THROW(CheckUpload(photo, "image/heic", heic));
  const struct {
    const char* type;
    std::string bytes;
    int status;
  } cases[] = {
      {"image/png", png + std::string(four, 'x'), 413},
      {"image/heic", heic, 415},
      {"image/gif", "GIF89a", 415},
  };
  // heic is 415 as a logo because the logo bucket omits the type, not because of its bytes; gif is
  // listed by no bucket.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    try {
      CheckUpload(logo, c.type, c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.status, c.status);
    }
  }
}

}  // namespace
}  // namespace zelvana::core
