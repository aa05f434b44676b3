// Returning memory to the system. glibc's allocator keeps what a large
// request freed (in per-thread arenas, and in heaps whose free pages it
// seldom gives back), so a server that read a few large pages stays at its
// peak. These calls cap that; they do nothing with another C library.
#pragma once

namespace zelvana::core {

// Caps the allocator's arenas (two instead of eight per core: the request
// threads share them) and fixes the size above which a block is mapped on
// its own and unmapped when freed (a large answer's text). Call once, before
// the server's threads start.
void LimitAllocatorArenas();

// Gives free pages of every arena back to the system (malloc_trim), now.
// Costs up to a millisecond on a large heap, and the pages are faulted in
// again when next used; call after work that freed a lot (the seed load).
void ReturnFreeMemory();

// The same half a second later, on a thread of its own, so a request does
// not wait for it and a burst of large answers costs one trim, not one per
// answer. Call after a large answer is freed.
void ReturnFreeMemorySoon();

}  // namespace zelvana::core
