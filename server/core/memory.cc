#include "core/memory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zelvana::core {

void LimitAllocatorArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
  // A fixed threshold also stops glibc from raising it after each large free,
  // which would move later large blocks into the heaps and keep them there.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  static std::atomic<bool> running{false};
  if (running.exchange(true)) {
    return;
  }
  malloc_trim(0);
  running.store(false);
#endif
}

}  // namespace zelvana::core
