// Desktop entries come from any folder the user or a package fills.
#include "platform/desktop/DesktopEntry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto entry = platform::DesktopEntry::fromData(bytes)) {
        (void)entry->isApplication();
        (void)entry->isInstalled();
    }
    return 0;
}
