#include "impressao/gtk/print_dialog_gtk.h"

#include <utility>

namespace zelvana::host::gtk {

namespace {

struct PrintRequest {
  WebKitWebView* web_view;
  GtkWindow* parent;
  Reply reply;
};

void OnFinished(WebKitPrintOperation* operation, gpointer) {
  g_signal_handlers_disconnect_by_func(operation, reinterpret_cast<gpointer>(OnFinished), nullptr);
  g_object_unref(operation);
}

void RunDialog(gpointer data) {
  auto* request = static_cast<PrintRequest*>(data);
  WebKitPrintOperation* operation = webkit_print_operation_new(request->web_view);
  GtkPageSetup* page_setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size_and_default_margins(page_setup, a4);
  gtk_paper_size_free(a4);
  webkit_print_operation_set_page_setup(operation, page_setup);
  g_object_unref(page_setup);
  // A second reference keeps the operation alive while it prints after the dialog; its
  // "finished" handler drops it, or it is dropped here when nothing is printed.
  g_object_ref(operation);
  gulong finished = g_signal_connect(operation, "finished", G_CALLBACK(OnFinished), nullptr);
  WebKitPrintOperationResponse response =
      webkit_print_operation_run_dialog(operation, request->parent);
  if (response != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT &&
      g_signal_handler_is_connected(operation, finished)) {
    g_signal_handler_disconnect(operation, finished);
    g_object_unref(operation);
  }
  g_object_unref(operation);
  request->reply(BridgeResult::Value(nullptr));
  delete request;
}

}  // namespace

void ShowSystemPrintDialog(WebKitWebView* web_view, GtkWindow* parent, Reply reply) {
  // The dialog runs its own loop; start it from an idle callback so the bridge call that asked
  // for it has returned first.
  g_idle_add_once(RunDialog, new PrintRequest{web_view, parent, std::move(reply)});
}

}  // namespace zelvana::host::gtk
