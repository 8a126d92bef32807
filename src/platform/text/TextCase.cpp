#include "platform/text/TextCase.h"

#include <unicode/ubrk.h>
#include <unicode/ustring.h>

#include <vector>

namespace platform {

namespace {

const UChar* icu(const QString& s)
{
    return reinterpret_cast<const UChar*>(s.utf16());
}

// Length in UTF-16 units of the first grapheme cluster.
qsizetype firstGraphemeLength(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", icu(text), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    ubrk_first(it);
    const int32_t end = ubrk_next(it);
    ubrk_close(it);
    return end == UBRK_DONE ? text.size() : end;
}

} // namespace

QString capitalizingFirstGrapheme(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QString first = text.left(firstGraphemeLength(text));
    // Title-case the single grapheme: its first letter takes its title-case form; the combining
    // marks that follow it are unaffected by lower-casing.
    std::vector<UChar> out(size_t(first.size()) * 4 + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strToTitle(out.data(), int32_t(out.size()), icu(first), int32_t(first.size()), nullptr, "",
                                   &status);
    if (U_FAILURE(status) || n < 0 || size_t(n) > out.size())
        return text;
    return QString(reinterpret_cast<const QChar*>(out.data()), n) + text.mid(first.size());
}

} // namespace platform
