#include "main/gtk/web_context_gtk.h"

#include <libsoup/soup.h>

#include <atomic>
#include <string>
#include <thread>

#include "main/config.h"
#include "main/link_policy.h"

namespace zelvana::host::gtk {

namespace {

// What the zelvana:// handler serves: the table, and the settings the host answers itself.
struct SchemeSource {
  const ResourceTable* table;
  std::optional<std::string> config_json;  // nullopt: no backend
  std::string policy;
};

void FailRequest(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void Respond(WebKitURISchemeRequest* request, int status, const char* reason,
             const std::string& content_type, std::string body, const std::string& policy,
             const char* cache_control);

// Answers zelvana://app/config.json with the deployment settings, and any other
// zelvana://app/<path> from the resource table (see ResourceTable::Resolve).
void ServeResource(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& source = *static_cast<const SchemeSource*>(user_data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !IsAppUrl(uri)) {
    FailRequest(request, "Not found");
    return;
  }
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  std::optional<std::string> path = DecodeUrlPath(raw_path != nullptr ? raw_path : "/");
  if (path && *path == "/config.json") {
    if (source.config_json) {
      Respond(request, 200, "OK", "application/json", *source.config_json, source.policy,
              "no-store");
    } else {
      Respond(request, 503, "Service Unavailable", "application/json",
              R"({"message":"No backend is available"})", source.policy, "no-store");
    }
    return;
  }
  std::optional<ResolvedResource> found = source.table->Resolve(path ? *path : "/");
  std::optional<std::string> body = found ? source.table->Read(*found->entry) : std::nullopt;
  if (!body) {
    FailRequest(request, "Resource unavailable");
    return;
  }
  Respond(request, 200, "OK", std::string(found->content_type), std::move(*body), source.policy,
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

WebKitWebContext* CreateWebContext(const ResourceTable& table, const StorageFolders& folders,
                                   std::optional<DeploymentSettings> backend) {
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
  auto* source = new SchemeSource{
      &table, backend ? std::optional<std::string>(ConfigJson(*backend)) : std::nullopt,
      backend ? ContentSecurityPolicyFor(backend->backend_url)
              : std::string(kContentSecurityPolicy)};
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), ServeResource, source,
      [](gpointer data) { delete static_cast<SchemeSource*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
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
