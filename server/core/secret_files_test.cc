/*
 * Tests ReadSecretFile and WriteNewSecretFile on files in a temporary folder of each test. A table
 * of cases checks which contents and modes are accepted, and that each refusal names the file and
 * the reason but never the secret. A second test checks that a new secret file comes out with mode
 * 0600 and is never replaced.
 */
#include "core/secret_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace zelvana::core {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so concurrent test processes and
// separate tests never share files. The folder is cleared before each test and removed after it.
class SecretFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zv-secrets-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The file is created under the process umask, and chmod then sets the exact mode of the case.
  // The test user owns it, so the root-owned 0640 exception never applies here.
  std::string Write(const std::string& name, const std::string& text, mode_t mode) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  fs::path dir_;
};

const std::string kKey(64, 'a');

TEST_F(SecretFilesTest, ReadsAPrivateFileAndRefusesWhatOthersCouldRead) {
  struct Case {
    const char* name;
    std::string text;
    mode_t mode;
    // A refusal is checked by substring, so it only needs to be a distinctive part of the full
    // message.
    const char* refusal;  // part of the message; nullptr = accepted
  } cases[] = {
      {"private", kKey + "\n", 0600, nullptr},
      {"owner read only, no newline", kKey, 0400, nullptr},
      {"windows line end", kKey + "\r\n", 0600, nullptr},
      {"group readable", kKey + "\n", 0640, "can be read by others (mode 0640)"},
      {"world readable", kKey + "\n", 0644, "can be read by others (mode 0644)"},
      {"empty", "", 0600, "empty"},
      {"short", "abc\n", 0600, "fewer than 32"},
      {"space inside", std::string(20, 'a') + " " + std::string(20, 'b'), 0600, "spaces"},
  };
  // Every case reuses the name "k", and the file is removed after each case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("k", c.text, c.mode);
    if (c.refusal == nullptr) {
      EXPECT_EQ(ReadSecretFile(path, kSigningKeyRule), kKey);
    } else {
      try {
        ReadSecretFile(path, kSigningKeyRule);
        ADD_FAILURE() << "accepted";
      } catch (const SecretFileError& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        // The secret itself never reaches a message (it would be logged).
        EXPECT_EQ(std::string(e.what()).find(std::string(20, 'a')), std::string::npos);
      }
    }
    fs::remove(path);
  }
  // A missing path and a directory path are both refused.
  EXPECT_THROW(ReadSecretFile((dir_ / "missing").string(), kSigningKeyRule), SecretFileError);
  EXPECT_THROW(ReadSecretFile(dir_.string(), kSigningKeyRule), SecretFileError);
}

TEST_F(SecretFilesTest, WritesNewFilesPrivateAndNeverReplacesOne) {
  const std::string path = (dir_ / "publishable.key").string();
  // Under umask 022 an ordinary new file would get 0644, so the 0600 check shows that the writer
  // chose the mode itself.
  const mode_t old = ::umask(022);
  WriteNewSecretFile(path, "sb_publishable_0123456789abcdef");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadSecretFile(path, kPublishableKeyRule), "sb_publishable_0123456789abcdef");
  // A second write to an existing path throws, and the next read proves the first value survived.
  EXPECT_THROW(WriteNewSecretFile(path, "sb_publishable_other_value_xx"), SecretFileError);
  EXPECT_EQ(ReadSecretFile(path, kPublishableKeyRule), "sb_publishable_0123456789abcdef");
}

}  // namespace
}  // namespace zelvana::core
