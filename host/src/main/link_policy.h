// Which addresses may leave the application, and where a navigation of the web view may go.
// Platform-free: the GTK layer (and a future WebView2 layer) asks these before acting.
#ifndef ZELVANA_HOST_MAIN_LINK_POLICY_H_
#define ZELVANA_HOST_MAIN_LINK_POLICY_H_

#include <string>
#include <string_view>

namespace zelvana::host {

// True when `url` may be handed to the system's default handler: an absolute http or https
// address with a host, or a mailto or tel address, without white space or control characters
// and at most 8 KiB long. The scheme is compared without regard to case.
// Example: "https://wa.me/5511999999999" -> true; "file:///etc/passwd" -> false.
bool IsAllowedExternalUrl(std::string_view url);

// The lower-cased scheme of an absolute URL ("HTTPS://x" -> "https"), or "" when `url` does not
// start with a valid scheme.
std::string UrlScheme(std::string_view url);

// True for the application's own pages: zelvana://app, with any path, query or fragment.
bool IsAppUrl(std::string_view url);

enum class NavigationVerdict {
  kAllow,         // stays inside the application
  kOpenExternal,  // refused in the web view, opened in the system browser instead
  kRefuse,        // refused and dropped
};

// Decides a navigation (or new-window request) of the web view, in any frame. The web view only
// shows the application's own pages (and about:blank, about:srcdoc and blob: documents), so the
// command bridge is never exposed to another site. An allowed external address that the user
// followed (`user_gesture`) is opened in the system browser instead; anything else is dropped.
NavigationVerdict DecideNavigation(std::string_view url, bool user_gesture);

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_LINK_POLICY_H_
