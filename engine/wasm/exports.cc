// The WebAssembly module's one export: the dispatcher, over UTF-8 C strings.
#include <emscripten/emscripten.h>

#include <string>

#include "zelvana/dispatch.h"

// Returns the JSON answer; the pointer stays valid until the next call (the
// interface calls from its single thread and copies the text at once).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zelvana_call(const char* name, const char* args_json) {
  static std::string answer;
  answer = zelvana::Call(name, args_json);
  return answer.c_str();
}
