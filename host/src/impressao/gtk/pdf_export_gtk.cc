/*
 * Exports the web view's page to a PDF through a queue of save jobs run one at a time on the GTK
 * main loop. Save appends a job, and StartNext resets the per-job state and calls AskForPath,
 * which gets a path from a native save dialog or, for tests, from an environment variable answered
 * on an idle callback. OnPathChosen forces the .pdf extension and may go through AskToReplace
 * first. WritePdf prints to a hidden temporary file beside the target, and OnPrintFinished renames
 * it into place only if printing reported no failure and the file starts with the PDF signature.
 * Finish pops the front job, replies and starts the next, so the job at the front of the queue is
 * the one in progress.
 */
#include "impressao/gtk/pdf_export_gtk.h"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "impressao/pdf_name.h"

namespace zelvana::host::gtk {

namespace {

// Prefers the user's documents folder when GLib knows one and it exists as a directory; otherwise
// falls back to the home folder, so the dialog does not open on a missing path.
std::string DefaultFolder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)) {
    return documents;
  }
  return g_get_home_dir();
}

// Only the first five bytes are checked; a missing, unreadable or shorter file counts as not a
// PDF, which OnPrintFinished treats as a failed print.
bool StartsWithPdfMagic(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return false;
  }
  char magic[5] = {};
  std::size_t read = std::fread(magic, 1, sizeof magic, file);
  std::fclose(file);
  return read == sizeof magic && std::string(magic, 5) == "%PDF-";
}

}  // namespace

std::string FilePrinterName() {
  // GTK names its file printer with its own translation of "Print to File".
  return g_dgettext("gtk30", "Print to File");
}

PdfExporter::PdfExporter(WebKitWebView* web_view, GtkWindow* parent)
    : web_view_(web_view), parent_(parent) {}

// Only an open save dialog is held here; disconnecting by data first keeps its response handler
// from being called with this exporter while the dialog is torn down.
PdfExporter::~PdfExporter() {
  if (chooser_ != nullptr) {
    g_signal_handlers_disconnect_by_data(chooser_, this);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(chooser_));
    g_object_unref(chooser_);
  }
}

// The job stays at the front of queue_ until Finish, so a Save that arrives while busy_ is set
// only queues and waits its turn.
void PdfExporter::Save(std::string suggested_file_name, Reply reply) {
  queue_.push_back({std::move(suggested_file_name), std::move(reply)});
  if (!busy_) {
    StartNext();
  }
}

// Clears the previous job's paths and failure flag so nothing from the last print carries into
// this one; with an empty queue busy_ stays false.
void PdfExporter::StartNext() {
  if (queue_.empty()) {
    return;
  }
  busy_ = true;
  target_path_.clear();
  temporary_path_.clear();
  print_failed_ = false;
  AskForPath();
}

void PdfExporter::AskForPath() {
  if (const char* preset = std::getenv(kTestSavePathVariable); preset != nullptr) {
    // Kept in a member because the idle callback receives only the exporter pointer.
    preset_answer_ = preset;
    // Answer from the main loop, as the real dialog does.
    g_idle_add_once(
        [](gpointer self) {
          auto* exporter = static_cast<PdfExporter*>(self);
          // "cancel" or an empty value acts like closing the dialog; any other value is made
          // absolute against the current directory, as a dialog answer would be.
          if (exporter->preset_answer_ == "cancel" || exporter->preset_answer_.empty()) {
            exporter->OnPathChosen(std::nullopt);
            return;
          }
          char* absolute = g_canonicalize_filename(exporter->preset_answer_.c_str(), nullptr);
          std::string chosen = absolute;
          g_free(absolute);
          exporter->OnPathChosen(std::move(chosen));
        },
        this);
    return;
  }

  // The dialog is created per job and kept in chooser_ so the destructor can close it if the
  // exporter goes away while it is open.
  const Job& job = queue_.front();
  chooser_ = gtk_file_chooser_native_new(std::string(kSaveDialogTitle).c_str(), parent_,
                                         GTK_FILE_CHOOSER_ACTION_SAVE, "_Salvar", "_Cancelar");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(chooser_);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser_), TRUE);
  // The dialog's own overwrite prompt covers only the name as typed; OnPathChosen handles the case
  // where adding .pdf names a different existing file.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, std::string(kPdfFilterName).c_str());
  gtk_file_filter_add_pattern(filter, "*.pdf");
  gtk_file_filter_add_pattern(filter, "*.PDF");
  gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  gtk_file_chooser_set_current_folder(chooser, DefaultFolder().c_str());
  gtk_file_chooser_set_current_name(chooser, job.suggested_file_name.c_str());
  // Connected with this as data, which is what the disconnections by data in the response handler
  // and the destructor match.
  g_signal_connect(chooser_, "response", G_CALLBACK(OnDialogResponse), this);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser_));
}

// Maps the dialog's answer to OnPathChosen's three cases: no value for cancel or close, an empty
// string for an accepted location without a local path, otherwise the local file name.
void PdfExporter::OnDialogResponse(GtkNativeDialog* dialog, gint response, gpointer self) {
  auto* exporter = static_cast<PdfExporter*>(self);
  std::optional<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    char* filename = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    // A location without a local path (a remote folder) cannot be printed to; treat it as a
    // failure to write rather than as a cancel.
    chosen = filename != nullptr ? std::string(filename) : std::string();
    g_free(filename);
  }
  // The dialog is torn down before continuing, so chooser_ is already null if OnPathChosen ends
  // the job and the next one opens its own dialog.
  g_signal_handlers_disconnect_by_data(dialog, exporter);
  gtk_native_dialog_destroy(dialog);
  g_object_unref(exporter->chooser_);
  exporter->chooser_ = nullptr;
  exporter->OnPathChosen(std::move(chosen));
}

void PdfExporter::OnPathChosen(std::optional<std::string> chosen) {
  if (!chosen) {
    Finish(BridgeResult::Value(std::string(kSaveCancelled)));
    return;
  }
  if (chosen->empty()) {
    Finish(BridgeResult::Error(std::string(kPdfWriteFailed)));
    return;
  }
  // For example, choosing /docs/Plan makes the target /docs/Plan.pdf; if that file exists the user
  // is asked, because the dialog only confirmed replacing /docs/Plan itself.
  target_path_ = ForcePdfExtension(*chosen);
  // The dialog confirmed replacing the file it showed; the forced extension may point at a
  // different file, which must not be replaced without asking too.
  if (target_path_ != *chosen && g_file_test(target_path_.c_str(), G_FILE_TEST_EXISTS)) {
    AskToReplace(target_path_);
    return;
  }
  WritePdf(target_path_);
}

void PdfExporter::AskToReplace(const std::string& path) {
  char* name = g_path_get_basename(path.c_str());
  GtkWidget* dialog = gtk_message_dialog_new(
      parent_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Já existe um arquivo chamado “%s”.", name);
  g_free(name);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                           "Deseja substituí-lo pelo PDF?");
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(kSaveDialogTitle).c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancelar", GTK_RESPONSE_CANCEL, "_Substituir",
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Cancel is the default response, so pressing Enter keeps the existing file.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  g_signal_connect(dialog, "response", G_CALLBACK(OnReplaceResponse), this);
  gtk_widget_show(dialog);
}

void PdfExporter::OnReplaceResponse(GtkDialog* dialog, gint response, gpointer self) {
  auto* exporter = static_cast<PdfExporter*>(self);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  // Any response other than accept, including closing the window, ends the job as cancelled.
  if (response == GTK_RESPONSE_ACCEPT) {
    exporter->WritePdf(exporter->target_path_);
  } else {
    exporter->Finish(BridgeResult::Value(std::string(kSaveCancelled)));
  }
}

void PdfExporter::WritePdf(const std::string& path) {
  // Print to a new file beside the target and move it into place only once it is a complete
  // PDF, so a failed print never leaves a damaged file or destroys the one being replaced.
  char* folder = g_path_get_dirname(path.c_str());
  char* base = g_path_get_basename(path.c_str());
  // For /docs/Plan.pdf the pattern is /docs/.Plan.pdf.XXXXXX: the leading dot hides the partial
  // file, and staying in the target's folder keeps the final rename within one filesystem.
  std::string pattern = std::string(folder) + "/." + base + ".XXXXXX";
  g_free(folder);
  g_free(base);
  // g_mkstemp replaces the X's in place, so pattern then holds the real temporary name.
  int fd = g_mkstemp(pattern.data());
  if (fd < 0) {
    g_warning("salvar_pdf: cannot create a file beside %s: %s", path.c_str(), g_strerror(errno));
    Finish(BridgeResult::Error(std::string(kPdfWriteFailed)));
    return;
  }
  // mkstemp makes the file private; give the PDF the permissions of any new file of the user.
  mode_t mask = umask(0);
  // The mask can only be read by setting it, so the old one is restored at once; with a mask of
  // 022 the file becomes 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  temporary_path_ = pattern;

  char* uri = g_filename_to_uri(temporary_path_.c_str(), nullptr, nullptr);
  GtkPrintSettings* settings = gtk_print_settings_new();
  // Naming the file printer with an output URI lets webkit_print_operation_print write the file
  // without showing a print dialog.
  gtk_print_settings_set_printer(settings, FilePrinterName().c_str());
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  // Both the print settings and the page setup get A4 portrait; the page setup also takes that
  // paper's default margins.
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_print_settings_set_paper_size(settings, a4);
  gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
  GtkPageSetup* page_setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size_and_default_margins(page_setup, a4);
  gtk_page_setup_set_orientation(page_setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_paper_size_free(a4);

  // Backgrounds are part of the document (coloured tags); WebKitGTK prints no header or footer.
  webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(web_view_), TRUE);
  // This reference is dropped in OnPrintFinished once printing ends.
  WebKitPrintOperation* operation = webkit_print_operation_new(web_view_);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, page_setup);
  g_object_unref(settings);
  g_object_unref(page_setup);
  // A failure is only recorded; the outcome is decided when "finished" arrives, which WebKit emits
  // after "failed" too.
  g_signal_connect(operation, "failed", G_CALLBACK(OnPrintFailed), this);
  g_signal_connect(operation, "finished", G_CALLBACK(OnPrintFinished), this);
  webkit_print_operation_print(operation);
}

void PdfExporter::OnPrintFailed(WebKitPrintOperation*, GError* error, gpointer self) {
  auto* exporter = static_cast<PdfExporter*>(self);
  g_warning("salvar_pdf: printing failed: %s", error != nullptr ? error->message : "?");
  // Read by OnPrintFinished, which decides between renaming the temporary file and deleting it.
  exporter->print_failed_ = true;
}

void PdfExporter::OnPrintFinished(WebKitPrintOperation* operation, gpointer self) {
  auto* exporter = static_cast<PdfExporter*>(self);
  g_signal_handlers_disconnect_by_data(operation, exporter);
  g_object_unref(operation);
  const std::string& temporary = exporter->temporary_path_;
  // A print that reported no error still counts as failed if the temporary file lacks the %PDF-
  // start, for instance when it stayed empty.
  bool complete = !exporter->print_failed_ && StartsWithPdfMagic(temporary);
  // The rename replaces an existing target in one step, so the old file stays intact until a
  // complete PDF takes its place.
  if (complete && g_rename(temporary.c_str(), exporter->target_path_.c_str()) != 0) {
    g_warning("salvar_pdf: cannot move the PDF to %s: %s", exporter->target_path_.c_str(),
              g_strerror(errno));
    complete = false;
  }
  // On any failure the temporary file is removed, leaving the target as it was.
  if (!complete) {
    g_unlink(temporary.c_str());
    exporter->Finish(BridgeResult::Error(std::string(kPdfWriteFailed)));
    return;
  }
  // Answers the path actually written, which differs from the chosen one when .pdf was added.
  exporter->Finish(BridgeResult::Value(exporter->target_path_));
}

// The job is moved out and popped before its reply runs; StartNext then begins the next queued
// job, if there is one.
void PdfExporter::Finish(const BridgeResult& result) {
  Job job = std::move(queue_.front());
  queue_.pop_front();
  busy_ = false;
  job.reply(result);
  StartNext();
}

}  // namespace zelvana::host::gtk
