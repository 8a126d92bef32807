#pragma once
// Small text operations: a query value of a link, a random text, a capitalised first letter and
// the display text of a date.
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace kit {

// The value of the first query item named exactly `name` (case matters); none when there is no
// such item, when that item has no "=" ("?v"), or when the link has no query. "?v=" gives "".
std::optional<QString> queryItemValue(const QUrl& url, const QString& name);

// `length` letters and digits of ASCII, each drawn uniformly; "" for a length below 1.
QString randomString(int length);

// The text with its first user-perceived character capitalised (which may make it longer) and
// the rest unchanged; "" stays "".
QString capitalizingFirstLetter(const QString& text);

// The date in the user's locale, long date style and medium time style, in the current time
// zone.
QString formattedDateString(const QDateTime& date);

} // namespace kit
