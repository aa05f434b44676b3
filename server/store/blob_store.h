// The bytes of stored files, addressed by their SHA-256 (lower-case hex). On
// SQLite they are files under DATA/objects/<first two hex digits>/<sha>; on
// PostgreSQL rows of storage_blobs, so several servers share them. Callers
// keep the object rows (storage_objects) themselves; a blob is shared by every
// object with the same content.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/store.h"

namespace zelvana::store {

class BlobStore {
 public:
  virtual ~BlobStore() = default;

  // The bytes of a blob; nullopt when it is missing.
  virtual std::optional<std::string> Read(Connection& c, const std::string& sha256) = 0;

  // Keeps the bytes (nothing when the blob is already there).
  // REQUIRES: inside the write transaction that adds the object naming it.
  virtual void Write(Connection& c, const std::string& sha256, const std::string& bytes) = 0;

  // Removes blobs that no object names any more. Call inside the removal's
  // transaction with the blobs it left unreferenced, then CollectAfterCommit
  // with the same list once it has committed: blobs that are rows go with the
  // transaction, files only after it, each under the write lock (which
  // uploads also hold while they add a file) and only while no object names
  // it again.
  virtual void ForgetInTransaction(Connection& c, const std::string& sha256) = 0;
  virtual void CollectAfterCommit(Connection& c, const std::vector<std::string>& sha256s) = 0;
};

// The blob store of a database: files under objects_dir for SQLite, the
// storage_blobs table for PostgreSQL.
std::unique_ptr<BlobStore> OpenBlobStore(Dialect dialect, const std::string& objects_dir);

}  // namespace zelvana::store
