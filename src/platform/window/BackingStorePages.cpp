#include "platform/window/BackingStorePages.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older kernels answer EINVAL
#endif

// Maps the pages of [data, data + size) for writing. Once mapped, each page is also touched
// (its own byte written back), which some virtual machines want once per page as well.
void populateForWriting(const uchar* data, qsizetype size)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (!data || size <= 0 || page == 0 || page > std::uintptr_t(1) << 24)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + std::uintptr_t(size);
    // Only the whole pages inside the image: the partial ones at its ends may belong to others.
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t to = end & ~(page - 1);
    if (to <= from)
        return;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0)
        return; // not offered here: the first paint faults the pages in as before
    for (std::uintptr_t p = from; p < to; p += page) {
        volatile uchar* byte = reinterpret_cast<volatile uchar*>(p);
        *byte = *byte;
    }
}
#else
void populateForWriting(const uchar*, qsizetype) {}
#endif

} // namespace

void prepareBackingStorePages(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    QBackingStore* store = window->backingStore();
    if (!store)
        return;
    // The size the first paint asks for; a store of that size keeps its image.
    if (store->size() != window->size())
        store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    // Read through constBits: bits() could detach the store's image from its shared memory.
    const auto* image = static_cast<const QImage*>(device);
    populateForWriting(image->constBits(), image->sizeInBytes());
}

} // namespace platform
