/*
 * Resolves a storage path into a bucket and a checked object name, decides per bucket and per act
 * whether a caller may touch an object, and refuses uploads by size, declared type and leading
 * bytes. The bucket table is a function-local static, so the pointers FindBucket returns stay
 * valid for the program's life and an ObjectKey can hold one. ParseObjectKey yields the key the
 * other checks take, and the key overload of CheckUpload sends a clinic logo to a tighter private
 * bucket value instead of its bucket's own limits.
 */
#include "core/storage_access.h"

#include <algorithm>
#include <string_view>

#include "core/errors.h"
#include "core/text.h"

namespace zelvana::core {
namespace {

ApiError InvalidKey() { return ApiError::Storage(400, "InvalidKey", "Invalid key"); }

// Types with no entry here, such as the update feed's, pass on their declared type alone; webp
// also needs a second marker at byte 8, and heic looks only at bytes 4 to 7, so any leading four
// bytes pass.
bool MagicMatches(const std::string& type, const std::string& bytes) {
  // The size is tested first so compare never reads past the end; a file shorter than the marker
  // fails.
  auto starts = [&](std::string_view magic, size_t at = 0) {
    return bytes.size() >= at + magic.size() && bytes.compare(at, magic.size(), magic) == 0;
  };
  if (type == "image/png") {
    return starts("\x89PNG\r\n\x1a\n");
  }
  if (type == "image/jpeg") {
    return starts("\xff\xd8\xff");
  }
  if (type == "image/webp") {
    return starts("RIFF") && starts("WEBP", 8);
  }
  if (type == "image/heic") {
    return starts("ftyp", 4);
  }
  if (type == "application/pdf") {
    return starts("%PDF-");
  }
  return true;
}

// The whole name when there is no slash; "c1/p/1.png" gives "c1".
std::string FirstSegment(const std::string& name) { return name.substr(0, name.find('/')); }

}  // namespace

const std::vector<Bucket>& Buckets() {
  static const std::vector<std::string> kImages = {"image/jpeg", "image/png", "image/webp",
                                                   "image/heic"};
  // Limits are bytes: 10 << 20 is 10485760, and 25 << 20 and 400 << 20 scale the same way. Only
  // the update feed is public.
  static const std::vector<Bucket> kBuckets = {
      {"fotos", false, 10 << 20, kImages},
      {"exames",
       false,
       25 << 20,
       {"application/pdf", "image/jpeg", "image/png", "image/webp", "image/heic"}},
      {"tutor", false, 10 << 20, kImages},
      {"envios", false, 10 << 20, kImages},
      {"atualizacoes",
       true,
       400 << 20,
       {"application/json", "application/octet-stream", "application/x-msi",
        "application/x-msdownload", "application/gzip", "text/plain"}},
  };
  return kBuckets;
}

const Bucket* FindBucket(const std::string& name) {
  for (const Bucket& b : Buckets()) {
    if (name == b.name) {
      return &b;
    }
  }
  return nullptr;
}

ObjectKey ParseObjectKey(const std::string& path) {
  const size_t slash = path.find('/');
  // With no slash, substr(0, npos) takes the whole path as the bucket name, so "fotos" finds its
  // bucket and then fails on the empty name.
  const Bucket* bucket = FindBucket(path.substr(0, slash));
  if (bucket == nullptr) {
    throw ApiError::Storage(404, "Bucket not found", "Bucket not found");
  }
  std::string name = slash == std::string::npos ? "" : path.substr(slash + 1);
  if (name.empty() || name.size() > 512) {
    throw InvalidKey();
  }
  size_t start = 0;
  // The <= lets a trailing slash yield a final empty segment, so "a/" is refused; "a//b" gives the
  // segments "a" and "", and fails on the second.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) {
      end = name.size();
    }
    const std::string_view segment = std::string_view(name).substr(start, end - start);
    if (segment.empty() || segment == "." || segment == ".." || segment.size() > 255) {
      throw InvalidKey();
    }
    start = end + 1;
  }
  // The scan is per byte, so bytes 0x80 and above pass here and are left to IsStorableText.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\') {
      throw InvalidKey();
    }
  }
  if (!IsStorableText(name)) {
    throw InvalidKey();
  }
  return {bucket, std::move(name)};
}

bool MayAccessObject(store::Connection& c, const Caller& caller, const Bucket& bucket,
                     const std::string& name, ObjectAct act) {
  const std::string first = FirstSegment(name);
  if (bucket.is_public) {
    // Reads need no role or flag at all; every write or delete needs the platform_admin flag.
    return act == ObjectAct::kRead || caller.HasFlag("platform_admin");
  }
  if (std::string_view(bucket.name) == "tutor") {
    // Owners' uploads come with the portal's procedures.
    if (act != ObjectAct::kRead) {
      return false;
    }
    // Here the first segment is the link token, and any role in that link's clinic allows reading.
    // No matching row, or a clinic id that is not text, refuses.
    store::ResultSet link =
        c.Query("SELECT \"clinic_id\" FROM \"tutor_links\" WHERE \"token\" = ?", {first});
    return !link.rows.empty() && std::holds_alternative<std::string>(link.rows[0][0]) &&
           caller.RoleIn(std::get<std::string>(link.rows[0][0])).has_value();
  }
  // Any role in the clinic named by the first segment is enough for reads and writes below.
  const std::optional<Role> role = caller.RoleIn(first);
  if (!role) {
    return false;
  }
  // The logo is the clinic's data, which only administrators change.
  if (act != ObjectAct::kRead && IsClinicLogo({&bucket, name})) {
    return *role == Role::kAdmin;
  }
  // Reads and writes pass for every role; deletes pass for every role but auxiliary.
  return act != ObjectAct::kDelete || *role != Role::kAuxiliary;
}

void CheckUpload(const Bucket& bucket, const std::string& type, const std::string& bytes) {
  // The checks run in this order, so an empty file of a wrong type is a 400, not a 415.
  if (bytes.empty()) {
    throw ApiError::Storage(400, "InvalidRequest", "Empty file");
  }
  // The limit is inclusive: exactly max_bytes is accepted.
  if (bytes.size() > bucket.max_bytes) {
    throw ApiError::Storage(413, "Payload too large",
                            "The object exceeded the maximum allowed size");
  }
  if (std::find(bucket.types.begin(), bucket.types.end(), type) == bucket.types.end() ||
      !MagicMatches(type, bytes)) {
    // The echoed type is cut to 60 bytes so a long header cannot grow the message.
    throw ApiError::Storage(415, "invalid_mime_type",
                            "mime type " + type.substr(0, 60) + " is not supported");
  }
}

bool IsClinicLogo(const ObjectKey& key) {
  const size_t slash = key.name.find('/');
  // Needs "logo/" right after the first slash: "CLINIC/logo/a.png" matches, "CLINIC/logo" and
  // "CLINIC/p/logo/a.png" do not.
  return std::string_view(key.bucket->name) == "fotos" && slash != std::string::npos &&
         key.name.compare(slash + 1, 5, "logo/") == 0;
}

void CheckUpload(const ObjectKey& key, const std::string& type, const std::string& bytes) {
  if (IsClinicLogo(key)) {
    // Replaces the fotos limits for a logo: 4 << 20 is 4194304 bytes, and HEIC is left out of the
    // types.
    static const Bucket kLogo = {
        "fotos", false, size_t{4} << 20, {"image/png", "image/jpeg", "image/webp"}};
    CheckUpload(kLogo, type, bytes);
    return;
  }
  CheckUpload(*key.bucket, type, bytes);
}

}  // namespace zelvana::core
