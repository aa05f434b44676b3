/*
 * Tests the backend settings functions with table-driven cases. An injected environment reader
 * drives the choice of remote backend. BackendOrigin reduces addresses to an origin, and
 * ConfigJson and NoBackendJson render the page's JSON. The policy tests cut the
 * Content-Security-Policy text into directives with a small splitter and check each directive's
 * sources.
 */
#include "main/backend_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/config.h"

namespace zelvana::host {
namespace {

// The lambda owns a copy of the map, so the c_str pointers it hands out stay valid for as long as
// the reader lives. An unset name gives nullptr, the way getenv does.
EnvironmentReader Environment(const std::map<std::string, std::string>& variables) {
  return [variables](const char* name) -> const char* {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(RemoteBackendFromEnvironmentTest, ChoosesOnlyACompleteValidConfiguration) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    bool configured;
    std::optional<DeploymentSettings> settings;
  };
  // `configured` follows a non-empty ZELVANA_BACKEND_URL, while `settings` stays nullopt whenever
  // that request is unusable ("key missing", a non-http scheme, extra policy text, a bad web
  // address). A trailing slash is dropped from both addresses, and without
  // ZELVANA_PUBLIC_WEB_ADDRESS the web address repeats the backend URL.
  const Case cases[] = {
      {"nothing set", {}, false, std::nullopt},
      {"empty URL",
       {{"ZELVANA_BACKEND_URL", ""}, {"ZELVANA_PUBLISHABLE_KEY", "pk"}},
       false,
       std::nullopt},
      {"URL and key",
       {{"ZELVANA_BACKEND_URL", "https://api.example.org/"}, {"ZELVANA_PUBLISHABLE_KEY", "pk"}},
       true,
       DeploymentSettings{"https://api.example.org", "pk", "https://api.example.org"}},
      {"with a web address",
       {{"ZELVANA_BACKEND_URL", "http://10.0.0.5:8787"},
        {"ZELVANA_PUBLISHABLE_KEY", "pk"},
        {"ZELVANA_PUBLIC_WEB_ADDRESS", "https://clinica.example.org/"}},
       true,
       DeploymentSettings{"http://10.0.0.5:8787", "pk", "https://clinica.example.org"}},
      {"key missing", {{"ZELVANA_BACKEND_URL", "https://api.example.org"}}, true, std::nullopt},
      {"not http",
       {{"ZELVANA_BACKEND_URL", "file:///etc"}, {"ZELVANA_PUBLISHABLE_KEY", "pk"}},
       true,
       std::nullopt},
      {"policy injection",
       {{"ZELVANA_BACKEND_URL", "https://a.org; script-src *"}, {"ZELVANA_PUBLISHABLE_KEY", "pk"}},
       true,
       std::nullopt},
      {"bad web address",
       {{"ZELVANA_BACKEND_URL", "https://api.example.org"},
        {"ZELVANA_PUBLISHABLE_KEY", "pk"},
        {"ZELVANA_PUBLIC_WEB_ADDRESS", "javascript:alert(1)"}},
       true,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteBackendChoice choice = RemoteBackendFromEnvironment(Environment(c.variables));
    EXPECT_EQ(choice.configured, c.configured);
    EXPECT_EQ(choice.settings, c.settings);
    // An error text is present exactly when a backend was asked for but no settings came out;
    // "nothing set" and both complete cases carry none.
    EXPECT_EQ(choice.error.empty(), !c.configured || c.settings.has_value()) << choice.error;
  }
}

TEST(BackendOriginTest, KeepsSchemeHostAndPortOnly) {
  // Scheme and host are lower-cased, and path, query and fragment are dropped. IPv6 brackets and
  // an explicit port stay, even the default 443. No origin results for a non-http scheme, an empty
  // host, credentials, a non-numeric port, spaces, commas, a missing scheme or empty text.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"http://127.0.0.1:41234", "http://127.0.0.1:41234"},
      {"HTTPS://Api.Example.org/rest/v1?x=1", "https://api.example.org"},
      {"http://[::1]:8787/", "http://[::1]:8787"},
      {"https://api.example.org:443#f", "https://api.example.org:443"},
      {"ftp://example.org", std::nullopt},
      {"https://", std::nullopt},
      {"https://:80", std::nullopt},
      {"https://user:pw@example.org", std::nullopt},
      {"https://example.org:80x", std::nullopt},
      {"https://example.org 'unsafe-eval'", std::nullopt},
      {"https://a.org,b.org", std::nullopt},
      {"api.example.org", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, origin] : cases) {
    EXPECT_EQ(BackendOrigin(url), origin) << url;
  }
}

TEST(ConfigJsonTest, HasTheServersShape) {
  nlohmann::json config = nlohmann::json::parse(
      ConfigJson({"http://127.0.0.1:5000", "pk \"quoted\"", "http://127.0.0.1:5000"}));
  EXPECT_EQ(config, (nlohmann::json{{"backendUrl", "http://127.0.0.1:5000"},
                                    {"publishableKey", "pk \"quoted\""},
                                    {"publicWebAddress", "http://127.0.0.1:5000"}}));
}

TEST(ConfigJsonTest, CarriesTheHelpLinksOnlyWhenSetAndWebAddresses) {
  DeploymentSettings settings{"http://127.0.0.1:5000", "pk", "http://127.0.0.1:5000"};
  // A javascript: playlist is dropped while the https contact is kept. The second call, which sets
  // only the playlist, also removes the contact, so each call replaces both links rather than
  // adding to them.
  AddHelpLinks(settings, Environment({{"ZELVANA_SUPPORT_CONTACT", "https://wa.me/5511900000000"},
                                      {"ZELVANA_VIDEO_PLAYLIST", "javascript:alert(1)"}}));
  nlohmann::json config = nlohmann::json::parse(ConfigJson(settings));
  EXPECT_EQ(config["supportContact"], "https://wa.me/5511900000000");
  EXPECT_FALSE(config.contains("videoPlaylist"));
  AddHelpLinks(settings, Environment({{"ZELVANA_VIDEO_PLAYLIST", "https://v.example.org/list"}}));
  config = nlohmann::json::parse(ConfigJson(settings));
  EXPECT_FALSE(config.contains("supportContact"));
  EXPECT_EQ(config["videoPlaylist"], "https://v.example.org/list");
}

// The reason comes from the log (a path, a server error): it stays data in the page's JSON.
TEST(NoBackendJsonTest, CarriesTheReasonAsText) {
  // An empty reason gives the bare message; otherwise it follows ": ", and its quotes, newline and
  // brace come back as plain text.
  EXPECT_EQ(nlohmann::json::parse(NoBackendJson("")),
            (nlohmann::json{{"message", "No backend is available"}}));
  EXPECT_EQ(nlohmann::json::parse(NoBackendJson("the embedded backend did not start: \"/x\"\n}")),
            (nlohmann::json{{"message",
                             "No backend is available: the embedded backend did not start: "
                             "\"/x\"\n}"}}));
}

TEST(ContentSecurityPolicyForTest, AddsTheBackendToConnectAndImages) {
  const std::string policy = ContentSecurityPolicyFor("http://backend.lan:8787/base");
  EXPECT_NE(policy.find("connect-src http://backend.lan:8787 'self'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("img-src http://backend.lan:8787 'self'"), std::string::npos) << policy;
  // Everything else of the base policy stays as it was.
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval';"), std::string::npos);
  EXPECT_EQ(policy.size(),
            kContentSecurityPolicy.size() + 2 * std::string("http://backend.lan:8787 ").size());
  // An unusable address cannot widen or break the policy.
  EXPECT_EQ(ContentSecurityPolicyFor("https://x.org; script-src *"), kContentSecurityPolicy);
  EXPECT_EQ(ContentSecurityPolicyFor(""), kContentSecurityPolicy);
}

// The sources of one directive of `policy` ("connect-src" -> {"'self'", ...}).
std::vector<std::string> Sources(std::string_view policy, std::string_view directive) {
  std::vector<std::string> sources;
  const std::string key = std::string(directive) + " ";
  const size_t at = policy.find(key);
  // A match counts only at the very start or right after "; ", so a key found inside another
  // directive's text is rejected. Only the first occurrence is tried.
  if (at == std::string_view::npos || (at > 0 && policy[at - 2] != ';')) {
    return sources;
  }
  // The last directive has no ';' after it; find then returns npos and the min clamps the end to
  // the policy's length.
  const size_t end = std::min(policy.find(';', at), policy.size());
  std::string_view rest = policy.substr(at + key.size(), end - at - key.size());
  while (!rest.empty()) {
    // Sources are split on single spaces; an empty slice between two spaces becomes an empty
    // token.
    const size_t space = std::min(rest.find(' '), rest.size());
    sources.emplace_back(rest.substr(0, space));
    rest.remove_prefix(std::min(space + 1, rest.size()));
  }
  return sources;
}

// The page may reach only itself and the backend it was given: no other host, no scheme-wide
// source, no loopback port that is not the backend's, as the browser build's server sends.
TEST(ContentSecurityPolicyForTest, ReachesOnlyTheInterfaceAndItsBackend) {
  using Sourcelist = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string policy;
    Sourcelist connect;
    Sourcelist img;
  };
  const Case cases[] = {
      {"no backend", std::string(kContentSecurityPolicy), {"'self'"}, {"'self'", "data:", "blob:"}},
      {"embedded backend",
       ContentSecurityPolicyFor("http://127.0.0.1:41234"),
       {"http://127.0.0.1:41234", "'self'"},
       {"http://127.0.0.1:41234", "'self'", "data:", "blob:"}},
      {"remote backend",
       ContentSecurityPolicyFor("https://api.zelvana.example/"),
       {"https://api.zelvana.example", "'self'"},
       {"https://api.zelvana.example", "'self'", "data:", "blob:"}},
      {"embedded backend still starting",
       StartingBackendPolicy(),
       {"http://127.0.0.1:*", "'self'"},
       {"http://127.0.0.1:*", "'self'", "data:", "blob:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sources(c.policy, "connect-src"), c.connect) << c.policy;
    EXPECT_EQ(Sources(c.policy, "img-src"), c.img) << c.policy;
    EXPECT_EQ(Sources(c.policy, "default-src"), Sourcelist{"'self'"});
    EXPECT_EQ(Sources(c.policy, "script-src"), (Sourcelist{"'self'", "'wasm-unsafe-eval'"}));
    EXPECT_EQ(Sources(c.policy, "object-src"), Sourcelist{"'none'"});
    EXPECT_EQ(Sources(c.policy, "base-uri"), Sourcelist{"'none'"});
    EXPECT_EQ(Sources(c.policy, "frame-ancestors"), Sourcelist{"'none'"});
    // No directive names a whole scheme, any host, or another loopback name.
    std::string tokens = c.policy;
    // With every ';' turned into a space and "x " put in front, the whole policy reads as one
    // directive named "x", so Sources returns every token. The doubled spaces give empty tokens,
    // which match nothing below.
    std::replace(tokens.begin(), tokens.end(), ';', ' ');
    for (const std::string& token : Sources("x " + tokens, "x")) {
      for (const char* wide : {"https:", "http:", "ws:", "wss:", "*"}) {
        EXPECT_NE(token, wide) << c.policy;
      }
      EXPECT_EQ(token.find("localhost"), std::string::npos) << c.policy;
      EXPECT_EQ(token.find("[::1]"), std::string::npos) << c.policy;
    }
  }
}

}  // namespace
}  // namespace zelvana::host
