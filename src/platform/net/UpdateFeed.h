#pragma once
// Update checks: an update feed (an RSS 2.0 "appcast") read from its address when the user
// asks. Nothing is downloaded beyond the feed, and nothing is installed or run.
//
// Each <item> of the feed names a release: its version in a "shortVersionString" or "version"
// element or attribute of its <enclosure> (in any namespace; the short version wins), its
// <title> and its <link>. Items without a version are passed over.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QObject;

namespace platform {

struct UpdateItem {
    QString version;
    QString title;
    QUrl link;
};

// The releases of a feed in their order; none when it is not well-formed XML.
std::optional<QList<UpdateItem>> readUpdateFeed(const QByteArray& xml);

// Compares dotted version numbers part by part ("1.10" is after "1.9"; missing parts are 0;
// the non-digit rest of a part is compared as text). Negative, 0 or positive.
int compareVersions(const QString& a, const QString& b);

struct UpdateCheckResult {
    enum class Outcome { UpToDate, UpdateAvailable, Failed };
    Outcome outcome = Outcome::Failed;
    UpdateItem newest; // the newest release of the feed (UpToDate, UpdateAvailable)
};

// Reads the feed at `feed` (http or https; 30 s, 1 MiB) and compares its newest release with
// `currentVersion`. `done` runs later on the main thread, unless `context` is gone by then.
void checkForUpdates(const QUrl& feed, const QString& currentVersion, QObject* context,
                     std::function<void(const UpdateCheckResult&)> done);

} // namespace platform
