/*
 * Runs the update check the person asks for. One shared instance, created on first use, fetches
 * the feed through platform::checkForUpdates and answers with a modal alert. m_checking is set
 * when a check starts and cleared only after the alert is answered, so the flag covers both the
 * network wait and the alert. checkFinished is emitted last, after any requested page has been
 * opened.
 */
#include "shell/UpdateCheck.h"

#include "kit/Constants.h"
#include "kit/Utility.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/UpdateFeed.h"
#include "shell/BrowserRoad.h"
#include "shell/SchemeLink.h"

namespace shell {

namespace {

const QString FeedURLKey = QStringLiteral("UpdateFeedURL");

} // namespace

UpdateCheck& UpdateCheck::shared()
{
    // Allocated once and never deleted, so the reference stays valid until the program exits.
    static UpdateCheck* check = new UpdateCheck;
    return *check;
}

UpdateCheck::UpdateCheck(QObject* parent)
    : QObject(parent)
{
}

QUrl UpdateCheck::feedURL()
{
    const QString setting = platform::UserDefaults::standard().stringForKey(FeedURLKey);
    // An empty setting, or one that is not an http or https address, falls back to the built-in
    // feed.
    if (isWebAddress(setting))
        return QUrl(setting, QUrl::StrictMode);
    return UpdateFeedURL();
}

void UpdateCheck::checkForUpdates(const QString& currentVersion)
{
    if (m_checking)
        return;
    m_checking = true;
    // With an empty argument, the bundle's short version string is the version compared and shown.
    const QString current = currentVersion.isEmpty()
        ? platform::Bundle::main().objectForInfoDictionaryKey(platform::Bundle::ShortVersionKey).toString()
        : currentVersion;
    platform::checkForUpdates(feedURL(), current, this, [this, current](const platform::UpdateCheckResult& result) {
        using Outcome = platform::UpdateCheckResult::Outcome;
        const platform::UpdateItem& newest = result.newest;
        // The Visit Website button is added only for an available update whose link is itself a
        // web address.
        const bool hasPage = result.outcome == Outcome::UpdateAvailable && isWebAddress(newest.link.toString());
        QString message;
        QString info;
        QStringList buttons{QStringLiteral("OK")};
        switch (result.outcome) {
        case Outcome::UpdateAvailable:
            message = QStringLiteral("A new version of Mavu is available!");
            info = QStringLiteral("Mavu %1 is now available—you have %2.").arg(newest.version, current);
            if (hasPage)
                buttons << QStringLiteral("Visit Website");
            break;
        case Outcome::UpToDate:
            message = QStringLiteral("You’re up-to-date!");
            info = QStringLiteral("Mavu %1 is currently the newest version available.").arg(current);
            break;
        case Outcome::Failed:
            message = QStringLiteral("Update Error!");
            info = QStringLiteral("An error occurred in retrieving update information. Please try again later.");
            break;
        }
        const platform::AlertStyle style
            = result.outcome == Outcome::Failed ? platform::AlertStyle::Critical : platform::AlertStyle::Informational;
        // runModal blocks until the alert is answered. With the buttons [OK, Visit Website], the
        // second-button return means the page was asked for.
        const int answer = Utility::shared().alert(message, info, style, buttons).runModal();
        // Cleared before the page opens, so a new check can start from here on.
        m_checking = false;
        if (hasPage && answer == platform::Alert::SecondButtonReturn)
            openInBrowser(newest.link);
        Q_EMIT checkFinished();
    });
}

} // namespace shell
