// zelvana-server: the Zelvana backend as a program. See README.md.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "http/server.h"
#include "settings.h"
#include "store/backup.h"
#include "zelvana_version.h"

// Settings are parsed first. Then at most one one-shot mode runs, checked in this order: help,
// environment file, version, new keys, backup, flag changes; each one exits. The server starts
// only when none is asked for. The exit status is 2 for bad settings, 1 for any other failure and
// 0 otherwise.
int main(int argc, char** argv) {
  zelvana::server::ProgramSettings settings;
  try {
    settings = zelvana::server::ParseSettings(std::vector<std::string>(argv + 1, argv + argc),
                                              [](const char* name) { return std::getenv(name); });
  } catch (const zelvana::server::SettingsError& e) {
    std::cerr << "zelvana-server: " << e.what() << "\n";
    return 2;
  }
  if (settings.help) {
    std::cout << zelvana::server::Usage();
    return 0;
  }
  if (settings.environment_file) {
    std::cout << zelvana::server::EnvironmentFile();
    return 0;
  }
  if (settings.version) {
    std::cout << "zelvana-server " << zelvana::kVersion << "\n";
    return 0;
  }
  const zelvana::server::Options& o = settings.options;
  if (!settings.new_keys_dir.empty()) {
    try {
      zelvana::server::WriteNewKeys(settings.new_keys_dir);
    } catch (const std::exception& e) {
      std::cerr << "zelvana-server: " << e.what() << "\n";
      return 1;
    }
    std::cout << "new keys in " << settings.new_keys_dir << "\n";
    return 0;
  }
  if (!settings.backup_dir.empty()) {
    try {
      // A non-empty database URL means PostgreSQL, so the backup refuses before reading any
      // folder.
      if (!o.database_url.empty()) {
        throw std::runtime_error(
            "--backup copies an embedded (SQLite) data folder; for "
            "PostgreSQL use pg_dump (see server/README.md)");
      }
      const std::string data = o.data_dir.empty() ? zelvana::server::DefaultDataDir() : o.data_dir;
      // SQLite may create its side files (-wal, -shm) while reading; made by
      // root they would lock the server's own user out of its database.
      struct stat folder {};
      // The refusal applies only when running as root on a folder owned by another account. If
      // stat fails, the check is skipped and BackupDataFolder meets the missing folder itself.
      if (::geteuid() == 0 && ::stat(data.c_str(), &folder) == 0 && folder.st_uid != 0) {
        throw std::runtime_error(data + " belongs to another user: run the backup as that user " +
                                 "(runuser -u USER -- zelvana-server --data … --backup …)");
      }
      const zelvana::store::BackupSummary summary =
          zelvana::store::BackupDataFolder(data, settings.backup_dir);
      std::cout << "backup of " << data << " in " << settings.backup_dir << ": database "
                << summary.database_bytes << " bytes, " << summary.files << " stored files\n";
    } catch (const std::exception& e) {
      std::cerr << "zelvana-server: backup: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  const std::vector<zelvana::server::FlagChange>& flag_changes = settings.flag_changes;
  // Changes run one by one in command-line order. The first failure ends the program with status
  // 1, and the changes made before it stay made.
  if (!flag_changes.empty()) {
    for (const zelvana::server::FlagChange& change : flag_changes) {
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
  // The signals are blocked here, before Server creates any thread, so every thread it starts
  // inherits the mask and only sigwait in this thread sees SIGINT and SIGTERM.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // SIGPIPE is ignored so that writing to a client that has closed its connection gives an error
  // on that write instead of ending the process.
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
  // This blocks until SIGINT or SIGTERM arrives; either one leads to the same orderly Stop.
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
