#include "platform/window/BackingStorePages.h"

#include <QBackingStore>
#include <QGuiApplication>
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

// Maps the pages of [data, data + size) for writing, in one system call; their contents stay.
void populateForWriting(const uchar* data, qsizetype size)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (!data || size <= 0 || page == 0)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + std::uintptr_t(size);
    // Only the whole pages inside the image.
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t to = end & ~(page - 1);
    if (to <= from)
        return;
    // Where the kernel does not offer it, the first paint faults the pages in as before.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}
#else
void populateForWriting(const uchar*, qsizetype) {}
#endif

} // namespace

void prepareBackingStorePages(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    // Only where the store's image exists once it is sized: Wayland's store makes its buffer in
    // the first paint, and asking it for its image before that would reach a buffer not made.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("offscreen"))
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
