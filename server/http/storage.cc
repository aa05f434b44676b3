// /storage/v1 in the Supabase Storage request forms: uploads that never
// overwrite, downloads by the signed-in member or through signed URLs with
// expiry, removal, and the public bucket of the update feed.
//
// Who may do what is the storage policy of core/storage_access; the bytes live
// in the blob store of store/blob_store, addressed by their SHA-256, so a
// request path never becomes a file-system path. Failures are ApiError of
// kind kStorage and become replies in http/errors.
#include <chrono>
#include <functional>

#include "core/jwt.h"
#include "core/storage_access.h"
#include "http/internal.h"
#include "store/blob_store.h"

namespace zelvana::server {
namespace {

using core::ApiError;
using core::ObjectAct;
using core::ObjectKey;

ApiError NotFound() { return ApiError::Storage(404, "not_found", "Object not found"); }
ApiError InvalidRequest(const std::string& message) {
  return ApiError::Storage(400, "InvalidRequest", message);
}

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool Under(const std::string& path, const char* prefix) { return path.rfind(prefix, 0) == 0; }

std::string Text(const core::SqlValue& v) { return std::get<std::string>(v); }

// One storage request, one step per request form.
class StorageRequest {
 public:
  StorageRequest(store::Connection& c, store::BlobStore& blobs, const std::string& signed_url_key,
                 const httplib::Request& req, httplib::Response& res)
      : c_(c), blobs_(blobs), signed_url_key_(signed_url_key), req_(req), res_(res) {}

  // GET /object/public/BUCKET/NAME: objects of the public bucket.
  void DownloadPublic(const std::string& key_path) {
    const ObjectKey key = core::ParseObjectKey(key_path);
    if (!key.bucket->is_public) {
      throw NotFound();
    }
    Serve(key);
  }

  // GET /object/sign/BUCKET/NAME?token=JWT: a signed URL before its expiry.
  void DownloadSigned(const std::string& key_path) {
    const ObjectKey key = core::ParseObjectKey(key_path);
    auto claims = core::VerifyJwt(req_.get_param_value("token"), signed_url_key_);
    if (!claims || claims->value("url", "") != KeyText(key)) {
      throw ApiError::Storage(400, "InvalidSignature", "Invalid signature");
    }
    if (claims->value("exp", int64_t{0}) <= NowSeconds()) {
      throw ApiError::Storage(400, "InvalidJWT", "\"exp\" claim timestamp check failed");
    }
    Serve(key);
  }

  // POST /object/sign/BUCKET/NAME {expiresIn}, or /object/sign/BUCKET
  // {expiresIn, paths}: signed URLs of objects the caller may read.
  void Sign(const core::Caller& caller, const std::string& rest) {
    const Json body = ParseBody(req_.body);
    const int64_t expires_in = body.value("expiresIn", int64_t{0});
    if (expires_in <= 0 || expires_in > int64_t{7} * 86400) {
      throw InvalidRequest("expiresIn must be 1 to 604800 seconds");
    }
    if (rest.find('/') == std::string::npos && body.contains("paths")) {
      SendJson(res_, 200, SignMany(caller, rest, body["paths"], expires_in));
      return;
    }
    SendJson(res_, 200,
             Json{{"signedURL", SignOne(caller, core::ParseObjectKey(rest), expires_in)}});
  }

  // DELETE /object/BUCKET {prefixes}: removes the named objects the caller may
  // delete and answers them; a blob no object names any more goes too.
  void Remove(const core::Caller& caller, const std::string& bucket_name) {
    if (core::FindBucket(bucket_name) == nullptr) {
      throw ApiError::Storage(404, "Bucket not found", "Bucket not found");
    }
    const Json body = ParseBody(req_.body);
    if (!body.contains("prefixes") || !body["prefixes"].is_array() ||
        body["prefixes"].size() > 1000) {
      throw InvalidRequest("prefixes must be a list");
    }
    Json removed = Json::array();
    std::vector<std::string> unreferenced;
    store::InTransaction(c_, true, [&] {
      for (const Json& p : body["prefixes"]) {
        if (!p.is_string()) {
          continue;
        }
        const ObjectKey key = core::ParseObjectKey(bucket_name + "/" + p.get<std::string>());
        if (!core::MayAccessObject(c_, caller, *key.bucket, key.name, ObjectAct::kDelete)) {
          continue;
        }
        store::ResultSet gone = c_.Query(
            "DELETE FROM \"storage_objects\" WHERE \"bucket\" = ? AND \"name\" = ? RETURNING "
            "\"id\", \"sha256\"",
            {std::string(key.bucket->name), key.name});
        if (gone.rows.empty()) {
          continue;
        }
        const std::string sha = Text(gone.rows[0][1]);
        if (c_.Query("SELECT 1 FROM \"storage_objects\" WHERE \"sha256\" = ?", {sha})
                .rows.empty()) {
          blobs_.ForgetInTransaction(c_, sha);
          unreferenced.push_back(sha);
        }
        removed.push_back(
            {{"name", key.name}, {"bucket_id", key.bucket->name}, {"id", Text(gone.rows[0][0])}});
      }
    });
    blobs_.CollectAfterCommit(c_, unreferenced);
    SendJson(res_, 200, removed);
  }

  // GET /object/BUCKET/NAME by a member who may read it.
  void Download(const core::Caller& caller, const ObjectKey& key) {
    if (!core::MayAccessObject(c_, caller, *key.bucket, key.name, ObjectAct::kRead)) {
      throw NotFound();
    }
    Serve(key);
  }

  // POST /object/BUCKET/NAME: a new object; an existing name is never
  // overwritten (409).
  void Upload(const core::Caller& caller, const ObjectKey& key) {
    if (!core::MayAccessObject(c_, caller, *key.bucket, key.name, ObjectAct::kWrite)) {
      throw ApiError::Storage(403, "Unauthorized", "new row violates row-level security policy");
    }
    // Named references, not a structured binding: the lambda below captures them.
    const std::pair<std::string, std::string> uploaded = UploadedFile();
    const std::string& bytes = uploaded.first;
    const std::string& type = uploaded.second;
    core::CheckUpload(key, type, bytes);
    const std::string sha = core::Sha256Hex(bytes);
    const std::string id = core::NewUuid();
    store::InTransaction(c_, true, [&] {
      try {
        c_.Execute(
            "INSERT INTO \"storage_objects\" (\"id\", \"bucket\", \"name\", \"owner_id\", "
            "\"mime_type\", \"size_bytes\", \"sha256\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, "
            "?, ?)",
            {id, std::string(key.bucket->name), key.name, caller.user_id, type,
             static_cast<int64_t>(bytes.size()), sha, core::NowTimestamp()});
      } catch (const store::StoreError& e) {
        if (e.kind == store::StoreError::Kind::kUniqueViolation) {
          throw ApiError::Storage(409, "Duplicate", "The resource already exists");
        }
        throw;
      }
      blobs_.Write(c_, sha, bytes);
    });
    SendJson(res_, 200, Json{{"Id", id}, {"Key", KeyText(key)}});
  }

 private:
  static std::string KeyText(const ObjectKey& key) {
    return std::string(key.bucket->name) + "/" + key.name;
  }

  // The object's bytes with its stored content type (200, or 206 for ranges).
  void Serve(const ObjectKey& key) {
    store::ResultSet rs = c_.Query(
        "SELECT \"sha256\", \"mime_type\" FROM \"storage_objects\" WHERE \"bucket\" = ? AND "
        "\"name\" = ?",
        {std::string(key.bucket->name), key.name});
    if (rs.rows.empty()) {
      throw NotFound();
    }
    std::optional<std::string> bytes = blobs_.Read(c_, Text(rs.rows[0][0]));
    if (!bytes) {
      throw NotFound();
    }
    const std::string type = std::holds_alternative<std::string>(rs.rows[0][1])
                                 ? Text(rs.rows[0][1])
                                 : "application/octet-stream";
    res_.set_header("Cache-Control", "private, max-age=3600");
    res_.set_header("Content-Security-Policy", "sandbox; default-src 'none'");
    SendBytes(req_, res_, std::move(*bytes), type);
  }

  std::string SignOne(const core::Caller& caller, const ObjectKey& key, int64_t expires_in) {
    if (!core::MayAccessObject(c_, caller, *key.bucket, key.name, ObjectAct::kRead)) {
      throw NotFound();
    }
    if (c_.Query("SELECT 1 FROM \"storage_objects\" WHERE \"bucket\" = ? AND \"name\" = ?",
                 {std::string(key.bucket->name), key.name})
            .rows.empty()) {
      throw NotFound();
    }
    const int64_t now = NowSeconds();
    const std::string token = core::SignJwt(
        Json{{"url", KeyText(key)}, {"iat", now}, {"exp", now + expires_in}}, signed_url_key_);
    return "/object/sign/" + KeyText(key) + "?token=" + token;
  }

  // One answer per path; a path that cannot be signed answers its error in
  // place, without telling a missing object from a forbidden one.
  Json SignMany(const core::Caller& caller, const std::string& bucket_name, const Json& paths,
                int64_t expires_in) {
    if (core::FindBucket(bucket_name) == nullptr || !paths.is_array() || paths.size() > 1000) {
      throw InvalidRequest("Invalid request");
    }
    Json out = Json::array();
    for (const Json& p : paths) {
      const std::string path = p.is_string() ? p.get<std::string>() : "";
      try {
        std::string full = bucket_name;
        full += '/';
        full += path;
        const ObjectKey key = core::ParseObjectKey(full);
        out.push_back(
            {{"path", path}, {"signedURL", SignOne(caller, key, expires_in)}, {"error", nullptr}});
      } catch (const ApiError& e) {
        if (e.kind != core::ErrorKind::kStorage) {
          throw;
        }
        out.push_back(
            {{"path", path},
             {"signedURL", nullptr},
             {"error", "Either the object does not exist or you do not have access to it"}});
      }
    }
    return out;
  }

  // The uploaded bytes and their content type (without parameters), from a
  // multipart form's file or the raw body.
  std::pair<std::string, std::string> UploadedFile() const {
    std::string bytes;
    std::string type;
    if (req_.is_multipart_form_data()) {
      for (const auto& [field, part] : req_.files) {
        if (!part.filename.empty() || field.empty()) {
          bytes = part.content;
          type = part.content_type;
        }
      }
    } else {
      bytes = req_.body;
      type = req_.get_header_value("Content-Type");
    }
    return {std::move(bytes), type.substr(0, type.find(';'))};
  }

  store::Connection& c_;
  store::BlobStore& blobs_;
  const std::string& signed_url_key_;
  const httplib::Request& req_;
  httplib::Response& res_;
};

}  // namespace

void Server::Impl::HandleStorage(const httplib::Request& req, httplib::Response& res,
                                 const std::string& storage_path) {
  const std::string& m = req.method;
  const bool reading = m == "GET" || m == "HEAD";
  auto connection = store->Acquire();
  StorageRequest request(*connection, *blobs, secrets.signed_url_key, req, res);

  // Links opened outside the application: no sign-in.
  if (Under(storage_path, "object/public/") && reading) {
    request.DownloadPublic(storage_path.substr(14));
    return;
  }
  if (Under(storage_path, "object/sign/") && reading) {
    request.DownloadSigned(storage_path.substr(12));
    return;
  }

  const core::Caller caller = Authenticate(*connection, req);
  if (!caller.signed_in) {
    throw ApiError::Storage(403, "Unauthorized", "Invalid Compact JWS");
  }
  if (Under(storage_path, "object/sign/") && m == "POST") {
    request.Sign(caller, storage_path.substr(12));
    return;
  }
  if (!Under(storage_path, "object/")) {
    throw ApiError::Storage(404, "not_found", "Not found");
  }
  const std::string rest = storage_path.substr(7);
  if (m == "DELETE" && rest.find('/') == std::string::npos) {
    request.Remove(caller, rest);
    return;
  }
  const ObjectKey key = core::ParseObjectKey(rest);
  if (reading) {
    request.Download(caller, key);
  } else if (m == "PUT") {
    throw InvalidRequest("Stored files are never overwritten");
  } else if (m != "POST") {
    throw ApiError::Storage(405, "InvalidRequest", "Method not allowed");
  } else {
    request.Upload(caller, key);
  }
}

}  // namespace zelvana::server
