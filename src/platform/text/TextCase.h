#pragma once
// Text operations that must follow Unicode exactly, done with ICU.
#include <QString>

namespace platform {

// The text with its first user-perceived character (extended grapheme cluster) in title case,
// by the Unicode title-case mapping without locale rules, and the rest unchanged. The
// title-cased form may be longer than one character ("ßx" gives "Ssx"); a character without a
// title-case form stays as it is ("1abc"); a letter with combining accents stays one grapheme
// with its accents. The empty text stays empty.
QString capitalizingFirstGrapheme(const QString& text);

} // namespace platform
