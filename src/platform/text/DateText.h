#pragma once
// Dates shown to the user, formatted by ICU the way the user's locale writes them.
#include <QDateTime>
#include <QString>

namespace platform {

// The date in the locale's long date style and medium time style (en_US, UTC:
// "January 2, 2026 at 3:04:05 PM", with the narrow no-break space before "PM" that current
// locale data uses). `localeName` is an ICU/POSIX locale such as "en_US" or "fr_FR" (empty:
// the user's locale from the environment); `timeZoneId` an IANA name such as "UTC" or
// "Europe/Paris" (empty: the system time zone). Empty text for an invalid date.
QString formattedDateString(const QDateTime& date, const QString& localeName = {}, const QString& timeZoneId = {});

} // namespace platform
