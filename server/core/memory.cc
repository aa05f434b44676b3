#include "core/memory.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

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
  malloc_trim(0);
#endif
}

void ReturnFreeMemorySoon() {
  static std::atomic<bool> pending{false};
  if (pending.exchange(true)) {
    return;  // the trim already scheduled comes after this caller's frees
  }
  try {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      pending.store(false);
      ReturnFreeMemory();
    }).detach();
  } catch (const std::system_error&) {
    pending.store(false);  // no thread to spare: the next large answer tries again
  }
}

}  // namespace zelvana::core
