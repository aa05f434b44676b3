/*
 * Builds the main GTK window around a WebKit web view and routes the page's traffic through it.
 * The constructor registers the host commands on the bridge before adding the page scripts, so the
 * bridge script can list them. It then connects the script-message, navigation, dialog and close
 * signals to static callbacks that recover the object from their user data. A close goes from the
 * window's delete-event to webkit_web_view_try_close, the page's beforeunload question, the web
 * view's close signal and gtk_widget_destroy. OnDestroy then clears web_view_ and sets destroyed_,
 * so later callbacks and the destructor leave the dead widgets alone. The HostPlatform methods
 * answer bridge calls by passing each Reply to the GTK shell services, the print dialog or the PDF
 * exporter.
 */
#include "main/gtk/main_window_gtk.h"

#include <string>
#include <utility>

#include "impressao/gtk/print_dialog_gtk.h"
#include "main/config.h"
#include "main/gtk/shell_gtk.h"
#include "main/gtk/startup_trace_gtk.h"
#include "main/link_policy.h"
#include "main/page_scripts.h"

namespace zelvana::host::gtk {

namespace {

// Every script is injected at document start, so it is in place before any of the page's own code
// runs; the content manager keeps its own reference, so the local one is dropped once it is added.
void AddPageScript(WebKitUserContentManager* manager, const std::string& source,
                   WebKitUserContentInjectedFrames frames) {
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

MainWindow::MainWindow(WebKitWebContext* context, MainWindowOptions options)
    : options_(std::move(options)) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // Sinks the new window's floating reference so this object owns one; the destructor releases it
  // with g_object_unref after destroying the widget.
  g_object_ref_sink(window_);
  const std::string label(kMainWindowLabel);
  gtk_widget_set_name(GTK_WIDGET(window_), label.c_str());
  gtk_window_set_role(window_, label.c_str());
  gtk_window_set_title(window_, std::string(kMainWindowTitle).c_str());
  gtk_window_set_default_size(window_, kInitialWidth, kInitialHeight);
  GdkGeometry geometry{};
  geometry.min_width = kMinimumWidth;
  geometry.min_height = kMinimumHeight;
  // Only the minimum size is hinted; the null widget makes the hints apply to the window itself.
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, GDK_HINT_MIN_SIZE);

  // The commands are registered first: the page script tells the page which ones exist.
  RegisterHostCalls(bridge_, *this);
  content_manager_ = webkit_user_content_manager_new();
  const std::string handler(kBridgeHandlerName);
  // The bridge script gets the same handler name that is registered below, so the page posts to
  // the handler this window listens on.
  AddPageScript(content_manager_, BridgePageScript("linux", handler, bridge_.CommandNames()),
                WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  AddPageScript(content_manager_, LinkClickPageScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  // Unlike the bridge and link scripts, the dialog script goes into every frame, not only the top
  // one.
  AddPageScript(content_manager_, DialogPageScript(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  // Registering with reply gives each message a WebKitScriptMessageReply for OnScriptMessage to
  // answer; the signal is connected with the handler name as its detail.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_,
                                                                         handler.c_str(), nullptr);
  g_signal_connect(content_manager_, ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(OnScriptMessage), this);

  // g_object_new passes both the shared web context and this window's content manager at
  // construction.
  web_view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                           "user-content-manager", content_manager_, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(web_view_);
  webkit_settings_set_print_backgrounds(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Developer tools are on only when ZELVANA_DEVTOOLS is set, whatever its value.
  webkit_settings_set_enable_developer_extras(settings, g_getenv("ZELVANA_DEVTOOLS") != nullptr);
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(web_view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(web_view_, "close", G_CALLBACK(OnWebViewClose), this);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);

  // The exporter is created once the web view and window exist; the destructor resets it first,
  // before either is released.
  pdf_exporter_ = std::make_unique<PdfExporter>(web_view_, window_);
  if (options_.trace_startup) {
    TraceStartup(window_, web_view_);
  }
}

// Handlers are disconnected by this pointer on each object before release, so no callback reaches
// a half-destroyed MainWindow; the window is destroyed here only when GTK has not destroyed it
// already.
MainWindow::~MainWindow() {
  pdf_exporter_.reset();
  if (content_manager_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_manager_, this);
    g_object_unref(content_manager_);
  }
  // web_view_ is already null when OnDestroy has run.
  if (web_view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(web_view_, this);
  }
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    if (!destroyed_) {
      gtk_widget_destroy(GTK_WIDGET(window_));
    }
    g_object_unref(window_);
  }
}

void MainWindow::Load(const std::string& url) { webkit_web_view_load_uri(web_view_, url.c_str()); }

void MainWindow::OnDestroy(GtkWidget*, gpointer self) {
  auto* main_window = static_cast<MainWindow*>(self);
  // Nothing may reach the web view after this.
  main_window->web_view_ = nullptr;
  main_window->destroyed_ = true;
}

// Returning FALSE when the web view is gone lets GTK destroy the window as usual; returning TRUE
// stops the default destroy and leaves the decision to the page.
gboolean MainWindow::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  auto* main_window = static_cast<MainWindow*>(self);
  if (main_window->web_view_ == nullptr) {
    return FALSE;
  }
  // The page decides: its beforeunload handler may ask (see OnScriptDialog); the web view's
  // "close" signal then ends the window, or nothing happens when the person stays.
  webkit_web_view_try_close(main_window->web_view_);
  return TRUE;
}

void MainWindow::OnWebViewClose(WebKitWebView*, gpointer self) {
  auto* main_window = static_cast<MainWindow*>(self);
  // The destroyed_ check keeps the window from being destroyed twice.
  if (!main_window->destroyed_) {
    gtk_widget_destroy(GTK_WIDGET(main_window->window_));
  }
}

// The reply and the JavaScript context are referenced into send, so Bridge::HandleMessage can
// answer after this callback returns; send releases both after answering, so it answers at most
// once. Returning TRUE tells WebKit the reply will be given.
gboolean MainWindow::OnScriptMessage(WebKitUserContentManager*, JSCValue* value,
                                     WebKitScriptMessageReply* reply, gpointer self) {
  auto* main_window = static_cast<MainWindow*>(self);
  JSCContext* context = jsc_value_get_context(value);
  auto send = [reply = webkit_script_message_reply_ref(reply),
               context = JSC_CONTEXT(g_object_ref(context))](const std::string& json) {
    JSCValue* answer = jsc_value_new_string(context, json.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  // A non-string message is answered with an error at once and never reaches the bridge.
  if (!jsc_value_is_string(value)) {
    send(EncodeBridgeResult(BridgeResult::Error("Invalid bridge message")));
    return TRUE;
  }
  // jsc_value_to_string returns a newly allocated copy, which is freed once it has been copied
  // into message.
  char* text = jsc_value_to_string(value);
  std::string message = text != nullptr ? text : "";
  g_free(text);
  main_window->bridge_.HandleMessage(message, std::move(send));
  return TRUE;
}

// Other decision types, such as responses, return FALSE and get WebKit's default handling.
gboolean MainWindow::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string url = uri != nullptr ? uri : "";
  // Allowed navigations go ahead only in this view; new-window requests are always ignored, and
  // kOpenExternal addresses are first handed to the desktop.
  NavigationVerdict verdict =
      DecideNavigation(url, webkit_navigation_action_is_user_gesture(action));
  // The application never opens a second window of its own.
  if (verdict == NavigationVerdict::kAllow &&
      type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (verdict == NavigationVerdict::kOpenExternal) {
    LaunchExternal(url);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Returning TRUE marks every dialog as handled: a confirm gets false, a prompt gets no text, and
// an alert closes without showing anything.
gboolean MainWindow::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  // No native message box opens for the page's alert, confirm or prompt; the interface has its
  // own dialogs. The one exception is the leave question: a page with unsaved changes asks it
  // from beforeunload when the window closes or reloads, and no page code can wait for an
  // in-page answer there.
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      static_cast<MainWindow*>(self)->AskBeforeLeaving(dialog);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      webkit_script_dialog_prompt_set_text(dialog, nullptr);
      break;
    default:
      break;
  }
  return TRUE;
}

// The box is modal over the window and is destroyed with it; the response handler gets a reference
// to WebKit's dialog, taken when the signal is connected and released once the answer is set.
void MainWindow::AskBeforeLeaving(WebKitScriptDialog* dialog) {
  GtkWidget* question = gtk_message_dialog_new(
      window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", std::string(kLeaveQuestion).c_str());
  gtk_window_set_title(GTK_WINDOW(question), std::string(kLeaveQuestionTitle).c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "%s",
                                           std::string(kLeaveQuestionDetail).c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(question), std::string(kLeaveStayLabel).c_str(),
                         GTK_RESPONSE_CANCEL, std::string(kLeaveDiscardLabel).c_str(),
                         GTK_RESPONSE_ACCEPT, nullptr);
  // Staying is the safe answer: Enter and Escape keep the work.
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  // WebKit waits for the answer until the dialog is closed; the page stays frozen meanwhile.
  g_signal_connect(
      question, "response", G_CALLBACK(+[](GtkDialog* question, gint response, gpointer data) {
        auto* pending = static_cast<WebKitScriptDialog*>(data);
        // Any response other than ACCEPT, including the box being closed with its title-bar
        // button, counts as staying.
        webkit_script_dialog_confirm_set_confirmed(pending, response == GTK_RESPONSE_ACCEPT);
        webkit_script_dialog_close(pending);
        webkit_script_dialog_unref(pending);
        gtk_widget_destroy(GTK_WIDGET(question));
      }),
      webkit_script_dialog_ref(dialog));
  // Returns at once; the answer comes later through the response signal.
  gtk_widget_show_all(question);
}

void MainWindow::SavePdf(std::string suggested_file_name, Reply reply) {
  pdf_exporter_->Save(std::move(suggested_file_name), std::move(reply));
}

void MainWindow::ShowPrintDialog(Reply reply) {
  ShowSystemPrintDialog(web_view_, window_, std::move(reply));
}

void MainWindow::OpenExternal(std::string url, Reply reply) {
  std::string error = LaunchExternal(url);
  // An empty error text means success, which the page receives as a null value.
  reply(error.empty() ? BridgeResult::Value(nullptr) : BridgeResult::Error(error));
}

void MainWindow::RevealFile(std::string path, Reply reply) {
  std::string error = RevealInFileManager(path);
  reply(error.empty() ? BridgeResult::Value(nullptr) : BridgeResult::Error(error));
}

void MainWindow::Restart(Reply reply) {
  std::string error = StartNewCopy(options_.restart_command);
  // When the new copy fails to start, the page gets the error and this window stays open.
  if (!error.empty()) {
    reply(BridgeResult::Error(error));
    return;
  }
  reply(BridgeResult::Value(nullptr));
  // Close once the answer has gone out; closing the window ends the process. The page asked
  // for the restart, so it is not asked again before leaving (the new copy already runs).
  g_idle_add_once([](gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }, window_);
}

}  // namespace zelvana::host::gtk
