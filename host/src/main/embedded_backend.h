// The backend the host runs in-process (zelvana_server_lib) when no remote backend is
// configured, and the start-up choice between the two. Platform-free.
#ifndef ZELVANA_HOST_MAIN_EMBEDDED_BACKEND_H_
#define ZELVANA_HOST_MAIN_EMBEDDED_BACKEND_H_

#include <memory>
#include <optional>
#include <string>

#include "main/backend_settings.h"

namespace zelvana::host {

inline constexpr const char* kDataDirVariable = "ZELVANA_DATA_DIR";
inline constexpr const char* kSeedDirVariable = "ZELVANA_SEED_DIR";

// The server on 127.0.0.1, on a free port, serving only the API (the host serves the interface).
class EmbeddedBackend {
 public:
  EmbeddedBackend();
  ~EmbeddedBackend();  // stops it
  EmbeddedBackend(const EmbeddedBackend&) = delete;
  EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

  // False when the program was built without the server (-DZELVANA_BUILD_SERVER=OFF).
  static bool Available();
  // The server's default data folder ($XDG_DATA_HOME/zelvana), or "" when not Available().
  static std::string DefaultDataDir();

  // Opens (creating if needed) the data in `data_dir`, loads the catalogue seed from `seed_dir`
  // ("" for none) and starts serving. Returns "" on success, else why it did not start (never
  // throws). `public_web_address` "" means the backend URL.
  // REQUIRES: not running.
  std::string Start(const std::string& data_dir, const std::string& seed_dir,
                    const std::string& public_web_address);
  // Finishes running requests and stops. Does nothing when not running.
  void Stop();
  bool running() const;
  // The settings for the interface. REQUIRES: running().
  DeploymentSettings settings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The backend chosen at start-up.
struct BackendChoice {
  std::optional<DeploymentSettings> settings;  // nullopt: no backend; the page shows its error
  std::unique_ptr<EmbeddedBackend> embedded;   // set when the embedded one runs
  std::string message;                         // one line for the log
};

// What start-up will run, decided from the environment alone: nothing starts yet.
struct BackendPlan {
  std::optional<DeploymentSettings> remote;  // a usable remote backend: nothing to start
  bool embedded = false;                     // start the embedded one, as below
  std::string data_dir;
  std::string seed_dir;            // "" for no seed
  std::string public_web_address;  // "" for the backend URL
  DeploymentSettings help_links;   // only support_contact and video_playlist are used
  // Without a backend to start: the log line. Embedded: a note for its log line, often "".
  std::string message;
};

// A remote backend when the environment names one (see RemoteBackendFromEnvironment); else the
// embedded one, with its data in $ZELVANA_DATA_DIR or EmbeddedBackend::DefaultDataDir(), and the
// seed in $ZELVANA_SEED_DIR or `default_seed_dir` when that folder exists. A misconfigured
// remote backend plans none (the user asked for another server; the local data must not be
// used in its place). Fast, never throws.
BackendPlan PlanBackend(const EnvironmentReader& getenv, const std::string& default_seed_dir);

// Carries out `plan`: starts the embedded backend when it says so (opens the data, loads the
// seed, binds: the slow part of start-up). Never throws; a failed start is a choice without
// settings whose message says why.
BackendChoice StartBackend(const BackendPlan& plan);

// StartBackend(PlanBackend(getenv, default_seed_dir)).
BackendChoice ChooseBackend(const EnvironmentReader& getenv, const std::string& default_seed_dir);

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_EMBEDDED_BACKEND_H_
