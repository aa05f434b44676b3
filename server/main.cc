// zelvana-server: the Zelvana backend as a program. See README.md.
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "http/server.h"

namespace {

void Usage() {
  std::cout <<
      R"(Usage: zelvana-server [options]
  --data DIR           data folder (default: $XDG_DATA_HOME/zelvana)   [ZELVANA_DATA]
  --host HOST          address to listen on (default 127.0.0.1)       [ZELVANA_HOST]
  --port N             port (default 8787; 0 = any free port)          [ZELVANA_PORT]
  --database URL       postgresql://… (default: SQLite in the data folder) [ZELVANA_DATABASE_URL]
  --app-dist DIR       built interface to serve (default: app/dist)   [ZELVANA_APP_DIST]
  --backend-url URL    public base address of this server             [ZELVANA_BACKEND_URL]
  --public-url URL     the interface's public web address             [ZELVANA_PUBLIC_URL]
  --autoconfirm on|off confirm new accounts at sign-up (default: on only on loopback) [ZELVANA_AUTOCONFIRM]
  --cors-origin ORIGIN allow this browser origin (repeatable; default any) [ZELVANA_CORS_ORIGINS, comma-separated]
  --workers N          request threads (default 32)                   [ZELVANA_WORKERS]
  --db-connections N   database connections shared by them (default 12) [ZELVANA_DB_CONNECTIONS]
  --access-ttl SECONDS lifetime of access tokens (default 3600)       [ZELVANA_ACCESS_TTL]
  --signin-per-ip N    sign-in attempts per IP per 5 minutes (default 60)
  --refresh-reuse-grace SECONDS  a rotated refresh token still renews this long (default 10)
  --schema FILE        serve these application tables instead (tests' fixture schema)
  --seed DIR|none      shared catalogue seed to load: the data folder or one of its
                       subfolders (default: data) [ZELVANA_SEED]
  --quiet              no request log
  --grant FLAG:EMAIL   turn an account's flag on (platform_admin, food_editor,
                       content_reviewer) in the database named by --data or
                       --database, then exit without serving (repeatable)
  --revoke FLAG:EMAIL  the same, turning the flag off
)";
}

std::string Env(const char* name, const std::string& fallback = "") {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// The data folder next to an installed program (share/zelvana/data), else the
// source tree's; the seed loader reads its foods/, requirements/ and
// guidelines/ subfolders.
std::string DefaultSeedDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "zelvana" / "data";
    if (fs::is_directory(installed)) {
      return installed.string();
    }
  }
  return std::string(ZELVANA_SOURCE_DIR) + "/data";
}

std::string DefaultAppDist(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Next to an installed program (share/zelvana/app), else the source tree.
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "zelvana" / "app";
    if (fs::is_directory(installed)) {
      return installed.string();
    }
  }
  (void)argv0;
  return std::string(ZELVANA_SOURCE_DIR) + "/app/dist";
}

}  // namespace

int main(int argc, char** argv) {
  zelvana::server::Options o;
  o.data_dir = Env("ZELVANA_DATA");
  o.host = Env("ZELVANA_HOST", o.host);
  o.port = std::atoi(Env("ZELVANA_PORT", std::to_string(o.port)).c_str());
  o.database_url = Env("ZELVANA_DATABASE_URL");
  o.app_dist = Env("ZELVANA_APP_DIST", DefaultAppDist(argv[0]));
  o.backend_url = Env("ZELVANA_BACKEND_URL");
  o.seed_dir = Env("ZELVANA_SEED", DefaultSeedDir());
  o.public_url = Env("ZELVANA_PUBLIC_URL");
  o.workers = std::max(1, std::atoi(Env("ZELVANA_WORKERS", "32").c_str()));
  o.db_connections = std::max(1, std::atoi(Env("ZELVANA_DB_CONNECTIONS", "12").c_str()));
  o.access_ttl_seconds = std::atoi(Env("ZELVANA_ACCESS_TTL", "3600").c_str());
  if (auto a = Env("ZELVANA_AUTOCONFIRM"); !a.empty()) {
    o.autoconfirm = a == "on" || a == "1" || a == "true";
  }
  if (auto origins = Env("ZELVANA_CORS_ORIGINS"); !origins.empty()) {
    size_t pos = 0;
    while (pos <= origins.size()) {
      size_t comma = origins.find(',', pos);
      if (comma == std::string::npos) {
        comma = origins.size();
      }
      if (comma > pos) {
        o.cors_origins.push_back(origins.substr(pos, comma - pos));
      }
      pos = comma + 1;
    }
  }
  struct FlagChange {
    std::string flag, email;
    bool on;
  };
  std::vector<FlagChange> flag_changes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "zelvana-server: " << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--data") {
      o.data_dir = value();
    } else if (arg == "--host") {
      o.host = value();
    } else if (arg == "--port") {
      o.port = std::atoi(value().c_str());
    } else if (arg == "--database") {
      o.database_url = value();
    } else if (arg == "--app-dist") {
      o.app_dist = value();
    } else if (arg == "--backend-url") {
      o.backend_url = value();
    } else if (arg == "--public-url") {
      o.public_url = value();
    } else if (arg == "--autoconfirm") {
      o.autoconfirm = value() == "on";
    } else if (arg == "--cors-origin") {
      o.cors_origins.push_back(value());
    } else if (arg == "--db-connections") {
      o.db_connections = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--workers") {
      o.workers = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--access-ttl") {
      o.access_ttl_seconds = std::max(5, std::atoi(value().c_str()));
    } else if (arg == "--signin-per-ip") {
      o.signin_per_ip = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--schema") {
      o.schema_file = value();
    } else if (arg == "--seed") {
      o.seed_dir = value() == "none" ? "" : argv[i];
    } else if (arg == "--refresh-reuse-grace") {
      o.refresh_reuse_grace_seconds = std::max(0, std::atoi(value().c_str()));
    } else if (arg == "--grant" || arg == "--revoke") {
      const std::string change = value();
      const size_t colon = change.find(':');
      if (colon == std::string::npos) {
        std::cerr << "zelvana-server: " << arg << " takes FLAG:EMAIL\n";
        return 2;
      }
      flag_changes.push_back({change.substr(0, colon), change.substr(colon + 1), arg == "--grant"});
    } else if (arg == "--quiet") {
      o.log_requests = false;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else {
      std::cerr << "zelvana-server: unknown option " << arg << "\n";
      Usage();
      return 2;
    }
  }
  if (!flag_changes.empty()) {
    for (const FlagChange& change : flag_changes) {
      try {
        zelvana::server::SetUserFlag(o, change.email, change.flag, change.on);
      } catch (const std::exception& e) {
        std::cerr << "zelvana-server: " << change.flag << " for " << change.email << ": "
                  << e.what() << "\n";
        return 1;
      }
      std::cout << change.flag << (change.on ? " on" : " off") << " for " << change.email << "\n";
    }
    return 0;
  }
  // Signals are taken by sigwait below, never delivered to worker threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  zelvana::server::Server server(o);
  try {
    server.Start();
  } catch (const std::exception& e) {
    std::cerr << "zelvana-server: " << e.what() << "\n";
    return 1;
  }
  std::cout << "Zelvana is serving at " << server.base_url() << "/" << std::endl;
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
