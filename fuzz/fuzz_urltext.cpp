// Links arrive from other programs, pages and the clipboard.
#include "platform/text/UrlText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto url = platform::parseUrlStrictly(text))
        (void)platform::queryItemValue(*url, QStringLiteral("v"));
    // Links read tolerantly elsewhere still go through the query reader.
    (void)platform::queryItems(QUrl(text));
    return 0;
}
