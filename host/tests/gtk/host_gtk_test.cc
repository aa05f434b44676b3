// The GTK host on a real WebKit view under a virtual display, serving the fixture interface
// (tests/fixture) instead of app/dist. Run through xvfb-run (see CMakeLists.txt).
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "impressao/gtk/pdf_export_gtk.h"
#include "main/backend_startup.h"
#include "main/config.h"
#include "main/embedded_backend.h"
#include "main/gtk/main_window_gtk.h"
#include "main/gtk/web_context_gtk.h"
#include "main/resource_table.h"

#include "main/embedded_resources.h"

namespace zelvana::host {
const ResourceTable& FixtureResources();
}

namespace zelvana::host::gtk {
namespace {

// The web context shared by HostWindowTest windows, built once in main on the fixture resources
// and released after all tests ran.
WebKitWebContext* test_context = nullptr;
std::string test_root;  // a private HOME for the whole run

// Gives an empty string while the file does not exist, so polls can read a record file before it
// is written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream flushes and closes at the end of the statement, so the file is complete
// when this returns.
void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

bool Exists(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); }

// Runs the main loop until `done` answers true; false after `timeout_ms`.
bool RunUntil(const std::function<bool()>& done, int timeout_ms = 20000) {
  gint64 deadline = g_get_monotonic_time() + gint64{timeout_ms} * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) {
      return false;
    }
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// The extra second given to RunUntil keeps its own deadline from ending the wait before `end` is
// reached.
void RunFor(int ms) {
  gint64 end = g_get_monotonic_time() + gint64{ms} * 1000;
  RunUntil([&] { return g_get_monotonic_time() >= end; }, ms + 1000);
}

// Runs synchronously and returns standard output; a failed spawn gives "" and the exit status is
// not looked at.
std::string CommandOutput(const std::string& command_line) {
  char* out = nullptr;
  int status = 0;
  if (!g_spawn_command_line_sync(command_line.c_str(), &out, nullptr, &status, nullptr)) {
    return "";
  }
  std::string text = out != nullptr ? out : "";
  g_free(out);
  return text;
}

// Shell-quotes `text` so paths with spaces stay one argument in CommandOutput's command line.
std::string Quote(const std::string& text) {
  char* quoted = g_shell_quote(text.c_str());
  std::string result = quoted;
  g_free(quoted);
  return result;
}

// A toplevel window other than the main one, titled `title` (dialogs are created asynchronously).
GtkWindow* FindDialog(const char* title) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    const char* window_title = gtk_window_get_title(window);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) && GTK_IS_DIALOG(window) &&
        window_title != nullptr && std::string(window_title) == title) {
      found = window;
    }
  }
  g_list_free(toplevels);
  return found;
}

// Gives nullptr when no such dialog showed up within RunUntil's default 20 s.
GtkWindow* WaitForDialog(const char* title) {
  GtkWindow* dialog = nullptr;
  RunUntil([&] { return (dialog = FindDialog(title)) != nullptr; });
  return dialog;
}

// Saves what the window shows as a PNG in $ZELVANA_TEST_SHOTS (when set), for a person to look at.
void SaveWindowShot(GtkWindow* window, const std::string& name) {
  const char* folder = g_getenv("ZELVANA_TEST_SHOTS");
  if (folder == nullptr) {
    return;
  }
  // The page's DOM is ahead of the screen: its frames are composited (in software under Xvfb)
  // a little later.
  RunFor(1500);
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  // Captures the whole window area, starting at its top-left corner.
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_window, 0, 0, gdk_window_get_width(gdk_window),
                                               gdk_window_get_height(gdk_window));
  // ASSERT in a void helper only leaves the helper; the calling test goes on.
  ASSERT_NE(shot, nullptr);
  const std::string path = std::string(folder) + "/" + name + ".png";
  EXPECT_TRUE(gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr)) << path;
  g_object_unref(shot);
}

// Each test gets a new window on Context(), shown and loaded at the start URL, plus a private
// folder under test_root named after the test.
class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A save-path preset left by an earlier test would otherwise answer this test's save dialog.
    g_unsetenv(kTestSavePathVariable);
    window_ = std::make_unique<MainWindow>(Context(), MainWindowOptions{});
    gtk_widget_show_all(GTK_WIDGET(window_->window()));
    // ASSERT stops the test here, so no script runs on a page that never finished loading.
    ASSERT_TRUE(Load(std::string(kStartUrl)));
    folder_ = test_root + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    g_mkdir_with_parents(folder_.c_str(), 0700);
  }

  // The preset is cleared again and the window destroyed before the next test builds its own.
  void TearDown() override {
    g_unsetenv(kTestSavePathVariable);
    window_.reset();
  }

  // Virtual so the backend tests can put their own context under the window.
  virtual WebKitWebContext* Context() const { return test_context; }

  // The handler is connected before Load so the finished event cannot be missed, and disconnected
  // before returning, also after a timeout, so it never writes to this frame's flag later.
  bool Load(const std::string& url) {
    bool finished = false;
    gulong id =
        g_signal_connect(window_->web_view(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                           if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                         }),
                         &finished);
    window_->Load(url);
    bool ok = RunUntil([&] { return finished; });
    g_signal_handler_disconnect(window_->web_view(), id);
    return ok;
  }

  // A script running in the page as the body of an async function. Its result arrives later.
  struct PendingScript {
    bool done = false;
    nlohmann::json result;  // {"ok": value} or {"error": text}
  };

  // The body runs inside an async function within try, so a thrown error and a resolved value both
  // come back as one JSON text: undefined becomes {"ok":null}, an error becomes {"error":
  // message}.
  std::shared_ptr<PendingScript> StartScript(const std::string& body) {
    auto pending = std::make_shared<PendingScript>();
    std::string wrapped =
        "try { const value = await (async () => {" + body +
        "})(); return JSON.stringify({ok: value === undefined ? null : value}); }"
        " catch (e) { return JSON.stringify({error: String((e && e.message) || e)}); }";
    // The heap copy of the shared_ptr keeps the PendingScript alive until the callback runs, even
    // when the caller drops its own pointer; the callback deletes it.
    auto* holder = new std::shared_ptr<PendingScript>(pending);
    webkit_web_view_call_async_javascript_function(
        window_->web_view(), wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          auto* holder = static_cast<std::shared_ptr<PendingScript>*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), result, &error);
          // A failed call, for instance when the page navigated away first, is reported as an
          // error result.
          if (value == nullptr) {
            (*holder)->result = {{"error", std::string("script failed: ") + error->message}};
            g_error_free(error);
          } else {
            char* text = jsc_value_to_string(value);
            (*holder)->result = nlohmann::json::parse(text, nullptr, false);
            g_free(text);
            g_object_unref(value);
          }
          (*holder)->done = true;
          delete holder;
        },
        holder);
    return pending;
  }

  // After a timeout the test fails but the still-null result is returned, so the caller's
  // comparison fails with it.
  nlohmann::json Finish(const std::shared_ptr<PendingScript>& pending) {
    EXPECT_TRUE(RunUntil([&] { return pending->done; })) << "the page never answered";
    return pending->result;
  }

  // Runs `body` in the page and returns {"ok": value} or {"error": text}.
  nlohmann::json Script(const std::string& body) { return Finish(StartScript(body)); }

  // These build the same shapes as the script wrapper returns, so answers compare as whole JSON
  // values.
  static nlohmann::json Ok(nlohmann::json value) { return {{"ok", std::move(value)}}; }
  static nlohmann::json Error(const std::string& text) { return {{"error", text}}; }

  std::unique_ptr<MainWindow> window_;
  std::string folder_;
};

// The built interface (app/dist, as packed into zelvana) starts under the host's policy.
TEST(BuiltInterfaceTest, StartsWithoutPolicyViolations) {
  WebKitWebContext* context = CreateWebContext(EmbeddedResources(), StorageFolders{});
  MainWindow window(context, MainWindowOptions{});
  WebKitUserScript* watcher = webkit_user_script_new(
      "window.__violations = []; document.addEventListener('securitypolicyviolation', "
      "(e) => window.__violations.push(e.effectiveDirective + ' ' + e.blockedURI));",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
      nullptr);
  webkit_user_content_manager_add_script(
      webkit_web_view_get_user_content_manager(window.web_view()), watcher);
  webkit_user_script_unref(watcher);
  gtk_widget_show_all(GTK_WIDGET(window.window()));
  window.Load(std::string(kStartUrl));

  // The interface mounts into #root; give it time to load its modules.
  std::string state;
  // Each outer poll evaluates the page state and waits up to 5 s for that answer; the whole wait
  // gives up after 15 s.
  RunUntil(
      [&] {
        bool done = false;
        webkit_web_view_evaluate_javascript(
            window.web_view(),
            "JSON.stringify([document.readyState, (document.getElementById('root') || "
            "{childElementCount: 0}).childElementCount, window.__violations || []])",
            -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
              auto* out = static_cast<std::pair<bool*, std::string*>*>(data);
              JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view),
                                                                           result, nullptr);
              if (value != nullptr) {
                char* text = jsc_value_to_string(value);
                *out->second = text;
                g_free(text);
                g_object_unref(value);
              }
              *out->first = true;
              delete out;
            },
            new std::pair<bool*, std::string*>(&done, &state));
        RunUntil([&] { return done; }, 5000);
        nlohmann::json parsed = nlohmann::json::parse(state, nullptr, false);
        // The interface counts as rendered once the document is complete and #root has at least
        // one child.
        return parsed.is_array() && parsed[0] == "complete" && parsed[1].get<int>() > 0;
      },
      15000);
  nlohmann::json parsed = nlohmann::json::parse(state, nullptr, false);
  ASSERT_TRUE(parsed.is_array()) << state;
  EXPECT_GT(parsed[1].get<int>(), 0) << "the interface did not render: " << state;
  // Any recorded violation is printed with its directive and blocked address.
  EXPECT_EQ(parsed[2], nlohmann::json::array()) << state;
  g_object_unref(context);
}

// --- window ---------------------------------------------------------------------------------

TEST_F(HostWindowTest, MainWindowHasItsLabelTitleAndSizes) {
  GtkWindow* window = window_->window();
  EXPECT_STREQ(gtk_window_get_title(window), "Zelvana");
  EXPECT_STREQ(gtk_window_get_role(window), "main");
  EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(window)), "main");
  EXPECT_TRUE(gtk_window_get_resizable(window));
  EXPECT_TRUE(gtk_window_get_decorated(window));
  EXPECT_FALSE(gtk_window_is_maximized(window));

  // The page sees the inner size.
  EXPECT_EQ(Script("return [innerWidth, innerHeight];"), Ok({1280, 820}));

  // It can be made smaller, but never below 900 × 600.
  gtk_window_resize(window, 1000, 700);
  // Resizing takes effect asynchronously, so the page is polled for up to 5 s until it sees the
  // new width.
  EXPECT_TRUE(RunUntil([&] { return Script("return innerWidth;") == Ok(1000); }, 5000));
  EXPECT_EQ(Script("return [innerWidth, innerHeight];"), Ok({1000, 700}));
  gtk_window_resize(window, 400, 300);
  // A request below the minimum changes nothing to poll for, so the loop just runs for 500 ms
  // before the clamped size is checked.
  RunFor(500);
  EXPECT_EQ(Script("return [innerWidth, innerHeight];"), Ok({900, 600}));
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  EXPECT_EQ(width, 900);
  EXPECT_EQ(height, 600);
}

// --- embedded resources ---------------------------------------------------------------------

TEST_F(HostWindowTest, UnknownPathsAreAnsweredWithTheEntryPage) {
  // An unknown path is answered with status 200 and the entry page; after navigating there, the
  // address keeps /pacientes while the document is the entry page.
  EXPECT_EQ(Script("const r = await fetch('/pacientes');"
                   "return [r.status, r.headers.get('content-type'), (await "
                   "r.text()).includes('Cardápio de Rex')];"),
            Ok({200, "text/html", true}));
  ASSERT_TRUE(Load("zelvana://app/pacientes"));
  EXPECT_EQ(Script("return [document.title, location.pathname];"),
            Ok({"Fixture entry page", "/pacientes"}));
  EXPECT_EQ(Script("return (await (await fetch('/sobre')).text()).includes('sobre page');"),
            Ok(true));
  EXPECT_EQ(Script("return (await (await fetch('/guia/')).text()).includes('guia index');"),
            Ok(true));
}

// Every extension in the fixture is fetched through the app scheme and must come with its exact
// content type and status 200.
TEST_F(HostWindowTest, EveryTypeIsServedWithItsContentType) {
  const std::pair<const char*, const char*> samples[] = {
      {"/index.html", "text/html"},
      {"/app.js", "text/javascript"},
      {"/samples/module.mjs", "text/javascript"},
      {"/style.css", "text/css"},
      {"/samples/sample.svg", "image/svg+xml"},
      {"/samples/sample.jpg", "image/jpeg"},
      {"/samples/sample.pdf", "application/pdf"},
      {"/samples/sample.json", "application/json"},
      {"/samples/sample.csv", "text/csv"},
      {"/samples/sample.mp4", "video/mp4"},
      {"/samples/answer.wasm", "application/wasm"},
      {"/samples/sample.png", "image/png"},
      {"/samples/sample.woff2", "font/woff2"},
      {"/samples/sample.ico", "image/x-icon"},
      {"/samples/sample.txt", "text/plain"},
  };
  for (const auto& [path, type] : samples) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Script(std::string("const r = await fetch('") + path +
                     "'); return [r.status, r.headers.get('content-type')];"),
              Ok({200, type}));
  }
  // The bytes survive compression, and the type is right for the engine's WebAssembly.
  EXPECT_EQ(Script("const {instance} = await "
                   "WebAssembly.instantiateStreaming(fetch('/samples/answer.wasm'));"
                   "return instance.exports.answer();"),
            Ok(42));
  // A module import needs a JavaScript content type, so this checks the .mjs type in use.
  EXPECT_EQ(Script("return (await import('/samples/module.mjs')).answer;"), Ok(42));
  EXPECT_EQ(Script("return (await (await fetch('/samples/sample.csv')).text());"),
            Ok("nome;especie\nRex;cao\n"));
}

// crypto.randomUUID and crypto.subtle exist only in a secure context, so these calls prove the app
// scheme is treated as one; the script then stores and reads back through IndexedDB and
// localStorage.
TEST_F(HostWindowTest, ThePageIsASecureContextWithStorage) {
  EXPECT_EQ(Script("return [isSecureContext, location.origin];"), Ok({true, "zelvana://app"}));
  EXPECT_EQ(Script("return /^[0-9a-f-]{36}$/.test(crypto.randomUUID());"), Ok(true));
  EXPECT_EQ(
      Script("const d = await crypto.subtle.digest('SHA-256', new TextEncoder().encode('abc'));"
             "return [...new Uint8Array(d)].slice(0, 4);"),
      Ok({0xba, 0x78, 0x16, 0xbf}));
  EXPECT_EQ(Script(R"JS(
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('zv-test', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('fila');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      await new Promise((resolve, reject) => {
        const tx = db.transaction('fila', 'readwrite');
        tx.objectStore('fila').put({op: 'peso'}, 1);
        tx.oncomplete = resolve; tx.onerror = () => reject(tx.error);
      });
      const value = await new Promise((resolve) => {
        const get = db.transaction('fila').objectStore('fila').get(1);
        get.onsuccess = () => resolve(get.result);
      });
      localStorage.setItem('zv-tamanho-texto', '1.15');
      return [value.op, localStorage.getItem('zv-tamanho-texto')];)JS"),
            Ok({"peso", "1.15"}));
}

// The fixture's script file ran while its inline script did not, eval throws, and the header on
// each response equals kContentSecurityPolicy.
TEST_F(HostWindowTest, ContentSecurityPolicyKeepsScriptsToTheApplication) {
  EXPECT_EQ(
      Script("return [window.fixtureScriptRan === true, window.inlineScriptRan === undefined];"),
      Ok({true, true}));
  EXPECT_EQ(Script("try { eval('1'); return 'eval ran'; } catch (e) { return e.name; }"),
            Ok("EvalError"));
  nlohmann::json csp =
      Script("return (await fetch('/index.html')).headers.get('content-security-policy');");
  ASSERT_TRUE(csp.contains("ok"));
  EXPECT_EQ(csp["ok"], std::string(kContentSecurityPolicy));
}

// --- the bridge -----------------------------------------------------------------------------

TEST_F(HostWindowTest, BridgeObjectIsReadOnly) {
  EXPECT_EQ(Script("const h = window.__ZELVANA_HOST__;"
                   "return [h.os, Object.isFrozen(h), typeof h.invoke, typeof h.shell];"),
            Ok({"linux", true, "function", "function"}));
  // The page learns what this host can do from the commands it lists.
  EXPECT_EQ(Script("const c = window.__ZELVANA_HOST__.commands;"
                   "return [Object.isFrozen(c), ...c];"),
            Ok({true, "imprimir_sistema", "salvar_pdf"}));
  EXPECT_EQ(Script("window.__ZELVANA_HOST__ = {os: 'x'}; delete window.__ZELVANA_HOST__;"
                   "return window.__ZELVANA_HOST__.os;"),
            Ok("linux"));
}

// Each call goes through the page's bridge object; a number name comes back as its text, a cyclic
// object cannot be serialized and gets the bare "Invalid args" answer, and 3 << 20 = 3145728
// characters exceed the message limit.
TEST_F(HostWindowTest, BridgeRefusesUnknownNamesAndBadArguments) {
  struct Case {
    const char* call;
    nlohmann::json answer;
  };
  const Case cases[] = {
      {"invoke('apagar_tudo')", Error("Command apagar_tudo not found")},
      {"invoke('apagar_tudo', {nome: 'x'})", Error("Command apagar_tudo not found")},
      {"invoke(42)", Error("Command 42 not found")},
      {"shell('execute', {cmd: 'rm -rf /'})", Error("Service execute not found")},
      {"invoke('salvar_pdf')", Error("Invalid args for salvar_pdf: missing nome")},
      {"invoke('salvar_pdf', {nome: 12})",
       Error("Invalid args for salvar_pdf: nome must be a string")},
      {"invoke('salvar_pdf', ['Rex'])", Error("Invalid args for salvar_pdf: expected an object")},
      {"invoke('salvar_pdf', 'Rex')", Error("Invalid args for salvar_pdf: expected an object")},
      {"invoke('salvar_pdf', (() => { const a = {}; a.a = a; return a; })())",
       Error("Invalid args for salvar_pdf")},
      {"invoke('salvar_pdf', {nome: 'x'.repeat(3 << 20)})",
       Error("Invalid bridge message: too large")},
      {"shell('open_url', {url: 'file:///etc/passwd'})", Error("Not allowed to open this address")},
      {"shell('open_url', {url: 'javascript:alert(1)'})",
       Error("Not allowed to open this address")},
      {"shell('open_url', {})", Error("Invalid args for open_url: missing url")},
      {"shell('reveal_file', {path: '/no/such/file.pdf'})", Error("File not found")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(Script(std::string("return await window.__ZELVANA_HOST__.") + c.call + ";"),
              c.answer);
  }
}

// Posting straight to the message handler skips the page-side wrapper; every such message must
// still come back as JSON text holding an error.
TEST_F(HostWindowTest, RawMessagesThatBypassThePageScriptAreRefused) {
  const char* messages[] = {
      "42", "{kind: 'invoke'}", "null", "'not json'",
      "JSON.stringify({kind: 'invoke', name: 'salvar_pdf', args: {nome: 1}})"};
  for (const char* message : messages) {
    SCOPED_TRACE(message);
    nlohmann::json answer = Script(
        std::string("return JSON.parse(await window.webkit.messageHandlers.zelvana.postMessage(") +
        message + "));");
    ASSERT_TRUE(answer.contains("ok")) << answer.dump();
    EXPECT_TRUE(answer["ok"].contains("error")) << answer.dump();
  }
}

// Percent escapes, "$(", ";" and quotes must reach the desktop handler unchanged; the wait ends at
// the first newline, and the whole-file comparison proves exactly one line was written.
TEST_F(HostWindowTest, OpenUrlHandsTheAddressToTheDesktopUnchanged) {
  // The test desktop's handler for web, mail and phone links records its argument (see main).
  std::string record = test_root + "/opened.txt";
  g_unlink(record.c_str());
  const std::string url = "https://wa.me/5511999?text=Ol%C3%A1%20%24(id)%3B'x'";
  EXPECT_EQ(Script("return await window.__ZELVANA_HOST__.shell('open_url', {url: " +
                   nlohmann::json(url).dump() + "});"),
            Ok(nullptr));
  ASSERT_TRUE(RunUntil([&] { return ReadFile(record).find('\n') != std::string::npos; }));
  EXPECT_EQ(ReadFile(record), url + "\n");
}

// The handler receives the folder holding the file, not the file; a relative path is answered with
// "File not found".
TEST_F(HostWindowTest, RevealFileOpensTheFilesFolder) {
  // Without a session bus (as here) the folder is opened with the desktop's folder handler,
  // which in this test desktop records what it was given.
  std::string record = test_root + "/opened.txt";
  g_unlink(record.c_str());
  const std::string file = folder_ + "/Rex Dieta 2026.pdf";
  WriteFile(file, "%PDF-");
  EXPECT_EQ(Script("return await window.__ZELVANA_HOST__.shell('reveal_file', {path: " +
                   nlohmann::json(file).dump() + "});"),
            Ok(nullptr));
  // GIO hands a local folder over as its path.
  EXPECT_TRUE(RunUntil([&] { return ReadFile(record) == folder_ + "\n"; })) << ReadFile(record);
  EXPECT_EQ(
      Script("return await window.__ZELVANA_HOST__.shell('reveal_file', {path: 'relative.pdf'});"),
      Error("File not found"));
}

// Not a fixture test: it builds its own window on the shared context with a restart command, and
// the listing file is written only if a new program really ran with these arguments.
TEST(RestartTest, StartsANewCopyWithTheSameArgumentsAndCloses) {
  // The new copy is this test program; the arguments make it list its tests into a file, which
  // proves it started with them.
  std::string folder = test_root + "/restart";
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string listing = folder + "/listing.json";
  MainWindowOptions options;
  options.restart_command = {"zelvana", "--gtest_list_tests", "--gtest_output=json:" + listing};
  MainWindow window(test_context, options);
  bool closed = false;
  g_signal_connect(window.window(), "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &closed);
  gtk_widget_show_all(GTK_WIDGET(window.window()));
  bool loaded = false;
  g_signal_connect(window.web_view(), "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                   }),
                   &loaded);
  window.Load(std::string(kStartUrl));
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  // Fired without a callback: the window closes during the restart, so no answer is awaited here.
  webkit_web_view_evaluate_javascript(window.web_view(),
                                      "window.__ZELVANA_HOST__.shell('restart', {})", -1, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(RunUntil([&] { return closed; })) << "the window stayed open";
  EXPECT_TRUE(RunUntil([&] { return ReadFile(listing).find("RestartTest") != std::string::npos; }))
      << "no new copy ran";
}

// A cancelled click means the host's link script took the link out: a new-window target or a
// Ctrl/Shift click on an allowed address is sent out, while Alt, Meta, the middle button, a plain
// click, an in-app fragment or a refused scheme are left to the page.
TEST_F(HostWindowTest, LinkClicksGoToTheSystemBrowserOnlyWhenTheyShould) {
  std::string record = test_root + "/opened.txt";
  g_unlink(record.c_str());
  // dispatchEvent answers false when a listener cancelled the click.
  const char* setup = R"JS(
      const click = (href, target, init) => {
        const a = document.createElement('a');
        a.href = href; if (target) a.target = target; a.textContent = 'link';
        document.body.append(a);
        const cancelled = !a.dispatchEvent(new MouseEvent('click', Object.assign(
            {bubbles: true, cancelable: true, button: 0}, init || {})));
        a.remove();
        return cancelled;
      };
      window.__zvClick = click;
      return true;)JS";
  ASSERT_EQ(Script(setup), Ok(true));
  struct Case {
    const char* call;
    bool sent_out;
  };
  const Case cases[] = {
      {"__zvClick('https://example.org/a', '_blank')", true},
      {"__zvClick('mailto:clinica@example.org', '_blank')", true},
      {"__zvClick('https://example.org/b', '', {ctrlKey: true})", true},
      {"__zvClick('tel:+551199', '', {shiftKey: true})", true},
      {"__zvClick('https://example.org/c', '_blank', {altKey: true})", false},
      {"__zvClick('https://example.org/d', '_blank', {metaKey: true})", false},
      {"__zvClick('https://example.org/e', '_blank', {button: 1})", false},
      {"__zvClick('https://example.org/f', '')", false},
      {"__zvClick('#/pacientes', '_blank')", false},
      {"__zvClick('file:///etc/passwd', '_blank')", false},
  };
  // Each click reports whether its event was cancelled, matched against whether the host should
  // have sent it out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(Script(std::string("return ") + c.call + ";"), Ok(c.sent_out));
  }
  // A click the page already handled is left alone.
  EXPECT_EQ(Script("document.addEventListener('click', (e) => e.preventDefault(), {once: true});"
                   "return __zvClick('https://example.org/handled', '_blank');"),
            Ok(true));
  // What the script cancelled reached the desktop. (Links it left alone may still leave through
  // the navigation policy, which opens followed external links outside too.)
  const char* opened[] = {"https://example.org/a\n", "mailto:clinica@example.org\n",
                          "https://example.org/b\n", "tel:+551199\n"};
  // Waits until all four sent-out addresses are in the record; the following 300 ms give any late,
  // unwanted entry time to appear before absences are checked.
  ASSERT_TRUE(RunUntil([&] {
    std::string text = ReadFile(record);
    return std::all_of(std::begin(opened), std::end(opened),
                       [&](const char* line) { return text.find(line) != std::string::npos; });
  })) << ReadFile(record);
  RunFor(300);
  EXPECT_EQ(ReadFile(record).find("passwd"), std::string::npos);
  EXPECT_EQ(ReadFile(record).find("handled"), std::string::npos);
}

// alert gives undefined (seen as null), confirm false and prompt null; a new iframe's own
// functions give the same answers, and after 200 ms no window but the main one may be visible.
TEST_F(HostWindowTest, ThePageCannotOpenNativeMessageBoxes) {
  EXPECT_EQ(Script("return [alert('x'), confirm('Apagar?'), prompt('Nome?')];"),
            Ok({nullptr, false, nullptr}));
  // The original functions of a fresh frame reach the host's refusal, not a dialog.
  EXPECT_EQ(Script("const f = document.createElement('iframe'); document.body.append(f);"
                   "return [f.contentWindow.confirm('Apagar?'), f.contentWindow.prompt('x')];"),
            Ok({false, nullptr}));
  RunFor(200);
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    if (item->data != window_->window()) {
      EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(item->data)))
          << G_OBJECT_TYPE_NAME(item->data);
    }
  }
  g_list_free(toplevels);
}

// A page script's move to an outside address leaves the page at the app's start page, and
// window.open returns null.
TEST_F(HostWindowTest, TheWebViewNeverLeavesTheApplication) {
  EXPECT_EQ(Script("location.href = 'https://example.org/'; "
                   "await new Promise((r) => setTimeout(r, 300)); return location.href;"),
            Ok("zelvana://app/index.html"));
  EXPECT_EQ(Script("const w = window.open('https://example.org/'); return w === null;"), Ok(true));
}

// --- closing the window ---------------------------------------------------------------------

// Closing the window asks the page: a page without a leave question closes at once; one whose
// beforeunload handler asks (unsaved changes) gets a native question, and the window stays unless
// the person chooses to leave.
TEST_F(HostWindowTest, ClosingTheWindowAsksThePageFirst) {
  struct Case {
    const char* name;
    bool dirty;
    gint answer;  // to the native question, when asked
    bool closes;
  };
  const Case cases[] = {
      {"clean page", false, GTK_RESPONSE_NONE, true},
      {"unsaved changes, stay", true, GTK_RESPONSE_CANCEL, false},
      {"unsaved changes, leave", true, GTK_RESPONSE_ACCEPT, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that closed the window reset window_, so the next case needs a new window.
    if (window_ == nullptr) {
      window_ = std::make_unique<MainWindow>(Context(), MainWindowOptions{});
      gtk_widget_show_all(GTK_WIDGET(window_->window()));
      ASSERT_TRUE(Load(std::string(kStartUrl)));
    }
    if (c.dirty) {
      // As the interface's guard does while a form has unsaved changes.
      ASSERT_EQ(Script("window.addEventListener('beforeunload', (e) => {"
                       "  e.preventDefault(); e.returnValue = ''; });"
                       "return true;"),
                Ok(true));
    }
    bool destroyed = false;
    // The flag lives in this loop pass, so the handler is removed by data when the window stays,
    // before the flag goes out of scope.
    g_signal_connect(window_->window(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer flag) {
                       *static_cast<bool*>(flag) = true;
                     }),
                     &destroyed);
    gtk_window_close(window_->window());
    if (c.dirty) {
      // The question is modal, belongs to the main window, and its cancel and accept buttons carry
      // the stay and discard labels; the window stays until it is answered.
      GtkWindow* question = WaitForDialog(std::string(kLeaveQuestionTitle).c_str());
      ASSERT_NE(question, nullptr) << "the window closed without asking";
      EXPECT_FALSE(destroyed);
      EXPECT_TRUE(gtk_window_get_modal(question));
      EXPECT_EQ(gtk_window_get_transient_for(question), window_->window());
      for (gint response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_ACCEPT}) {
        GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(question), response);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(std::string(gtk_button_get_label(GTK_BUTTON(button))),
                  response == GTK_RESPONSE_CANCEL ? kLeaveStayLabel : kLeaveDiscardLabel);
      }
      if (!c.closes) {
        SaveWindowShot(question, "desktop-leave-question");
      }
      gtk_dialog_response(GTK_DIALOG(question), c.answer);
    }
    if (c.closes) {
      EXPECT_TRUE(RunUntil([&] { return destroyed; })) << "the window did not close";
      // After destruction the window gives back no web view.
      EXPECT_EQ(window_->web_view(), nullptr);
      window_.reset();
    } else {
      // The page goes on working, and a later close asks again.
      EXPECT_TRUE(RunUntil(
          [&] { return FindDialog(std::string(kLeaveQuestionTitle).c_str()) == nullptr; }));
      EXPECT_EQ(Script("return document.title;"), Ok("Fixture entry page"));
      EXPECT_FALSE(destroyed);
      EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window_->window())));
      g_signal_handlers_disconnect_by_data(window_->window(), &destroyed);
    }
  }
}

// --- salvar_pdf and imprimir_sistema --------------------------------------------------------

TEST_F(HostWindowTest, SalvarPdfWritesTheCleanedNameAsARealA4Pdf) {
  // The page waits on the call while the test drives the save dialog: title, save action, the
  // cleaned suggested name and a single PDF filter.
  auto pending = StartScript(
      "return await window.__ZELVANA_HOST__.invoke('salvar_pdf', {nome: 'Rex / Dieta: 2026?'});");
  GtkWindow* dialog = WaitForDialog("Salvar em PDF");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(GTK_IS_FILE_CHOOSER(dialog));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  char* current_name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(current_name, "Rex Dieta 2026.pdf");
  g_free(current_name);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  ASSERT_EQ(g_slist_length(filters), 1u);
  EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(filters->data)), "PDF");
  g_slist_free(filters);

  gtk_file_chooser_set_current_folder(chooser, folder_.c_str());
  // The chooser changes folder asynchronously, so the loop runs before accepting to keep the old
  // folder from being used.
  RunFor(200);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  const std::string expected = folder_ + "/Rex Dieta 2026.pdf";
  EXPECT_EQ(Finish(pending), Ok(expected));

  ASSERT_TRUE(Exists(expected));
  EXPECT_EQ(ReadFile(expected).substr(0, 5), "%PDF-");
  // pdftotext and pdfinfo must be installed; the text must hold the page's accented lines, and
  // pdfinfo must report A4 pages.
  std::string text = CommandOutput("pdftotext -enc UTF-8 " + Quote(expected) + " -");
  EXPECT_NE(text.find("Cardápio de Rex"), std::string::npos) << text;
  EXPECT_NE(text.find("Dieta renal 2026: ração úmida 180 g por dia."), std::string::npos) << text;
  std::string info = CommandOutput("pdfinfo " + Quote(expected));
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  // Nothing else was left in the folder (the partial file is renamed into place).
  GDir* dir = g_dir_open(folder_.c_str(), 0, nullptr);
  int entries = 0;
  while (g_dir_read_name(dir) != nullptr) {
    ++entries;
  }
  g_dir_close(dir);
  // Exactly one entry in the folder: the PDF, with no temporary file left beside it.
  EXPECT_EQ(entries, 1);
}

// Cancelling the dialog answers "cancelado"; the preset value "cancel" answers the same with no
// dialog shown.
TEST_F(HostWindowTest, SalvarPdfAnswersCanceladoWhenTheDialogIsCancelled) {
  auto pending =
      StartScript("return await window.__ZELVANA_HOST__.invoke('salvar_pdf', {nome: 'Plano'});");
  GtkWindow* dialog = WaitForDialog("Salvar em PDF");
  ASSERT_NE(dialog, nullptr);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  EXPECT_EQ(Finish(pending), Ok("cancelado"));

  // The test-only preset does the same without a dialog.
  g_setenv(kTestSavePathVariable, "cancel", TRUE);
  EXPECT_EQ(Script("return await window.__ZELVANA_HOST__.invoke('salvar_pdf', {nome: 'Plano'});"),
            Ok("cancelado"));
}

// The preset path ends in .txt and is forced to .pdf; because cardapio.pdf exists, a message
// dialog asks first, and the .txt file is never written.
TEST_F(HostWindowTest, ForcedExtensionNeverReplacesAFileWithoutAsking) {
  const std::string chosen = folder_ + "/cardapio.txt";
  const std::string target = folder_ + "/cardapio.pdf";
  WriteFile(target, "old file");
  g_setenv(kTestSavePathVariable, chosen.c_str(), TRUE);
  const std::string call =
      "return await window.__ZELVANA_HOST__.invoke('salvar_pdf', {nome: 'cardapio'});";

  // Declining keeps the existing file.
  auto declined = StartScript(call);
  GtkWindow* question = WaitForDialog("Salvar em PDF");
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(GTK_IS_MESSAGE_DIALOG(question));
  gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  EXPECT_EQ(Finish(declined), Ok("cancelado"));
  EXPECT_EQ(ReadFile(target), "old file");
  EXPECT_FALSE(Exists(chosen));

  // Accepting replaces it with the PDF.
  auto accepted = StartScript(call);
  question = WaitForDialog("Salvar em PDF");
  ASSERT_NE(question, nullptr);
  gtk_dialog_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(Finish(accepted), Ok(target));
  EXPECT_EQ(ReadFile(target).substr(0, 5), "%PDF-");

  // Without a file in the way, nothing is asked.
  const std::string fresh = folder_ + "/plano.TXT";
  g_setenv(kTestSavePathVariable, fresh.c_str(), TRUE);
  EXPECT_EQ(Script(call), Ok(folder_ + "/plano.pdf"));
  EXPECT_EQ(FindDialog("Salvar em PDF"), nullptr);
}

// Both calls reach the same preset path at once; each answers that path, and the file that remains
// is a complete PDF.
TEST_F(HostWindowTest, SavesAskedForTogetherRunOneAfterTheOther) {
  const std::string target = folder_ + "/plano.pdf";
  g_setenv(kTestSavePathVariable, target.c_str(), TRUE);
  EXPECT_EQ(Script("const host = window.__ZELVANA_HOST__;"
                   "return await Promise.all([host.invoke('salvar_pdf', {nome: 'a'}),"
                   "                          host.invoke('salvar_pdf', {nome: 'b'})]);"),
            Ok({target, target}));
  EXPECT_EQ(ReadFile(target).substr(0, 5), "%PDF-");
}

// A missing parent folder gives the page its readable error text instead of a path.
TEST_F(HostWindowTest, SalvarPdfReportsAFolderItCannotWrite) {
  g_setenv(kTestSavePathVariable, (folder_ + "/missing/folder/x.pdf").c_str(), TRUE);
  EXPECT_EQ(Script("return await window.__ZELVANA_HOST__.invoke('salvar_pdf', {nome: 'x'});"),
            Error("Não deu para gravar o PDF."));
}

// The timer polls every 50 ms, finds the print dialog by its type name, notes whether the page was
// still waiting, cancels the dialog and then removes itself.
TEST_F(HostWindowTest, ImprimirSistemaOpensThePrintDialog) {
  // The dialog runs its own loop, so it is answered from a timer that runs inside that loop.
  struct Seen {
    bool dialog = false;
    bool page_waiting = false;
    std::shared_ptr<PendingScript> pending;
  } seen;
  guint timer = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* seen = static_cast<Seen*>(data);
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* item = toplevels; item != nullptr; item = item->next) {
          if (std::string(G_OBJECT_TYPE_NAME(item->data)) == "GtkPrintUnixDialog" &&
              gtk_widget_get_visible(GTK_WIDGET(item->data)) && !seen->dialog) {
            seen->dialog = true;
            seen->page_waiting = seen->pending && !seen->pending->done;
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CANCEL);
          }
        }
        g_list_free(toplevels);
        return seen->dialog ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      &seen);
  seen.pending = StartScript("return await window.__ZELVANA_HOST__.invoke('imprimir_sistema');");
  EXPECT_EQ(Finish(seen.pending), Ok(nullptr));
  // If the dialog never appeared the timer is still pending and must be removed before `seen` goes
  // out of scope.
  if (!seen.dialog) {
    g_source_remove(timer);
  }
  EXPECT_TRUE(seen.dialog);
  EXPECT_TRUE(seen.page_waiting);  // the page waited while the dialog was open
}

// --- the backend and config.json ------------------------------------------------------------

// A window on a context built from ChooseBackend, as main() builds it.
class BackendPageTest : public HostWindowTest {
 protected:
  // Left empty so the base SetUp runs only after Open() has built the context it needs.
  void SetUp() override {}  // each test calls Open() with its own choice

  void Open(const BackendChoice& choice) {
    context_ = CreateWebContext(FixtureResources(), StorageFolders{}, choice.settings);
    HostWindowTest::SetUp();
  }

  // The window goes first in the base TearDown, then the context it used is released.
  void TearDown() override {
    HostWindowTest::TearDown();
    if (context_ != nullptr) {
      g_object_unref(context_);
    }
  }

  WebKitWebContext* Context() const override { return context_; }

  // The map is moved into the reader, so the returned pointers stay valid as long as the reader
  // lives; unknown names give nullptr, as getenv does.
  static EnvironmentReader Environment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> const char* {
      auto found = variables.find(name);
      return found == variables.end() ? nullptr : found->second.c_str();
    };
  }

  // What the page sees at /config.json: status, body and policy header.
  nlohmann::json PageConfig() {
    return Script(
        "const r = await fetch('/config.json');"
        "return {status: r.status, body: await r.json(),"
        "        policy: r.headers.get('content-security-policy')};");
  }

  WebKitWebContext* context_ = nullptr;
};

// A stand-in backend on loopback: answers JSON and allows the application's origin.
SoupServer* StartStandInBackend(std::string& base) {
  SoupServer* server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(
      server, "/rest/v1/ping",
      [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer) {
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
        soup_message_headers_append(headers, "Access-Control-Allow-Origin", "zelvana://app");
        const char* body = R"({"pong":true})";
        soup_server_message_set_response(message, "application/json", SOUP_MEMORY_STATIC, body,
                                         strlen(body));
        soup_server_message_set_status(message, 200, nullptr);
      },
      nullptr, nullptr);
  EXPECT_TRUE(soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
  GSList* uris = soup_server_get_uris(server);
  EXPECT_NE(uris, nullptr);
  base = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return server;
}

// What the page may fetch: its configured backend only (here one on loopback); another loopback
// port and any https host are refused by the content security policy.
TEST_F(BackendPageTest, ThePageReachesOnlyItsConfiguredBackend) {
  std::string base;
  std::string other;
  SoupServer* backend = StartStandInBackend(base);
  SoupServer* elsewhere = StartStandInBackend(other);
  BackendChoice choice;
  choice.settings = DeploymentSettings{base, "pk", base};
  Open(choice);

  EXPECT_EQ(
      Script("const r = await fetch('" + base + "/rest/v1/ping'); return (await r.json()).pong;"),
      Ok(true));
  for (const std::string& refused : {other + "/rest/v1/ping", std::string("https://example.org/"),
                                     std::string("http://example.invalid/")}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(Script("const seen = new Promise((r) => document.addEventListener("
                     "'securitypolicyviolation', (e) => r(e.effectiveDirective), {once: true}));"
                     "const fetched = await fetch('" +
                     refused +
                     "').then(() => 'fetched', () => 'refused');"
                     "return [fetched, await seen];"),
              Ok({"refused", "connect-src"}));
  }
  EXPECT_EQ(Script("const seen = new Promise((r) => document.addEventListener("
                   "'securitypolicyviolation', (e) => r(e.effectiveDirective), {once: true}));"
                   "const img = new Image(); img.src = 'https://example.org/x.png';"
                   "return await seen;"),
            Ok("img-src"));
  // The servers are released only after every fetch is done.
  g_object_unref(elsewhere);
  g_object_unref(backend);
}

// The page reads config.json and talks to the embedded backend with the key it found there, as
// the interface does; the backend answers the zelvana://app origin.
TEST_F(BackendPageTest, PageReachesTheEmbeddedBackendThroughConfigJson) {
  if (!EmbeddedBackend::Available()) {
    GTEST_SKIP() << "built without the server (-DZELVANA_BUILD_SERVER=OFF)";
  }
  const std::string data = test_root + "/embedded-data";
  BackendChoice choice = ChooseBackend(
      Environment({{kDataDirVariable, data}, {kSeedDirVariable, ""}}), "/nonexistent");
  ASSERT_TRUE(choice.embedded) << choice.message;
  ASSERT_TRUE(choice.settings);
  EXPECT_TRUE(choice.settings->backend_url.starts_with("http://127.0.0.1:")) << choice.message;
  EXPECT_NE(choice.message.find(data), std::string::npos) << choice.message;
  Open(choice);

  nlohmann::json config = PageConfig();
  ASSERT_EQ(config["ok"]["status"], 200) << config;
  EXPECT_EQ(config["ok"]["body"], nlohmann::json::parse(ConfigJson(*choice.settings)));
  EXPECT_NE(config["ok"]["policy"].get<std::string>().find("connect-src " +
                                                           choice.settings->backend_url + " "),
            std::string::npos)
      << config;

  // Right key: 200 with an empty food list and 200 from auth settings; wrong key: 401.
  nlohmann::json calls = Script(R"(
    const c = await (await fetch('/config.json')).json();
    const call = async (path, key) => {
      const r = await fetch(c.backendUrl + path, {headers: {apikey: key}});
      return [r.status, await r.json()];
    };
    return {
      foods: await call('/rest/v1/foods?select=id&limit=1', c.publishableKey),
      settings: (await call('/auth/v1/settings', c.publishableKey))[0],
      wrongKey: (await call('/rest/v1/foods?select=id&limit=1', 'not-the-key'))[0],
    };)");
  ASSERT_TRUE(calls.contains("ok")) << calls;
  EXPECT_EQ(calls["ok"]["foods"], nlohmann::json::parse(R"([200, []])")) << calls;
  EXPECT_EQ(calls["ok"]["settings"], 200) << calls;
  EXPECT_EQ(calls["ok"]["wrongKey"], 401) << calls;
  EXPECT_TRUE(Exists(data)) << "the backend keeps its data in ZELVANA_DATA_DIR";

  // As in the program: the window and its context go first, then the backend stops while the
  // loop lets WebKit close its keep-alive connections, and its port closes.
  const std::string port =
      choice.settings->backend_url.substr(choice.settings->backend_url.rfind(':') + 1);
  window_.reset();
  g_object_unref(context_);
  context_ = nullptr;
  // Stop runs while the main loop keeps iterating; afterwards a connection attempt to the old port
  // must fail.
  CallWhileLooping([&choice] { choice.embedded->Stop(); });
  EXPECT_FALSE(choice.embedded->running());
  GSocketClient* client = g_socket_client_new();
  GSocketConnection* connection = g_socket_client_connect_to_host(
      client, "127.0.0.1", static_cast<guint16>(std::stoi(port)), nullptr, nullptr);
  EXPECT_EQ(connection, nullptr) << "the backend still listens on " << port;
  if (connection != nullptr) {
    g_object_unref(connection);
  }
  g_object_unref(client);
}

// A configured remote backend replaces the embedded one: nothing starts, no data folder appears,
// and config.json and the policy name the remote address.
TEST_F(BackendPageTest, RemoteBackendStartsNothingLocally) {
  const std::string data = test_root + "/remote-data";
  BackendChoice choice =
      ChooseBackend(Environment({{kBackendUrlVariable, "http://backend.lan:8787/"},
                                 {kPublishableKeyVariable, "remote-key"},
                                 {kDataDirVariable, data}}),
                    "/nonexistent");
  EXPECT_FALSE(choice.embedded);
  EXPECT_FALSE(Exists(data));
  Open(choice);
  nlohmann::json config = PageConfig();
  ASSERT_EQ(config["ok"]["status"], 200) << config;
  EXPECT_EQ(config["ok"]["body"],
            (nlohmann::json{{"backendUrl", "http://backend.lan:8787"},
                            {"publishableKey", "remote-key"},
                            {"publicWebAddress", "http://backend.lan:8787"}}));
  EXPECT_NE(config["ok"]["policy"].get<std::string>().find("connect-src http://backend.lan:8787 "),
            std::string::npos)
      << config;
}

// Without a usable backend (here a remote one without its key), config.json answers 503 and the
// page is left to say so; the local data is not used in the remote one's place.
TEST_F(BackendPageTest, NoBackendAnswersServiceUnavailable) {
  const std::string data = test_root + "/unused-data";
  BackendChoice choice = ChooseBackend(
      Environment({{kBackendUrlVariable, "https://api.example.org"}, {kDataDirVariable, data}}),
      "/nonexistent");
  EXPECT_FALSE(choice.settings);
  EXPECT_FALSE(choice.embedded);
  EXPECT_NE(choice.message.find("ZELVANA_PUBLISHABLE_KEY"), std::string::npos) << choice.message;
  EXPECT_FALSE(Exists(data));
  Open(choice);
  nlohmann::json config = PageConfig();
  EXPECT_EQ(config["ok"]["status"], 503) << config;
}

// --- a backend still starting --------------------------------------------------------------

// A start that waits at a gate before it runs, so that a test decides when the backend is ready
// instead of racing it. The gate opens at the latest when the test ends.
class Gate {
 public:
  // Opening on destruction frees a start thread still blocked at the gate.
  ~Gate() { Open(); }
  void Open() {
    if (!opened_) {
      opened_ = true;
      promise_.set_value();
    }
  }
  // The returned start first waits for the gate, then runs `start` and passes its result on.
  BackendStartup::Start Before(BackendStartup::Start start) {
    return [future = future_, start = std::move(start)] {
      future.wait();
      return start();
    };
  }

 private:
  bool opened_ = false;
  std::promise<void> promise_;
  // Declared after promise_ so the promise already exists when this initializer takes its future.
  std::shared_future<void> future_ = promise_.get_future().share();
};

// Two waiters registered before the start each hear once, from the start's thread; Stop waits for
// the start to finish, and a waiter that comes later is called at once on the calling thread.
TEST(BackendStartupTest, EveryWaiterHearsOnceWhetherItCameBeforeOrAfterTheStart) {
  Gate gate;
  BackendStartup startup(gate.Before([] {
    BackendChoice choice;
    choice.settings = DeploymentSettings{"http://127.0.0.1:1", "pk", "http://127.0.0.1:1"};
    choice.message = "started";
    return choice;
  }));
  EXPECT_EQ(startup.finished(), nullptr);
  std::mutex mutex;
  std::vector<std::string> heard;
  std::thread::id worker;
  for (int i = 0; i < 2; ++i) {
    startup.WhenReady([&](const BackendChoice& choice) {
      std::lock_guard lock(mutex);
      heard.push_back(choice.message);
      worker = std::this_thread::get_id();
    });
  }
  EXPECT_TRUE(heard.empty());
  gate.Open();
  startup.Stop();  // waits for the start
  ASSERT_NE(startup.finished(), nullptr);
  EXPECT_EQ(startup.finished()->settings->publishable_key, "pk");
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "started"}));
  EXPECT_NE(worker, std::this_thread::get_id());
  bool late = false;
  startup.WhenReady([&](const BackendChoice& choice) { late = choice.message == "started"; });
  EXPECT_TRUE(late) << "a waiter after the start hears at once";
}

// The window and page of main(): the context is built while the backend may still be starting.
class StartingBackendTest : public BackendPageTest {
 protected:
  // The gate opens first so a start waiting behind it can finish; otherwise Stop would wait
  // forever.
  void TearDown() override {
    gate_.Open();
    Close();
    BackendPageTest::TearDown();
  }

  // Starts `plan` behind the gate, builds the context and window on it, loads the start page and
  // waits for its first frame after the load (what the start benchmark times).
  void OpenStarting(const BackendPlan& plan, const ResourceTable& table = FixtureResources()) {
    startup_ =
        std::make_unique<BackendStartup>(gate_.Before([plan] { return StartBackend(plan); }));
    context_ = CreateWebContext(table, StorageFolders{}, *startup_);
    window_ = std::make_unique<MainWindow>(context_, MainWindowOptions{});
    struct Paint {
      bool loaded = false;
      bool painted = false;
    } paint;
    g_signal_connect(window_->web_view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       if (event == WEBKIT_LOAD_FINISHED) static_cast<Paint*>(data)->loaded = true;
                     }),
                     &paint);
    g_signal_connect(window_->web_view(), "draw",
                     G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                       auto* paint = static_cast<Paint*>(data);
                       paint->painted = paint->painted || paint->loaded;
                       return FALSE;
                     }),
                     &paint);
    gtk_widget_show_all(GTK_WIDGET(window_->window()));
    window_->Load(std::string(kStartUrl));
    EXPECT_TRUE(RunUntil([&] { return paint.painted; })) << "the page was never painted";
    g_signal_handlers_disconnect_by_data(window_->web_view(), &paint);
    EXPECT_TRUE(gtk_widget_get_mapped(GTK_WIDGET(window_->window())));
  }

  // no-store makes every read reach the scheme handler instead of an earlier cached answer.
  std::shared_ptr<PendingScript> StartConfigRead() {
    return StartScript(
        "const r = await fetch('/config.json', {cache: 'no-store'});"
        "return {status: r.status, body: await r.json()};");
  }

  // As main() ends: the window and context first, then the backend stops.
  void Close() {
    window_.reset();
    if (context_ != nullptr) {
      g_object_unref(context_);
      context_ = nullptr;
    }
    if (startup_) {
      CallWhileLooping([this] { startup_->Stop(); });
    }
  }

  // A data folder with an empty seed folder plans an embedded backend; the plan is only made here,
  // and starting happens in OpenStarting.
  BackendPlan EmbeddedPlan(const std::string& data) {
    BackendPlan plan = PlanBackend(Environment({{kDataDirVariable, data}, {kSeedDirVariable, ""}}),
                                   "/nonexistent");
    EXPECT_TRUE(plan.embedded) << plan.message;
    return plan;
  }

  Gate gate_;
  std::unique_ptr<BackendStartup> startup_;
};

// The window shows and paints the page while the backend cannot have started; the page's
// config.json waits, other resources do not; once the backend is up, config.json names it and
// the page reaches it with the key it found.
TEST_F(StartingBackendTest, PagePaintsBeforeTheBackendAndConfigJsonWaitsForIt) {
  if (!EmbeddedBackend::Available()) {
    GTEST_SKIP() << "built without the server (-DZELVANA_BUILD_SERVER=OFF)";
  }
  OpenStarting(EmbeddedPlan(test_root + "/starting-data"));
  EXPECT_EQ(startup_->finished(), nullptr);

  auto config = StartConfigRead();
  EXPECT_EQ(Script("return (await fetch('/sobre.html')).status;"), Ok(200))
      << "other resources are served while config.json waits";
  EXPECT_FALSE(config->done) << "config.json was answered before the backend started";
  // Its port is not known yet: the page may reach loopback on any port, and nothing else.
  EXPECT_EQ(Script("return (await fetch('/sobre.html')).headers.get('content-security-policy');"),
            Ok(StartingBackendPolicy()));

  gate_.Open();
  nlohmann::json answer = Finish(config);
  ASSERT_EQ(answer["ok"]["status"], 200) << answer;
  ASSERT_NE(startup_->finished(), nullptr);
  ASSERT_TRUE(startup_->finished()->settings) << startup_->finished()->message;
  EXPECT_EQ(answer["ok"]["body"],
            nlohmann::json::parse(ConfigJson(*startup_->finished()->settings)));
  nlohmann::json call = Script(R"(
    const c = await (await fetch('/config.json')).json();
    const r = await fetch(c.backendUrl + '/rest/v1/foods?select=id&limit=1',
                          {headers: {apikey: c.publishableKey}});
    return [r.status, await r.json()];)");
  EXPECT_EQ(call, Ok(nlohmann::json::parse("[200, []]")));
}

// A backend that fails to start answers the waiting page with 503 and the reason, instead of
// leaving it waiting.
TEST_F(StartingBackendTest, ABackendThatFailsToStartAnswersWithTheReason) {
  if (!EmbeddedBackend::Available()) {
    GTEST_SKIP() << "built without the server (-DZELVANA_BUILD_SERVER=OFF)";
  }
  const std::string not_a_folder = test_root + "/data-is-a-file";
  WriteFile(not_a_folder, "not a folder");
  OpenStarting(EmbeddedPlan(not_a_folder));
  auto config = StartConfigRead();
  gate_.Open();
  nlohmann::json answer = Finish(config);
  EXPECT_EQ(answer["ok"]["status"], 503) << answer;
  const std::string message = answer["ok"]["body"].value("message", "");
  EXPECT_TRUE(message.starts_with("No backend is available: the embedded backend did not start"))
      << answer;
}

// A config.json request cut off by a navigation is dropped quietly; the next page's request is
// answered once the backend is up.
TEST_F(StartingBackendTest, ARequestCutOffByANavigationDoesNotDisturbTheNextPage) {
  if (!EmbeddedBackend::Available()) {
    GTEST_SKIP() << "built without the server (-DZELVANA_BUILD_SERVER=OFF)";
  }
  OpenStarting(EmbeddedPlan(test_root + "/navigated-data"));
  StartConfigRead();
  ASSERT_TRUE(Load(std::string(kStartUrl)));
  auto config = StartConfigRead();
  gate_.Open();
  EXPECT_EQ(Finish(config)["ok"]["status"], 200);
}

// --- the built interface in the window -------------------------------------------------------

class BuiltInterfaceWindowTest : public StartingBackendTest {
 protected:
  // Polls `condition` (a script expression) in the page until it is true; false after 60 s.
  bool WaitInPage(const std::string& condition) {
    return RunUntil(
        [&] {
          nlohmann::json answer = Script("return Boolean(" + condition + ");");
          if (answer.contains("ok") && answer["ok"] == true) {
            return true;
          }
          RunFor(100);
          return false;
        },
        60000);
  }

  // When the script fails, the error JSON is returned as text, so failure messages still show
  // something.
  std::string PageText() {
    nlohmann::json text = Script("return document.body.innerText;");
    return text.contains("ok") ? text["ok"].get<std::string>() : text.dump();
  }

  // A clinic owner made through the real backend's own API, as the account screens will, with
  // the terms accepted as the form would; answers the e-mail ("" on failure, reported).
  std::string CreateOwner() {
    nlohmann::json owner = Script(R"(
    const c = await (await fetch('/config.json')).json();
    const json = {'content-type': 'application/json', apikey: c.publishableKey};
    const email = 'dona' + Date.now() + '@example.com';
    const signUp = await fetch(c.backendUrl + '/auth/v1/signup', {method: 'POST', headers: json,
        body: JSON.stringify({email, password: 'Senha-forte-123'})});
    const session = await signUp.json();
    if (!session.access_token) throw new Error('sign-up: ' + signUp.status + ' ' +
        JSON.stringify(session));
    const clinic = await fetch(c.backendUrl + '/rest/v1/rpc/create_clinic', {method: 'POST',
        headers: {...json, authorization: 'Bearer ' + session.access_token},
        body: JSON.stringify({p_clinic_name: 'Clínica Boa Vista', p_full_name: 'Ana de Souza',
                              p_crmv: null})});
    if (!clinic.ok) throw new Error('create_clinic: ' + clinic.status + ' ' + await clinic.text());
    const terms = await fetch(c.backendUrl + '/rest/v1/rpc/accept_terms', {method: 'POST',
        headers: {...json, authorization: 'Bearer ' + session.access_token},
        body: JSON.stringify({p_version: '2026-11-16', p_text_sha256: 'a'.repeat(64),
                              p_full_name: 'Ana de Souza', p_document: '529.982.247-25',
                              p_phone: '(11) 98765-4321', p_cep: '01310-100',
                              p_address: 'Rua de Teste, 1', p_city: 'São Paulo', p_uf: 'SP',
                              p_country: 'BR'})});
    if (!terms.ok) throw new Error('accept_terms: ' + terms.status + ' ' + await terms.text());
    window.__owner = {token: session.access_token, clinicId: await clinic.json()};
    return email;)");
    EXPECT_TRUE(owner.contains("ok")) << owner;
    return owner.contains("ok") ? owner["ok"].get<std::string>() : "";
  }

  // Fills the sign-in form as typing does (the inputs are React-controlled) and sends it.
  bool SignInThroughForm(const std::string& email) {
    nlohmann::json sent = Script(
        "const type = (input, text) => {"
        "  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set"
        "      .call(input, text);"
        "  input.dispatchEvent(new Event('input', {bubbles: true}));"
        "};"
        "type(document.querySelector('input[type=email]'), " +
        nlohmann::json(email).dump() +
        ");"
        "type(document.querySelector('input[type=password]'), 'Senha-forte-123');"
        "[...document.querySelectorAll('form button[type=submit]')]"
        "    .find((b) => b.textContent.trim() === 'Entrar').click();"
        "return true;");
    return sent == Ok(true);
  }
};

// What a person sees in the program: the built interface (app/dist, as packed into zelvana) on
// the embedded backend started beside the window shows the sign-in form, under the host's policy;
// signing in through the form leads to the frame with its sidebar.
TEST_F(BuiltInterfaceWindowTest, ShowsTheSignInFormAndAfterSigningInTheFrame) {
  if (!EmbeddedBackend::Available()) {
    GTEST_SKIP() << "built without the server (-DZELVANA_BUILD_SERVER=OFF)";
  }
  gate_.Open();
  OpenStarting(EmbeddedPlan(test_root + "/interface-data"), EmbeddedResources());
  ASSERT_TRUE(Script("window.__violations = []; document.addEventListener("
                     "'securitypolicyviolation', (e) => window.__violations.push("
                     "e.effectiveDirective + ' ' + e.blockedURI)); return true;")
                  .contains("ok"));

  const std::string sign_in_form =
      "[...document.querySelectorAll('h1, h2')].some((h) => h.textContent.trim() === 'Entrar')"
      " && document.querySelector('input[type=email]') &&"
      " document.querySelector('input[type=password]') && [...document.querySelectorAll("
      "'form button[type=submit]')].some((b) => b.textContent.trim() === 'Entrar')";
  ASSERT_TRUE(WaitInPage(sign_in_form)) << "no sign-in form; the window shows: " << PageText();
  SaveWindowShot(window_->window(), "desktop-sign-in");

  const std::string email = CreateOwner();
  ASSERT_FALSE(email.empty());
  ASSERT_TRUE(SignInThroughForm(email));

  const std::string frame =
      "(() => { const nav = document.querySelector('nav[aria-label=\"Navegação principal\"]');"
      "  const links = nav ? [...nav.querySelectorAll('a')].map((a) => a.textContent.trim()) : [];"
      "  return ['Pacientes', 'Agenda', 'Alimentos'].every((name) => links.includes(name)); })()";
  ASSERT_TRUE(WaitInPage(frame)) << "no frame after signing in; the window shows: " << PageText();
  EXPECT_NE(PageText().find("Clínica Boa Vista"), std::string::npos) << PageText();
  SaveWindowShot(window_->window(), "desktop-frame");
  EXPECT_EQ(Script("return window.__violations;"), Ok(nlohmann::json::array()));
}

// The evolution report saved by the Linux window through "Salvar em PDF": the toolbar offers it
// because the host lists `salvar_pdf`; the chosen file holds the report's text on A4 pages.
TEST_F(BuiltInterfaceWindowTest, SavesTheEvolutionReportThroughSalvarEmPdf) {
  if (!EmbeddedBackend::Available()) {
    GTEST_SKIP() << "built without the server (-DZELVANA_BUILD_SERVER=OFF)";
  }
  gate_.Open();
  OpenStarting(EmbeddedPlan(test_root + "/report-data"), EmbeddedResources());
  ASSERT_TRUE(WaitInPage("document.querySelector('input[type=email]')")) << PageText();
  const std::string email = CreateOwner();
  ASSERT_FALSE(email.empty());
  ASSERT_TRUE(SignInThroughForm(email));
  ASSERT_TRUE(WaitInPage("document.querySelector('nav[aria-label=\"Navegação principal\"]')"))
      << PageText();

  // A cat with three weighings, written through the backend's REST API.
  nlohmann::json patient = Script(R"(
    const c = await (await fetch('/config.json')).json();
    const {token, clinicId} = window.__owner;
    const headers = {'content-type': 'application/json', apikey: c.publishableKey,
                     authorization: 'Bearer ' + token, prefer: 'return=representation'};
    const post = async (table, body) => {
      const r = await fetch(c.backendUrl + '/rest/v1/' + table, {method: 'POST', headers,
                            body: JSON.stringify(body)});
      if (!r.ok) throw new Error(table + ': ' + r.status + ' ' + await r.text());
      return (await r.json())[0];
    };
    const p = await post('patients', {clinic_id: clinicId, name: 'Frida Kahlo', species: 'gato',
                                      life_stage: 'adulto', ideal_weight_kg: 4});
    for (const [measured_on, weight_kg] of [['2026-01-05', 6.2], ['2026-03-01', 5.9],
                                            ['2026-05-20', 5.55]]) {
      await post('patient_weights', {clinic_id: clinicId, patient_id: p.id, measured_on,
                                     weight_kg});
    }
    location.hash = '#/pacientes/' + p.id + '/relatorio-evolucao';
    return p.id;)");
  ASSERT_TRUE(patient.contains("ok")) << patient;

  const std::string save_button =
      "[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === "
      "'Salvar em PDF')";
  ASSERT_TRUE(WaitInPage(save_button + " && document.querySelector('.weight-chart circle')"))
      << "no \"Salvar em PDF\" on the report; the window shows: " << PageText();
  ASSERT_TRUE(Script(save_button + ".click(); return true;").contains("ok"));

  // The dialog offers the cleaned report title; the test then picks another folder and name, and
  // the page must report that path once saving is done.
  GtkWindow* dialog = WaitForDialog("Salvar em PDF");
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  char* offered = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(offered, "Relatório de evolução - Frida Kahlo.pdf");
  g_free(offered);
  const std::string folder = test_root + "/relatorios";
  g_mkdir_with_parents(folder.c_str(), 0700);
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_file_chooser_set_current_name(chooser, "evolucao-frida.pdf");
  RunFor(200);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  const std::string saved = folder + "/evolucao-frida.pdf";
  ASSERT_TRUE(WaitInPage("document.body.innerText.includes(" +
                         nlohmann::json("PDF salvo em " + saved).dump() + ")"))
      << PageText();
  ASSERT_TRUE(Exists(saved));
  std::string text = CommandOutput("pdftotext -enc UTF-8 " + Quote(saved) + " -");
  // The PDF must hold the report's text and header, must not contain the toolbar's button label,
  // and must have A4 pages.
  for (const char* expected :
       {"Relatório de evolução", "Frida Kahlo", "5,55 kg", "Clínica Boa Vista", "Ana de Souza"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing in:\n" << text;
  }
  EXPECT_EQ(text.find("Salvar em PDF"), std::string::npos) << "the toolbar was printed";
  std::string info = CommandOutput("pdfinfo " + Quote(saved));
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  SaveWindowShot(window_->window(), "desktop-evolution-report");
}

}  // namespace
}  // namespace zelvana::host::gtk

// gtest reads its own flags first, so gtk_init sees only what remains; the environment is set
// before gtk_init so GTK, GIO and WebKit read the private home, with no portal forced and settings
// kept in memory.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A private home: storage, the save dialog's folders, and a desktop whose handler for web,
  // mail and phone links only records the address it was given.
  char* root = g_dir_make_tmp("zelvana-host-test-XXXXXX", nullptr);
  zelvana::host::gtk::test_root = root;
  const std::string home = root;
  g_free(root);
  g_setenv("HOME", home.c_str(), TRUE);
  g_setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), TRUE);
  g_setenv("XDG_DATA_HOME", (home + "/data").c_str(), TRUE);
  g_setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), TRUE);
  g_unsetenv("GTK_USE_PORTAL");
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  g_mkdir_with_parents((home + "/config").c_str(), 0700);
  g_mkdir_with_parents((home + "/data/applications").c_str(), 0700);
  // The desktop entry's Exec appends its URL argument plus a newline to opened.txt ("%%" gives a
  // literal "%" in Exec), and mimeapps.list makes it the handler for web, mail and phone links and
  // for folders.
  zelvana::host::gtk::WriteFile(
      home + "/data/applications/zelvana-test-opener.desktop",
      "[Desktop Entry]\nType=Application\nName=Recorder\nNoDisplay=true\n"
      "Exec=sh -c 'printf \"%%s\\\\n\" \"$1\" >> \"$0\"' " +
          home +
          "/opened.txt %u\n"
          "MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;"
          "x-scheme-handler/tel;inode/directory;\n");
  zelvana::host::gtk::WriteFile(
      home + "/config/mimeapps.list",
      "[Default Applications]\nx-scheme-handler/http=zelvana-test-opener.desktop\n"
      "x-scheme-handler/https=zelvana-test-opener.desktop\n"
      "x-scheme-handler/mailto=zelvana-test-opener.desktop\n"
      "x-scheme-handler/tel=zelvana-test-opener.desktop\n"
      "inode/directory=zelvana-test-opener.desktop\n");

  gtk_init(&argc, &argv);
  // One shared context on the fixture resources serves every HostWindowTest that does not build
  // its own.
  zelvana::host::gtk::test_context = zelvana::host::gtk::CreateWebContext(
      zelvana::host::FixtureResources(), zelvana::host::gtk::DefaultStorageFolders());
  int result = RUN_ALL_TESTS();
  g_object_unref(zelvana::host::gtk::test_context);
  // The temporary home is removed after the tests, its path quoted for the shell.
  std::string cleanup = "rm -rf " + zelvana::host::gtk::Quote(home);
  g_spawn_command_line_sync(cleanup.c_str(), nullptr, nullptr, nullptr, nullptr);
  return result;
}
