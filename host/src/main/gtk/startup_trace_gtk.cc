/*
 * Prints three start-up timings, each at most once, measured from MarkProcessStart, using
 * file-level state and draw handlers that disconnect themselves.
 */
#include "main/gtk/startup_trace_gtk.h"

#include <cstdio>

namespace zelvana::host::gtk {

namespace {

// Stays zero until MarkProcessStart runs, and times are measured from it.
gint64 process_start_us = 0;
bool page_loaded = false;

void Print(const char* event) {
  // Divides microseconds by 1000 to print milliseconds with one decimal; for example, 152300 µs
  // prints as 152.3.
  std::fprintf(stderr, "zelvana-startup: %s %.1f\n", event,
               static_cast<double>(g_get_monotonic_time() - process_start_us) / 1000.0);
}

gboolean OnWindowDraw(GtkWidget* widget, cairo_t*, gpointer) {
  Print("window-drawn");
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnWindowDraw), nullptr);
  return FALSE;
}

gboolean OnViewDraw(GtkWidget* widget, cairo_t*, gpointer) {
  // Frames drawn before the load finishes are skipped; OnLoadChanged queues a redraw, so the next
  // frame is the first one counted.
  if (!page_loaded) {
    return FALSE;
  }
  Print("page-painted");
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnViewDraw), nullptr);
  return FALSE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || page_loaded) {
    return;
  }
  page_loaded = true;
  Print("page-loaded");
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

}  // namespace

void MarkProcessStart() { process_start_us = g_get_monotonic_time(); }

void TraceStartup(GtkWindow* window, WebKitWebView* web_view) {
  g_signal_connect(window, "draw", G_CALLBACK(OnWindowDraw), nullptr);
  g_signal_connect(web_view, "draw", G_CALLBACK(OnViewDraw), nullptr);
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
}

}  // namespace zelvana::host::gtk
