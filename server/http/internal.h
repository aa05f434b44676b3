// Shared state of the HTTP layer; one file per endpoint family implements
// its handlers on it.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "core/assistant.h"
#include "core/auth.h"
#include "core/errors.h"
#include "core/procedures.h"
#include "core/schema.h"
#include "core/tables.h"
#include "http/connections.h"
#include "http/server.h"
#include "store/blob_store.h"
#include "store/store.h"

namespace zelvana::server {

using core::Json;

struct Secrets {
  std::string jwt_key;
  std::string signed_url_key;
  std::string publishable_key;
};

struct Server::Impl {
  Options options;
  Secrets secrets;
  bool autoconfirm = false;
  std::unique_ptr<store::Store> store;
  std::unique_ptr<store::BlobStore> blobs;  // the bytes of stored files
  std::unique_ptr<core::Schema> schema;
  std::unique_ptr<core::TableService> tables;
  std::unique_ptr<core::AuthService> auth;
  std::unique_ptr<core::HelpBase> help;  // null when no help base is configured
  core::ProcedureRegistry procedures;
  HttpServer http;
  std::thread thread;
  int bound_port = 0;
  std::atomic<bool> running{false};
  std::mutex wait_mutex;
  std::condition_variable stopped;
  bool stop_requested = false;

  // Static files of the interface: URL path → file path, rescanned on a miss.
  std::mutex static_mutex;
  std::map<std::string, std::string> static_files;
  std::chrono::steady_clock::time_point static_scanned{};

  // Every request: the gateway checks, the family's handler, and the one
  // conversion of a failure into its reply (http/errors).
  // The steps of Server::Start, in order.
  void OpenDataFolder();  // libsodium, the data folder (0700) and its secrets
  void OpenDatabase();    // schema, store, blob store, migrations, catalogue seed
  void ConfigureHttp();   // keep-alive, body limit, common headers, the one handler
  void Bind();            // the port (a free one for 0)
  void StartServices(const std::string& listening_url);  // tables, procedures, auth
  void Serve();  // the connection poller and the listening thread

  void Handle(const httplib::Request& req, httplib::Response& res);
  // Refuses oversized bodies (413) and requests without the publishable key
  // (401), but for the links opened outside the application.
  void CheckGateway(const httplib::Request& req) const;
  // Hands an API request to its family's handler.
  void Dispatch(const httplib::Request& req, httplib::Response& res);
  void SendConfig(const httplib::Request& req, httplib::Response& res) const;
  void HandleRest(const httplib::Request& req, httplib::Response& res,
                  const std::string& rest_path);
  void HandleRpc(const httplib::Request& req, httplib::Response& res, const std::string& name);
  void HandleAuth(const httplib::Request& req, httplib::Response& res,
                  const std::string& auth_path);
  // The routes of /auth/v1 (http/auth_routes.cc), one step each.
  void AuthHealth(const httplib::Request& req, httplib::Response& res);
  void AuthSettings(const httplib::Request& req, httplib::Response& res);
  void AuthSignUp(const httplib::Request& req, httplib::Response& res);
  void AuthToken(const httplib::Request& req, httplib::Response& res);
  void AuthLogout(const httplib::Request& req, httplib::Response& res);
  void AuthGetUser(const httplib::Request& req, httplib::Response& res);
  void AuthUpdateUser(const httplib::Request& req, httplib::Response& res);
  void AuthRecover(const httplib::Request& req, httplib::Response& res);
  void AuthVerifyLink(const httplib::Request& req, httplib::Response& res);
  void AuthVerify(const httplib::Request& req, httplib::Response& res);
  core::Caller AuthCaller(const httplib::Request& req);
  void HandleStorage(const httplib::Request& req, httplib::Response& res,
                     const std::string& storage_path);
  void HandleFunctions(const httplib::Request& req, httplib::Response& res,
                       const std::string& name);
  void HandleStatic(const httplib::Request& req, httplib::Response& res);
  void ScanStatic();

  std::string BackendUrl(const httplib::Request& req) const;
  std::string PublicUrl(const httplib::Request& req) const;
  core::Caller Authenticate(store::Connection& c, const httplib::Request& req);
  // The client's address: the connection's, or behind a trusted proxy the
  // one it forwarded.
  std::string ClientIp(const httplib::Request& req) const;
};

// Writes a JSON answer.
void SendJson(httplib::Response& res, int status, const Json& body);
// The raw query string of a request ("a=1&b=2"), still percent-encoded.
std::string RawQuery(const httplib::Request& req);
// The bearer token of the Authorization header, or "".
std::string BearerToken(const httplib::Request& req);
// Parses a JSON body; throws ApiError 400 on malformed or too deeply nested JSON.
Json ParseBody(const std::string& body);
// Answers stored bytes: 200 with all of them, or 206 with the byte ranges the
// Range header asks for (overlapping ranges merged, one part or a
// multipart/byteranges body; more than a few distinct ranges get the whole
// body), or 416 when no range is satisfiable.
void SendBytes(const httplib::Request& req, httplib::Response& res, std::string bytes,
               const std::string& content_type);

}  // namespace zelvana::server
