#pragma once
// How the process's heap takes memory and gives it back. The program's main() calls
// `setUpProcessHeap()` first thing and `endStartUpHeap()` once the start-up is over; the
// benchmarks that measure the program's memory do the same, so they measure it as it runs.
// Does nothing outside glibc on Linux.
#include <cstddef>

namespace platform {

// - One malloc arena for every thread. With one arena per thread (glibc's default), memory
//   freed by a worker thread (decoded pictures, for instance) stays in that thread's arena and
//   is not reused by the others, so a long scroll through a grid of icons left tens of
//   megabytes behind.
// - For the start-up, which builds many small objects at once (Qt's own, and a large
//   collection's): the heap grows by `startUpHeapBytes` in one step, in huge pages where the
//   system allows them, so the first writes to that memory cost a few page faults instead of
//   one per 4 KiB. Measured beside a start without it (bench_coldstart with
//   MAVU_COMPARE_BINARY), it takes fewer page faults and less processor time, even for an empty
//   collection. The heap's bytes below its first huge page are held by one allocation, never
//   written, until the start-up is over, and allocations of up to `startUpMappingThreshold`
//   come from the heap meanwhile instead of mappings of their own: so the start's memory is
//   all in huge pages. On a virtual machine, where a page fault costs microseconds, that is
//   about 4 ms of an empty collection's start and 5 ms of a 10,000-app one.
void setUpProcessHeap();
constexpr std::size_t startUpHeapBytes = 64 * 1024 * 1024;
constexpr std::size_t startUpMappingThreshold = 8 * 1024 * 1024;

// Back to growing and trimming the heap in small steps; allocations of up to a megabyte keep
// coming from the heap (as glibc's own threshold would have them), larger ones are mapped.
void endStartUpHeap();

} // namespace platform
