/*
 * Runs the backend's HTTP server and the one-off commands that share its data folder.
 * Server::Start walks Impl through a fixed order: load or create the secrets, open and migrate the
 * database and load the seed, register catch-all httplib handlers, bind, build the services that
 * need the bound address, then listen on a background thread. Each request first gets CORS headers
 * from the pre-routing hook, then Handle sends API paths through CheckGateway and Dispatch,
 * answers /config.json, or falls through to static files. Any exception becomes a JSON error
 * shaped by the request's surface. Stop and Wait meet through wait_mutex, stopped and
 * stop_requested.
 */
#include "http/server.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/account_flags.h"
#include "core/assistant_service.h"
#include "core/json_text.h"
#include "core/jwt.h"
#include "core/memory.h"
#include "core/query.h"
#include "core/secret_files.h"
#include "core/seed.h"
#include "http/errors.h"
#include "http/internal.h"
#include "migrations/migrations.h"
#include "store/open.h"

namespace zelvana::server {
namespace fs = std::filesystem;

namespace {

// Checked by CheckGateway; the storage limit also sizes httplib's own payload cap in
// ConfigureHttp.
constexpr size_t kMaxApiBody = size_t{8} * 1024 * 1024;       // tables, procedures, auth
constexpr size_t kMaxStorageBody = size_t{50} * 1024 * 1024;  // file uploads

// The function-local mutex serialises writers so lines from concurrent request threads never
// interleave on stderr.
void Log(const Json& entry) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cerr << entry.dump() << "\n";
}

// Reads a secret from the data folder, creating it (mode 0600) on first start.
// A file others could read is tightened, and the operator told.
std::string LoadSecret(const std::string& dir, const std::string& name,
                       const std::function<std::string()>& make) {
  // Only the first line is read, so a trailing newline is dropped. An empty or missing file falls
  // through to creating a fresh value below, which replaces the empty file.
  const std::string path = dir + "/" + name;
  if (fs::exists(path)) {
    std::ifstream in(path);
    std::string value;
    std::getline(in, value);
    if (!value.empty()) {
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0077) != 0) {
        Log(Json{{"level", "warning"},
                 {"event", "secret file was readable by others; now 0600"},
                 {"file", path}});
      }
      ::chmod(path.c_str(), 0600);
      return value;
    }
  }
  std::string value = make();
  const std::string temp = path + ".tmp";
  {
    // A umask of 077 makes the temporary file start without group or other bits, so the secret is
    // never briefly readable; the old mask is restored at once.
    const mode_t old = ::umask(077);
    std::ofstream out(temp, std::ios::trunc);
    ::umask(old);
    out << value << "\n";
    // The stream is flushed when it closes at the end of this block, so a failed write can show up
    // here; if it does, the .tmp file is left behind and path is untouched.
    if (!out) {
      throw std::runtime_error("cannot write " + path);
    }
  }
  ::chmod(temp.c_str(), 0600);
  // Writing to .tmp and renaming means path is either absent or complete, never half written.
  fs::rename(temp, path);
  return value;
}

// A secret the operator named in a file (shared by several servers), else
// the data folder's own.
std::string SharedSecret(const std::string& file, const core::SecretRule& rule,
                         const std::string& keys_dir, const std::string& name,
                         const std::function<std::string()>& make) {
  // An empty file name means the server generates and keeps its own secret in keys_dir. A named
  // file is only read, and its SecretFileError becomes the std::runtime_error that Start promises.
  if (file.empty()) {
    return LoadSecret(keys_dir, name, make);
  }
  try {
    return core::ReadSecretFile(file, rule);
  } catch (const core::SecretFileError& e) {
    throw std::runtime_error(e.what());
  }
}

// The alphabet has 63 characters; sizeof counts the terminating NUL, hence the minus one.
// randombytes_uniform picks each index evenly from 0 to 62.
std::string PublishableKey() {
  // The vendor's publishable-key form: prefix and 31 random characters.
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
  std::string key = "sb_publishable_";
  for (int i = 0; i < 31; ++i) {
    key.push_back(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
  }
  return key;
}

bool IsApiPath(const std::string& path) { return SurfaceOf(path) != Surface::kOther; }

bool IsLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Copies characters until the fourth slash. For example, "/rest/v1/meals/extra" becomes
// "/rest/v1/meals" and "/storage/v1/object/bucket/a.png" becomes "/storage/v1/object". The result
// is capped at 80 characters.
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

// CORS for the allowed browser origins (any when none is configured), and no
// content sniffing, on every answer.
void SetCommonHeaders(const std::vector<std::string>& allowed, const httplib::Request& req,
                      httplib::Response& res) {
  // A request without an Origin header gets no CORS headers at all. A specific allowed origin is
  // echoed back with Vary: Origin so caches keep answers for different origins apart; the wildcard
  // needs no Vary.
  const std::string origin = req.get_header_value("Origin");
  if (!origin.empty() &&
      (allowed.empty() || std::find(allowed.begin(), allowed.end(), origin) != allowed.end())) {
    res.set_header("Access-Control-Allow-Origin", allowed.empty() ? "*" : origin);
    if (!allowed.empty()) {
      res.set_header("Vary", "Origin");
    }
    res.set_header("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
    res.set_header(
        "Access-Control-Allow-Headers",
        "apikey, authorization, prefer, range, range-unit, x-client-info, content-type, "
        "accept-profile, content-profile, x-supabase-api-version, x-upsert, cache-control, "
        "accept");
    res.set_header(
        "Access-Control-Expose-Headers",
        "Content-Range, Preference-Applied, X-Supabase-Api-Version, Content-Location, Location");
    // Browsers may reuse a preflight answer for 86400 seconds, one day.
    res.set_header("Access-Control-Max-Age", "86400");
  }
  res.set_header("X-Content-Type-Options", "nosniff");
}

}  // namespace

// Options arrives by value, so filling in the default data folder leaves the caller's copy alone.
// The store is opened with a pool of one, and Migrate runs first so the flag table exists before
// SetAccountFlag touches it.
void SetUserFlag(Options options, const std::string& email, const std::string& flag, bool on) {
  // The command itself is core/account_flags; here only the database the
  // options name is opened and brought to the current schema.
  if (options.data_dir.empty()) {
    options.data_dir = DefaultDataDir();
  }
  fs::create_directories(options.data_dir);
  const core::Schema schema = core::LoadServerSchema(options.schema_file);
  std::unique_ptr<store::Store> db = store::OpenDatabase(options.data_dir, options.database_url, 1);
  migrations::Migrate(*db, schema);
  core::SetAccountFlag(*db->Acquire(), schema, email, flag, on);
}

// An environment variable that is set but empty counts as unset. The last fallback is relative to
// the working directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/zelvana";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::string(home) + "/.local/share/zelvana";
  }
  return "./zelvana-data";
}

// The replace error handler substitutes invalid UTF-8 in strings instead of letting dump throw
// partway through a reply.
void SendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

// Taken from the raw target, not httplib's parsed params, so the query stays undecoded; a target
// without '?' gives "".
std::string RawQuery(const httplib::Request& req) {
  const size_t q = req.target.find('?');
  return q == std::string::npos ? "" : req.target.substr(q + 1);
}

// Only "Bearer " or "bearer " is accepted. The size > 7 test means a bare "Bearer " with no token,
// or any other casing, yields "".
std::string BearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  if (header.size() > 7 &&
      (header.compare(0, 7, "Bearer ") == 0 || header.compare(0, 7, "bearer ") == 0)) {
    return header.substr(7);
  }
  return "";
}

// An empty body counts as an empty object. Unparseable JSON answers 400, with a detail only when
// the failure was excess nesting.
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

// surface stays kOther until CheckGateway passes, so size and API-key errors keep the gateway's
// reply shape. OPTIONS on any path, API or not, just answers 204, because the pre-routing hook has
// already set the CORS headers.
void Server::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
  const auto start = std::chrono::steady_clock::now();
  // Errors raised before a request reaches its family (size, API key) keep
  // the gateway's own shape.
  Surface surface = Surface::kOther;
  try {
    if (IsApiPath(req.path) && req.method != "OPTIONS") {
      CheckGateway(req);
      surface = SurfaceOf(req.path);
      Dispatch(req, res);
    } else if (req.method == "OPTIONS") {
      res.status = 204;
    } else if (req.path == "/config.json" && (req.method == "GET" || req.method == "HEAD")) {
      SendConfig(req, res);
    } else {
      HandleStatic(req, res);
    }
  } catch (...) {
    std::string cause;
    const core::ApiError error = AsApiError(std::current_exception(), &cause);
    if (!cause.empty()) {
      Log(Json{{"level", "error"}, {"path", LogPath(req.path)}, {"cause", cause}});
    }
    const ErrorReply reply = ReplyFor(surface, error);
    SendJson(res, reply.status, reply.body);
  }
  // Timing covers failed requests too. Milliseconds are rounded to one decimal: 12.345 becomes
  // 123.45 after scaling, rounds to 123, and is logged as 12.3.
  if (options.log_requests) {
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log(Json{{"level", "info"},
             {"method", req.method},
             {"path", LogPath(req.path)},
             {"status", res.status},
             {"ms", std::round(ms * 10) / 10}});
  }
}

void Server::Impl::CheckGateway(const httplib::Request& req) const {
  const std::string& path = req.path;
  auto under = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
  // Uploads under /storage/v1/ may carry 50 MiB; every other API path is held to 8 MiB.
  const size_t limit = under("/storage/v1/") ? kMaxStorageBody : kMaxApiBody;
  if (req.body.size() > limit) {
    throw core::ApiError(413, "PGRST413", "Payload Too Large");
  }
  // Links opened outside the application carry no key: e-mail links,
  // signed and public storage URLs.
  const bool keyless =
      req.method == "GET" && (under("/auth/v1/verify") || under("/storage/v1/object/sign/") ||
                              under("/storage/v1/object/public/"));
  if (!keyless && !core::SafeEquals(req.get_header_value("apikey"), secrets.publishable_key)) {
    throw core::ApiError(core::ErrorKind::kApiKey, 401, "", "Invalid API key", "",
                         "Double check your Supabase `anon` or `service_role` API key.");
  }
}

// Each substring offset is the length of the prefix it strips: 9 for "/rest/v1/" and "/auth/v1/",
// 12 for "/storage/v1/". The final branch takes any API path left over and drops 14 characters,
// the length of "/functions/v1/".
void Server::Impl::Dispatch(const httplib::Request& req, httplib::Response& res) {
  const std::string& path = req.path;
  auto under = [&](const char* prefix) { return path.rfind(prefix, 0) == 0; };
  if (under("/rest/v1/")) {
    HandleRest(req, res, path.substr(9));
  } else if (under("/auth/v1/")) {
    HandleAuth(req, res, path.substr(9));
  } else if (under("/storage/v1/")) {
    HandleStorage(req, res, path.substr(12));
  } else {
    HandleFunctions(req, res, path.substr(14));
  }
}

void Server::Impl::SendConfig(const httplib::Request& req, httplib::Response& res) const {
  // no-store keeps the interface from caching an old key or address after the server's settings
  // change.
  res.set_header("Cache-Control", "no-store");
  Json config{{"backendUrl", BackendUrl(req)},
              {"publishableKey", secrets.publishable_key},
              {"publicWebAddress", PublicUrl(req)}};
  // The optional addresses appear in the JSON only when configured, so the interface can test
  // whether the key exists.
  if (!options.support_contact.empty()) {
    config["supportContact"] = options.support_contact;
  }
  if (!options.video_playlist.empty()) {
    config["videoPlaylist"] = options.video_playlist;
  }
  SendJson(res, 200, config);
}

Server::Server(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

// The exchange in Stop means a server already stopped is not stopped or joined a second time here.
Server::~Server() { Stop(); }

// Order matters. Secrets come before the services that sign with them, Bind must fix the port
// before base_url is meaningful for StartServices, and Serve comes last so no request arrives
// before tables and auth exist.
void Server::Start() {
  Impl& s = *impl_;
  s.OpenDataFolder();
  s.OpenDatabase();
  s.ConfigureHttp();
  s.Bind();
  s.StartServices(base_url());
  s.Serve();
  Log(Json{{"level", "info"},
           {"event", "listening"},
           {"url", base_url()},
           {"database", s.options.database_url.empty() ? "sqlite" : "postgresql"},
           {"autoconfirm", s.autoconfirm}});
}

void Server::Impl::OpenDataFolder() {
  // libsodium must be initialised before RandomHex or PublishableKey draw random bytes.
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium could not start");
  }
  core::LimitAllocatorArenas();
  if (options.data_dir.empty()) {
    options.data_dir = DefaultDataDir();
  }
  fs::create_directories(options.data_dir);
  ::chmod(options.data_dir.c_str(), 0700);
  const std::string keys = options.data_dir + "/keys";
  fs::create_directories(keys);
  ::chmod(keys.c_str(), 0700);
  auto random_key = [] { return core::RandomHex(64); };
  secrets.jwt_key = SharedSecret(options.signing_key_file, core::kSigningKeyRule, keys,
                                 "jwt-signing.key", random_key);
  secrets.signed_url_key = SharedSecret(options.signed_url_key_file, core::kSignedUrlKeyRule, keys,
                                        "signed-url.key", random_key);
  secrets.publishable_key = SharedSecret(options.publishable_key_file, core::kPublishableKeyRule,
                                         keys, "publishable.key", PublishableKey);
}

void Server::Impl::OpenDatabase() {
  schema = std::make_unique<core::Schema>(core::LoadServerSchema(options.schema_file));
  // At least one connection is opened, even if db_connections is zero or negative.
  store = store::OpenDatabase(options.data_dir, options.database_url,
                              std::max(1, options.db_connections));
  blobs = store::OpenBlobStore(store->dialect(), options.data_dir + "/objects");
  // Migrations run before LoadSeed so the seed's tables exist.
  migrations::Migrate(*store, *schema);
  for (const std::string& table : core::LoadSeed(*store, *schema, options.seed_dir)) {
    Log(Json{{"level", "info"}, {"event", "seed loaded"}, {"table", table}});
  }
  core::ReturnFreeMemory();  // what the seed load read and built
}

void Server::Impl::ConfigureHttp() {
  // The library announces these in Keep-Alive headers; http/connections
  // enforces them.
  http.set_keep_alive_max_count(1000);
  http.set_keep_alive_timeout(5);
  // The library's cap sits 1 MiB above the storage limit, so a body slightly over it still reaches
  // CheckGateway and gets its JSON 413.
  http.set_payload_max_length(kMaxStorageBody + size_t{1024} * 1024);
  http.set_tcp_nodelay(true);
  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    SetCommonHeaders(options.cors_origins, req, res);
    // Returning Unhandled lets routing continue to the handlers below after the headers are set.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
  // Every method is routed to Handle with the ".*" pattern, so all path decisions happen in Handle
  // and Dispatch.
  http.Get(".*", handler);
  http.Post(".*", handler);
  http.Put(".*", handler);
  http.Patch(".*", handler);
  http.Delete(".*", handler);
  http.Options(".*", handler);
}

void Server::Impl::Bind() {
  // Port 0 lets the system choose, and bind_to_any_port returns the chosen port. A failed
  // bind_to_port leaves bound_port unassigned here, and the check below rejects a non-positive
  // value.
  if (options.port == 0) {
    bound_port = http.bind_to_any_port(options.host);
  } else if (http.bind_to_port(options.host, options.port)) {
    bound_port = options.port;
  }
  if (bound_port <= 0) {
    throw std::runtime_error("cannot listen on " + options.host + ":" +
                             std::to_string(options.port));
  }
}

void Server::Impl::StartServices(const std::string& listening_url) {
  const Options& o = options;
  tables = std::make_unique<core::TableService>(*schema, store->dialect(),
                                                core::TableLimits{o.max_rows});
  core::RegisterAccountProcedures(procedures);
  core::RegisterDietProcedures(procedures);
  core::RegisterMenuProcedures(procedures);
  core::RegisterHealthProcedures(procedures);
  core::RegisterRecordProcedures(procedures);
  core::RegisterPatientProcedures(procedures);
  core::RegisterAssistantProcedures(procedures);
  core::RegisterSupplementProcedures(procedures);
  if (!o.help_base.empty()) {
    help = std::make_unique<core::HelpBase>(core::HelpBase::Load(o.help_base));
  }
  autoconfirm = o.autoconfirm.value_or(IsLoopback(o.host));
  // E-mail links need the public addresses, known only once bound.
  const std::string backend = o.backend_url.empty() ? listening_url : o.backend_url;
  auth = std::make_unique<core::AuthService>(
      *store, *schema,
      core::AuthConfig{secrets.jwt_key, secrets.publishable_key, backend,
                       o.public_url.empty() ? backend : o.public_url, o.data_dir + "/outbox",
                       autoconfirm, o.access_ttl_seconds, o.refresh_reuse_grace_seconds,
                       o.signin_per_email, o.signin_per_ip, o.password_word_list});
}

void Server::Impl::Serve() {
  ConnectionLimits limits;
  limits.workers = options.workers;
  limits.idle_timeout = std::chrono::seconds(5);
  // A request target may carry a whole query (the query parser's limit)
  // after its path.
  limits.max_target = core::kMaxQueryBytes + 2048;
  limits.max_head = limits.max_target + 32 * 1024;
  http.Begin(limits);
  // running is set before the thread starts, so a Stop racing with startup still sees something to
  // stop and join.
  running = true;
  thread = std::thread([this] { http.listen_after_bind(); });
  // Polls every 2 ms so Start returns only once the listener accepts connections.
  while (!http.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void Server::Stop() {
  Impl& s = *impl_;
  // exchange lets exactly one caller stop the listener and join the thread.
  if (s.running.exchange(false)) {
    s.http.stop();
    if (s.thread.joinable()) {
      s.thread.join();
    }
  }
  s.http.End();
  // stop_requested is set under wait_mutex so a Wait that is just checking its predicate cannot
  // miss the notification.
  std::lock_guard lock(s.wait_mutex);
  s.stop_requested = true;
  s.stopped.notify_all();
}

void Server::Wait() {
  std::unique_lock lock(impl_->wait_mutex);
  // The predicate makes Wait return at once if Stop already ran, and it ignores spurious wakeups.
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

std::string Server::Impl::ClientIp(const httplib::Request& req) const {
  const std::vector<std::string>& trusted = options.trusted_proxies;
  auto is_trusted = [&](const std::string& address) {
    return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
  };
  if (!is_trusted(req.remote_addr)) {
    return req.remote_addr;
  }
  // The nearest hop the trusted proxies did not add themselves: what a
  // client wrote further left cannot be told from a forgery.
  std::string client = req.remote_addr;
  const std::string forwarded = req.get_header_value("X-Forwarded-For");
  size_t end = forwarded.size();
  while (end > 0) {
    const size_t comma = forwarded.rfind(',', end - 1);
    const size_t start = comma == std::string::npos ? 0 : comma + 1;
    std::string hop = forwarded.substr(start, end - start);
    hop.erase(0, hop.find_first_not_of(" \t"));
    hop.erase(hop.find_last_not_of(" \t") + 1);
    if (hop.empty()) {
      break;
    }
    client = hop;
    if (!is_trusted(hop)) {
      break;
    }
    end = comma == std::string::npos ? 0 : comma;
  }
  return client;
}

void WriteNewKeys(const std::string& dir) {
  if (sodium_init() < 0) {
    throw std::runtime_error("libsodium could not start");
  }
  fs::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  const std::pair<const char*, std::string> files[] = {
      {"jwt-signing.key", core::RandomHex(64)},
      {"signed-url.key", core::RandomHex(64)},
      {"publishable.key", PublishableKey()},
  };
  // All three names are checked before any file is written, so one existing key means none are
  // written.
  for (const auto& [name, value] : files) {
    if (fs::exists(dir + "/" + name)) {
      throw std::runtime_error(dir + "/" + name + " already exists; keys are never replaced");
    }
  }
  try {
    for (const auto& [name, value] : files) {
      core::WriteNewSecretFile(dir + "/" + name, value);
    }
  } catch (const core::SecretFileError& e) {
    throw std::runtime_error(e.what());
  }
}

}  // namespace zelvana::server
