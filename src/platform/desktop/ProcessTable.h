#pragma once
// The user's processes, read from /proc, and signals that reach only the process they were
// meant for.
//
// A pid alone does not name a process: once it exits, the number may be given to another one.
// A `ProcessIdentity` adds the process's start time (clock ticks after boot, /proc/<pid>/stat)
// and its owner, and `terminate` / `forceTerminate` check both before signalling. Where the
// kernel offers pidfds (Linux 5.3 and later) the check and the signal go through one pidfd, so
// the number cannot be reused between them.
//
// Every function reads /proc afresh and may be called from any thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include <sys/types.h>

namespace platform {

struct ProcessIdentity {
    qint64 pid = 0;
    quint64 startTime = 0; // field 22 of /proc/<pid>/stat
    uid_t uid = uid_t(-1); // the owner of /proc/<pid> (the effective user)

    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

struct ProcessInfo {
    ProcessIdentity identity;
    qint64 parentPid = 0;
    QString name;           // the kernel's short name (comm)
    QString executable;     // /proc/<pid>/exe resolved; empty when unreadable or deleted
    QStringList commandLine; // argv as the process left it; empty for kernel threads

    qint64 pid() const { return identity.pid; }
};

enum class SignalResult {
    Sent,
    Gone,   // the pid no longer names that process (it exited, or the number was reused)
    Denied, // the process is not the user's, or the system refused the signal
};

namespace ProcessTable {

// Every process of the user (by default the one running this program).
QList<ProcessInfo> userProcesses();
// Without `withDetails` only identity, parent and name are read, executable and command line
// stay empty: a cheaper read for callers that remember those per process (see `process`).
QList<ProcessInfo> processesOfUser(uid_t uid, bool withDetails = true);

// The process with that pid now, or none.
std::optional<ProcessInfo> process(qint64 pid);
std::optional<ProcessIdentity> identity(qint64 pid);

// The value of one variable of the process's environment, when the process is readable (the
// user's own, not set-id); none when unset or unreadable.
std::optional<QByteArray> environmentValue(qint64 pid, const QByteArray& name);
// The process's whole environment block ("NAME=value" entries, each ending in NUL), empty when
// unreadable; and the value of one variable in such a block.
QByteArray environment(qint64 pid);
std::optional<QByteArray> valueInEnvironment(const QByteArray& environment, const QByteArray& name);

// The kernel's audit session of the process (/proc/<pid>/sessionid): one number for every
// process of one login; none when unset or unreadable.
std::optional<quint32> auditSession(qint64 pid);

// Whether `identity` still names a living process.
bool isRunning(const ProcessIdentity& identity);

// SIGTERM (asks the program to quit) and SIGKILL, only to the process `identity` names and only
// when it is the user's own.
SignalResult terminate(const ProcessIdentity& identity);
SignalResult forceTerminate(const ProcessIdentity& identity);
SignalResult sendSignal(const ProcessIdentity& identity, int signal);

} // namespace ProcessTable
} // namespace platform
