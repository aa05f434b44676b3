/*
 * Decodes one message from the page into a command or service call, runs the registered handler
 * and encodes its answer. HandleMessage checks size, nesting depth and shape before any handler
 * sees the message, and answers every rejection through the same Reply a handler would get. Reply
 * keeps the send callback in shared State, so copies held by a handler deliver at most once. If no
 * copy delivered, the last copy to be dropped answers with an error.
 */
#include "main/bridge.h"

#include <algorithm>
#include <utility>

#include "main/config.h"

namespace zelvana::host {

struct Reply::State {
  std::function<void(const BridgeResult&)> deliver;
  // True once a result has gone out; the destructor reads it to decide whether to send the
  // fallback error.
  bool done = false;

  // Runs when the last Reply copy sharing this State is destroyed.
  ~State() {
    if (!done && deliver) {
      deliver(BridgeResult::Error("The host dropped the call."));
    }
  }
};

Reply::Reply(std::function<void(const BridgeResult&)> deliver) : state_(std::make_shared<State>()) {
  state_->deliver = std::move(deliver);
}

void Reply::operator()(const BridgeResult& result) const {
  if (state_->done) {
    return;
  }
  // Set before delivering, so a second reply made while deliver runs is ignored.
  state_->done = true;
  state_->deliver(result);
}

namespace {

// Real calls nest two or three levels; the JSON library recurses once per level.
constexpr int kMaxBridgeNesting = 32;

// The deepest nesting of arrays and objects in `json`, ignoring brackets inside strings.
int NestingDepth(std::string_view json) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  // A cheap scan before parsing, so the recursive parser never meets more than kMaxBridgeNesting
  // levels: {"a":[{"b":"]["}]} scores 3, because the brackets inside the string are skipped.
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Unbalanced text is not rejected here; the parse below refuses it.
      --depth;
    }
  }
  return deepest;
}

}  // namespace

void Bridge::AddCommand(std::string name, BridgeHandler handler) {
  // A second registration under the same name replaces the first.
  commands_[std::move(name)] = std::move(handler);
}

std::vector<std::string> Bridge::CommandNames() const {
  std::vector<std::string> names;
  names.reserve(commands_.size());
  // std::map iterates in key order, which gives the sorted list.
  for (const auto& [name, handler] : commands_) {
    names.push_back(name);
  }
  return names;
}

void Bridge::AddService(std::string name, BridgeHandler handler) {
  services_[std::move(name)] = std::move(handler);
}

std::string ClipForMessage(std::string_view name) {
  constexpr std::size_t kMax = 80;
  if (name.size() <= kMax) {
    return std::string(name);
  }
  // A byte of the form 10xxxxxx continues a character, so the cut backs up past it: if bytes 79
  // and 80 hold "é", the cut moves to 79. The result is at most 80 bytes plus the three bytes of
  // "…".
  std::size_t cut = kMax;
  // Back up to the first byte of a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return std::string(name.substr(0, cut)) + "…";
}

std::string EncodeBridgeResult(const BridgeResult& result) {
  nlohmann::json answer = nlohmann::json::object();
  if (result.ok) {
    answer["ok"] = result.value;
  } else {
    answer["error"] = result.error;
  }
  // The replace handler turns invalid UTF-8 into U+FFFD instead of throwing.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ReadStringArg(const nlohmann::json& args, std::string_view call, std::string_view key,
                   std::string* out, std::string* error) {
  auto it = args.find(key);
  // An explicit null counts as missing.
  if (it == args.end() || it->is_null()) {
    *error = "Invalid args for " + std::string(call) + ": missing " + std::string(key);
    return false;
  }
  if (!it->is_string()) {
    *error =
        "Invalid args for " + std::string(call) + ": " + std::string(key) + " must be a string";
    return false;
  }
  *out = it->get<std::string>();
  return true;
}

void Bridge::HandleMessage(std::string_view message, std::function<void(std::string)> send) const {
  Reply reply(
      [send = std::move(send)](const BridgeResult& result) { send(EncodeBridgeResult(result)); });
  // Size first, then depth, both before parsing, so oversized or deeply nested text is never
  // parsed.
  if (message.size() > kMaxBridgeMessageBytes) {
    reply(BridgeResult::Error("Invalid bridge message: too large"));
    return;
  }
  if (NestingDepth(message) > kMaxBridgeNesting) {
    reply(BridgeResult::Error("Invalid bridge message: nested too deeply"));
    return;
  }
  // With exceptions off, invalid JSON yields a discarded value, which is not an object and is
  // answered on the next line.
  nlohmann::json request = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!request.is_object()) {
    reply(BridgeResult::Error("Invalid bridge message"));
    return;
  }
  auto kind = request.find("kind");
  auto name = request.find("name");
  if (kind == request.end() || !kind->is_string() || name == request.end() || !name->is_string()) {
    reply(BridgeResult::Error("Invalid bridge message"));
    return;
  }
  const std::string& call = name->get_ref<const std::string&>();
  const auto* table = &commands_;
  // Errors echo only the clipped name.
  std::string not_found = "Command " + ClipForMessage(call) + " not found";
  // Only "shell" selects the services; any kind other than "invoke" is refused next.
  if (*kind == "shell") {
    table = &services_;
    not_found = "Service " + ClipForMessage(call) + " not found";
  } else if (*kind != "invoke") {
    reply(BridgeResult::Error("Invalid bridge message"));
    return;
  }
  auto handler = table->find(call);
  if (handler == table->end()) {
    reply(BridgeResult::Error(not_found));
    return;
  }
  nlohmann::json args = nlohmann::json::object();
  if (auto given = request.find("args"); given != request.end() && !given->is_null()) {
    if (!given->is_object()) {
      // The name here is not clipped, but it matched a registered name, so it is one of the host's
      // own.
      reply(BridgeResult::Error("Invalid args for " + call + ": expected an object"));
      return;
    }
    args = *given;
  }
  // The handler gets its own copy of reply; if it drops every copy without answering, State's
  // destructor sends the error.
  handler->second(args, reply);
}

}  // namespace zelvana::host
