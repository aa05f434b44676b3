/*
 * Turns environment variables into the settings the interface receives, and builds the JSON bodies
 * and the content security policy around them. BackendOrigin is the one test for every address:
 * RemoteBackendFromEnvironment and AddHelpLinks keep only values it accepts, and
 * ContentSecurityPolicyFor adds only its result to the policy. AddSource edits the policy as plain
 * text, so it relies on directives written as "name source source; name source".
 */
#include "main/backend_settings.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "main/config.h"

namespace zelvana::host {

namespace {

// Lowercases byte by byte; each byte goes through unsigned char because std::tolower on a negative
// char is undefined.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string WithoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

// An unset variable and an empty one both read as "".
std::string Variable(const EnvironmentReader& getenv, const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

// Adds `source` after the directive named `directive` ("connect-src") of `policy`.
std::string AddSource(std::string policy, std::string_view directive, const std::string& source) {
  // The trailing space makes the match the directive name followed by its first source.
  const std::string key = std::string(directive) + " ";
  const size_t at = policy.find(key);
  // A policy without the directive comes back unchanged; no directive is created.
  if (at == std::string::npos) {
    return policy;
  }
  const size_t end = policy.find(';', at);
  const std::string_view current(policy.data() + at,
                                 (end == std::string::npos ? policy.size() : end) - at);
  if (current.find(" " + source + " ") != std::string_view::npos ||
      current.ends_with(" " + source)) {
    return policy;
  }
  policy.insert(at + key.size(), source + " ");
  return policy;
}

}  // namespace

std::optional<std::string> BackendOrigin(std::string_view url) {
  // Empty text and anything over 2048 bytes are refused before the scan.
  if (url.empty() || url.size() > 2048) {
    return std::nullopt;
  }
  for (unsigned char c : url) {
    // Space, control bytes, every non-ASCII byte and the listed punctuation are refused outright,
    // not escaped.
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == ';' || c == ',' || c == '\\') {
      return std::nullopt;
    }
  }
  const size_t colon = url.find("://");
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string scheme = Lower(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") {
    return std::nullopt;
  }
  std::string_view rest = url.substr(colon + 3);
  // The authority ends at the first '/', '?' or '#', so path, query and fragment never reach the
  // origin.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) {
    return std::nullopt;  // credentials do not belong in a setting handed to the page
  }
  const size_t port_at = authority.rfind(':');
  const bool bracketed = authority.starts_with('[');
  std::string_view host = authority;
  std::string_view port;
  // For a bracketed IPv6 host the last ':' starts a port only right after ']': "[::1]:9000" gives
  // host "[::1]" and port "9000", while "[::1]" keeps its colons and has no port.
  if (port_at != std::string_view::npos && (!bracketed || authority[port_at - 1] == ']')) {
    host = authority.substr(0, port_at);
    port = authority.substr(port_at + 1);
    // A port must be one to five digits; "host:" with nothing after the colon is refused.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
      return std::nullopt;
    }
  }
  if (host.empty() || host == "[]") {
    return std::nullopt;
  }
  // Scheme and host are lowercased; the port is kept as written.
  std::string origin = scheme + "://" + Lower(host);
  if (!port.empty()) {
    origin += ":" + std::string(port);
  }
  return origin;
}

RemoteBackendChoice RemoteBackendFromEnvironment(const EnvironmentReader& getenv) {
  RemoteBackendChoice choice;
  const std::string url = WithoutTrailingSlash(Variable(getenv, kBackendUrlVariable));
  if (url.empty()) {
    return choice;
  }
  choice.configured = true;
  const std::string key = Variable(getenv, kPublishableKeyVariable);
  std::string web = WithoutTrailingSlash(Variable(getenv, kPublicWebAddressVariable));
  // The checks run in this order, so a bad URL is reported before a missing key; valid settings
  // keep the whole URL, not only its origin.
  if (!BackendOrigin(url)) {
    choice.error = std::string(kBackendUrlVariable) + " is not an http or https address";
  } else if (key.empty()) {
    choice.error =
        std::string(kBackendUrlVariable) + " is set but " + kPublishableKeyVariable + " is missing";
  } else if (!web.empty() && !BackendOrigin(web)) {
    choice.error = std::string(kPublicWebAddressVariable) + " is not an http or https address";
  } else {
    // Without a public web address the backend URL stands in for it.
    choice.settings = DeploymentSettings{url, key, web.empty() ? url : web};
  }
  return choice;
}

void AddHelpLinks(DeploymentSettings& settings, const EnvironmentReader& getenv) {
  auto link = [&](const char* variable) {
    const std::string value = Variable(getenv, variable);
    // A link that passes is kept whole, path included; an unset or refused one becomes "" and
    // ConfigJson then leaves it out.
    return BackendOrigin(value) ? value : std::string();
  };
  settings.support_contact = link(kSupportContactVariable);
  settings.video_playlist = link(kVideoPlaylistVariable);
}

std::string ConfigJson(const DeploymentSettings& settings) {
  nlohmann::json config{{"backendUrl", settings.backend_url},
                        {"publishableKey", settings.publishable_key},
                        {"publicWebAddress", settings.public_web_address}};
  if (!settings.support_contact.empty()) {
    config["supportContact"] = settings.support_contact;
  }
  if (!settings.video_playlist.empty()) {
    config["videoPlaylist"] = settings.video_playlist;
  }
  return config.dump();
}

std::string NoBackendJson(std::string_view reason) {
  std::string message = "No backend is available";
  if (!reason.empty()) {
    message += ": ";
    message += reason;
  }
  return nlohmann::json{{"message", message}}.dump();
}

std::string ContentSecurityPolicyFor(std::string_view backend_url) {
  std::string policy(kContentSecurityPolicy);
  const std::optional<std::string> origin = BackendOrigin(backend_url);
  if (!origin) {
    return policy;
  }
  // The origin goes into both directives, so the page may fetch from the backend and load images
  // from it.
  policy = AddSource(std::move(policy), "connect-src", *origin);
  return AddSource(std::move(policy), "img-src", *origin);
}

std::string StartingBackendPolicy() {
  // The wildcard source is added as it stands; BackendOrigin would refuse it, since "*" is not a
  // digit port.
  const std::string source(kStartingEmbeddedBackendSource);
  return AddSource(AddSource(std::string(kContentSecurityPolicy), "connect-src", source), "img-src",
                   source);
}

}  // namespace zelvana::host
