/*
 * Table-driven tests of the link policy. IsAllowedExternalUrl decides which addresses may be
 * handed to the desktop, and DecideNavigation decides, from a URL and whether a user gesture
 * started it, whether the web view loads it, refuses it or opens it outside. The cases pin the
 * edges of each rule: scheme case, missing host, white space, control characters and length for
 * the first, and exact host matching and gesture handling for the second.
 */
#include "main/link_policy.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvana::host {
namespace {

struct UrlCase {
  const char* name;
  std::string url;
  bool allowed;
};

// Only http, https (any letter case), mailto and tel pass, and only when well formed: no host, a
// bare "mailto:", any space or newline, leading white space, empty text or a 9000-byte path are
// refused.
TEST(IsAllowedExternalUrlTest, OnlyWebMailAndPhoneAddresses) {
  const UrlCase cases[] = {
      {"https", "https://wa.me/5511999999999?text=Ol%C3%A1", true},
      {"http", "http://example.org/", true},
      {"scheme case", "HTTPS://example.org", true},
      {"mailto", "mailto:clinica@example.org?subject=Plano", true},
      {"tel", "tel:+5511999999999", true},
      {"user info", "https://user@example.org/", true},
      {"file", "file:///etc/passwd", false},
      {"javascript", "javascript:alert(1)", false},
      {"data", "data:text/html,<script>1</script>", false},
      {"app's own scheme", "zelvana://app/index.html", false},
      {"custom handler", "steam://run/1", false},
      {"smb", "smb://server/share", false},
      {"relative", "/pacientes", false},
      {"no host", "https://", false},
      {"single slash", "https:/example.org", false},
      {"port only", "https://:80/", false},
      {"empty mailto", "mailto:", false},
      {"space", "https://example.org/a b", false},
      {"newline", "https://example.org/\n--flag", false},
      {"leading space", " https://example.org", false},
      {"empty", "", false},
      {"too long", "https://example.org/" + std::string(9000, 'a'), false},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsAllowedExternalUrl(c.url), c.allowed);
  }
}

// Only the app host itself loads (case-insensitive, any path or query, "apps" refused);
// about:blank and blob URLs load; an allowed external address opens outside only with a user
// gesture and is refused without one; file, data and javascript are refused even with a gesture.
TEST(DecideNavigationTest, TheWebViewOnlyShowsTheApplication) {
  struct Case {
    const char* url;
    bool user_gesture;
    NavigationVerdict verdict;
  };
  const Case cases[] = {
      {"zelvana://app/index.html", false, NavigationVerdict::kAllow},
      {"zelvana://app", false, NavigationVerdict::kAllow},
      {"ZELVANA://APP/#/pacientes", false, NavigationVerdict::kAllow},
      {"zelvana://app?x=1", false, NavigationVerdict::kAllow},
      {"zelvana://apps/index.html", false, NavigationVerdict::kRefuse},
      {"zelvana://other/index.html", false, NavigationVerdict::kRefuse},
      {"about:blank", false, NavigationVerdict::kAllow},
      {"blob:zelvana://app/1234", false, NavigationVerdict::kAllow},
      {"https://example.org/", true, NavigationVerdict::kOpenExternal},
      {"mailto:a@example.org", true, NavigationVerdict::kOpenExternal},
      {"https://example.org/", false, NavigationVerdict::kRefuse},
      {"file:///etc/passwd", true, NavigationVerdict::kRefuse},
      {"data:text/html,x", true, NavigationVerdict::kRefuse},
      {"javascript:alert(1)", true, NavigationVerdict::kRefuse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(DecideNavigation(c.url, c.user_gesture), c.verdict);
  }
}

}  // namespace
}  // namespace zelvana::host
