// The storage access policy, beside the tables' access rules: the buckets,
// what an object name may be, who may read, write or delete an object, and
// what an upload must be. The HTTP handler (http/storage.cc) only applies it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/caller.h"
#include "store/store.h"

namespace zelvana::core {

struct Bucket {
  const char* name;
  bool is_public;                  // read by anyone; written by platform administrators
  size_t max_bytes;                // largest upload
  std::vector<std::string> types;  // accepted content types
};

// The declared buckets: "fotos", "exames", "tutor", "envios" and the public
// "atualizacoes" (the update feed).
const std::vector<Bucket>& Buckets();
// nullptr for an unknown bucket.
const Bucket* FindBucket(const std::string& name);

struct ObjectKey {
  const Bucket* bucket;
  std::string name;  // "CLINIC_OR_TOKEN/…/file.png", checked
};

// "bucket/a/b.png" → its bucket and checked name. Object names are data,
// never file-system paths: empty, "." or ".." segments, control characters,
// backslashes and text the databases would not store alike are refused.
// Throws ApiError kind kStorage: 404 "Bucket not found", 400 "InvalidKey".
ObjectKey ParseObjectKey(const std::string& path);

enum class ObjectAct { kRead, kWrite, kDelete };

// May the caller act on an object? Objects live under their clinic's id (the
// name's first segment): members read and write them, "auxiliar" does not
// delete; only administrators write or delete a clinic's logo. The "tutor" bucket keeps owners'
// files under their link token: the clinic of that link reads them, nobody writes or deletes
// through storage. The public bucket is read by all and changed by platform administrators.
bool MayAccessObject(store::Connection& c, const Caller& caller, const Bucket& bucket,
                     const std::string& name, ObjectAct act);

// Refuses an upload the bucket does not take (ApiError kind kStorage): empty
// (400), larger than the bucket's limit (413), or a content type the bucket
// does not accept or whose bytes do not start as such files do (415).
void CheckUpload(const Bucket& bucket, const std::string& type, const std::string& bytes);

// The same for an upload to a named object: a clinic's logo
// ("fotos/CLINIC/logo/…") is a PNG, JPEG or WebP image of at most 4 MB.
void CheckUpload(const ObjectKey& key, const std::string& type, const std::string& bytes);

// True for a clinic's logo: "CLINIC/logo/FILE" in "fotos".
bool IsClinicLogo(const ObjectKey& key);

}  // namespace zelvana::core
