// zelvana-server: the Zelvana backend as a program. See README.md.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "http/server.h"
#include "settings.h"
#include "zelvana_version.h"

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
  if (settings.version) {
    std::cout << "zelvana-server " << zelvana::kVersion << "\n";
    return 0;
  }
  const zelvana::server::Options& o = settings.options;
  const std::vector<zelvana::server::FlagChange>& flag_changes = settings.flag_changes;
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
