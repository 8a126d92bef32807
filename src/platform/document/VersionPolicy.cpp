/*
 * Decides when a save keeps a version, and which kept versions exceed the count or size limits.
 */
#include "platform/document/VersionPolicy.h"

namespace platform::VersionPolicy {

bool shouldKeep(Occasion occasion, bool changedSinceLastVersion, std::optional<qint64> newestVersionMsecs,
                qint64 nowMsecs)
{
    if (!changedSinceLastVersion)
        return false;
    if (occasion != Occasion::Autosave || !newestVersionMsecs)
        return true;
    return nowMsecs - *newestVersionMsecs >= autosaveIntervalMsecs;
}

QList<int> versionsToDrop(const QList<KeptVersion>& newestFirst, qint64 fileBytes)
{
    QList<int> drop;
    const qint64 budget = sizeFactor * qMax<qint64>(fileBytes, 0);
    qint64 total = 0;
    for (int i = 0; i < newestFirst.size(); ++i) {
        total += newestFirst.at(i).bytes;
        // The running total includes versions already dropped. With a 100-byte file the budget is
        // 500; sizes 200, 200, 200 give totals 200, 400, 600, so index 2 goes. Index 0 never does.
        if (i > 0 && (i >= maximumCount || total > budget))
            drop.append(i);
    }
    return drop;
}

} // namespace platform::VersionPolicy
