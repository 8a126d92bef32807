/*
 * Thin wrappers that pass each text helper to its platform counterpart; only the query lookup adds
 * a check of its own.
 */
#include "kit/TextExtensions.h"

#include "platform/text/DateText.h"
#include "platform/core/Random.h"
#include "platform/text/TextCase.h"
#include "platform/text/UrlText.h"

namespace kit {

std::optional<QString> queryItemValue(const QUrl& url, const QString& name)
{
    // An invalid link answers none here, before the platform lookup is reached.
    if (!url.isValid())
        return std::nullopt;
    return platform::queryItemValue(url, name);
}

QString randomString(int length)
{
    return platform::randomString(length);
}

QString capitalizingFirstLetter(const QString& text)
{
    return platform::capitalizingFirstGrapheme(text);
}

QString formattedDateString(const QDateTime& date)
{
    return platform::formattedDateString(date);
}

} // namespace kit
