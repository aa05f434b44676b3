/*
 * Exercises ParseSettings, Usage, EnvironmentFile and SettingsTable through a helper that stands a
 * std::map in for the process environment, so each case fixes both its arguments and its
 * variables. Most tests are tables of cases run in a loop under SCOPED_TRACE, so a failure names
 * its case. Accepted cases inspect fields of ProgramSettings, and refused ones search the
 * SettingsError message for a substring. The last tests check the table against the --help text,
 * the generated environment file and the README, so a row added to the table must show up in all
 * three.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zelvana::server {
namespace {

using Environment = std::map<std::string, std::string>;

// Looks each name up in env: an absent name gives nullptr (unset), and a present one gives its
// text even when empty, which is how the cases reach the "empty counts as unset" rule. The
// returned pointers point into the map, so env must outlive the call; the default {} does, since
// it lives until the full expression ends.
ProgramSettings Parse(const std::vector<std::string>& args, const Environment& env = {}) {
  return ParseSettings(args, [&env](const char* name) -> const char* {
    const auto found = env.find(name);
    return found == env.end() ? nullptr : found->second.c_str();
  });
}

// With no arguments and no variables, every field must equal a default-constructed Options, so the
// table's defaults cannot drift from the library's.
TEST(Settings, NoInputGivesTheLibraryDefaults) {
  const Options parsed = Parse({}).options;
  const Options library;
  EXPECT_EQ(parsed.host, library.host);
  EXPECT_EQ(parsed.port, library.port);
  EXPECT_EQ(parsed.workers, library.workers);
  EXPECT_EQ(parsed.db_connections, library.db_connections);
  EXPECT_EQ(parsed.access_ttl_seconds, library.access_ttl_seconds);
  EXPECT_EQ(parsed.signin_per_ip, library.signin_per_ip);
  EXPECT_EQ(parsed.refresh_reuse_grace_seconds, library.refresh_reuse_grace_seconds);
  EXPECT_EQ(parsed.log_requests, library.log_requests);
  // autoconfirm stays unset rather than false; its shown default ("on only when listening on
  // loopback", checked in the usage test) is prose, not a value.
  EXPECT_EQ(parsed.autoconfirm, std::nullopt);
  EXPECT_TRUE(parsed.cors_origins.empty());
  EXPECT_TRUE(parsed.data_dir.empty());
  EXPECT_TRUE(parsed.database_url.empty());
  // Path defaults are computed, so only their endings are checked; either ending passes, and the
  // actual value is printed on failure.
  EXPECT_TRUE(parsed.app_dist.ends_with("/app/dist") || parsed.app_dist.ends_with("/zelvana/app"))
      << parsed.app_dist;
  EXPECT_TRUE(parsed.seed_dir.ends_with("data")) << parsed.seed_dir;
  EXPECT_TRUE(parsed.help_base.ends_with("data/help/assistant.json")) << parsed.help_base;
  EXPECT_TRUE(parsed.support_contact.empty());
  EXPECT_TRUE(parsed.video_playlist.empty());
}

TEST(Settings, SupportContactAndVideoPlaylistTakeWebAddressesOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Environment env;
    std::string contact, playlist;
  } accepted[] = {
      {"flags",
       {"--support-contact", "https://wa.me/5511900000000",
        "--video-playlist=http://v.example.org/list?x=1"},
       {},
       "https://wa.me/5511900000000",
       "http://v.example.org/list?x=1"},
      {"environment",
       {},
       {{"ZELVANA_SUPPORT_CONTACT", "HTTPS://Example.org/ajuda"},
        {"ZELVANA_VIDEO_PLAYLIST", "https://videos.example.org/zelvana"}},
       "HTTPS://Example.org/ajuda",
       "https://videos.example.org/zelvana"},
      {"flag wins",
       {"--support-contact", "https://b.example.org"},
       {{"ZELVANA_SUPPORT_CONTACT", "https://a.example.org"}},
       "https://b.example.org",
       ""},
      {"empty flag clears",
       {"--video-playlist", ""},
       {{"ZELVANA_VIDEO_PLAYLIST", "https://a.example.org"}},
       "",
       ""},
  };
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.name);
    ProgramSettings s;
    // ASSERT_NO_THROW returns from the whole test, so one wrongly refused case stops the remaining
    // cases.
    ASSERT_NO_THROW(s = Parse(c.args, c.env));
    EXPECT_EQ(s.options.support_contact, c.contact);
    EXPECT_EQ(s.options.video_playlist, c.playlist);
  }
  // Refused forms: another scheme, no scheme, no host, an empty host followed by a path, quote and
  // angle characters, a space, and ftp.
  const std::vector<std::string> refused[] = {
      {"--support-contact", "javascript:alert(1)"},
      {"--support-contact", "wa.me/5511900000000"},
      {"--support-contact", "https://"},
      {"--support-contact", "https:///x"},
      {"--video-playlist", "https://a.example.org/\"><script>"},
      {"--video-playlist", "https://a.example.org/a b"},
      {"--video-playlist", "ftp://a.example.org"},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[1]);
    try {
      Parse(args);
      // Reached only if Parse returned; ADD_FAILURE records the failure and the loop goes on. An
      // exception other than SettingsError escapes the try and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(args[0] + ": \"" + args[1] +
                                           "\" is not an http or https address"),
                std::string::npos)
          << e.what();
    }
  }
}

// Each case gives its arguments, its variables and a check on the result. The cases cover both
// ends of the port range, precedence (flag over variable, last flag over earlier ones), switch
// spellings in mixed case, the lowest access TTL and zero grace, "none" as the way to disable
// seeding, and an empty --app-dist.
TEST(Settings, AcceptedValues) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Environment env;
    // The cases' generic [](auto& s) lambdas convert to this std::function and receive the parsed
    // ProgramSettings.
    std::function<void(const ProgramSettings&)> check;
  } cases[] = {
      {"port", {"--port", "9000"}, {}, [](auto& s) { EXPECT_EQ(s.options.port, 9000); }},
      {"port zero takes any", {"--port", "0"}, {}, [](auto& s) { EXPECT_EQ(s.options.port, 0); }},
      {"port highest", {"--port=65535"}, {}, [](auto& s) { EXPECT_EQ(s.options.port, 65535); }},
      {"port from environment",
       {},
       {{"ZELVANA_PORT", "8123"}},
       [](auto& s) { EXPECT_EQ(s.options.port, 8123); }},
      {"flag wins over environment",
       {"--port", "1"},
       {{"ZELVANA_PORT", "8123"}},
       [](auto& s) { EXPECT_EQ(s.options.port, 1); }},
      {"empty variable is unset",
       {},
       {{"ZELVANA_PORT", ""}},
       [](auto& s) { EXPECT_EQ(s.options.port, 8787); }},
      {"last flag wins",
       {"--port", "1", "--port", "2"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.port, 2); }},
      {"autoconfirm on",
       {"--autoconfirm", "on"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, true); }},
      {"autoconfirm true",
       {"--autoconfirm", "true"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, true); }},
      {"autoconfirm YES",
       {"--autoconfirm", "YES"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, true); }},
      {"autoconfirm 1",
       {"--autoconfirm=1"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, true); }},
      {"autoconfirm off",
       {"--autoconfirm", "off"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, false); }},
      {"autoconfirm False",
       {"--autoconfirm", "False"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, false); }},
      {"autoconfirm no from environment",
       {},
       {{"ZELVANA_AUTOCONFIRM", "no"}},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, false); }},
      {"autoconfirm 0",
       {"--autoconfirm", "0"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.autoconfirm, false); }},
      {"workers",
       {"--workers", "4", "--db-connections", "2"},
       {},
       [](auto& s) {
         // Both counts come from one command line, so parsing one flag must not reset the other.
         EXPECT_EQ(s.options.workers, 4);
         EXPECT_EQ(s.options.db_connections, 2);
       }},
      {"access ttl lowest",
       {"--access-ttl", "5"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.access_ttl_seconds, 5); }},
      {"grace zero",
       {"--refresh-reuse-grace", "0"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.refresh_reuse_grace_seconds, 0); }},
      {"sign-in limit large",
       {"--signin-per-ip", "100000"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.signin_per_ip, 100000); }},
      {"seed none", {"--seed", "none"}, {}, [](auto& s) { EXPECT_EQ(s.options.seed_dir, ""); }},
      {"seed none from environment",
       {},
       {{"ZELVANA_SEED", "none"}},
       [](auto& s) { EXPECT_EQ(s.options.seed_dir, ""); }},
      {"seed folder",
       {"--seed", "/srv/data/foods"},
       {},
       [](auto& s) { EXPECT_EQ(s.options.seed_dir, "/srv/data/foods"); }},
      {"app dist empty serves none",
       {"--app-dist", ""},
       {},
       [](auto& s) { EXPECT_EQ(s.options.app_dist, ""); }},
      {"texts",
       {"--data", "/tmp/zv", "--database", "postgresql://u@h/db", "--host", "0.0.0.0"},
       {},
       [](auto& s) {
         EXPECT_EQ(s.options.data_dir, "/tmp/zv");
         EXPECT_EQ(s.options.database_url, "postgresql://u@h/db");
         EXPECT_EQ(s.options.host, "0.0.0.0");
       }},
      {"origins from environment",
       {},
       {{"ZELVANA_CORS_ORIGINS", "https://a,,https://b"}},
       [](auto& s) {
         // The variable is split at commas; the empty item between ",," is dropped and the order
         // is kept.
         EXPECT_EQ(s.options.cors_origins, (std::vector<std::string>{"https://a", "https://b"}));
       }},
      {"origin flags replace the environment's",
       {"--cors-origin", "https://c", "--cors-origin", "https://d"},
       {{"ZELVANA_CORS_ORIGINS", "https://a,https://b"}},
       [](auto& s) {
         // Repeated --cors-origin flags build one list, and that list replaces the variable's
         // whole list rather than appending to it.
         EXPECT_EQ(s.options.cors_origins, (std::vector<std::string>{"https://c", "https://d"}));
       }},
      {"quiet", {"--quiet"}, {}, [](auto& s) { EXPECT_FALSE(s.options.log_requests); }},
      {"help", {"-h"}, {}, [](auto& s) { EXPECT_TRUE(s.help); }},
      {"grant and revoke keep their order",
       {"--grant", "food_editor:ana@x.org", "--revoke", "food_editor:ana@x.org"},
       {},
       [](auto& s) {
         // --grant gives on=true and --revoke gives on=false. FLAG:EMAIL is split at the colon,
         // and both requests stay in command-line order without being merged, even though they
         // name the same flag and email.
         EXPECT_EQ(s.flag_changes, (std::vector<FlagChange>{{"food_editor", "ana@x.org", true},
                                                            {"food_editor", "ana@x.org", false}}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSettings settings;
    ASSERT_NO_THROW(settings = Parse(c.args, c.env));
    c.check(settings);
  }
}

// Each expected message is only a substring, so the short ones check just the name and the quoted
// value. A sign, a leading space, trailing letters and an overflowing number are all refused
// rather than trimmed or clamped. Errors from a variable name the variable, not the flag. "needs a
// value (HOST)" echoes the row's value_name for an empty value, and "--port needs a value (N)",
// without a colon, is for a flag given nothing at all.
TEST(Settings, RefusedValuesNameTheSettingAndTheValue) {
  struct Case {
    std::vector<std::string> args;
    Environment env;
    std::string message;
  } cases[] = {
      {{"--port", "abc"}, {}, "--port: \"abc\" is not a whole number from 0 to 65535"},
      {{"--port", "80x"}, {}, "--port: \"80x\" is not a whole number"},
      {{"--port", "-1"}, {}, "--port: \"-1\" is not a whole number"},
      {{"--port", "65536"}, {}, "--port: \"65536\""},
      {{"--port", " 80"}, {}, "--port: \" 80\""},
      {{"--port", "+80"}, {}, "--port: \"+80\""},
      {{"--port", ""}, {}, "--port: \"\""},
      {{"--port", "99999999999999999999"}, {}, "is not a whole number"},
      {{}, {{"ZELVANA_PORT", "http"}}, "ZELVANA_PORT: \"http\" is not a whole number"},
      {{"--autoconfirm", "maybe"}, {}, "--autoconfirm: \"maybe\" is neither on nor off"},
      {{"--autoconfirm", ""}, {}, "--autoconfirm: \"\" is neither on nor off"},
      {{"--autoconfirm", "onn"}, {}, "--autoconfirm: \"onn\""},
      {{}, {{"ZELVANA_AUTOCONFIRM", "enabled"}}, "ZELVANA_AUTOCONFIRM: \"enabled\" is neither"},
      {{"--workers", "0"}, {}, "--workers: \"0\" is not a whole number from 1 to 1024"},
      {{}, {{"ZELVANA_DB_CONNECTIONS", "2.5"}}, "ZELVANA_DB_CONNECTIONS: \"2.5\""},
      {{"--access-ttl", "4"}, {}, "--access-ttl: \"4\" is not a whole number from 5"},
      {{"--signin-per-ip", "0"}, {}, "--signin-per-ip: \"0\""},
      {{"--refresh-reuse-grace", "-3"}, {}, "--refresh-reuse-grace: \"-3\""},
      {{"--host", ""}, {}, "--host: needs a value (HOST)"},
      {{"--seed", ""}, {}, "--seed: needs a value (DIR|none)"},
      {{"--port"}, {}, "--port needs a value (N)"},
      {{"--quiet=yes"}, {}, "--quiet takes no value"},
      {{"--prot", "80"}, {}, "unknown option --prot"},
      {{"port"}, {}, "unknown option port"},
      {{"--grant", "ana@x.org"}, {}, "--grant takes FLAG:EMAIL (got \"ana@x.org\")"},
      {{"--revoke", "food_editor:"}, {}, "--revoke takes FLAG:EMAIL"},
  };
  for (const Case& c : cases) {
    // The expected message doubles as the trace label, since these cases have no name.
    SCOPED_TRACE(c.message);
    try {
      Parse(c.args, c.env);
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// For every row of the table, --help must contain the flag indented by two spaces, its help text,
// its variable in brackets, and "default: " followed by its shown default, whenever those are
// non-empty.
TEST(Settings, UsageListsEverySettingWithItsVariableAndDefault) {
  const std::string usage = Usage();
  for (const SettingInfo& row : SettingsTable()) {
    SCOPED_TRACE(row.flag);
    EXPECT_NE(usage.find("  " + std::string(row.flag)), std::string::npos);
    EXPECT_NE(usage.find(row.help), std::string::npos);
    if (!row.variable.empty()) {
      EXPECT_NE(usage.find("[" + std::string(row.variable) + "]"), std::string::npos);
    }
    if (!row.default_shown.empty()) {
      EXPECT_NE(usage.find("default: " + std::string(row.default_shown)), std::string::npos);
    }
  }
  // The flag, its value name and its bracketed variable must sit together, separated by single and
  // double spaces exactly as written here.
  EXPECT_NE(usage.find("--port N  [ZELVANA_PORT]"), std::string::npos) << usage;
  EXPECT_NE(usage.find("default: 8787"), std::string::npos);
  EXPECT_NE(usage.find("default: on only when listening on loopback"), std::string::npos);
}

// The packaged /etc/zelvana/server.env is this text: every variable is in it,
// and its values, uncommented, are the defaults themselves.
TEST(Settings, EnvironmentFileListsEveryVariableAtItsDefault) {
  // Splits the text into lines. Every line must be blank or start with '#'. Each
  // "#ZELVANA_NAME=value" line with a value is collected, so "#ZELVANA_PORT=8787" gives
  // uncommented["ZELVANA_PORT"] = "8787".
  const std::string text = EnvironmentFile();
  Environment uncommented;
  size_t start = 0;
  while (start < text.size()) {
    // find gives npos on a last line that has no newline; min clamps it to the size, so that line
    // is still read and start moves past the end.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ASSERT_TRUE(line.empty() || line[0] == '#') << "an active line: " << line;
    const size_t eq = line.find('=');
    // eq + 1 < line.size() skips lines whose value is empty; such a line, fed back in, would count
    // as unset anyway.
    if (line.starts_with("#ZELVANA_") && eq != std::string::npos && eq + 1 < line.size()) {
      uncommented[line.substr(1, eq - 1)] = line.substr(eq + 1);
    }
  }
  for (const SettingInfo& row : SettingsTable()) {
    if (!row.variable.empty()) {
      // The leading "\n" requires each variable to begin its own line, directly after a newline.
      EXPECT_NE(text.find("\n#" + std::string(row.variable) + "="), std::string::npos)
          << row.variable;
    }
  }
  EXPECT_EQ(uncommented.at("ZELVANA_PORT"), "8787");
  EXPECT_EQ(uncommented.at("ZELVANA_HOST"), "127.0.0.1");
  // Parsing the collected values as an environment must give back the defaults, so every printed
  // default both parses and matches the real one.
  const Options from_file = Parse({}, uncommented).options;
  const Options defaults = Parse({}).options;
  EXPECT_EQ(from_file.host, defaults.host);
  EXPECT_EQ(from_file.port, defaults.port);
  EXPECT_EQ(from_file.workers, defaults.workers);
  EXPECT_EQ(from_file.signin_per_ip, defaults.signin_per_ip);
  EXPECT_EQ(from_file.autoconfirm, defaults.autoconfirm);
  EXPECT_EQ(from_file.seed_dir, defaults.seed_dir);
}

// Key files come from a flag or a variable. A --trusted-proxy flag replaces the variable's
// comma-separated list, as --cors-origin does. --backup and --new-keys take a folder in either
// flag form, and an empty --backup folder is refused.
TEST(Settings, SharedSecretsAndTrustedProxies) {
  const ProgramSettings s = Parse(
      {"--signing-key-file", "/etc/zelvana/keys/jwt-signing.key", "--trusted-proxy", "10.0.0.5"},
      {{"ZELVANA_SIGNED_URL_KEY_FILE", "/k/signed-url.key"},
       {"ZELVANA_PUBLISHABLE_KEY_FILE", "/k/publishable.key"},
       {"ZELVANA_TRUSTED_PROXIES", "127.0.0.1,::1"}});
  EXPECT_EQ(s.options.signing_key_file, "/etc/zelvana/keys/jwt-signing.key");
  EXPECT_EQ(s.options.signed_url_key_file, "/k/signed-url.key");
  EXPECT_EQ(s.options.publishable_key_file, "/k/publishable.key");
  // The flag replaces the variable's list.
  EXPECT_EQ(s.options.trusted_proxies, std::vector<std::string>{"10.0.0.5"});
  EXPECT_EQ(Parse({}, {{"ZELVANA_TRUSTED_PROXIES", "127.0.0.1,::1"}}).options.trusted_proxies,
            (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_EQ(Parse({"--backup", "/srv/b"}).backup_dir, "/srv/b");
  EXPECT_EQ(Parse({"--new-keys=/etc/zelvana/keys"}).new_keys_dir, "/etc/zelvana/keys");
  EXPECT_THROW(Parse({"--backup", ""}), SettingsError);
}

// Every setting the README documents is in the table, so the two agree.
TEST(Settings, ReadmeNamesEveryFlag) {
  // ZELVANA_SOURCE_DIR must be defined by the build. The README is read whole, and each flag need
  // only follow a backtick (so "`--port N`" counts), while each variable must be backticked on
  // both sides.
  const std::string readme_path = std::string(ZELVANA_SOURCE_DIR) + "/server/README.md";
  FILE* file = std::fopen(readme_path.c_str(), "r");
  ASSERT_NE(file, nullptr) << readme_path;
  std::string readme;
  char buffer[4096];
  // Reads in 4096-byte chunks until fread returns 0, at end of file or on an error.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    readme.append(buffer, n);
  }
  std::fclose(file);
  for (const SettingInfo& row : SettingsTable()) {
    SCOPED_TRACE(row.flag);
    EXPECT_NE(readme.find("`" + std::string(row.flag)), std::string::npos);
    if (!row.variable.empty()) {
      EXPECT_NE(readme.find("`" + std::string(row.variable) + "`"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace zelvana::server
