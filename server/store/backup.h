// A consistent copy of an embedded (SQLite) data folder, taken while a
// server may be writing to it: the database through SQLite's online backup,
// then the stored files its copy names, then the keys. The copy is itself a
// data folder: restore by stopping the server and using it as --data.
#pragma once

#include <cstdint>
#include <string>

namespace zelvana::store {

struct BackupSummary {
  int64_t database_bytes = 0;
  int64_t files = 0;  // stored files (blobs) copied
  int attempts = 0;   // database snapshots taken
};

// Copies data_dir into the new folder dest (mode 0700; it must not exist),
// through dest + ".partial" renamed at the end, so a folder named dest is
// always complete. Every stored file the copied database names is copied
// and checked against its SHA-256; a file removed meanwhile (its object was
// deleted after the snapshot) leads to a new snapshot. Throws
// std::runtime_error on any failure, leaving no dest.
BackupSummary BackupDataFolder(const std::string& data_dir, const std::string& dest);

}  // namespace zelvana::store
