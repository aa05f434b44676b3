/*
 * Copies an embedded data folder into a new folder: a snapshot of zelvana.db taken at one instant,
 * every stored object file that snapshot names, and the .key files. Everything goes first into
 * dest.partial under an owner-only umask and is renamed onto dest once all of it is copied, so a
 * run that fails leaves no dest. On any exception the umask is restored and the partial folder
 * removed. Because stored files can be deleted after the snapshot is taken, snapshot and blob
 * copying repeat until every named blob is found or kMaxAttempts runs out.
 */
#include "store/backup.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/jwt.h"

namespace zelvana::store {

namespace fs = std::filesystem;

namespace {

// Snapshots BackupDataFolder takes before it gives up on blobs that keep disappearing.
constexpr int kMaxAttempts = 5;

// Owns one connection; the destructor closes it on every path, including throws out of Open, and
// closing a null handle does nothing.
struct Db {
  sqlite3* handle = nullptr;
  ~Db() { sqlite3_close_v2(handle); }
};

void Open(Db& db, const std::string& path, int flags) {
  // A failed open can still leave a handle, whose message is then used and which the Db destructor
  // closes.
  if (sqlite3_open_v2(path.c_str(), &db.handle, flags, nullptr) != SQLITE_OK) {
    throw std::runtime_error("cannot open " + path + ": " +
                             (db.handle ? sqlite3_errmsg(db.handle) : "out of memory"));
  }
  // Waits up to 5 s on a lock instead of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(db.handle, 5000);
}

// The whole database at one instant, written to `to`. A reader in WAL mode
// never blocks the server's writers, and a step sees one snapshot.
void Snapshot(const std::string& from, const std::string& to) {
  Db source, target;
  // Read-write only so that the WAL index can be used; nothing is written.
  Open(source, from, SQLITE_OPEN_READWRITE);
  Open(target, to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3_backup* backup = sqlite3_backup_init(target.handle, "main", source.handle, "main");
  if (backup == nullptr) {
    throw std::runtime_error(std::string("backup cannot start: ") + sqlite3_errmsg(target.handle));
  }
  int rc = SQLITE_OK;
  // A step of -1 copies every page at once. Busy or locked results are retried 200 times, 50 ms
  // apart (about 10 s), on top of the busy timeout; any other result ends the loop, and only
  // SQLITE_DONE counts as success.
  for (int tries = 0; tries < 200; ++tries) {
    rc = sqlite3_backup_step(backup, -1);
    if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Finished before rc is checked, so the backup object is released on failure too.
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) {
    throw std::runtime_error(std::string("backup of the database failed: ") + sqlite3_errstr(rc));
  }
}

// The copy's integrity check and the blobs its objects name.
std::set<std::string> NamedBlobs(const std::string& path) {
  Db db;
  Open(db, path, SQLITE_OPEN_READONLY);
  std::set<std::string> blobs;
  std::string check;
  // Runs one statement and hands column 0 of each row to each as text, with NULL as "". It stops
  // at the first result that is not a row.
  auto query = [&](const char* sql, auto&& each) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("the copy cannot be read: ") +
                               sqlite3_errmsg(db.handle));
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      each(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
  };
  // quick_check yields the single row "ok" for a sound file; otherwise its problem rows, joined,
  // form the message.
  query("PRAGMA quick_check", [&](const std::string& line) { check += line; });
  if (check != "ok") {
    throw std::runtime_error("the copy of the database fails its check: " + check);
  }
  // DISTINCT and the set both ensure each digest is copied once.
  query("SELECT DISTINCT \"sha256\" FROM \"storage_objects\"",
        [&](const std::string& sha) { blobs.insert(sha); });
  return blobs;
}

// The file's bytes; nullopt when it cannot be opened (removed meanwhile).
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Copies a blob and checks its digest; false when the source is gone.
bool CopyBlob(const fs::path& objects, const fs::path& into, const std::string& sha) {
  // Objects sit under the first two characters of their digest: "ab12…" is at ab/ab12….
  const fs::path relative = fs::path(sha.substr(0, 2)) / sha;
  const fs::path target = into / relative;
  // A target already here came from an earlier attempt, and the rename below means it is complete,
  // so it is kept without reading it again.
  if (fs::exists(target)) {
    return true;
  }
  const std::optional<std::string> bytes = ReadFile(objects / relative);
  if (!bytes) {
    return false;
  }
  // A digest mismatch aborts the whole backup rather than starting another attempt.
  if (core::Sha256Hex(*bytes) != sha) {
    throw std::runtime_error("stored file " + sha + " does not match its digest");
  }
  fs::create_directories(target.parent_path());
  // Written under a .tmp name and renamed, so a file under the final name is always whole.
  const fs::path temp = target.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << *bytes;
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + temp.string());
    }
  }
  fs::rename(temp, target);
  return true;
}

}  // namespace

BackupSummary BackupDataFolder(const std::string& data_dir, const std::string& dest) {
  const fs::path source(data_dir);
  const fs::path database = source / "zelvana.db";
  // Only the SQLite layout is supported; a PostgreSQL setup has no zelvana.db here.
  if (!fs::is_regular_file(database)) {
    throw std::runtime_error(database.string() +
                             " is missing: --backup copies an embedded (SQLite) data folder; "
                             "for PostgreSQL use pg_dump");
  }
  // An existing dest is never written into.
  if (fs::exists(dest)) {
    throw std::runtime_error(dest + " already exists; a backup goes into a new folder");
  }
  const fs::path partial = dest + ".partial";
  // Clears what a failed earlier run may have left.
  fs::remove_all(partial);
  // Everything created from here on is readable by the owner only.
  const mode_t old = ::umask(077);
  try {
    fs::create_directories(partial);
    ::chmod(partial.c_str(), 0700);
    BackupSummary summary;
    const fs::path copy = partial / "zelvana.db";
    bool complete = false;
    while (!complete && summary.attempts < kMaxAttempts) {
      ++summary.attempts;
      // Each attempt snapshots into a fresh file.
      fs::remove(copy);
      Snapshot(database.string(), copy.string());
      complete = true;
      // Reset for each attempt; blobs kept from earlier attempts are counted again through
      // CopyBlob's early return.
      summary.files = 0;
      for (const std::string& sha : NamedBlobs(copy.string())) {
        if (!CopyBlob(source / "objects", partial / "objects", sha)) {
          complete = false;  // deleted after the snapshot: take a newer one
          break;
        }
        ++summary.files;
      }
    }
    if (!complete) {
      throw std::runtime_error("stored files kept disappearing while copying; try again");
    }
    summary.database_bytes = static_cast<int64_t>(fs::file_size(copy));
    if (fs::is_directory(source / "keys")) {
      fs::create_directories(partial / "keys");
      for (const auto& entry : fs::directory_iterator(source / "keys")) {
        // Only regular files ending in .key are copied, and each is set to mode 0600.
        if (entry.is_regular_file() && entry.path().extension() == ".key") {
          fs::copy_file(entry.path(), partial / "keys" / entry.path().filename());
          ::chmod((partial / "keys" / entry.path().filename()).c_str(), 0600);
        }
      }
    }
    // The backup appears under dest only at this point, in one rename.
    fs::rename(partial, dest);
    ::umask(old);
    return summary;
  } catch (...) {
    ::umask(old);
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    throw;
  }
}

}  // namespace zelvana::store
