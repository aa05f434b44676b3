// /storage/v1 in the Supabase Storage request forms: uploads that never
// overwrite, downloads by the signed-in member or through signed URLs with
// expiry, removal, and the public bucket of the update feed.
//
// Object names are checked and stored as data; the bytes live in a content
// store addressed by their SHA-256 (files under DATA/objects on SQLite, the
// storage_blobs table on PostgreSQL), so a request path never becomes a
// file-system path.
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/jwt.h"
#include "http/internal.h"

namespace zelvana::server {
namespace fs = std::filesystem;
namespace {

struct Bucket {
  const char* name;
  bool is_public;
  size_t max_bytes;
  std::vector<std::string> types;
};

const std::vector<Bucket>& Buckets() {
  static const std::vector<std::string> kImages = {"image/jpeg", "image/png", "image/webp",
                                                   "image/heic"};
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

struct StorageError : std::runtime_error {
  StorageError(int status, std::string error, std::string message)
      : std::runtime_error(message),
        status(status),
        error(std::move(error)),
        message(std::move(message)) {}
  int status;
  std::string error;
  std::string message;
};

void SendStorageError(httplib::Response& res, const StorageError& e) {
  SendJson(
      res, e.status,
      Json{{"statusCode", std::to_string(e.status)}, {"error", e.error}, {"message", e.message}});
}

StorageError NotFound() { return StorageError(404, "not_found", "Object not found"); }
StorageError Denied() {
  return StorageError(403, "Unauthorized", "new row violates row-level security policy");
}

// "bucket/a/b.png" → bucket and checked object name.
std::pair<const Bucket*, std::string> SplitObject(const std::string& rest) {
  const size_t slash = rest.find('/');
  const Bucket* bucket = FindBucket(rest.substr(0, slash));
  if (bucket == nullptr) {
    throw StorageError(404, "Bucket not found", "Bucket not found");
  }
  const std::string name = slash == std::string::npos ? "" : rest.substr(slash + 1);
  if (name.empty() || name.size() > 512) {
    throw StorageError(400, "InvalidKey", "Invalid key");
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) {
      end = name.size();
    }
    const std::string segment = name.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == ".." || segment.size() > 255) {
      throw StorageError(400, "InvalidKey", "Invalid key");
    }
    start = end + 1;
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\') {
      throw StorageError(400, "InvalidKey", "Invalid key");
    }
  }
  if (!core::IsStorableText(name)) {
    throw StorageError(400, "InvalidKey", "Invalid key");
  }
  return {bucket, name};
}

std::string FirstSegment(const std::string& name) { return name.substr(0, name.find('/')); }

bool MagicMatches(const std::string& type, const std::string& bytes) {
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

}  // namespace

void Server::Impl::HandleStorage(const httplib::Request& req, httplib::Response& res,
                                 const std::string& storage_path) {
  try {
    const std::string& m = req.method;
    auto connection = store->Acquire();
    auto& c = *connection;
    const bool pg = store->dialect() == store::Dialect::kPostgres;
    auto text = [](const core::SqlValue& v) { return std::get<std::string>(v); };

    // May the caller act on objects under this name's first segment?
    enum class Act { kRead, kWrite, kDelete };
    auto allowed = [&](const core::Caller& caller, const Bucket& bucket, const std::string& name,
                       Act act) {
      const std::string first = FirstSegment(name);
      if (bucket.is_public) {
        return act == Act::kRead || caller.HasFlag("platform_admin");
      }
      if (std::string(bucket.name) == "tutor") {
        // Owners' files live under their link token; the clinic of an active
        // link reads them. Owners' uploads come with the portal's procedures.
        if (act != Act::kRead) {
          return false;
        }
        store::ResultSet link =
            c.Query("SELECT \"clinic_id\" FROM \"tutor_links\" WHERE \"token\" = ?", {first});
        return !link.rows.empty() && caller.RoleIn(text(link.rows[0][0])) != nullptr;
      }
      const std::string* role = caller.RoleIn(first);
      if (role == nullptr) {
        return false;
      }
      return act != Act::kDelete || *role != "auxiliar";
    };
    auto read_bytes = [&](const std::string& sha) -> std::string {
      if (pg) {
        store::ResultSet rs =
            c.Query("SELECT \"data\" FROM \"storage_blobs\" WHERE \"sha256\" = ?", {sha});
        if (rs.rows.empty()) {
          throw NotFound();
        }
        const std::string b64 = text(rs.rows[0][0]);
        std::string out(b64.size(), '\0');
        size_t len = 0;
        sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.data(),
                          b64.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
        out.resize(len);
        return out;
      }
      std::ifstream in(options.data_dir + "/objects/" + sha.substr(0, 2) + "/" + sha,
                       std::ios::binary);
      if (!in) {
        throw NotFound();
      }
      return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    auto serve = [&](const std::string& bucket, const std::string& name) {
      store::ResultSet rs = c.Query(
          "SELECT \"sha256\", \"mime_type\" FROM \"storage_objects\" WHERE \"bucket\" = ? AND "
          "\"name\" = ?",
          {bucket, name});
      if (rs.rows.empty()) {
        throw NotFound();
      }
      std::string bytes = read_bytes(text(rs.rows[0][0]));
      const std::string type = std::holds_alternative<std::string>(rs.rows[0][1])
                                   ? text(rs.rows[0][1])
                                   : "application/octet-stream";
      res.set_header("Cache-Control", "private, max-age=3600");
      res.set_header("Content-Security-Policy", "sandbox; default-src 'none'");
      SendBytes(req, res, std::move(bytes), type);
    };

    // Public objects: /object/public/BUCKET/NAME
    if (storage_path.rfind("object/public/", 0) == 0 && (m == "GET" || m == "HEAD")) {
      auto [bucket, name] = SplitObject(storage_path.substr(14));
      if (!bucket->is_public) {
        throw NotFound();
      }
      serve(bucket->name, name);
      return;
    }
    // Signed URLs: GET /object/sign/BUCKET/NAME?token=JWT
    if (storage_path.rfind("object/sign/", 0) == 0 && (m == "GET" || m == "HEAD")) {
      const std::string object = storage_path.substr(12);
      auto [bucket, name] = SplitObject(object);
      auto claims = core::VerifyJwt(req.get_param_value("token"), secrets.signed_url_key);
      const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
      if (!claims || claims->value("url", "") != std::string(bucket->name) + "/" + name) {
        throw StorageError(400, "InvalidSignature", "Invalid signature");
      }
      if (claims->value("exp", int64_t{0}) <= now) {
        throw StorageError(400, "InvalidJWT", "\"exp\" claim timestamp check failed");
      }
      serve(bucket->name, name);
      return;
    }

    const core::Caller caller = Authenticate(c, req);
    if (!caller.signed_in) {
      throw StorageError(403, "Unauthorized", "Invalid Compact JWS");
    }

    if (storage_path.rfind("object/sign/", 0) == 0 && m == "POST") {
      const Json body = ParseBody(req.body);
      const std::string rest = storage_path.substr(12);
      const int64_t expires_in = body.value("expiresIn", int64_t{0});
      if (expires_in <= 0 || expires_in > int64_t{7} * 86400) {
        throw StorageError(400, "InvalidRequest", "expiresIn must be 1 to 604800 seconds");
      }
      const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
      auto sign = [&](const Bucket& bucket, const std::string& name) -> std::string {
        if (!allowed(caller, bucket, name, Act::kRead)) {
          throw NotFound();
        }
        store::ResultSet rs =
            c.Query("SELECT 1 FROM \"storage_objects\" WHERE \"bucket\" = ? AND \"name\" = ?",
                    {std::string(bucket.name), name});
        if (rs.rows.empty()) {
          throw NotFound();
        }
        const std::string key = std::string(bucket.name) + "/" + name;
        const std::string token = core::SignJwt(
            Json{{"url", key}, {"iat", now}, {"exp", now + expires_in}}, secrets.signed_url_key);
        return "/object/sign/" + key + "?token=" + token;
      };
      if (rest.find('/') == std::string::npos && body.contains("paths")) {
        const Bucket* bucket = FindBucket(rest);
        if (bucket == nullptr || !body["paths"].is_array() || body["paths"].size() > 1000) {
          throw StorageError(400, "InvalidRequest", "Invalid request");
        }
        Json out = Json::array();
        for (const Json& p : body["paths"]) {
          const std::string path = p.is_string() ? p.get<std::string>() : "";
          try {
            auto [b, name] = SplitObject(std::string(rest).append("/").append(path));
            out.push_back({{"path", path}, {"signedURL", sign(*b, name)}, {"error", nullptr}});
          } catch (const StorageError& e) {
            out.push_back(
                {{"path", path},
                 {"signedURL", nullptr},
                 {"error", "Either the object does not exist or you do not have access to it"}});
          }
        }
        SendJson(res, 200, out);
        return;
      }
      auto [bucket, name] = SplitObject(rest);
      SendJson(res, 200, Json{{"signedURL", sign(*bucket, name)}});
      return;
    }

    if (storage_path.rfind("object/", 0) != 0) {
      throw StorageError(404, "not_found", "Not found");
    }
    const std::string rest = storage_path.substr(7);

    if (m == "DELETE" && rest.find('/') == std::string::npos) {
      const Bucket* bucket = FindBucket(rest);
      if (bucket == nullptr) {
        throw StorageError(404, "Bucket not found", "Bucket not found");
      }
      const Json body = ParseBody(req.body);
      if (!body.contains("prefixes") || !body["prefixes"].is_array() ||
          body["prefixes"].size() > 1000) {
        throw StorageError(400, "InvalidRequest", "prefixes must be a list");
      }
      Json removed = Json::array();
      std::vector<std::string> unreferenced;  // files to remove once the removal is committed
      store::InTransaction(c, true, [&] {
        for (const Json& p : body["prefixes"]) {
          if (!p.is_string()) {
            continue;
          }
          auto [b, name] = SplitObject(rest + "/" + p.get<std::string>());
          if (!allowed(caller, *b, name, Act::kDelete)) {
            continue;
          }
          store::ResultSet gone = c.Query(
              "DELETE FROM \"storage_objects\" WHERE \"bucket\" = ? AND \"name\" = ? RETURNING "
              "\"id\", \"sha256\"",
              {std::string(b->name), name});
          if (gone.rows.empty()) {
            continue;
          }
          const std::string sha = text(gone.rows[0][1]);
          store::ResultSet still =
              c.Query("SELECT 1 FROM \"storage_objects\" WHERE \"sha256\" = ?", {sha});
          if (still.rows.empty()) {
            if (pg) {
              c.Execute("DELETE FROM \"storage_blobs\" WHERE \"sha256\" = ?", {sha});
            } else {
              unreferenced.push_back(sha);
            }
          }
          removed.push_back(
              {{"name", name}, {"bucket_id", b->name}, {"id", text(gone.rows[0][0])}});
        }
      });
      // Files are not part of the transaction: they go only after it has
      // committed, each under the write lock (which uploads also hold while
      // they add a file) and only while no object names them again.
      for (const std::string& sha : unreferenced) {
        store::InTransaction(c, true, [&] {
          if (c.Query("SELECT 1 FROM \"storage_objects\" WHERE \"sha256\" = ?", {sha})
                  .rows.empty()) {
            std::error_code ignored;
            fs::remove(options.data_dir + "/objects/" + sha.substr(0, 2) + "/" + sha, ignored);
          }
        });
      }
      SendJson(res, 200, removed);
      return;
    }

    // Plain variables: lambdas below capture them (clang 14 cannot capture bindings).
    const auto object = SplitObject(rest);
    const Bucket* bucket = object.first;
    const std::string& name = object.second;
    if (m == "GET" || m == "HEAD") {
      if (!allowed(caller, *bucket, name, Act::kRead)) {
        throw NotFound();
      }
      serve(bucket->name, name);
      return;
    }
    if (m == "PUT") {
      throw StorageError(400, "InvalidRequest", "Stored files are never overwritten");
    }
    if (m != "POST") {
      throw StorageError(405, "InvalidRequest", "Method not allowed");
    }
    if (!allowed(caller, *bucket, name, Act::kWrite)) {
      throw Denied();
    }
    std::string bytes;
    std::string type;
    if (req.is_multipart_form_data()) {
      for (const auto& [field, part] : req.files) {
        if (!part.filename.empty() || field.empty()) {
          bytes = part.content;
          type = part.content_type;
        }
      }
    } else {
      bytes = req.body;
      type = req.get_header_value("Content-Type");
    }
    type = type.substr(0, type.find(';'));
    if (bytes.empty()) {
      throw StorageError(400, "InvalidRequest", "Empty file");
    }
    if (bytes.size() > bucket->max_bytes) {
      throw StorageError(413, "Payload too large", "The object exceeded the maximum allowed size");
    }
    if (std::find(bucket->types.begin(), bucket->types.end(), type) == bucket->types.end() ||
        !MagicMatches(type, bytes)) {
      throw StorageError(415, "invalid_mime_type",
                         "mime type " + type.substr(0, 60) + " is not supported");
    }
    const std::string sha = core::Sha256Hex(bytes);
    const std::string id = core::NewUuid();
    store::InTransaction(c, true, [&] {
      try {
        c.Execute(
            "INSERT INTO \"storage_objects\" (\"id\", \"bucket\", \"name\", \"owner_id\", "
            "\"mime_type\", \"size_bytes\", "
            "\"sha256\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, std::string(bucket->name), name, caller.user_id, type,
             static_cast<int64_t>(bytes.size()), sha, core::NowTimestamp()});
      } catch (const store::StoreError& e) {
        if (e.kind == store::StoreError::Kind::kUniqueViolation) {
          throw StorageError(409, "Duplicate", "The resource already exists");
        }
        throw;
      }
      if (pg) {
        std::string b64(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL),
                        '\0');
        sodium_bin2base64(b64.data(), b64.size(),
                          reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          sodium_base64_VARIANT_ORIGINAL);
        b64.resize(b64.size() - 1);
        c.Execute(
            "INSERT INTO \"storage_blobs\" (\"sha256\", \"data\") VALUES (?, ?) ON CONFLICT "
            "(\"sha256\") DO NOTHING",
            {sha, b64});
      } else {
        const std::string dir = options.data_dir + "/objects/" + sha.substr(0, 2);
        const std::string path = dir + "/" + sha;
        if (!fs::exists(path)) {
          fs::create_directories(dir);
          const std::string temp = path + ".tmp-" + id;
          {
            std::ofstream out(temp, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) {
              throw std::runtime_error("cannot write object");
            }
          }
          ::chmod(temp.c_str(), 0600);
          fs::rename(temp, path);
        }
      }
    });
    SendJson(res, 200, Json{{"Id", id}, {"Key", std::string(bucket->name) + "/" + name}});
  } catch (const StorageError& e) {
    SendStorageError(res, e);
  } catch (const core::ApiError& e) {
    if (e.status >= 500) {
      throw;
    }
    SendStorageError(res, StorageError(e.status, e.code, e.message));
  }
}

}  // namespace zelvana::server
