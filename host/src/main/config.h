// Build-time configuration of the desktop host. Nothing here depends on a platform, so a
// WebView2 build shares it with the GTK build.
#ifndef ZELVANA_HOST_MAIN_CONFIG_H_
#define ZELVANA_HOST_MAIN_CONFIG_H_

#include <string_view>

#include "zelvana_version.h"

namespace zelvana::host {

inline constexpr std::string_view kProductName = "Zelvana";
inline constexpr std::string_view kVersion = zelvana::kVersion;  // from VERSION

// The one window. Sizes are logical pixels of the inner (content) area.
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "Zelvana";
inline constexpr int kInitialWidth = 1280;
inline constexpr int kInitialHeight = 820;
inline constexpr int kMinimumWidth = 900;
inline constexpr int kMinimumHeight = 600;

// The interface is served from the embedded table under zelvana://app/. The scheme is
// registered as secure (so the page is a secure context: crypto.subtle, randomUUID,
// IndexedDB) and CORS-enabled (so it may fetch the backend).
inline constexpr std::string_view kScheme = "zelvana";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kStartUrl = "zelvana://app/index.html";

// Name of the script message handler the page script posts to.
inline constexpr std::string_view kBridgeHandlerName = "zelvana";

// Largest bridge message accepted from the page, in bytes. Real calls are a few hundred bytes.
inline constexpr std::size_t kMaxBridgeMessageBytes = 1 << 20;

// Content-Security-Policy sent with every served resource. The page holds the command bridge
// and may show clinic-written HTML, so scripts and WebAssembly come only from the embedded
// table, plugins and <base> are refused, and the page may talk only to itself and the backend
// (the embedded one on loopback, or a hosted one over https).
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: http://127.0.0.1:* http://localhost:* https:; "
    "media-src 'self' blob:; "
    "font-src 'self' data:; "
    "connect-src 'self' http://127.0.0.1:* http://localhost:* http://[::1]:* "
    "ws://127.0.0.1:* ws://localhost:* ws://[::1]:* https:; "
    "worker-src 'self' blob:; "
    "frame-src 'self' blob:; "
    "object-src 'none'; "
    "base-uri 'none'; "
    "form-action 'self'";

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_CONFIG_H_
