/*
 * Offers link-sharing services and carries them out: mail through `xdg-email`, found on the PATH
 * at each call, and copying to the clipboard. Listing, lookup and perform each check for the mail
 * program again, so a listed mail service still returns false if the program is gone.
 */
#include "platform/desktop/SharingService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

const QString mailProgram = QStringLiteral("xdg-email");

// Searches the PATH each call; empty when the program is not found.
QString mailProgramPath()
{
    return QStandardPaths::findExecutable(mailProgram);
}

SharingService mailService()
{
    return { QStringLiteral("mail"), QStringLiteral("Email"), QIcon::fromTheme(QStringLiteral("mail-send")) };
}

SharingService copyLinkService()
{
    return { QStringLiteral("copyLink"), QStringLiteral("Copy Link"), QIcon::fromTheme(QStringLiteral("edit-copy")) };
}

} // namespace

QList<SharingService> SharingService::sharingServicesForItems(const QList<QUrl>& items)
{
    QList<SharingService> services;
    if (items.isEmpty())
        return services;
    if (!mailProgramPath().isEmpty())
        services << mailService();
    services << copyLinkService();
    return services;
}

std::optional<SharingService> SharingService::named(const QString& identifier)
{
    if (identifier == QLatin1String("mail") && !mailProgramPath().isEmpty())
        return mailService();
    if (identifier == QLatin1String("copyLink"))
        return copyLinkService();
    return std::nullopt;
}

QStringList SharingService::mailArguments(const QList<QUrl>& items)
{
    QStringList lines;
    for (const QUrl& url : items)
        lines << url.toString(QUrl::FullyEncoded);
    return { QStringLiteral("--utf8"), QStringLiteral("--body"), lines.join(QLatin1Char('\n')) };
}

bool SharingService::performWithItems(const QList<QUrl>& items) const
{
    if (items.isEmpty())
        return false;
    if (identifier == QLatin1String("mail")) {
        const QString program = mailProgramPath();
        // The mail program is not awaited; true only means it started.
        return !program.isEmpty() && QProcess::startDetached(program, mailArguments(items));
    }
    if (identifier == QLatin1String("copyLink")) {
        // The clipboard takes ownership of the mime data.
        auto* data = new QMimeData;
        data->setUrls(items);
        QStringList lines;
        for (const QUrl& url : items)
            lines << url.toString(QUrl::FullyEncoded);
        // The links as plain text too, for targets that do not take URL lists.
        data->setText(lines.join(QLatin1Char('\n')));
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    }
    // Any other identifier does nothing.
    return false;
}

} // namespace platform
