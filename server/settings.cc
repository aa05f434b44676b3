/*
 * Builds ProgramSettings from the command line and the environment, driven by the single table
 * kSettings. Each entry pairs a flag with an optional environment variable, a value type, a
 * default and a function that stores the value. ParseSettings applies three layers in a fixed
 * order: every default, then every set variable, then each command-line argument, so a later layer
 * overwrites an earlier one. Each value goes through Parse, which checks it against its Kind, and
 * then through the entry's apply function, whose non-empty message becomes a SettingsError. List
 * settings are told when a value is the first from its source, so the command line replaces the
 * environment's list instead of extending it; the same table also produces Usage and
 * EnvironmentFile.
 */
#include "settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <filesystem>
#include <optional>
#include <set>

namespace zelvana::server {

namespace {

// Chooses the check Parse runs on a value and, for kList and kPresence, how ParseSettings feeds
// the setting.
enum class Kind {
  kText,      // any text, also empty
  kWord,      // text that may not be empty (an address, a file)
  kInteger,   // a whole number in [min, max]
  kSwitch,    // on/off, see ParseSwitch
  kList,      // repeatable flag; the variable holds a comma-separated list
  kPresence,  // a flag without value
};

// A value after its type was checked.
struct Value {
  // The input text, kept for every kind, including integers and switches.
  std::string text;
  // Set only for kInteger.
  int number = 0;
  // Set only for kSwitch.
  bool on = false;
};

// `first` is true for the first value a source gives this setting, so a list
// given on the command line replaces the environment's instead of adding to it.
// Returns an error message, empty when the value was taken.
using Apply = std::string (*)(ProgramSettings&, const Value&, bool first);

// One row of kSettings: everything ParseSettings, Usage and EnvironmentFile need to know about a
// setting.
struct Setting {
  std::string_view flag;
  std::string_view variable;  // empty: flag only
  std::string_view value_name;
  Kind kind;
  int min = 0, max = 0;                         // kInteger
  std::string_view default_value;               // parsed like any input before the environment
  std::string (*computed_default)() = nullptr;  // when it depends on where the program is
  // The word none here makes EnvironmentFile write default_value literally instead of a default
  // line.
  std::string_view default_shown;               // --help's default when not default_value
  std::string_view help;
  // Stores the checked value in ProgramSettings; every row supplies a capture-less lambda.
  Apply apply;
};

// Next to an installed program (share/zelvana/NAME), else the source tree's.
std::string BesideProgram(const std::string& installed_name, const std::string& source_path) {
  namespace fs = std::filesystem;
  // A failure to resolve the program's path sets ec instead of throwing, and leads to the
  // source-tree path.
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    // For a program at /usr/bin/zelvana-server this is /usr/share/zelvana/NAME, used only if it is
    // an existing directory.
    const fs::path installed =
        exe.parent_path().parent_path() / "share" / "zelvana" / installed_name;
    if (fs::is_directory(installed)) {
      return installed.string();
    }
  }
  // The source-tree path is returned without checking that it exists.
  return std::string(ZELVANA_SOURCE_DIR) + "/" + source_path;
}

// The seed loader reads the data folder's foods/, requirements/ and
// guidelines/ subfolders.
std::string DefaultSeedDir() { return BesideProgram("data", "data"); }
std::string DefaultAppDist() { return BesideProgram("app", "app/dist"); }
// This follows DefaultSeedDir, so an installed program gets
// share/zelvana/data/help/assistant.json.
std::string DefaultHelpBase() { return DefaultSeedDir() + "/help/assistant.json"; }

// An address the interface opens for the person: http or https with a host,
// and nothing that could leave an attribute or a link (spaces, quotes, <>).
std::string WebAddress(std::string_view flag, const std::string& text, std::string& into) {
  // Only the scheme test uses the lowercased copy; the stored address keeps its original case.
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t scheme = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
  // Rejects control characters, space, DEL, both quote marks, angle brackets, backslash and
  // backtick; bytes from 0x80 up pass.
  const bool clean = std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return c > 0x20 && c != 0x7f && c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\' &&
           c != '`';
  });
  if (!text.empty() && (scheme == 0 || text.size() <= scheme || text[scheme] == '/' || !clean)) {
    return std::string(flag) + ": \"" + text + "\" is not an http or https address";
  }
  // On failure the target keeps its previous value.
  into = text;
  return "";
}

std::string FlagChangeFrom(ProgramSettings& s, const std::string& text, bool on,
                           std::string_view flag) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    return std::string(flag) + " takes FLAG:EMAIL (got \"" + text + "\")";
  }
  // The flag name is not checked here; an unknown one reaches SetUserFlag.
  s.flag_changes.push_back({text.substr(0, colon), text.substr(colon + 1), on});
  return "";
}

// Table order is the order in which defaults and variables are applied and in which Usage and
// EnvironmentFile list the settings; Find scans it by flag.
constexpr Setting kSettings[] = {
    {"--data", "ZELVANA_DATA", "DIR", Kind::kText, 0, 0, "", nullptr,
     "$XDG_DATA_HOME/zelvana, else ~/.local/share/zelvana",
     "data folder (mode 0700): zelvana.db, keys/, objects/, outbox/",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.data_dir = v.text;
       return std::string();
     }},
    {"--host", "ZELVANA_HOST", "HOST", Kind::kWord, 0, 0, "127.0.0.1", nullptr, "",
     "address to listen on",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.host = v.text;
       return std::string();
     }},
    {"--port", "ZELVANA_PORT", "N", Kind::kInteger, 0, 65535, "8787", nullptr, "",
     "port; 0 takes any free one",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.port = v.number;
       return std::string();
     }},
    {"--database", "ZELVANA_DATABASE_URL", "URL", Kind::kText, 0, 0, "", nullptr,
     "SQLite in the data folder", "postgresql://… to use PostgreSQL",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.database_url = v.text;
       return std::string();
     }},
    {"--app-dist", "ZELVANA_APP_DIST", "DIR", Kind::kText, 0, 0, "", DefaultAppDist,
     "share/zelvana/app next to an installed program, else app/dist",
     "built interface to serve (empty: none)",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.app_dist = v.text;
       return std::string();
     }},
    {"--backend-url", "ZELVANA_BACKEND_URL", "URL", Kind::kText, 0, 0, "", nullptr,
     "the address the request came to",
     "public base address of this server (config.json, e-mail links)",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.backend_url = v.text;
       return std::string();
     }},
    {"--public-url", "ZELVANA_PUBLIC_URL", "URL", Kind::kText, 0, 0, "", nullptr, "the backend URL",
     "the interface's public web address",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.public_url = v.text;
       return std::string();
     }},
    {"--autoconfirm", "ZELVANA_AUTOCONFIRM", "on|off", Kind::kSwitch, 0, 0, "", nullptr,
     "on only when listening on loopback", "confirm new accounts at sign-up",
     [](ProgramSettings& s, const Value& v, bool) {
       // This switch has no default_value, so autoconfirm keeps the value ProgramSettings starts
       // with unless a source sets it.
       s.options.autoconfirm = v.on;
       return std::string();
     }},
    {"--cors-origin", "ZELVANA_CORS_ORIGINS", "ORIGIN", Kind::kList, 0, 0, "", nullptr,
     "any origin",
     "browser origin allowed to call the API (flag repeatable; variable comma-separated)",
     [](ProgramSettings& s, const Value& v, bool first) {
       // The first value from a source clears what an earlier layer set, so --cors-origin on the
       // command line replaces ZELVANA_CORS_ORIGINS instead of adding to it.
       if (first) {
         s.options.cors_origins.clear();
       }
       s.options.cors_origins.push_back(v.text);
       return std::string();
     }},
    {"--workers", "ZELVANA_WORKERS", "N", Kind::kInteger, 1, 1024, "32", nullptr, "",
     "request threads; a connection holds one only while a request runs",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.workers = v.number;
       return std::string();
     }},
    {"--db-connections", "ZELVANA_DB_CONNECTIONS", "N", Kind::kInteger, 1, 1024, "12", nullptr, "",
     "database connections shared by the request threads",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.db_connections = v.number;
       return std::string();
     }},
    {"--access-ttl", "ZELVANA_ACCESS_TTL", "SECONDS", Kind::kInteger, 5, INT_MAX, "3600", nullptr,
     "", "lifetime of access tokens",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.access_ttl_seconds = v.number;
       return std::string();
     }},
    {"--refresh-reuse-grace", "ZELVANA_REFRESH_REUSE_GRACE", "SECONDS", Kind::kInteger, 0, INT_MAX,
     "10", nullptr, "",
     "how long a rotated refresh token still renews (two windows renewing at once)",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.refresh_reuse_grace_seconds = v.number;
       return std::string();
     }},
    {"--signin-per-ip", "ZELVANA_SIGNIN_PER_IP", "N", Kind::kInteger, 1, INT_MAX, "60", nullptr, "",
     "sign-in attempts per IP per 5 minutes, counted in the database across servers",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.signin_per_ip = v.number;
       return std::string();
     }},
    {"--signing-key-file", "ZELVANA_SIGNING_KEY_FILE", "FILE", Kind::kText, 0, 0, "", nullptr,
     "DATA/keys/jwt-signing.key, created on first start",
     "token signing key shared by every server on one database (mode 0600)",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.signing_key_file = v.text;
       return std::string();
     }},
    {"--signed-url-key-file", "ZELVANA_SIGNED_URL_KEY_FILE", "FILE", Kind::kText, 0, 0, "", nullptr,
     "DATA/keys/signed-url.key, created on first start",
     "key of signed storage links, shared like the signing key",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.signed_url_key_file = v.text;
       return std::string();
     }},
    {"--publishable-key-file", "ZELVANA_PUBLISHABLE_KEY_FILE", "FILE", Kind::kText, 0, 0, "",
     nullptr, "DATA/keys/publishable.key, created on first start",
     "the publishable key clients send, shared like the signing key",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.publishable_key_file = v.text;
       return std::string();
     }},
    {"--trusted-proxy", "ZELVANA_TRUSTED_PROXIES", "ADDRESS", Kind::kList, 0, 0, "", nullptr,
     "none",
     "reverse proxy whose X-Forwarded-For names the client, by exact address (flag repeatable; "
     "variable comma-separated)",
     [](ProgramSettings& s, const Value& v, bool first) {
       // The same replacement rule as --cors-origin: the command line's first --trusted-proxy
       // clears the environment's list.
       if (first) {
         s.options.trusted_proxies.clear();
       }
       s.options.trusted_proxies.push_back(v.text);
       return std::string();
     }},
    {"--seed", "ZELVANA_SEED", "DIR|none", Kind::kWord, 0, 0, "", DefaultSeedDir,
     "share/zelvana/data next to an installed program, else data",
     "shared catalogue seed loaded at start: the data folder or one of its subfolders",
     [](ProgramSettings& s, const Value& v, bool) {
       // Because kWord refuses an empty value, the word none is the only way to switch off the
       // computed default; it becomes an empty seed_dir.
       s.options.seed_dir = v.text == "none" ? "" : v.text;
       return std::string();
     }},
    {"--help-base", "ZELVANA_HELP_BASE", "FILE|none", Kind::kWord, 0, 0, "", DefaultHelpBase,
     "share/zelvana/data/help/assistant.json next to an installed program, else "
     "data/help/assistant.json",
     "the assistant's help base, read at start (a missing file stops the start; none: the "
     "assistant answers that it is unavailable)",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.help_base = v.text == "none" ? "" : v.text;
       return std::string();
     }},
    {"--support-contact", "ZELVANA_SUPPORT_CONTACT", "URL", Kind::kText, 0, 0, "", nullptr, "none",
     "the team's contact (http or https, such as a WhatsApp link) offered by the assistant",
     [](ProgramSettings& s, const Value& v, bool) {
       // WebAddress both checks and stores the value; its message, empty on success, is passed
       // back to Take.
       return WebAddress("--support-contact", v.text, s.options.support_contact);
     }},
    {"--video-playlist", "ZELVANA_VIDEO_PLAYLIST", "URL", Kind::kText, 0, 0, "", nullptr, "none",
     "the \"how to use\" video playlist (http or https) opened from the help menu",
     [](ProgramSettings& s, const Value& v, bool) {
       return WebAddress("--video-playlist", v.text, s.options.video_playlist);
     }},
    {"--schema", "", "FILE", Kind::kWord, 0, 0, "", nullptr, "built-in",
     "serve these application tables instead (the tests' fixture schema)",
     [](ProgramSettings& s, const Value& v, bool) {
       s.options.schema_file = v.text;
       return std::string();
     }},
    {"--quiet", "", "", Kind::kPresence, 0, 0, "", nullptr, "off", "no request log",
     [](ProgramSettings& s, const Value&, bool) {
       s.options.log_requests = false;
       return std::string();
     }},
    {"--grant", "", "FLAG:EMAIL", Kind::kList, 0, 0, "", nullptr, "",
     "turn an account's flag on (platform_admin, food_editor, content_reviewer) in the "
     "database named by --data or --database, then exit without serving (repeatable)",
     [](ProgramSettings& s, const Value& v, bool) {
       // Each occurrence appends one change, since first is ignored; with no variable, changes
       // come only from the command line.
       return FlagChangeFrom(s, v.text, true, "--grant");
     }},
    {"--revoke", "", "FLAG:EMAIL", Kind::kList, 0, 0, "", nullptr, "",
     "the same, turning the flag off",
     [](ProgramSettings& s, const Value& v, bool) {
       return FlagChangeFrom(s, v.text, false, "--revoke");
     }},
    {"--new-keys", "", "DIR", Kind::kWord, 0, 0, "", nullptr, "",
     "write new shared secrets (jwt-signing.key, signed-url.key, publishable.key, mode 0600) "
     "into DIR for the --*-key-file settings, then exit; never replaces a key",
     [](ProgramSettings& s, const Value& v, bool) {
       s.new_keys_dir = v.text;
       return std::string();
     }},
    {"--backup", "", "DIR", Kind::kWord, 0, 0, "", nullptr, "",
     "copy the SQLite data folder named by --data (database, stored files, keys) into the new "
     "folder DIR while a server may run on it, then exit; restore by using DIR as --data",
     [](ProgramSettings& s, const Value& v, bool) {
       s.backup_dir = v.text;
       return std::string();
     }},
    {"--environment-file", "", "", Kind::kPresence, 0, 0, "", nullptr, "",
     "print every setting's variable, commented out at its default, as an environment file, "
     "and exit",
     [](ProgramSettings& s, const Value&, bool) {
       s.environment_file = true;
       return std::string();
     }},
    {"--help", "", "", Kind::kPresence, 0, 0, "", nullptr, "", "print this text and exit",
     [](ProgramSettings& s, const Value&, bool) {
       s.help = true;
       return std::string();
     }},
    {"--version", "", "", Kind::kPresence, 0, 0, "", nullptr, "",
     "print the release number and exit",
     [](ProgramSettings& s, const Value&, bool) {
       s.version = true;
       return std::string();
     }},
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Checks `text` against the setting's type; throws SettingsError naming
// `source` (the flag or the variable).
Value Parse(const Setting& setting, std::string_view source, std::string_view text) {
  Value value;
  value.text = std::string(text);
  // Only kWord, kInteger and kSwitch can fail here; kPresence always gets an empty text from
  // ParseSettings.
  switch (setting.kind) {
    case Kind::kText:
    case Kind::kList:
    case Kind::kPresence:
      return value;
    case Kind::kWord:
      if (text.empty()) {
        throw SettingsError(std::string(source) + ": needs a value (" +
                            std::string(setting.value_name) + "), got an empty one");
      }
      return value;
    case Kind::kInteger: {
      int number = 0;
      // from_chars accepts a leading minus but no plus sign or spaces, and reports an error for a
      // value too large for int. So 80x, +80 and 99999999999 fail, and for --port so does 65536,
      // which is above max.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
          number < setting.min || number > setting.max) {
        throw SettingsError(std::string(source) + ": " + Quoted(text) +
                            " is not a whole number from " + std::to_string(setting.min) + " to " +
                            std::to_string(setting.max));
      }
      value.number = number;
      return value;
    }
    case Kind::kSwitch: {
      const std::optional<bool> on = ParseSwitch(text);
      if (!on) {
        throw SettingsError(std::string(source) + ": " + Quoted(text) +
                            " is neither on nor off (write on/off, true/false, yes/no or 1/0)");
      }
      value.on = *on;
      return value;
    }
  }
  return value;
}

void Take(ProgramSettings& s, const Setting& setting, std::string_view source,
          std::string_view text, bool first) {
  // Parse throws its own errors before apply runs; apply's message is then turned into a
  // SettingsError.
  const std::string error = setting.apply(s, Parse(setting, source, text), first);
  if (!error.empty()) {
    throw SettingsError(error);
  }
}

// Matches flags only; variable names and the short -h are not looked up here.
const Setting* Find(std::string_view flag) {
  for (const Setting& setting : kSettings) {
    if (setting.flag == flag) {
      return &setting;
    }
  }
  return nullptr;
}

}  // namespace

// Compares a lowercased copy, so On, TRUE and Yes all count.
std::optional<bool> ParseSwitch(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "on" || lower == "true" || lower == "yes" || lower == "1") {
    return true;
  }
  if (lower == "off" || lower == "false" || lower == "no" || lower == "0") {
    return false;
  }
  return std::nullopt;
}

ProgramSettings ParseSettings(const std::vector<std::string>& args,
                              const EnvironmentReader& getenv) {
  ProgramSettings s;
  // A computed default takes precedence over default_value. Defaults are parsed like any input, so
  // a malformed one would throw here before any variable is read.
  for (const Setting& setting : kSettings) {
    if (setting.computed_default != nullptr) {
      Take(s, setting, setting.flag, setting.computed_default(), true);
    } else if (!setting.default_value.empty()) {
      Take(s, setting, setting.flag, setting.default_value, true);
    }
  }
  for (const Setting& setting : kSettings) {
    if (setting.variable.empty()) {
      continue;
    }
    const char* raw = getenv(std::string(setting.variable).c_str());
    // An empty variable counts as unset, so it cannot clear a default.
    if (raw == nullptr || *raw == '\0') {
      continue;
    }
    const std::string_view text(raw);
    if (setting.kind != Kind::kList) {
      Take(s, setting, setting.variable, text, true);
      continue;
    }
    // Splits at commas and skips empty pieces: a,,b, takes a with first true and b with first
    // false. A variable of only commas takes nothing and leaves the default.
    bool first = true;
    size_t pos = 0;
    while (pos <= text.size()) {
      const size_t comma = std::min(text.find(',', pos), text.size());
      if (comma > pos) {
        Take(s, setting, setting.variable, text.substr(pos, comma - pos), first);
        first = false;
      }
      // After the last piece pos passes text.size(), which ends the loop.
      pos = comma + 1;
    }
  }
  // Settings already met on the command line; the first occurrence of each is passed first = true.
  std::set<const Setting*> given;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inline_value;
    // The only short option.
    if (arg == "-h") {
      arg = "--help";
    } else if (const size_t eq = arg.find('=');
               arg.starts_with("--") && eq != std::string_view::npos) {
      inline_value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const Setting* setting = Find(arg);
    if (setting == nullptr) {
      // The message names the argument as typed, including any =value.
      throw SettingsError("unknown option " + std::string(args[i]) + " (see --help)");
    }
    const bool first = given.insert(setting).second;
    if (setting->kind == Kind::kPresence) {
      if (inline_value) {
        // --quiet=yes is refused; presence flags take no value.
        throw SettingsError(std::string(arg) + " takes no value");
      }
      Take(s, *setting, arg, "", first);
      continue;
    }
    if (!inline_value) {
      if (i + 1 >= args.size()) {
        throw SettingsError(std::string(arg) + " needs a value (" +
                            std::string(setting->value_name) + ")");
      }
      // The next argument is taken as the value whatever it looks like, so --data --quiet sets the
      // data folder to --quiet.
      inline_value = args[++i];
    }
    Take(s, *setting, arg, *inline_value, first);
  }
  return s;
}

// default_shown replaces default_value when set, so --help shows the description rather than the
// literal default.
std::vector<SettingInfo> SettingsTable() {
  std::vector<SettingInfo> table;
  for (const Setting& setting : kSettings) {
    table.push_back({setting.flag, setting.variable, setting.value_name,
                     setting.default_shown.empty() ? setting.default_value : setting.default_shown,
                     setting.help});
  }
  return table;
}

std::string EnvironmentFile() {
  std::string text =
      "# zelvana-server settings, one VARIABLE=value a line (systemd EnvironmentFile=).\n"
      "# Each line below is commented out at its default; see zelvana-server --help.\n";
  for (const Setting& setting : kSettings) {
    // Only settings with a variable are listed, so flag-only ones such as --backup are left out.
    // Every line is commented out, so the file changes nothing until a line is uncommented.
    if (setting.variable.empty()) {
      continue;
    }
    text += "\n# " + std::string(setting.help) + "\n";
    // Literal rows carry their default in the variable line, such as #ZELVANA_PORT=8787. The
    // others get a default line and an empty value, such as #ZELVANA_DATA= under the default's
    // description.
    const bool literal = setting.default_shown.empty() || setting.default_shown == "none";
    if (!literal) {
      text += "# default: " + std::string(setting.default_shown) + "\n";
    }
    text += "#" + std::string(setting.variable) + "=" +
            (literal ? std::string(setting.default_value) : "") + "\n";
  }
  return text;
}

std::string Usage() {
  std::string text =
      "Usage: zelvana-server [options]\n"
      "Each option also reads as --name=value; the variable in brackets sets it from the\n"
      "environment, and the command line wins. Switches take on/off, true/false, yes/no, 1/0.\n\n";
  // Rows come in kSettings order; the variable in brackets appears only for settings that have
  // one.
  for (const SettingInfo& row : SettingsTable()) {
    text += "  " + std::string(row.flag);
    if (!row.value_name.empty()) {
      text += " " + std::string(row.value_name);
    }
    if (!row.variable.empty()) {
      text += "  [" + std::string(row.variable) + "]";
    }
    text += "\n      " + std::string(row.help);
    // default_shown here already fell back to default_value in SettingsTable; a setting with
    // neither gets no default line.
    if (!row.default_shown.empty()) {
      text += "\n      default: " + std::string(row.default_shown);
    }
    text += "\n";
  }
  return text;
}

}  // namespace zelvana::server
