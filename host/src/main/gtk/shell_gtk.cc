/*
 * Implements the shell services with GIO and, for revealing a file, the session D-Bus; each
 * returns "" on success or a short error text. TakeError turns an optional GError into "<what>:
 * <message>" and frees it. RevealInFileManager opens the file's folder instead when no session bus
 * is reachable or the ShowItems call fails.
 */
#include "main/gtk/shell_gtk.h"

#include <gio/gio.h>

namespace zelvana::host::gtk {

namespace {

// Takes ownership of `error`; a null error gives just `what`, with no colon.
std::string TakeError(GError* error, const char* what) {
  std::string text =
      std::string(what) + (error != nullptr ? std::string(": ") + error->message : "");
  if (error != nullptr) {
    g_error_free(error);
  }
  return text;
}

// Failures are ignored; a path that cannot become a file URI opens nothing.
void OpenFolderOf(const std::string& path) {
  char* folder = g_path_get_dirname(path.c_str());
  char* uri = g_filename_to_uri(folder, nullptr, nullptr);
  if (uri != nullptr) {
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  }
  g_free(uri);
  g_free(folder);
}

}  // namespace

std::string LaunchExternal(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    return TakeError(error, "Could not open the address");
  }
  return "";
}

std::string RevealInFileManager(const std::string& path) {
  // Relative or missing paths are rejected before anything is launched.
  if (!g_path_is_absolute(path.c_str()) || !g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
    return "File not found";
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    OpenFolderOf(path);
    return "";
  }
  char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  const char* uris[] = {uri, nullptr};
  // The freedesktop file-manager interface selects the file; without it, open the folder.
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Runs after the call answers or after its 5000 ms timeout, by which time the caller has
        // already returned "", so a failed ShowItems still reported success; `data` is a copy of
        // the path, freed here.
        char* path = static_cast<char*>(data);
        GVariant* answer =
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
        if (answer != nullptr) {
          g_variant_unref(answer);
        } else {
          OpenFolderOf(path);
        }
        g_free(path);
      },
      g_strdup(path.c_str()));
  g_free(uri);
  g_object_unref(bus);
  return "";
}

// argv[0] becomes the resolved /proc/self/exe target and the remaining arguments are passed on
// unchanged. The child inherits this process's working directory and environment, and nothing
// waits for it.
std::string StartNewCopy(const std::vector<std::string>& command) {
  char* self = g_file_read_link("/proc/self/exe", nullptr);
  if (self == nullptr) {
    return "Could not restart";
  }
  std::vector<char*> argv;
  argv.push_back(self);
  for (std::size_t i = 1; i < command.size(); ++i) {
    // The pointers stay valid because `command` outlives the g_spawn_async call.
    argv.push_back(const_cast<char*>(command[i].c_str()));
  }
  argv.push_back(nullptr);
  GError* error = nullptr;
  gboolean started = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                   nullptr, &error);
  g_free(self);
  return started ? "" : TakeError(error, "Could not restart");
}

}  // namespace zelvana::host::gtk
