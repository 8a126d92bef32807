/*
 * Reads process facts straight from /proc and signals a process only after matching its pid, start
 * time and owner. Most reads are made relative to one open /proc/<pid> descriptor rather than by
 * path, so all reads of a call address the same folder. Fd closes each descriptor on every return
 * path. readProcess is the common reader behind process, identity and the detailed listing, while
 * the cheap listing repeats its first steps inline. sendSignal opens a pidfd before checking
 * identity, and falls back to kill when the kernel lacks pidfd support.
 */
#include "platform/desktop/ProcessTable.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::ProcessTable {

namespace {

// Closes a file descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f)
        : fd(f)
    {
    }
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    explicit operator bool() const { return fd >= 0; }
};

// The whole of a small /proc file (they report a size of 0, so read until the end).
QByteArray readAt(int dirFd, const char* name, qsizetype limit = 1 << 20)
{
    Fd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC));
    if (!fd)
        return {};
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read is retried after EINTR; any other error ends it like end of file, returning what
        // was read so far (empty when the first read fails).
        if (n <= 0)
            break;
        data.append(buffer, n);
        if (data.size() >= limit)
            break;
    }
    return data;
}

struct StatFields {
    QString name;
    char state = 0;
    qint64 parentPid = 0;
    quint64 startTime = 0;
};

// /proc/<pid>/stat: "pid (comm) state ppid ... starttime ..."; comm may hold spaces and
// parentheses, so the fields are counted from the last ')'.
std::optional<StatFields> parseStat(const QByteArray& stat)
{
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    StatFields fields;
    fields.name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    // Example: "42 (a) b) S 1 …" gives the name "a) b", since close is the last ')'; mid(close +
    // 2) skips ") " so rest starts at the state.
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    // rest[0] is field 3 (state); field n is rest[n - 3].
    if (rest.size() < 20)
        return std::nullopt;
    fields.state = rest[0].isEmpty() ? 0 : rest[0][0];
    fields.parentPid = rest[1].toLongLong();
    bool ok = false;
    // rest[19] is field 22, the start time; a non-number there rejects the whole line, since the
    // identity depends on it.
    fields.startTime = rest[19].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return fields;
}

bool isGone(char state)
{
    // Zombies (Z) and dead tasks (X or x) have exited, so they read as not running.
    return state == 'Z' || state == 'X' || state == 'x';
}

QString readLinkAt(int dirFd, const char* name)
{
    char buffer[4096];
    // One byte is held back and the string is built from exactly n bytes, so no terminator is
    // needed; a longer target comes back cut short.
    const ssize_t n = ::readlinkat(dirFd, name, buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString target = QString::fromLocal8Bit(buffer, n);
    // The kernel appends " (deleted)" when the executable file was removed or replaced, so such a
    // path is reported as empty.
    if (target.endsWith(QLatin1String(" (deleted)")))
        return {};
    return target;
}

// Reads the process whose /proc folder is open as `dirFd`; `wantedUid` filters before the
// costlier reads. Zombies count as gone.
QStringList splitCommandLine(const QByteArray& cmdline)
{
    QStringList args;
    const QList<QByteArray> parts = cmdline.split('\0');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // cmdline is NUL-terminated arguments: "a\0b\0" splits into "a", "b", "" and the final
        // empty part is dropped, while an empty argument in the middle is kept.
        if (i == parts.size() - 1 && parts[i].isEmpty())
            break; // after the final NUL
        args << QString::fromLocal8Bit(parts[i]);
    }
    return args;
}

std::optional<ProcessInfo> readProcess(int dirFd, qint64 pid, std::optional<uid_t> wantedUid, bool details)
{
    struct stat st {};
    if (::fstat(dirFd, &st) != 0)
        return std::nullopt;
    // The owner is taken from fstat on the folder, before the stat file is read, so another user's
    // process costs one call.
    if (wantedUid && st.st_uid != *wantedUid)
        return std::nullopt;
    const auto fields = parseStat(readAt(dirFd, "stat"));
    if (!fields || isGone(fields->state))
        return std::nullopt;
    ProcessInfo info;
    info.identity = { pid, fields->startTime, st.st_uid };
    info.parentPid = fields->parentPid;
    info.name = fields->name;
    if (details) {
        info.executable = readLinkAt(dirFd, "exe");
        info.commandLine = splitCommandLine(readAt(dirFd, "cmdline", 256 * 1024));
    }
    return info;
}

int openProcessFolder(qint64 pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid);
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int openPidFd(qint64 pid)
{
#ifdef SYS_pidfd_open
    // Without the syscall number at build time this reports ENOSYS; sendSignal then goes on to the
    // identity check and kill.
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

int sendThroughPidFd(int pidFd, int signal)
{
#ifdef SYS_pidfd_send_signal
    return int(::syscall(SYS_pidfd_send_signal, pidFd, signal, nullptr, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

QList<ProcessInfo> userProcesses()
{
    return processesOfUser(::getuid());
}

QList<ProcessInfo> processesOfUser(uid_t uid, bool withDetails)
{
    QList<ProcessInfo> processes;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return processes;
    const int procFd = ::dirfd(proc);
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        // Only names that are wholly a positive number are processes; "self" and "thread-self"
        // parse to 0 and are skipped.
        if (pid <= 0 || !end || *end != '\0')
            continue;
        if (!withDetails) {
            // The few calls a frequent poll can afford: the owner, then the stat line.
            struct stat st {};
            if (::fstatat(procFd, entry->d_name, &st, 0) != 0 || st.st_uid != uid)
                continue;
            const QByteArray statPath = QByteArray(entry->d_name) + "/stat";
            const auto fields = parseStat(readAt(procFd, statPath.constData()));
            if (!fields || isGone(fields->state))
                continue;
            ProcessInfo info;
            info.identity = { pid, fields->startTime, st.st_uid };
            info.parentPid = fields->parentPid;
            info.name = fields->name;
            processes << std::move(info);
            continue;
        }
        Fd dir(::openat(procFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir)
            continue; // exited meanwhile
        // Passing uid lets readProcess drop other users' processes after one fstat, before the
        // stat, exe and cmdline reads.
        if (auto info = readProcess(dir.fd, pid, uid, true))
            processes << std::move(*info);
    }
    ::closedir(proc);
    return processes;
}

std::optional<ProcessInfo> process(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    Fd dir(openProcessFolder(pid));
    if (!dir)
        return std::nullopt;
    // No owner filter here: any pid is reported, other users' included, though their executable
    // may read empty.
    return readProcess(dir.fd, pid, std::nullopt, true);
}

std::optional<ProcessIdentity> identity(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    Fd dir(openProcessFolder(pid));
    if (!dir)
        return std::nullopt;
    const auto info = readProcess(dir.fd, pid, std::nullopt, false);
    if (!info)
        return std::nullopt;
    return info->identity;
}

QByteArray environment(qint64 pid)
{
    if (pid <= 0)
        return {};
    Fd dir(openProcessFolder(pid));
    if (!dir)
        return {};
    return readAt(dir.fd, "environ");
}

std::optional<QByteArray> valueInEnvironment(const QByteArray& environment, const QByteArray& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QByteArray prefix = name + '=';
    qsizetype start = 0;
    while (start < environment.size()) {
        qsizetype end = environment.indexOf('\0', start);
        if (end < 0)
            end = environment.size();
        if (end - start >= prefix.size()
            && std::memcmp(environment.constData() + start, prefix.constData(), size_t(prefix.size())) == 0)
            return environment.mid(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<QByteArray> environmentValue(qint64 pid, const QByteArray& name)
{
    return valueInEnvironment(environment(pid), name);
}

std::optional<quint32> auditSession(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    Fd dir(openProcessFolder(pid));
    if (!dir)
        return std::nullopt;
    bool ok = false;
    const qulonglong id = readAt(dir.fd, "sessionid", 64).trimmed().toULongLong(&ok);
    constexpr qulonglong unset = 0xffffffffULL; // (uint32_t)-1: no login session
    if (!ok || id >= unset)
        return std::nullopt;
    return quint32(id);
}

bool isRunning(const ProcessIdentity& wanted)
{
    const auto now = identity(wanted.pid);
    // The identities compare pid, start time and owner, so a reused pid with a later start time
    // reads as not running.
    return now && *now == wanted;
}

SignalResult sendSignal(const ProcessIdentity& wanted, int signal)
{
    if (wanted.pid <= 0)
        return SignalResult::Gone;
    // The owner is compared with the real user id; another user's process is refused before any
    // signal is tried.
    if (wanted.uid != ::getuid())
        return SignalResult::Denied;

    // Hold the process first, then check it is the one meant: a pidfd cannot move to another
    // process, so a process that exits after the check is simply not signalled.
    Fd pidFd(openPidFd(wanted.pid));
    if (!pidFd && errno == ESRCH)
        return SignalResult::Gone;
    if (!isRunning(wanted))
        return SignalResult::Gone;

    int rc = -1;
    if (pidFd) {
        rc = sendThroughPidFd(pidFd.fd, signal);
        if (rc != 0 && errno == ENOSYS)
            rc = ::kill(pid_t(wanted.pid), signal);
    } else {
        rc = ::kill(pid_t(wanted.pid), signal); // older kernels: checked just above
    }
    if (rc == 0)
        return SignalResult::Sent;
    // ESRCH here means the process exited between the check and the signal; any other errno, such
    // as EPERM, is Denied.
    return errno == ESRCH ? SignalResult::Gone : SignalResult::Denied;
}

SignalResult terminate(const ProcessIdentity& identity)
{
    return sendSignal(identity, SIGTERM);
}

SignalResult forceTerminate(const ProcessIdentity& identity)
{
    return sendSignal(identity, SIGKILL);
}

} // namespace platform::ProcessTable
