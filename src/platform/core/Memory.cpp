#include "platform/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__GLIBC__) && defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>
#endif

namespace platform {

namespace {

void* belowHugePages = nullptr; // until the start-up is over

void reserveStartUpHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(__linux__)
    auto* const start = static_cast<char*>(sbrk(0));
    if (start == reinterpret_cast<char*>(-1))
        return;
    // Every growth of the heap now asks for `bytes` more than it needs, and a free keeps that
    // much at the top. Small allocations make it grow once, at once.
    mallopt(M_TOP_PAD, int(bytes));
    constexpr int probeSize = 64 * 1024; // below the threshold of mapped allocations
    void* probes[64] = {};
    int made = 0;
    while (made < 64 && static_cast<char*>(sbrk(0)) == start) {
        probes[made] = malloc(probeSize);
        if (!probes[made])
            break;
        ++made;
    }
    auto* const end = static_cast<char*>(sbrk(0));
    for (int i = 0; i < made; ++i)
        free(probes[i]);
    // Huge pages cover whole aligned 2 MiB spans of the new part.
    constexpr std::uintptr_t huge = 2 * 1024 * 1024;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(start) + huge - 1) & ~(huge - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(huge - 1);
    if (to <= from)
        return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    // Allocations up to this size come from these pages during the start, not from mappings of
    // their own in small pages.
    mallopt(M_MMAP_THRESHOLD, int(startUpMappingThreshold));
    // The heap's bytes below the first huge page go to an allocation never written, so that the
    // start's allocations begin in huge pages. The top chunk reaches up to the break.
    const std::uintptr_t topStart = reinterpret_cast<std::uintptr_t>(sbrk(0)) - mallinfo2().keepcost;
    if (topStart < from && from - topStart >= 4096 && from - topStart < startUpMappingThreshold)
        belowHugePages = malloc(from - topStart - sizeof(std::size_t));
#else
    (void)bytes;
#endif
}

} // namespace

void setUpProcessHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
    reserveStartUpHeap(startUpHeapBytes);
}

void endStartUpHeap()
{
#if defined(__GLIBC__) && defined(__linux__)
    free(std::exchange(belowHugePages, nullptr));
    mallopt(M_TOP_PAD, 128 * 1024);          // glibc's default
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);  // fixed once a pad was set; pictures stay on the heap
    malloc_trim(0);
#endif
}

} // namespace platform
