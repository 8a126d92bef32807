// Texts typed into the web search window, and the lines of "keywords.txt".
#include "websearch/WebSearch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)websearch::countLinks(text);
    if (const std::optional<QUrl> address = websearch::addressForSearch(text))
        (void)address->toEncoded();
    (void)websearch::completions(websearch::additionalTags(), text);
    return 0;
}
