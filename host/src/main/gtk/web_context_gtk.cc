#include "main/gtk/web_context_gtk.h"

#include <libsoup/soup.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "main/config.h"
#include "main/link_policy.h"

namespace zelvana::host::gtk {

namespace {

// The answer to zelvana://app/config.json, and the policy of every answer, once the backend is
// known. Lives on the main thread; a backend that finishes starting elsewhere posts its result.
struct BackendAnswer {
  bool known = false;
  int status = 0;
  std::string body;
  std::string policy{kContentSecurityPolicy};
  // config.json requests that arrived before the backend was known (each holds a reference).
  std::vector<WebKitURISchemeRequest*> waiting;
  bool context_gone = false;
};

// What the zelvana:// handler serves: the table, and the settings the host answers itself.
struct SchemeSource {
  const ResourceTable* table;
  std::shared_ptr<BackendAnswer> backend;

  ~SchemeSource() {
    // The context is being destroyed: its requests can no longer be answered.
    backend->context_gone = true;
    for (WebKitURISchemeRequest* request : backend->waiting) {
      g_object_unref(request);
    }
    backend->waiting.clear();
  }
};

void FailRequest(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void Respond(WebKitURISchemeRequest* request, int status, const char* reason,
             const std::string& content_type, std::string body, const std::string& policy,
             const char* cache_control);

void RespondWithConfig(WebKitURISchemeRequest* request, const BackendAnswer& answer) {
  Respond(request, answer.status, answer.status == 200 ? "OK" : "Service Unavailable",
          "application/json", answer.body, answer.policy, "no-store");
}

// Fills `answer` from the started backend and answers the requests that waited for it.
void SetBackend(BackendAnswer& answer, const std::optional<DeploymentSettings>& settings,
                const std::string& reason) {
  answer.known = true;
  if (settings) {
    answer.status = 200;
    answer.body = ConfigJson(*settings);
    answer.policy = ContentSecurityPolicyFor(settings->backend_url);
  } else {
    answer.status = 503;
    answer.body = NoBackendJson(reason);
  }
  std::vector<WebKitURISchemeRequest*> waiting;
  waiting.swap(answer.waiting);
  for (WebKitURISchemeRequest* request : waiting) {
    RespondWithConfig(request, answer);
    g_object_unref(request);
  }
}

// Answers zelvana://app/config.json with the deployment settings (once known), and any other
// zelvana://app/<path> from the resource table (see ResourceTable::Resolve).
void ServeResource(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& source = *static_cast<const SchemeSource*>(user_data);
  BackendAnswer& backend = *source.backend;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !IsAppUrl(uri)) {
    FailRequest(request, "Not found");
    return;
  }
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  std::optional<std::string> path = DecodeUrlPath(raw_path != nullptr ? raw_path : "/");
  if (path && *path == "/config.json") {
    if (backend.known) {
      RespondWithConfig(request, backend);
    } else {
      backend.waiting.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
    }
    return;
  }
  std::optional<ResolvedResource> found = source.table->Resolve(path ? *path : "/");
  std::optional<std::string> body = found ? source.table->Read(*found->entry) : std::nullopt;
  if (!body) {
    FailRequest(request, "Resource unavailable");
    return;
  }
  Respond(request, 200, "OK", std::string(found->content_type), std::move(*body), backend.policy,
          "no-cache");
}

void Respond(WebKitURISchemeRequest* request, int status, const char* reason,
             const std::string& content_type, std::string body, const std::string& policy,
             const char* cache_control) {
  // The stream reads the decompressed string in place; the GBytes frees it.
  auto* owned = new std::string(std::move(body));
  const gsize length = owned->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), length, [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", cache_control);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::string UserFolder(const char* base) { return std::string(base) + "/zelvana"; }

}  // namespace

StorageFolders DefaultStorageFolders() {
  return {UserFolder(g_get_user_data_dir()), UserFolder(g_get_user_cache_dir())};
}

namespace {

WebKitWebContext* NewContext(const ResourceTable& table, const StorageFolders& folders,
                             std::shared_ptr<BackendAnswer> backend) {
  WebKitWebsiteDataManager* manager =
      folders.data.empty()
          ? webkit_website_data_manager_new_ephemeral()
          : webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                            "base-cache-directory", folders.cache.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(
      manager, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);

  const std::string scheme(kScheme);
  auto* source = new SchemeSource{&table, std::move(backend)};
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), ServeResource, source,
      [](gpointer data) { delete static_cast<SchemeSource*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

// A started backend's result on its way to the main loop.
struct BackendDelivery {
  std::shared_ptr<BackendAnswer> answer;
  std::optional<DeploymentSettings> settings;
  std::string reason;
};

}  // namespace

WebKitWebContext* CreateWebContext(const ResourceTable& table, const StorageFolders& folders,
                                   const std::optional<DeploymentSettings>& backend) {
  auto answer = std::make_shared<BackendAnswer>();
  SetBackend(*answer, backend, "");
  return NewContext(table, folders, std::move(answer));
}

WebKitWebContext* CreateWebContext(const ResourceTable& table, const StorageFolders& folders,
                                   BackendStartup& backend) {
  auto answer = std::make_shared<BackendAnswer>();
  if (const BackendChoice* choice = backend.finished()) {
    SetBackend(*answer, choice->settings, choice->message);
    return NewContext(table, folders, std::move(answer));
  }
  // Until the backend is known, the page may reach an embedded one on any loopback port (only an
  // embedded start takes time; a remote choice is known at once).
  answer->policy = StartingBackendPolicy();
  // The callback may run on the starting thread: it only copies the result and posts it.
  backend.WhenReady([answer](const BackendChoice& choice) {
    g_idle_add_once(
        [](gpointer data) {
          std::unique_ptr<BackendDelivery> delivery(static_cast<BackendDelivery*>(data));
          if (!delivery->answer->context_gone) {
            SetBackend(*delivery->answer, delivery->settings, delivery->reason);
          }
        },
        new BackendDelivery{answer, choice.settings, choice.message});
  });
  return NewContext(table, folders, std::move(answer));
}

void CallWhileLooping(const std::function<void()>& call) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    call();
    done = true;
    g_main_context_wakeup(nullptr);
  });
  while (!done) {
    g_main_context_iteration(nullptr, TRUE);
  }
  worker.join();
}

}  // namespace zelvana::host::gtk
