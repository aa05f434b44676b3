#include "main/link_policy.h"

#include "main/config.h"

namespace zelvana::host {

namespace {

constexpr std::size_t kMaxExternalUrlBytes = std::size_t{8} * 1024;

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string UrlScheme(std::string_view url) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAsciiAlpha(url[0])) {
    return "";
  }
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
      return "";
    }
    scheme.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return scheme;
}

bool IsAllowedExternalUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxExternalUrlBytes) {
    return false;
  }
  for (unsigned char c : url) {
    // Spaces and controls are never part of a well-formed address; a handler might split on them.
    if (c <= 0x20 || c == 0x7f) {
      return false;
    }
  }
  const std::string scheme = UrlScheme(url);
  std::string_view rest = url.substr(scheme.size() + 1);
  if (scheme == "http" || scheme == "https") {
    // An authority with a host is required: "https:/x" or "https://" are not web addresses.
    if (!StartsWith(rest, "//")) {
      return false;
    }
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      authority = authority.substr(at + 1);
    }
    return !authority.empty() && authority[0] != ':';
  }
  if (scheme == "mailto" || scheme == "tel") {
    return !rest.empty();
  }
  return false;
}

bool IsAppUrl(std::string_view url) {
  const std::string scheme = UrlScheme(url);
  if (scheme != kScheme) {
    return false;
  }
  // The scheme and host compare without regard to case, as URL parsers do.
  std::string prefix(url.substr(0, scheme.size() + 3 + kAppHost.size()));
  for (char& c : prefix) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  std::string_view after = url.substr(prefix.size());
  return prefix == std::string(kScheme) + "://" + std::string(kAppHost) &&
         (after.empty() || after[0] == '/' || after[0] == '?' || after[0] == '#');
}

NavigationVerdict DecideNavigation(std::string_view url, bool user_gesture) {
  if (IsAppUrl(url)) {
    return NavigationVerdict::kAllow;
  }
  // Documents that take or isolate the page's own origin (frames, downloads built in the page).
  const std::string scheme = UrlScheme(url);
  if (url == "about:blank" || url == "about:srcdoc" || scheme == "blob") {
    return NavigationVerdict::kAllow;
  }
  // Another site never loads inside the web view: it would get the page's message handlers.
  // A link the user followed opens in the system browser instead.
  if (user_gesture && IsAllowedExternalUrl(url)) {
    return NavigationVerdict::kOpenExternal;
  }
  return NavigationVerdict::kRefuse;
}

}  // namespace zelvana::host
