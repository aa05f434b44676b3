// The settings of the zelvana-server program: every command-line flag and
// environment variable, declared once in one table (settings.cc) from which
// the parser, the validation and the --help text all come.
//
//   ProgramSettings s = ParseSettings({"--port", "9000"}, std::getenv);
//   // s.options.port == 9000; "--port abc" throws SettingsError instead.
//
// Order of precedence: the table's default, then the environment variable
// (an empty one counts as unset), then the flag. A value that does not parse
// as its type, or lies outside its range, is refused with a message naming
// the flag or variable and the value; nothing is guessed.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "http/server.h"

namespace zelvana::server {

// A refused setting; what() is the whole message for the operator.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A --grant/--revoke request: the operator's account-flag command.
struct FlagChange {
  std::string flag;
  std::string email;
  bool on = true;
  bool operator==(const FlagChange&) const = default;
};

struct ProgramSettings {
  Options options;
  std::vector<FlagChange> flag_changes;  // non-empty: change these, then exit
  std::string new_keys_dir;              // --new-keys: write the shared secrets there, then exit
  std::string backup_dir;                // --backup: copy the data folder there, then exit
  bool environment_file = false;         // --environment-file: print EnvironmentFile()
  bool help = false;                     // --help / -h: print Usage(), then exit
  bool version = false;                  // --version: print kVersion, then exit
};

// Reads a variable; nullptr when unset. Tests pass their own table.
using EnvironmentReader = std::function<const char*(const char*)>;

// REQUIRES: args without the program name. Throws SettingsError.
ProgramSettings ParseSettings(const std::vector<std::string>& args,
                              const EnvironmentReader& getenv);

// The --help text: one entry per setting with its variable and default.
std::string Usage();

// An environment file (systemd EnvironmentFile=, /etc/zelvana/server.env):
// every setting that has a variable, with its help, commented out at its
// default.
std::string EnvironmentFile();

// How a switch (on/off setting) is written: on, off, true, false, yes, no,
// 1, 0 in any case. Anything else is nullopt, never "off".
std::optional<bool> ParseSwitch(std::string_view text);

// One row of the table, exposed for --help and the tests.
struct SettingInfo {
  std::string_view flag;           // "--port"
  std::string_view variable;       // "ZELVANA_PORT", or empty when only a flag
  std::string_view value_name;     // "N", or empty for a flag without value
  std::string_view default_shown;  // "8787"; what --help prints as the default
  std::string_view help;
};
std::vector<SettingInfo> SettingsTable();

}  // namespace zelvana::server
