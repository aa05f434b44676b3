// zelvana: the desktop program. Opens the main window on the embedded interface.
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "main/backend_startup.h"
#include "main/config.h"
#include "main/embedded_resources.h"
#include "main/gtk/main_window_gtk.h"
#include "main/gtk/startup_trace_gtk.h"
#include "main/gtk/web_context_gtk.h"

namespace {

// The catalogue seed beside an installed program (/usr/share/zelvana/data for
// /usr/bin/zelvana), else the source tree's of this build.
std::string DefaultSeedDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "zelvana" / "data";
    if (fs::is_directory(installed, ec)) {
      return installed.string();
    }
  }
  return ZELVANA_DEFAULT_SEED_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zelvana::host;
  gtk::MarkProcessStart();
  std::vector<std::string> command(argv, argv + argc);
  if (!gtk_init_check(&argc, &argv)) {
    g_printerr(
        "zelvana: no display available. Run it in a desktop session, or under a "
        "virtual display: xvfb-run -a %s\n",
        argv[0]);
    return 1;
  }
  g_set_prgname("zelvana");
  g_set_application_name(std::string(kProductName).c_str());

  // The embedded backend starts (data, seed, port) on a worker thread while the window opens and
  // the page loads; the page's request for config.json waits for it. A backend that did not
  // start is only logged: config.json then answers 503 and the interface reports it.
  BackendStartup backend(
      PlanBackend([](const char* name) { return std::getenv(name); }, DefaultSeedDir()));
  backend.WhenReady(
      [](const BackendChoice& choice) { g_printerr("zelvana: %s\n", choice.message.c_str()); });

  WebKitWebContext* context =
      gtk::CreateWebContext(EmbeddedResources(), gtk::DefaultStorageFolders(), backend);
  gtk::MainWindowOptions options;
  options.restart_command = command;
  options.trace_startup = g_getenv("ZELVANA_STARTUP_TRACE") != nullptr;
  gtk::MainWindow main_window(context, options);
  // Closing the window ends the process.
  g_signal_connect(main_window.window(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  main_window.Load(std::string(kStartUrl));
  gtk_widget_show_all(GTK_WIDGET(main_window.window()));
  gtk_main();
  // The window is gone (closed, or replaced by a restarted copy). Release the web view's
  // processes, then let the backend finish starting if it still was, finish running requests and
  // release the data folder before the process ends.
  g_object_unref(context);
  gtk::CallWhileLooping([&backend] { backend.Stop(); });
  return 0;
}
