// Start-up timings for measuring, printed on standard error when asked for.
#ifndef ZELVANA_HOST_MAIN_GTK_STARTUP_TRACE_GTK_H_
#define ZELVANA_HOST_MAIN_GTK_STARTUP_TRACE_GTK_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace zelvana::host::gtk {

// Call first thing in main(); times are measured from here.
void MarkProcessStart();

// Prints "zelvana-startup: <event> <milliseconds>" for: window-drawn (first frame of the
// window), page-loaded (the start page finished loading) and page-painted (first frame drawn
// after the page loaded).
void TraceStartup(GtkWindow* window, WebKitWebView* web_view);

}  // namespace zelvana::host::gtk

#endif  // ZELVANA_HOST_MAIN_GTK_STARTUP_TRACE_GTK_H_
