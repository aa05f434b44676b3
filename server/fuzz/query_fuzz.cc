// libFuzzer target: the query-string and select parser must reject any input
// with an ApiError, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errors.h"
#include "core/query.h"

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
  return 0;
}
