// The deployment settings the host hands the interface at zelvana://app/config.json: which
// backend to talk to, with which publishable key, and the public web address for links shown to
// tutors. Platform-free; the GTK layer serves them and the start-up code fills them.
#ifndef ZELVANA_HOST_MAIN_BACKEND_SETTINGS_H_
#define ZELVANA_HOST_MAIN_BACKEND_SETTINGS_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelvana::host {

// Environment variables that point the host at a remote backend instead of the embedded one.
inline constexpr const char* kBackendUrlVariable = "ZELVANA_BACKEND_URL";
inline constexpr const char* kPublishableKeyVariable = "ZELVANA_PUBLISHABLE_KEY";
inline constexpr const char* kPublicWebAddressVariable = "ZELVANA_PUBLIC_WEB_ADDRESS";
// Help links of the deployment, the same variables the server reads.
inline constexpr const char* kSupportContactVariable = "ZELVANA_SUPPORT_CONTACT";
inline constexpr const char* kVideoPlaylistVariable = "ZELVANA_VIDEO_PLAYLIST";

struct DeploymentSettings {
  std::string backend_url;         // "http://127.0.0.1:41234" or "https://api.example.org"
  std::string publishable_key;     // sent by the interface as `apikey`
  std::string public_web_address;  // base of links opened outside the program
  std::string support_contact{};   // the team's contact link; "" = none
  std::string video_playlist{};    // the how-to videos; "" = none
  bool operator==(const DeploymentSettings&) const = default;
};

// Reads a variable; nullptr when unset. Tests pass their own table.
using EnvironmentReader = std::function<const char*(const char*)>;

// What the environment asks for.
struct RemoteBackendChoice {
  bool configured = false;                     // ZELVANA_BACKEND_URL is set and not empty
  std::optional<DeploymentSettings> settings;  // when configured and valid
  std::string error;                           // when configured but unusable
};

// A remote backend is configured by ZELVANA_BACKEND_URL (an http or https address, see
// BackendOrigin) together with ZELVANA_PUBLISHABLE_KEY; ZELVANA_PUBLIC_WEB_ADDRESS is optional
// and defaults to the backend URL, as the server's own /config.json does. A trailing "/" of
// either address is dropped.
// Example: {URL "https://api.example.org/", KEY "pk"} -> settings {"https://api.example.org",
// "pk", "https://api.example.org"}; URL without KEY -> configured, error.
RemoteBackendChoice RemoteBackendFromEnvironment(const EnvironmentReader& getenv);

// Fills support_contact and video_playlist from ZELVANA_SUPPORT_CONTACT and
// ZELVANA_VIDEO_PLAYLIST; a value that is not an http or https address (see BackendOrigin) is left
// out, since the page opens it.
void AddHelpLinks(DeploymentSettings& settings, const EnvironmentReader& getenv);

// The origin of an http or https address ("HTTP://Api.Example.org:8443/x" ->
// "http://api.example.org:8443"), or nullopt when the address is not http(s), has no host, or
// holds a character that could break out of a policy or header (white space, quotes, ';', ',').
std::optional<std::string> BackendOrigin(std::string_view url);

// The body of zelvana://app/config.json, the same shape the server answers at /config.json:
// {"backendUrl": …, "publishableKey": …, "publicWebAddress": …}, with "supportContact" and
// "videoPlaylist" when they are set.
std::string ConfigJson(const DeploymentSettings& settings);

// The body of zelvana://app/config.json when there is no backend (it answers 503):
// {"message": "No backend is available: <reason>"}, or without ": <reason>" when it is "".
std::string NoBackendJson(std::string_view reason);

// The content security policy for the interface when it talks to `backend_url`: the base policy
// (config.h) with the backend's origin added to connect-src and img-src, so a remote backend on
// plain http is reachable too. An unusable address leaves the base policy unchanged.
std::string ContentSecurityPolicyFor(std::string_view backend_url);

// The policy of answers sent while the embedded backend still starts: the base policy with any
// loopback port on 127.0.0.1 in connect-src and img-src, since the port is not known yet.
std::string StartingBackendPolicy();

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_BACKEND_SETTINGS_H_
