#pragma once
// Writes the snapshots of document files that become their versions, off the main thread.
//
// Snapshots run one after another on a worker of their own. A SQLite file is copied with SQLite's
// online backup from a read-only connection of the worker's own, a few pages at a time; a save on
// the main thread that wants the file (`SavePause`) waits at most for the step under way and then
// goes first: the worker takes no further step until the save is done, and the backup starts
// over by itself when the save changed the file. An XML file, replaced whole by every save, is
// copied from the file as it was when the copy opened it.
//
// A snapshot is written as "<stamp>.<extension>.<process id>.part" in the versions folder and
// renamed into place once complete and on disk. Leftovers of snapshots cut short (".part" files
// and their journals) are removed before each new snapshot is written and by `removeLeftovers`;
// the part of a snapshot another Mavu is still writing (one quitting while the next starts) is
// no leftover while that process runs.
#include "platform/store/PersistentStore.h"

#include <QString>

namespace platform {

namespace VersionSnapshots {

struct Request {
    QString source;   // the document's file
    StoreType type = StoreType::Sqlite;
    QString folder;   // the document's versions folder
    qint64 msecsSinceEpoch = 0;
};

// Queues a snapshot; the versions beyond the limits are dropped once it is written.
void keep(const Request& request);
// Queues the removal of snapshot leftovers in every folder below `versionsRoot`.
void removeLeftovers(const QString& versionsRoot);
// Waits until every queued snapshot is written (at quit; before a version is restored).
void waitForDone();
// Snapshots queued or being written.
int pendingCount();

// While one exists the worker takes no backup step: a save of a file being copied goes first.
class SavePause {
public:
    SavePause();
    ~SavePause();
    SavePause(const SavePause&) = delete;
    SavePause& operator=(const SavePause&) = delete;
};

// Pages copied per backup step.
constexpr int pagesPerStep = 128;

// Copies a SQLite database consistently to `target` (written as a part beside it, synced and
// moved into place), step by step, giving way to saves. Runs on the calling thread.
bool copyDatabase(const QString& source, const QString& target, QString* error);
// Copies any file the same way, in one read of the file as it is when opened.
bool copyFile(const QString& source, const QString& target, QString* error);

} // namespace VersionSnapshots
} // namespace platform
