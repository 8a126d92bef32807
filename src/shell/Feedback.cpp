/*
 * Builds a mailto link from the support address, a random reference, the bundle's versions and the
 * running system, then opens it with the desktop's handler; a link that fails strict parsing is
 * not opened.
 */
#include "shell/Feedback.h"

#include "kit/Constants.h"
#include "platform/core/Bundle.h"
#include "platform/core/Random.h"
#include "platform/desktop/UrlOpening.h"

#include <QStringList>
#include <QSysInfo>
#include <QUrl>

namespace shell {

namespace {

QString encoded(const QString& text)
{
    // Percent-encoding yields ASCII only, so reading the result as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!$'()*,;:")));
}

} // namespace

QString feedbackLink(const QString& address, const QString& reference, const QString& shortVersion,
                     const QString& buildVersion, const QString& systemLine)
{
    const QString subject = QStringLiteral("Mavu - Feedback ") + reference;
    const QString hyphens = QStringLiteral("------");
    // Joined with '\n', the two leading empty strings make the body start '\n\n------', leaving
    // room for the message above the version lines.
    const QString body = QStringList{QString(), QString(), hyphens,
                                     QStringLiteral("Mavu %1 (%2)").arg(shortVersion, buildVersion), systemLine, hyphens}
                             .join(QLatin1Char('\n'));
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + encoded(subject)
        + QStringLiteral("&body=") + encoded(body);
}

QString runningSystemName()
{
    const QString pretty = QSysInfo::prettyProductName();
    // Falls back to the kernel's name and version when Qt gives no product name, or one beginning
    // with 'Unknown'.
    if (!pretty.isEmpty() && !pretty.startsWith(QLatin1String("Unknown")))
        return pretty;
    return QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

void sendFeedback()
{
    const platform::Bundle& bundle = platform::Bundle::main();
    const QString link = feedbackLink(SupportEmailAddress(), platform::randomString(13),
                                      bundle.objectForInfoDictionaryKey(platform::Bundle::ShortVersionKey).toString(),
                                      bundle.objectForInfoDictionaryKey(platform::Bundle::VersionKey).toString(),
                                      runningSystemName());
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid())
        platform::Workspace::openURL(url);
}

} // namespace shell
