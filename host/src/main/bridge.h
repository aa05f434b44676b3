// The command bridge between the page and the host, without any platform code.
//
// The page script (page_scripts.h) posts one JSON text per call:
//   {"kind": "invoke" | "shell", "name": "<command or service>", "args": {…}}
// and receives one JSON text back, parsed by the page script, never evaluated:
//   {"ok": <value>}  or  {"error": "<text>"}
// The page script turns an error into a rejected promise with an Error of that text.
#ifndef ZELVANA_HOST_MAIN_BRIDGE_H_
#define ZELVANA_HOST_MAIN_BRIDGE_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zelvana::host {

// The answer to one call: a JSON value, or an error text.
struct BridgeResult {
  bool ok = true;
  nlohmann::json value;
  std::string error;

  static BridgeResult Value(nlohmann::json value) { return {true, std::move(value), {}}; }
  static BridgeResult Error(std::string text) { return {false, nullptr, std::move(text)}; }
};

// Delivers the result of a call. Copies share one delivery: the first call wins and later calls
// are ignored. If every copy is dropped without delivering, the page is answered with an error,
// so a lost callback can never leave the page's promise waiting forever.
class Reply {
 public:
  explicit Reply(std::function<void(const BridgeResult&)> deliver);
  void operator()(const BridgeResult& result) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A handler receives the call's arguments (always a JSON object) and must answer through
// `reply`, now or later on the same thread.
using BridgeHandler = std::function<void(const nlohmann::json& args, Reply reply)>;

class Bridge {
 public:
  void AddCommand(std::string name, BridgeHandler handler);
  void AddService(std::string name, BridgeHandler handler);

  // The names of the registered commands, sorted; the page reads them to know what this host
  // can do (for example save a PDF) without guessing from the operating system.
  std::vector<std::string> CommandNames() const;

  // Handles one message as posted by the page. `send` receives the JSON text of the answer
  // exactly once. Malformed messages, unknown names and bad argument shapes are answered with an
  // error; a handler is only called with an object of arguments.
  void HandleMessage(std::string_view message, std::function<void(std::string)> send) const;

 private:
  std::map<std::string, BridgeHandler, std::less<>> commands_;
  std::map<std::string, BridgeHandler, std::less<>> services_;
};

// The JSON text handed back to the page for `result`. Never fails: text that is not valid
// UTF-8 is replaced, not thrown.
std::string EncodeBridgeResult(const BridgeResult& result);

// Reads a required text argument. On success stores it in `*out` and returns true; otherwise
// sets `*error` to "Invalid args for <call>: missing <key>" or "… <key> must be a string".
bool ReadStringArg(const nlohmann::json& args, std::string_view call, std::string_view key,
                   std::string* out, std::string* error);

// `name` shortened for an error text: at most 80 bytes, cut at a character boundary, with "…"
// added when cut. Keeps an abusive name from being echoed back in full.
std::string ClipForMessage(std::string_view name);

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_MAIN_BRIDGE_H_
