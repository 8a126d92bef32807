#pragma once
// When a document keeps a version of its file, and which versions go when there are too many.
//
// A version is kept at most once per hour of editing (autosaves in between keep none), at every
// explicit save, Save As, close and quit, and never when the file has not changed since the last
// version. The oldest versions go first once there are more than `maximumCount` of them or once
// together they take more than `sizeFactor` times the size of the file; the newest always stays.
#include <QDateTime>
#include <QList>
#include <optional>

namespace platform {

namespace VersionPolicy {

enum class Occasion { Autosave, Save, SaveAs, Close, Quit };

constexpr int maximumCount = 20;
constexpr qint64 sizeFactor = 5;
constexpr qint64 autosaveIntervalMsecs = 60 * 60 * 1000;

bool shouldKeep(Occasion occasion, bool changedSinceLastVersion, std::optional<qint64> newestVersionMsecs,
                qint64 nowMsecs);

struct KeptVersion {
    qint64 msecsSinceEpoch = 0;
    qint64 bytes = 0;
};
// The indexes in `versions` (newest first) of the versions to drop.
QList<int> versionsToDrop(const QList<KeptVersion>& newestFirst, qint64 fileBytes);

} // namespace VersionPolicy
} // namespace platform
