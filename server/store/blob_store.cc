/*
 * Keeps the bytes of stored files either as files on disk (SQLite) or as base64 rows of
 * storage_blobs (PostgreSQL), picked once by OpenBlobStore from the dialect. Both kinds take the
 * caller's connection so that writes and removals happen in the caller's transactions. The file
 * store writes through a temporary file and renames it into place, and removes files only after
 * the removal has committed, each under a fresh write transaction. The table store does all its
 * work in SQL, so its removal goes with the transaction and its after-commit step does nothing.
 */
#include "store/blob_store.h"

#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/ids.h"

namespace zelvana::store {
namespace {
namespace fs = std::filesystem;

// True when any storage_objects row still names the content; the blob must then stay.
bool NamedByAnObject(Connection& c, const std::string& sha256) {
  return !c.Query("SELECT 1 FROM \"storage_objects\" WHERE \"sha256\" = ?", {sha256}).rows.empty();
}

class FileBlobStore final : public BlobStore {
 public:
  explicit FileBlobStore(std::string dir) : dir_(std::move(dir)) {}

  // The connection is not used: a missing or unopenable file is reported as nullopt.
  std::optional<std::string> Read(Connection&, const std::string& sha256) override {
    std::ifstream in(PathOf(sha256), std::ios::binary);
    if (!in) {
      return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  void Write(Connection&, const std::string& sha256, const std::string& bytes) override {
    const std::string path = PathOf(sha256);
    // Same name means same content, so an existing file is kept as it is and the bytes are not
    // written again.
    if (fs::exists(path)) {
      return;
    }
    fs::create_directories(fs::path(path).parent_path());
    // A temporary name of its own, so two uploads of the same bytes never
    // write into one file.
    const std::string temp = path + ".tmp-" + core::NewUuid();
    {
      std::ofstream out(temp, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        throw std::runtime_error("cannot write object");
      }
    }
    ::chmod(temp.c_str(), 0600);
    // A rename within one directory replaces atomically, so a reader sees either no file or the
    // whole of it.
    fs::rename(temp, path);
  }

  void ForgetInTransaction(Connection&, const std::string&) override {}

  void CollectAfterCommit(Connection& c, const std::vector<std::string>& sha256s) override {
    for (const std::string& sha : sha256s) {
      // Each blob gets its own write transaction. Holding the write lock means no upload can add
      // an object naming this content between the check and the removal.
      InTransaction(c, true, [&] {
        if (!NamedByAnObject(c, sha)) {
          std::error_code ignored;
          // A file already gone is not an error: the error code is ignored.
          fs::remove(PathOf(sha), ignored);
        }
      });
    }
  }

 private:
  std::string PathOf(const std::string& sha256) const {
    // Sharded by the first two hex digits, e.g. "ab12…" goes to dir_/ab/ab12….
    return dir_ + "/" + sha256.substr(0, 2) + "/" + sha256;
  }
  std::string dir_;
};

class TableBlobStore final : public BlobStore {
 public:
  std::optional<std::string> Read(Connection& c, const std::string& sha256) override {
    ResultSet rs = c.Query("SELECT \"data\" FROM \"storage_blobs\" WHERE \"sha256\" = ?", {sha256});
    // A missing row or a non-text value both read as a missing blob.
    if (rs.rows.empty() || !std::holds_alternative<std::string>(rs.rows[0][0])) {
      return std::nullopt;
    }
    const std::string& b64 = std::get<std::string>(rs.rows[0][0]);
    // The base64 text is longer than the bytes it decodes to, so its size is room enough; out is
    // cut to the decoded length afterwards.
    std::string out(b64.size(), '\0');
    size_t len = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.data(),
                      b64.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
    out.resize(len);
    return out;
  }

  void Write(Connection& c, const std::string& sha256, const std::string& bytes) override {
    // sodium_base64_encoded_len counts the terminating NUL, e.g. 3 bytes give 5: four characters
    // and the NUL.
    std::string b64(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.resize(b64.size() - 1);  // the terminating NUL
    // A row already there for this hash is kept, as the file store keeps an existing file.
    c.Execute(
        "INSERT INTO \"storage_blobs\" (\"sha256\", \"data\") VALUES (?, ?) ON CONFLICT "
        "(\"sha256\") DO NOTHING",
        {sha256, b64});
  }

  void ForgetInTransaction(Connection& c, const std::string& sha256) override {
    c.Execute("DELETE FROM \"storage_blobs\" WHERE \"sha256\" = ?", {sha256});
  }

  void CollectAfterCommit(Connection&, const std::vector<std::string>&) override {}
};

}  // namespace

// Anything other than PostgreSQL gets the file store under objects_dir.
std::unique_ptr<BlobStore> OpenBlobStore(Dialect dialect, const std::string& objects_dir) {
  if (dialect == Dialect::kPostgres) {
    return std::make_unique<TableBlobStore>();
  }
  return std::make_unique<FileBlobStore>(objects_dir);
}

}  // namespace zelvana::store
