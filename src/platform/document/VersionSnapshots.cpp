/*
 * Writes version snapshots as jobs on one serial queue and coordinates them with saves. Each job
 * picks a free stamped name, copies through a part file named after this process, renames it into
 * place after fsync, then prunes old versions with VersionPolicy. The Gate, shared by Step on the
 * worker and SavePause on the main thread, lets a waiting save block every new backup step; the
 * save waits only for the step already under way. Leftover parts are recognised by the writer's
 * process id in their names.
 */
#include "platform/document/VersionSnapshots.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Folders.h"
#include "platform/document/VersionPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace platform::VersionSnapshots {

namespace {

// Saves on the main thread against backup steps on the worker.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // The number of live SavePause objects; while it is above zero no new Step may start.
    int savesWaiting = 0;
    bool stepping = false;
};

Gate& gate()
{
    // Allocated and never freed, so no static destructor can tear it down while the worker still
    // locks it during exit.
    static Gate* shared = new Gate; // used by the worker until the very end
    return *shared;
}

// Raised before a job is queued and lowered when the job finishes, so pendingCount also counts
// jobs not yet started.
std::atomic_int pending{0};

void waitAtExit()
{
    waitForDone();
}

SerialQueue& queue()
{
    // Never destroyed: the post routine below lets the last snapshot finish first.
    static SerialQueue* shared = [] {
        // The post routine is registered only if an application object exists at the first call;
        // it makes application teardown wait for queued jobs.
        if (QCoreApplication::instance())
            qAddPostRoutine(waitAtExit);
        return new SerialQueue;
    }();
    return *shared;
}

const QStringList partSuffixes = {QStringLiteral(".part"), QStringLiteral(".part-journal"),
                                  QStringLiteral(".part-wal"), QStringLiteral(".part-shm")};

bool isPart(const QString& name)
{
    return std::any_of(partSuffixes.begin(), partSuffixes.end(),
                       [&name](const QString& suffix) { return name.endsWith(suffix); });
}

// Where a snapshot of `target` is written until it is complete: named after this process, so
// that another Mavu (one starting while this one quits) can tell it from a leftover.
QString partFor(const QString& target)
{
    // For target 5000.db in process 42 this gives 5000.db.42.part; SQLite's -journal, -wal and
    // -shm files sit beside it.
    return target + QLatin1Char('.') + QString::number(::getpid()) + QStringLiteral(".part");
}

// The process writing a part, from its name; 0 for a name without one (written before parts
// were named after their process).
pid_t writerOf(const QString& name)
{
    const qsizetype part = name.lastIndexOf(QStringLiteral(".part"));
    // The dot before the pid is searched from just before ".part": for 5000.db.42.part-journal,
    // part is 10, dot is 7, and the slice between them is 42.
    const qsizetype dot = part > 0 ? name.lastIndexOf(QLatin1Char('.'), part - 1) : -1;
    if (dot < 0)
        return 0;
    bool number = false;
    const qint64 pid = QStringView(name).sliced(dot + 1, part - dot - 1).toLongLong(&number);
    // Anything that is not a positive number fitting pid_t gives 0; for 5000.db.part the slice is
    // db.
    return number && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

// A part nobody writes any more. This process writes its snapshots one after another, so none
// of its own parts is under way when leftovers are looked for.
bool isLeftover(const QString& name)
{
    if (!isPart(name))
        return false;
    const pid_t writer = writerOf(name);
    // kill with signal 0 only probes whether the process exists; EPERM means it exists under
    // another user, so its part is kept.
    const bool otherRunning = writer > 0 && writer != ::getpid() && (::kill(writer, 0) == 0 || errno == EPERM);
    return !otherRunning;
}

void removeLeftoversIn(const QString& folder)
{
    const auto files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        if (isLeftover(file.fileName()) && !QFile::remove(file.absoluteFilePath()))
            qWarning("Could not remove %s", qPrintable(file.absoluteFilePath()));
}

void removePart(const QString& part)
{
    for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(part + suffix);
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Puts a complete, synced copy in place; the folder's entry is synced too.
bool moveIntoPlace(const QString& part, const QString& target, QString* error)
{
    // A failed fsync or rename removes the part, so a partial copy never takes the target name.
    if (!syncFile(part) || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        removePart(part);
        if (error)
            *error = QStringLiteral("The copy could not be moved into place.");
        return false;
    }
    // Syncing the folder makes the rename durable; a failure here is ignored because the copy is
    // already complete.
    syncFile(QFileInfo(target).absolutePath());
    return true;
}

class Step {
public:
    Step()
    {
        std::unique_lock lock(gate().mutex);
        // A new step waits while any save is waiting, so back-to-back steps cannot starve a save.
        gate().changed.wait(lock, [] { return gate().savesWaiting == 0; });
        gate().stepping = true;
    }
    ~Step()
    {
        {
            std::lock_guard lock(gate().mutex);
            gate().stepping = false;
        }
        gate().changed.notify_all();
    }
};

QList<std::pair<QString, VersionPolicy::KeptVersion>> versionsIn(const QString& folder)
{
    QList<std::pair<QString, VersionPolicy::KeptVersion>> out;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        if (isPart(file.fileName()))
            continue;
        bool numeric = false;
        // Only files named <number>.<extension> count as versions; the number is the stamp used
        // for ordering.
        const qint64 stamp = file.completeBaseName().toLongLong(&numeric);
        if (numeric)
            out.append({file.absoluteFilePath(), {stamp, file.size()}});
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.second.msecsSinceEpoch > b.second.msecsSinceEpoch; });
    return out;
}

void dropOldVersions(const QString& folder, qint64 fileBytes)
{
    const auto kept = versionsIn(folder);
    QList<VersionPolicy::KeptVersion> sizes;
    for (const auto& version : kept)
        sizes.append(version.second);
    for (int index : VersionPolicy::versionsToDrop(sizes, fileBytes))
        QFile::remove(kept.at(index).first);
}

void writeSnapshot(const Request& request)
{
    if (!Folders::ensureFolder(request.folder)) {
        qWarning("No version kept of %s: its folder cannot be made", qPrintable(request.source));
        return;
    }
    removeLeftoversIn(request.folder);
    const QString suffix = QFileInfo(request.source).suffix();
    qint64 stamp = request.msecsSinceEpoch;
    QString target;
    // The stamp goes up one millisecond at a time until the name is free: with 5000.db taken, the
    // snapshot becomes 5001.db.
    do {
        target = request.folder + QLatin1Char('/') + QString::number(stamp) + QLatin1Char('.') + suffix;
        ++stamp;
    } while (QFileInfo::exists(target));
    QString error;
    const bool ok = request.type == StoreType::Sqlite ? copyDatabase(request.source, target, &error)
                                                      : copyFile(request.source, target, &error);
    if (!ok) {
        qWarning("No version kept of %s: %s", qPrintable(request.source), qPrintable(error));
        return;
    }
    dropOldVersions(request.folder, QFileInfo(request.source).size());
}

} // namespace

void keep(const Request& request)
{
    ++pending;
    queue().async([request] {
        writeSnapshot(request);
        --pending;
    });
}

void removeLeftovers(const QString& versionsRoot)
{
    ++pending;
    queue().async([versionsRoot] {
        for (const QFileInfo& folder : QDir(versionsRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            removeLeftoversIn(folder.absoluteFilePath());
        --pending;
    });
}

void waitForDone()
{
    queue().waitForDone();
}

int pendingCount()
{
    return pending;
}

SavePause::SavePause()
{
    std::unique_lock lock(gate().mutex);
    ++gate().savesWaiting;
    // The waiting count is raised before the wait, so the worker starts no new step meanwhile;
    // only the step under way is waited for.
    gate().changed.wait(lock, [] { return !gate().stepping; });
}

SavePause::~SavePause()
{
    {
        std::lock_guard lock(gate().mutex);
        --gate().savesWaiting;
    }
    gate().changed.notify_all();
}

bool copyDatabase(const QString& source, const QString& target, QString* error)
{
    const QString part = partFor(target);
    // Clears any part and side files left at this target by an earlier attempt of this process.
    removePart(part);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    QString why;
    // The worker uses its own read-only connection, so SQLite's backup restarts by itself when
    // another connection changes the file.
    bool ok = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (!ok)
        why = QString::fromUtf8(sqlite3_errmsg(from));
    if (ok) {
        ok = sqlite3_open_v2(QFile::encodeName(part).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr)
            == SQLITE_OK;
        // A copy cut short is thrown away, so it needs no journal; it is synced once complete.
        ok = ok && sqlite3_exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr)
                == SQLITE_OK;
        if (!ok)
            why = QString::fromUtf8(sqlite3_errmsg(to));
    }
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        int rc = backup ? SQLITE_OK : SQLITE_ERROR;
        int busyRounds = 0;
        while (rc == SQLITE_OK) {
            {
                // The Step lives only around the step call, so a save can come in between steps
                // and during the sleep below.
                Step step;
                rc = sqlite3_backup_step(backup, pagesPerStep);
            }
            // Locked by someone else for a moment: try again, outside the gate.
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busyRounds < 500) {
                // busyRounds is never reset, so at most 499 retries of 10 ms, about five seconds
                // over the whole copy, are allowed before the busy code fails it.
                sqlite3_sleep(10);
                rc = SQLITE_OK;
            }
        }
        // Finish always runs to release the backup object; its code decides the result only when
        // the steps reached SQLITE_DONE.
        const int finished = backup ? sqlite3_backup_finish(backup) : SQLITE_ERROR;
        ok = rc == SQLITE_DONE && finished == SQLITE_OK;
        if (!ok)
            why = QString::fromUtf8(sqlite3_errstr(rc == SQLITE_DONE ? finished : rc));
    }
    sqlite3_close(from);
    sqlite3_close(to);
    if (!ok) {
        removePart(part);
        if (error)
            *error = why;
        return false;
    }
    return moveIntoPlace(part, target, error);
}

bool copyFile(const QString& source, const QString& target, QString* error)
{
    const QString part = partFor(target);
    removePart(part);
    QFile in(source);
    QFile out(part);
    // The error text comes from the file that failed to open: the output's only when the input did
    // open.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = in.isOpen() ? out.errorString() : in.errorString();
        removePart(part);
        return false;
    }
    QByteArray chunk;
    // Reads 1 MiB at a time. An empty read ends the loop both at end of file and on a read error,
    // which is checked afterwards.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            if (error)
                *error = out.errorString();
            out.close();
            removePart(part);
            return false;
        }
    }
    const bool readFailed = in.error() != QFileDevice::NoError;
    out.close();
    if (readFailed) {
        if (error)
            *error = in.errorString();
        removePart(part);
        return false;
    }
    return moveIntoPlace(part, target, error);
}

} // namespace platform::VersionSnapshots
