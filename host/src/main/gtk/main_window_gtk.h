// The main window on GTK: the window, its web view, the page scripts and the command bridge.
#ifndef ZELVANA_HOST_MAIN_GTK_MAIN_WINDOW_GTK_H_
#define ZELVANA_HOST_MAIN_GTK_MAIN_WINDOW_GTK_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "impressao/gtk/pdf_export_gtk.h"
#include "main/bridge.h"
#include "main/host_calls.h"

namespace zelvana::host::gtk {

struct MainWindowOptions {
  // The command line that starts the application again (the restart service).
  std::vector<std::string> restart_command;
  // Prints start-up timings (window drawn, page loaded, page painted) on standard error.
  bool trace_startup = false;
};

// The window labelled "main", titled "Zelvana", 1280 × 820 at start and never smaller than
// 900 × 600. Closing it asks the page first (its beforeunload question, answered natively);
// it is destroyed once the web view agrees to close. It answers the page's bridge calls with the
// GTK implementations of the host commands and shell services. Destroying the window quits the GTK
// main loop only if the caller connects that; the object itself must outlive the window's use.
class MainWindow final : public HostPlatform {
 public:
  MainWindow(WebKitWebContext* context, MainWindowOptions options);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* web_view() const { return web_view_; }

  // Loads `url` (the start page, zelvana://app/index.html, unless a test asks otherwise).
  void Load(const std::string& url);

  // HostPlatform.
  void SavePdf(std::string suggested_file_name, Reply reply) override;
  void ShowPrintDialog(Reply reply) override;
  void OpenExternal(std::string url, Reply reply) override;
  void RevealFile(std::string path, Reply reply) override;
  void Restart(Reply reply) override;

 private:
  static gboolean OnScriptMessage(WebKitUserContentManager* manager, JSCValue* value,
                                  WebKitScriptMessageReply* reply, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static void OnDestroy(GtkWidget* widget, gpointer self);
  static gboolean OnDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void OnWebViewClose(WebKitWebView* view, gpointer self);
  // Answers the page's leave question (beforeunload) with a native question over the window.
  void AskBeforeLeaving(WebKitScriptDialog* dialog);

  MainWindowOptions options_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  bool destroyed_ = false;
  WebKitUserContentManager* content_manager_ = nullptr;
  Bridge bridge_;
  std::unique_ptr<PdfExporter> pdf_exporter_;
};

}  // namespace zelvana::host::gtk

#endif  // ZELVANA_HOST_MAIN_GTK_MAIN_WINDOW_GTK_H_
