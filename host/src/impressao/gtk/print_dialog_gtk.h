// imprimir_sistema on GTK: the system print dialog for the page shown in a web view.
#ifndef ZELVANA_HOST_IMPRESSAO_GTK_PRINT_DIALOG_GTK_H_
#define ZELVANA_HOST_IMPRESSAO_GTK_PRINT_DIALOG_GTK_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "main/bridge.h"

namespace zelvana::host::gtk {

// Opens the print dialog (A4 preselected) from the main loop and answers null once it closes;
// printing, when the user asks for it, goes on in the background.
void ShowSystemPrintDialog(WebKitWebView* web_view, GtkWindow* parent, Reply reply);

}  // namespace zelvana::host::gtk

#endif  // ZELVANA_HOST_IMPRESSAO_GTK_PRINT_DIALOG_GTK_H_
