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

// The native question asked when the window closes (or the page reloads) while the page has
// unsaved changes, in the words of the interface's own guard. "Salvar e sair" is not offered:
// saving needs the page, which cannot run while WebKit waits for this answer.
inline constexpr std::string_view kLeaveQuestionTitle = "Alterações não salvas";
inline constexpr std::string_view kLeaveQuestion = "Há alterações não salvas nesta tela.";
inline constexpr std::string_view kLeaveQuestionDetail =
    "Se sair agora, as alterações serão perdidas.";
inline constexpr std::string_view kLeaveStayLabel = "Continuar editando";
inline constexpr std::string_view kLeaveDiscardLabel = "Sair sem salvar";

// Name of the script message handler the page script posts to.
inline constexpr std::string_view kBridgeHandlerName = "zelvana";

// Largest bridge message accepted from the page, in bytes. Real calls are a few hundred bytes.
inline constexpr std::size_t kMaxBridgeMessageBytes = 1 << 20;

// Content-Security-Policy sent with every served resource, the same as the browser build's
// server sends. The page holds the command bridge and may show clinic-written HTML, so scripts
// and WebAssembly come only from the embedded table, plugins, <base> and framing are refused, and
// the page may talk only to itself; the backend's origin is added once it is known
// (ContentSecurityPolicyFor), nothing else.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "connect-src 'self'; "
    "worker-src 'self'; "
    "object-src 'none'; "
    "base-uri 'none'; "
    "form-action 'self'; "
    "frame-ancestors 'none'";

// The embedded backend's origin while it starts: it listens on loopback, on a port chosen when it
// binds, which may come after the page was served (StartingBackendPolicy).
inline constexpr std::string_view kStartingEmbeddedBackendSource = "http://127.0.0.1:*";

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_CONFIG_H_
