#pragma once
// The temporaries a file is replaced through (`replaceFileContents`): ".<name>.XXXXXX" beside
// the file, filled, then moved over it. A writer killed while it writes leaves its temporary
// behind, as large as the part it had written; `removeStaleTemporariesBeside` removes those.
//
// Telling a stale temporary from one still being written: its writer holds a write lock on it
// (an open file description lock, F_OFD_SETLK) from just after making it until it has been moved
// into place. The kernel drops the lock with the writer's last descriptor, however the writer
// ends (a kill, a crash), so a temporary nobody holds has no live writer (the descriptor is closed
// on exec: a program launched meanwhile does not inherit the lock). The lock is one of the
// open file, not of the process: another save of the same process, on another thread, conflicts
// too; and unlike a process id in the name it holds across process namespaces (a sandboxed copy
// of the program) and on a network file system, where the server keeps the lock. A remover
// takes a read lock on the temporary before removing it, so a writer that made its temporary an
// instant earlier, before it could lock it, finds the lock taken or its name gone and makes
// another (`holdTemporaryWhileWriting`). Where the file system has no locks, nothing is removed.
#include <QByteArray>
#include <QString>

namespace platform {

// The mkstemp pattern of a temporary beside `target` (a path's bytes).
QByteArray temporaryTemplateBeside(const QByteArray& target);

// The file a replacement of `path` writes: where a link points, else `path` itself.
QByteArray replacementTarget(const QString& path);

// Locks the temporary just made at `temporary` (`fd` open for writing) for its writer. False when
// a remover took it for stale first: close it and make another. True as well where the file
// system cannot lock.
bool holdTemporaryWhileWriting(int fd, const QByteArray& temporary);

// Removes the temporaries beside `path` (beside where it points, for a link) that belong to this
// user and that no live writer holds. Answers how many went.
int removeStaleTemporariesBeside(const QString& path);

} // namespace platform
