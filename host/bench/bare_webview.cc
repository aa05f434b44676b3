// The start benchmark's peer: a bare WebKitGTK window of the main window's size loading a blank
// page, traced exactly as zelvana traces its own start (see startup_trace_gtk.h). Anything
// zelvana adds to its start shows as the difference between the two.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "main/config.h"
#include "main/gtk/startup_trace_gtk.h"

int main(int argc, char** argv) {
  using namespace zelvana::host;
  gtk::MarkProcessStart();
  if (!gtk_init_check(&argc, &argv)) {
    g_printerr("bare_webview: no display available\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), kInitialWidth, kInitialHeight);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk::TraceStartup(GTK_WINDOW(window), WEBKIT_WEB_VIEW(view));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
