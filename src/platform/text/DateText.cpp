/*
 * Formats an instant with ICU's C date API. It opens a formatter for the locale and time zone,
 * using the system's when either is empty, and formats into a UTF-16 buffer that grows once if ICU
 * reports it too small. Any ICU failure gives empty text.
 */
#include "platform/text/DateText.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/udat.h>

#include <vector>

namespace platform {

QString formattedDateString(const QDateTime& date, const QString& localeName, const QString& timeZoneId)
{
    if (!date.isValid())
        return {};
    const QByteArray locale = (localeName.isEmpty() ? QLocale::system().name() : localeName).toUtf8();
    const QString zone = timeZoneId.isEmpty() ? QString::fromUtf8(QTimeZone::systemTimeZoneId()) : timeZoneId;

    UErrorCode status = U_ZERO_ERROR;
    // ICU takes the time style first and the date style second, so this gives medium time with
    // long date; the zone goes in as UTF-16 with its length, so it need not be terminated.
    UDateFormat* fmt = udat_open(UDAT_MEDIUM, UDAT_LONG, locale.constData(),
                                 reinterpret_cast<const UChar*>(zone.utf16()), int32_t(zone.size()), nullptr, 0,
                                 &status);
    if (U_FAILURE(status))
        return {};
    std::vector<UChar> buffer(128);
    // UDate is milliseconds since the epoch as a double, the same count Qt gives, so the instant
    // carries over whatever zone the QDateTime holds.
    const UDate when = UDate(date.toMSecsSinceEpoch());
    int32_t n = udat_format(fmt, when, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    // On overflow n is the full length needed, and one more unit leaves room for the terminator.
    // The status must be reset, because ICU calls return at once when given a failure status.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        buffer.resize(size_t(n) + 1);
        n = udat_format(fmt, when, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    }
    udat_close(fmt);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar*>(buffer.data()), n);
}

} // namespace platform
