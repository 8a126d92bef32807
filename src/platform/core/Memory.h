#pragma once
// How the process's heap takes memory and gives it back.
#include <cstddef>

namespace platform {

// One malloc arena for every thread. With one arena per thread (glibc's default), memory
// freed by a worker thread (decoded pictures, for instance) stays in that thread's arena and
// is not reused by the others, so a long scroll through a grid of icons left tens of
// megabytes behind. Call first thing in main(). Does nothing outside glibc.
void useOneMallocArena();

// For a start-up that builds many small objects at once (a large collection): the heap grows
// by `bytes` in one step, in huge pages where the system allows them, so the first writes to
// that memory cost a few page faults instead of one per 4 KiB. Call early in main(), then
// `endStartUpHeap()` once the start-up is over. Does nothing outside glibc on Linux.
void reserveStartUpHeap(std::size_t bytes);
// Back to growing and trimming the heap in small steps; allocations of up to a megabyte keep
// coming from the heap (as glibc's own threshold would have them), larger ones are mapped.
void endStartUpHeap();

} // namespace platform
