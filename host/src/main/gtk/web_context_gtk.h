// The process-wide WebKit context: storage location and the zelvana:// scheme.
#ifndef ZELVANA_HOST_MAIN_GTK_WEB_CONTEXT_GTK_H_
#define ZELVANA_HOST_MAIN_GTK_WEB_CONTEXT_GTK_H_

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "main/backend_settings.h"
#include "main/backend_startup.h"
#include "main/resource_table.h"

namespace zelvana::host::gtk {

// Where the web view keeps local storage, IndexedDB and its cache. Empty folders mean an
// ephemeral store that vanishes with the process.
struct StorageFolders {
  std::string data;
  std::string cache;
};

// The per-user folders: $XDG_DATA_HOME/zelvana and $XDG_CACHE_HOME/zelvana.
StorageFolders DefaultStorageFolders();

// Creates the context that serves `table` under zelvana://app/ (secure, CORS-enabled) and talks
// to the network without a proxy. zelvana://app/config.json answers `backend` (see ConfigJson),
// or 503 when there is none (see NoBackendJson), so the interface shows its own error; every
// answer's policy lets the page reach that backend. `table` must outlive the context. The caller
// owns the result.
WebKitWebContext* CreateWebContext(const ResourceTable& table, const StorageFolders& folders,
                                   const std::optional<DeploymentSettings>& backend = std::nullopt);

// The same for a backend that may still be starting: the page loads at once, and a request for
// config.json waits, unanswered, until `backend` has finished starting; then it is answered as
// above (503 with the reason when the start failed). Until then answers carry the base policy,
// which already lets the page reach an embedded backend on loopback. `backend` may finish on any
// thread; the answers go out from the default main loop. It must outlive its start (the context
// keeps no reference to it once told).
WebKitWebContext* CreateWebContext(const ResourceTable& table, const StorageFolders& folders,
                                   BackendStartup& backend);

// Runs `call` on another thread while the default main loop keeps turning, and returns once it
// has returned. Stopping the embedded backend needs this: the server waits for the web view's
// idle keep-alive connections, which WebKit closes only as its processes wind down, in the loop.
void CallWhileLooping(const std::function<void()>& call);

}  // namespace zelvana::host::gtk

#endif  // ZELVANA_HOST_MAIN_GTK_WEB_CONTEXT_GTK_H_
