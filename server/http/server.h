// The Zelvana backend as a library: the desktop host starts it in-process,
// zelvana-server's main() starts it as a program.
//
//   zelvana::server::Options options;
//   options.data_dir = "/home/ana/.local/share/zelvana";
//   options.port = 0;                      // any free port
//   zelvana::server::Server server(options);
//   server.Start();                        // returns once listening
//   ... server.base_url(), server.publishable_key() ...
//   server.Stop();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvana::server {

struct Options {
  std::string data_dir;  // created if missing (mode 0700)
  std::string host = "127.0.0.1";
  int port = 8787;                  // 0 = any free port
  std::string database_url;         // "postgresql://…"; empty = SQLite in data_dir
  std::string app_dist;             // built interface; empty = not served
  std::string backend_url;          // public base of this server; empty = from the request
  std::string public_url;           // the interface's public web address; empty = backend_url
  std::optional<bool> autoconfirm;  // unset = on only when bound to loopback
  std::string schema_file;          // empty = the built-in schema
  std::string seed_dir;             // catalogue seed (data/foods); empty = none
  // The assistant's help base (data/help/assistant.json); empty = the
  // function "assistente" answers 503. A named file that cannot be read
  // stops Start().
  std::string help_base;
  // Shown by the interface (/config.json) when set: an http(s) address each.
  std::string support_contact;            // the team's WhatsApp or contact page
  std::string video_playlist;             // the "how to use" videos
  std::vector<std::string> cors_origins;  // empty = any origin
  // The secrets every server on one database must share, each from a file
  // (mode 0600, or 0640 owned by root); empty = DATA/keys/<name>, created on
  // first start. A named file is never created: a missing one stops Start().
  std::string signing_key_file;
  std::string signed_url_key_file;
  std::string publishable_key_file;
  // Reverse proxies whose X-Forwarded-For names the client (exact
  // addresses); requests from anyone else count under their own address.
  std::vector<std::string> trusted_proxies;
  // Request threads serve requests only (idle connections wait in one poller
  // thread); database connections are fewer and shared.
  int workers = 32;
  int db_connections = 12;
  int access_ttl_seconds = 3600;
  int signin_per_ip = 60;  // attempts per 5 minutes
  int signin_per_email = 10;
  int refresh_reuse_grace_seconds = 10;  // a rotated refresh token still renews this long
  int64_t max_rows = 10000;
  std::string password_word_list = "/usr/share/dict/cracklib-small";
  bool log_requests = true;
};

class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the database, applies migrations, binds and starts serving on a
  // background thread. Throws std::runtime_error on any failure.
  void Start();
  // Stops accepting, finishes running requests, and joins the thread.
  void Stop();
  // Blocks until Stop() is called (from another thread or a signal handler).
  void Wait();

  int port() const;
  std::string base_url() const;  // http://host:port
  std::string publishable_key() const;
  bool autoconfirm() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Turns an account's flag (a boolean column of user_flags: "platform_admin",
// "food_editor", "content_reviewer") on or off in the database the options
// name, without serving; the command itself is core::SetAccountFlag. Throws
// std::runtime_error for an unknown account or flag.
void SetUserFlag(Options options, const std::string& email, const std::string& flag, bool on);

// Writes the three shared secrets (jwt-signing.key, signed-url.key,
// publishable.key) as new files of mode 0600 into dir, created if missing
// (mode 0700). Throws std::runtime_error when one already exists.
void WriteNewKeys(const std::string& dir);

// The user's data folder: $XDG_DATA_HOME/zelvana, else ~/.local/share/zelvana.
std::string DefaultDataDir();

}  // namespace zelvana::server
