// salvar_pdf on GTK: the save dialog, the overwrite check and WebKit's print-to-file.
#ifndef ZELVANA_HOST_IMPRESSAO_GTK_PDF_EXPORT_GTK_H_
#define ZELVANA_HOST_IMPRESSAO_GTK_PDF_EXPORT_GTK_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <optional>
#include <string>

#include "main/bridge.h"

namespace zelvana::host::gtk {

// Test-only: when this environment variable is set, the save dialog is not shown and its answer
// is the variable's value: a file path, or "cancel". The page cannot set the process
// environment, so it cannot use this.
inline constexpr char kTestSavePathVariable[] = "ZELVANA_TEST_SAVE_PATH";

// Saves the page shown in a web view as an A4 PDF file. Everything runs on the GTK main loop;
// the dialogs are asynchronous, so the window keeps drawing while they are open. Saves requested
// while one is running wait their turn.
class PdfExporter {
 public:
  PdfExporter(WebKitWebView* web_view, GtkWindow* parent);
  ~PdfExporter();
  PdfExporter(const PdfExporter&) = delete;
  PdfExporter& operator=(const PdfExporter&) = delete;

  // Offers `suggested_file_name` in the "Salvar em PDF" dialog (filter "PDF", the user's
  // documents folder), forces the ".pdf" extension on the chosen path, asks before replacing a
  // different existing file that the forced extension would hit, writes the PDF and answers the
  // written path, "cancelado", or "Não deu para gravar o PDF.".
  void Save(std::string suggested_file_name, Reply reply);

 private:
  struct Job {
    std::string suggested_file_name;
    Reply reply;
  };

  void StartNext();
  void AskForPath();
  void OnPathChosen(std::optional<std::string> chosen);
  void AskToReplace(const std::string& path);
  void WritePdf(const std::string& path);
  void Finish(const BridgeResult& result);

  static void OnDialogResponse(GtkNativeDialog* dialog, gint response, gpointer self);
  static void OnReplaceResponse(GtkDialog* dialog, gint response, gpointer self);
  static void OnPrintFailed(WebKitPrintOperation* operation, GError* error, gpointer self);
  static void OnPrintFinished(WebKitPrintOperation* operation, gpointer self);

  WebKitWebView* web_view_;
  GtkWindow* parent_;
  std::deque<Job> queue_;
  bool busy_ = false;
  GtkFileChooserNative* chooser_ = nullptr;
  std::string preset_answer_;
  std::string target_path_;
  std::string temporary_path_;
  bool print_failed_ = false;
};

// The name of GTK's print-to-file printer in the current locale.
std::string FilePrinterName();

}  // namespace zelvana::host::gtk

#endif  // ZELVANA_HOST_IMPRESSAO_GTK_PDF_EXPORT_GTK_H_
