#include "http/server.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/ddl.h"
#include "core/json_text.h"
#include "core/jwt.h"
#include "core/memory.h"
#include "core/query.h"
#include "core/seed.h"
#include "http/internal.h"
#include "migrations/migrations.h"

namespace zelvana::server {
namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxApiBody = size_t{8} * 1024 * 1024;       // tables, procedures, auth
constexpr size_t kMaxStorageBody = size_t{50} * 1024 * 1024;  // file uploads

// Reads a secret from the data folder, creating it (mode 0600) on first start.
std::string LoadSecret(const std::string& dir, const std::string& name,
                       const std::function<std::string()>& make) {
  const std::string path = dir + "/" + name;
  if (fs::exists(path)) {
    std::ifstream in(path);
    std::string value;
    std::getline(in, value);
    if (!value.empty()) {
      ::chmod(path.c_str(), 0600);
      return value;
    }
  }
  std::string value = make();
  const std::string temp = path + ".tmp";
  {
    const mode_t old = ::umask(077);
    std::ofstream out(temp, std::ios::trunc);
    ::umask(old);
    out << value << "\n";
    if (!out) {
      throw std::runtime_error("cannot write " + path);
    }
  }
  ::chmod(temp.c_str(), 0600);
  fs::rename(temp, path);
  return value;
}

std::string PublishableKey() {
  // The vendor's publishable-key form: prefix and 31 random characters.
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
  std::string key = "sb_publishable_";
  for (int i = 0; i < 31; ++i) {
    key.push_back(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
  }
  return key;
}

bool IsLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::string LogPath(const std::string& path) {
  // Route family and table only: object names and tokens stay out of the log.
  std::string out;
  int segments = 0;
  for (size_t i = 0; i < path.size() && segments < 4; ++i) {
    if (path[i] == '/') {
      ++segments;
    }
    if (segments < 4) {
      out.push_back(path[i]);
    }
  }
  return out.size() > 80 ? out.substr(0, 80) : out;
}

void Log(const Json& entry) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cerr << entry.dump() << "\n";
}

}  // namespace

namespace {

core::Schema LoadSchema(const Options& o) {
  std::string application = core::ApplicationSchemaText();
  if (!o.schema_file.empty()) {
    std::ifstream in(o.schema_file);
    if (!in) {
      throw std::runtime_error("cannot read schema file " + o.schema_file);
    }
    application.assign(std::istreambuf_iterator<char>(in), {});
  }
  return core::Schema::Parse(core::AccountsSchemaText() + "\n" + application);
}

std::unique_ptr<store::Store> OpenStore(const Options& o, int pool_size) {
  return o.database_url.empty() ? store::OpenSqlite(o.data_dir + "/zelvana.db", pool_size)
                                : store::OpenPostgres(o.database_url, pool_size);
}

}  // namespace

void SetUserFlag(Options options, const std::string& email, const std::string& flag, bool on) {
  if (options.data_dir.empty()) {
    options.data_dir = DefaultDataDir();
  }
  fs::create_directories(options.data_dir);
  const core::Schema schema = LoadSchema(options);
  const core::Table* flags = schema.Find("user_flags");
  const core::Column* column = flags == nullptr ? nullptr : flags->FindColumn(flag);
  // The flag names a column, so only the boolean columns of the table qualify.
  if (column == nullptr || column->type != core::ColumnType::kBool) {
    throw std::runtime_error("unknown flag " + flag);
  }
  std::unique_ptr<store::Store> db = OpenStore(options, 1);
  migrations::Migrate(*db, schema);
  auto c = db->Acquire();
  store::InTransaction(*c, true, [&] {
    store::ResultSet user = c->Query("SELECT \"id\" FROM \"auth_users\" WHERE \"email_lower\" = ?",
                                     {core::AsciiLower(email)});
    if (user.rows.empty()) {
      throw std::runtime_error("no account with that e-mail address");
    }
    const std::string column_sql = core::Quote(column->name);
    c->Execute("INSERT INTO \"user_flags\" (\"user_id\", " + column_sql +
                   ") VALUES (?, ?) ON CONFLICT (\"user_id\") DO UPDATE SET " + column_sql +
                   " = excluded." + column_sql,
               {user.rows[0][0], on});
  });
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/zelvana";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/zelvana";
  }
  return "./zelvana-data";
}

void SendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

void SendApiError(httplib::Response& res, const core::ApiError& error) {
  auto nullable = [](const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); };
  SendJson(res, error.status,
           Json{{"code", error.code},
                {"details", nullable(error.details)},
                {"hint", nullable(error.hint)},
                {"message", error.message}});
}

std::string RawQuery(const httplib::Request& req) {
  const size_t q = req.target.find('?');
  return q == std::string::npos ? "" : req.target.substr(q + 1);
}

std::string BearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  if (header.size() > 7 &&
      (header.compare(0, 7, "Bearer ") == 0 || header.compare(0, 7, "bearer ") == 0)) {
    return header.substr(7);
  }
  return "";
}

Json ParseBody(const std::string& body) {
  if (body.empty()) {
    return Json::object();
  }
  core::JsonTextError error{};
  std::optional<Json> parsed = core::ParseJsonText(body, &error);
  if (!parsed) {
    throw core::ApiError(
        400, "PGRST102", "Empty or invalid json",
        error == core::JsonTextError::kTooDeep
            ? "nested deeper than " + std::to_string(core::kMaxJsonDepth) + " levels"
            : "");
  }
  return std::move(*parsed);
}

std::string Server::Impl::BackendUrl(const httplib::Request& req) const {
  if (!options.backend_url.empty()) {
    return options.backend_url;
  }
  const std::string host = req.get_header_value("Host");
  const bool plain =
      !host.empty() && host.size() < 256 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
               c == '[' || c == ']';
      });
  return plain ? "http://" + host : "http://" + options.host + ":" + std::to_string(bound_port);
}

std::string Server::Impl::PublicUrl(const httplib::Request& req) const {
  return options.public_url.empty() ? BackendUrl(req) : options.public_url;
}

core::Caller Server::Impl::Authenticate(store::Connection& c, const httplib::Request& req) {
  return auth->Authenticate(c, BearerToken(req));
}

void Server::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
  const auto start = std::chrono::steady_clock::now();
  const std::string& path = req.path;
  try {
    auto under = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
    const bool api = under("/rest/v1/") || under("/auth/v1/") || under("/storage/v1/") ||
                     under("/functions/v1/");
    if (api && req.method != "OPTIONS") {
      const size_t limit = under("/storage/v1/") ? kMaxStorageBody : kMaxApiBody;
      if (req.body.size() > limit) {
        throw core::ApiError(413, "PGRST413", "Payload Too Large");
      }
      // Links opened outside the application carry no key: e-mail links,
      // signed and public storage URLs.
      const bool keyless = (req.method == "GET" && under("/auth/v1/verify")) ||
                           (req.method == "GET" && (under("/storage/v1/object/sign/") ||
                                                    under("/storage/v1/object/public/")));
      if (!keyless && !core::SafeEquals(req.get_header_value("apikey"), secrets.publishable_key)) {
        SendJson(res, 401,
                 Json{{"message", "Invalid API key"},
                      {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
      } else if (under("/rest/v1/")) {
        HandleRest(req, res, path.substr(9));
      } else if (under("/auth/v1/")) {
        HandleAuth(req, res, path.substr(9));
      } else if (under("/storage/v1/")) {
        HandleStorage(req, res, path.substr(12));
      } else {
        HandleFunctions(req, res, path.substr(14));
      }
    } else if (req.method == "OPTIONS") {
      res.status = 204;
    } else if (path == "/config.json" && (req.method == "GET" || req.method == "HEAD")) {
      res.set_header("Cache-Control", "no-store");
      SendJson(res, 200,
               Json{{"backendUrl", BackendUrl(req)},
                    {"publishableKey", secrets.publishable_key},
                    {"publicWebAddress", PublicUrl(req)}});
    } else {
      HandleStatic(req, res);
    }
  } catch (const core::ApiError& e) {
    if (!e.cause.empty()) {
      Log(Json{{"level", "error"}, {"path", LogPath(path)}, {"cause", e.cause}});
    }
    SendApiError(res, e);
  } catch (const store::StoreError& e) {
    Log(Json{{"level", "error"}, {"path", LogPath(path)}, {"cause", e.what()}});
    if (e.kind == store::StoreError::Kind::kBusy) {
      SendApiError(res, core::Transient("the database is busy, try again"));
    } else {
      SendApiError(res, core::ApiError(500, "XX000", "internal error"));
    }
  } catch (const std::exception& e) {
    Log(Json{{"level", "error"}, {"path", LogPath(path)}, {"cause", e.what()}});
    SendApiError(res, core::ApiError(500, "XX000", "internal error"));
  }
  if (options.log_requests) {
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log(Json{{"level", "info"},
             {"method", req.method},
             {"path", LogPath(path)},
             {"status", res.status},
             {"ms", std::round(ms * 10) / 10}});
  }
}

Server::Server(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

Server::~Server() { Stop(); }

void Server::Start() {
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium could not start");
  }
  core::LimitAllocatorArenas();
  Impl& s = *impl_;
  Options& o = s.options;
  if (o.data_dir.empty()) {
    o.data_dir = DefaultDataDir();
  }
  fs::create_directories(o.data_dir);
  ::chmod(o.data_dir.c_str(), 0700);
  const std::string keys = o.data_dir + "/keys";
  fs::create_directories(keys);
  ::chmod(keys.c_str(), 0700);
  s.secrets.jwt_key = LoadSecret(keys, "jwt-signing.key", [] { return core::RandomHex(64); });
  s.secrets.signed_url_key = LoadSecret(keys, "signed-url.key", [] { return core::RandomHex(64); });
  s.secrets.publishable_key = LoadSecret(keys, "publishable.key", PublishableKey);

  s.schema = std::make_unique<core::Schema>(LoadSchema(o));
  s.store = OpenStore(o, std::max(1, o.db_connections));
  migrations::Migrate(*s.store, *s.schema);
  for (const std::string& table : core::LoadSeed(*s.store, *s.schema, o.seed_dir)) {
    Log(Json{{"level", "info"}, {"event", "seed loaded"}, {"table", table}});
  }
  core::ReturnFreeMemory();  // what the seed load read and built
  s.tables = std::make_unique<core::TableService>(*s.schema, s.store->dialect(),
                                                  core::TableLimits{o.max_rows});
  core::RegisterAccountProcedures(s.procedures);
  core::RegisterDietProcedures(s.procedures);

  s.autoconfirm = o.autoconfirm.value_or(IsLoopback(o.host));
  // The library announces these in Keep-Alive headers; http/connections
  // enforces them.
  s.http.set_keep_alive_max_count(1000);
  s.http.set_keep_alive_timeout(5);
  s.http.set_payload_max_length(kMaxStorageBody + size_t{1024} * 1024);
  s.http.set_tcp_nodelay(true);
  s.http.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
    const std::string origin = req.get_header_value("Origin");
    const auto& allowed = s.options.cors_origins;
    if (!origin.empty() &&
        (allowed.empty() || std::find(allowed.begin(), allowed.end(), origin) != allowed.end())) {
      res.set_header("Access-Control-Allow-Origin", allowed.empty() ? "*" : origin);
      if (!allowed.empty()) {
        res.set_header("Vary", "Origin");
      }
      res.set_header("Access-Control-Allow-Methods",
                     "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
      res.set_header(
          "Access-Control-Allow-Headers",
          "apikey, authorization, prefer, range, range-unit, x-client-info, content-type, "
          "accept-profile, content-profile, x-supabase-api-version, x-upsert, cache-control, "
          "accept");
      res.set_header(
          "Access-Control-Expose-Headers",
          "Content-Range, Preference-Applied, X-Supabase-Api-Version, Content-Location, Location");
      res.set_header("Access-Control-Max-Age", "86400");
    }
    res.set_header("X-Content-Type-Options", "nosniff");
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto handler = [&s](const httplib::Request& req, httplib::Response& res) { s.Handle(req, res); };
  s.http.Get(".*", handler);
  s.http.Post(".*", handler);
  s.http.Put(".*", handler);
  s.http.Patch(".*", handler);
  s.http.Delete(".*", handler);
  s.http.Options(".*", handler);

  if (o.port == 0) {
    s.bound_port = s.http.bind_to_any_port(o.host);
  } else if (s.http.bind_to_port(o.host, o.port)) {
    s.bound_port = o.port;
  }
  if (s.bound_port <= 0) {
    throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  }
  s.auth = std::make_unique<core::AuthService>(
      *s.store,
      core::AuthConfig{s.secrets.jwt_key, s.secrets.publishable_key,
                       o.backend_url.empty() ? base_url() : o.backend_url,
                       o.public_url.empty() ? (o.backend_url.empty() ? base_url() : o.backend_url)
                                            : o.public_url,
                       o.data_dir + "/outbox", s.autoconfirm, o.access_ttl_seconds,
                       o.refresh_reuse_grace_seconds, o.signin_per_email, o.signin_per_ip,
                       o.password_word_list});
  ConnectionLimits limits;
  limits.workers = o.workers;
  limits.idle_timeout = std::chrono::seconds(5);
  // A request target may carry a whole query (the query parser's limit)
  // after its path.
  limits.max_target = core::kMaxQueryBytes + 2048;
  limits.max_head = limits.max_target + 32 * 1024;
  s.http.Begin(limits);
  s.running = true;
  s.thread = std::thread([&s] { s.http.listen_after_bind(); });
  while (!s.http.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Log(Json{{"level", "info"},
           {"event", "listening"},
           {"url", base_url()},
           {"database", o.database_url.empty() ? "sqlite" : "postgresql"},
           {"autoconfirm", s.autoconfirm}});
}

void Server::Stop() {
  Impl& s = *impl_;
  if (s.running.exchange(false)) {
    s.http.stop();
    if (s.thread.joinable()) {
      s.thread.join();
    }
  }
  s.http.End();
  std::lock_guard lock(s.wait_mutex);
  s.stop_requested = true;
  s.stopped.notify_all();
}

void Server::Wait() {
  std::unique_lock lock(impl_->wait_mutex);
  impl_->stopped.wait(lock, [&] { return impl_->stop_requested; });
}

int Server::port() const { return impl_->bound_port; }
std::string Server::base_url() const {
  const std::string& host = impl_->options.host;
  const std::string shown = host == "0.0.0.0" ? "127.0.0.1" : host;
  return "http://" + shown + ":" + std::to_string(impl_->bound_port);
}
std::string Server::publishable_key() const { return impl_->secrets.publishable_key; }
bool Server::autoconfirm() const { return impl_->autoconfirm; }

}  // namespace zelvana::server
