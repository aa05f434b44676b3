// libFuzzer target: the query-string and select parser must reject any input
// with an ApiError, never crash, hang or read out of bounds; the JSON parser
// for outside text must never hand out a value nested deeper than its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/json_text.h"
#include "core/query.h"

namespace {

int Depth(const zelvana::core::Json& root) {
  int deepest = 0;
  std::vector<std::pair<const zelvana::core::Json*, int>> stack = {{&root, 0}};
  while (!stack.empty()) {
    auto [value, depth] = stack.back();
    stack.pop_back();
    if (value->is_array() || value->is_object()) {
      deepest = std::max(deepest, depth + 1);
      for (const auto& child : *value) {
        stack.emplace_back(&child, depth + 1);
      }
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    zelvana::core::ParseQuery(input);
  } catch (const zelvana::core::ApiError&) {
  }
  try {
    zelvana::core::ParseSelect(input);
  } catch (const zelvana::core::ApiError&) {
  }
  if (auto json = zelvana::core::ParseJsonText(input)) {
    if (Depth(*json) > zelvana::core::kMaxJsonDepth) {
      std::abort();
    }
    const zelvana::core::Json copy = *json;  // recurses once per level
    (void)copy.dump();
  }
  return 0;
}
