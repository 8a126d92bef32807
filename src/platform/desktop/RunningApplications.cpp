/*
 * Lists the user's running applications and turns successive lists into launch and end
 * notifications. `list` reads processes and windows and matches each process to a desktop entry by
 * environment, then command line, then window class. It keeps the first two results per pid in a
 * mutex-guarded process-wide memory, folds helpers into ancestors with the same entry and keeps
 * only this session's processes. The shared object polls only while one of its signals is
 * connected: each poll runs `list` on a global queue, and `apply` compares the result on the main
 * thread with the previous list.
 */
#include "platform/desktop/RunningApplications.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/desktop/ApplicationIndex.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/WindowSystem.h"

#include <QFileInfo>
#include <QHash>
#include <QMetaMethod>
#include <QThread>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <mutex>

#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using EntryPtr = std::shared_ptr<const IndexedEntry>;

// One process during a pass of `list`; `process` points into that pass's `processes` list, so a
// candidate lives only within the call. `folded` marks one merged into an ancestor.
struct Candidate {
    const ProcessInfo* process = nullptr;
    QString executable;
    EntryPtr entry;
    QList<quint64> windows;
    // Whether the process's desktop session falls within this program's.
    bool inSession = false;
    bool folded = false;
};

// Rule 1: the entry GIO recorded when it launched this very process.
EntryPtr entryFromEnvironment(const ProcessInfo& p, const QByteArray& environment,
                              const ApplicationIndex::Snapshot& index)
{
    // Without a readable environment rule 1 cannot apply.
    if (environment.isEmpty())
        return nullptr;
    const auto file = ProcessTable::valueInEnvironment(environment, "GIO_LAUNCHED_DESKTOP_FILE");
    if (!file || file->isEmpty())
        return nullptr;
    const auto pid = ProcessTable::valueInEnvironment(environment, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    // A missing PID variable is accepted; only a PID naming another process rejects the entry.
    // E.g. GIO launched pid 100, its child 101 inherits the PID 100, 100 ≠ 101, so the child falls
    // to rule 2.
    if (pid && pid->toLongLong() != p.pid())
        return nullptr; // inherited from the process GIO launched
    const QString path = QString::fromLocal8Bit(*file);
    // The entry from the index snapshot is preferred; a file outside the indexed folders is read
    // directly.
    if (const EntryPtr entry = index.byPath.value(path))
        return entry;
    return ApplicationIndex::readEntry(path);
}

// Resolves links in an absolute path, once per path per pass. A relative argv[0] such as "app"
// yields an empty key, as does a file that does not exist.
QString canonical(const QString& path, QHash<QString, QString>& cache)
{
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QFileInfo(path).canonicalFilePath());
    return *it;
}

// Rule 2: the program the entry's Exec or TryExec starts.
EntryPtr entryFromCommandLine(const ProcessInfo& p, const ApplicationIndex::Snapshot& index,
                              QHash<QString, QString>& cache)
{
    if (index.byProgram.isEmpty())
        return nullptr;
    // A script: the kernel runs "interpreter script args", so the script is argv[1].
    if (p.commandLine.size() >= 2)
        if (const EntryPtr e = index.byProgram.value(canonical(p.commandLine[1], cache)))
            return e;
    // The executable is looked up as given, without canonicalizing.
    if (!p.executable.isEmpty())
        if (const EntryPtr e = index.byProgram.value(p.executable))
            return e;
    if (!p.commandLine.isEmpty())
        if (const EntryPtr e = index.byProgram.value(canonical(p.commandLine[0], cache)))
            return e;
    return nullptr;
}

// Rule 3: the class of its windows.
EntryPtr entryFromWindows(const QList<WindowInfo>& windows, const ApplicationIndex::Snapshot& index)
{
    // Windows are tried oldest first, and for each its class before its instance name. Each name
    // is lowercased before lookup, e.g. "Org.example.App" becomes "org.example.app", and is tried
    // against StartupWMClass, then against the ID stem.
    for (const WindowInfo& w : windows) {
        for (const QString& name : { w.resourceClass, w.resourceName }) {
            if (name.isEmpty())
                continue;
            const QString key = name.toLower();
            if (const EntryPtr e = index.byWMClass.value(key))
                return e;
            if (const EntryPtr e = index.byIdStem.value(key))
                return e;
        }
    }
    return nullptr;
}

// What rules 1 and 2 decided for a process, and its session: its environment, its launch record
// and its command line do not change while it runs the same program, so a poll reads them once
// per process.
struct RememberedMatch {
    // Start time and name together tell a reused pid, or a process that ran another program, from
    // the one remembered.
    quint64 startTime = 0;
    QString name; // the kernel renames a process when it runs another program
    QString executable;
    EntryPtr entry;
    DesktopSession session;
};

// Shared by every call of `list`, from any thread, hence the mutex. It holds only matches made
// against the `index` snapshot it records.
struct MatchMemory {
    std::mutex mutex;
    std::shared_ptr<const ApplicationIndex::Snapshot> index;
    QHash<qint64, RememberedMatch> byPid;
};

MatchMemory& matchMemory()
{
    static MatchMemory memory;
    return memory;
}

} // namespace

QList<RunningApplications::Application> RunningApplications::list()
{
    // One index snapshot for the whole pass, so every match uses the same set of entries.
    const auto index = ApplicationIndex::current();
    const QList<ProcessInfo> processes = ProcessTable::processesOfUser(::getuid(), false);
    const QList<WindowInfo> windows = WindowSystem::shared().topLevelWindows();
    const DesktopSession ours = DesktopSession::ofThisProgram();

    // Windows that do not name their pid (0) belong to no process.
    QHash<qint64, QList<WindowInfo>> windowsByPid;
    for (const WindowInfo& w : windows)
        if (w.pid > 0)
            windowsByPid[w.pid] << w;

    MatchMemory& memory = matchMemory();
    std::unique_lock memoryLock(memory.mutex);
    // A new index can change any match, so the remembered matches are dropped when the snapshot
    // pointer changes.
    if (memory.index != index) {
        memory.byPid.clear();
        memory.index = index;
    }
    // Built from this pass only, so it holds just the processes still listed.
    QHash<qint64, RememberedMatch> remembered;
    remembered.reserve(processes.size());

    QHash<QString, QString> canonicalCache;
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(processes.size()));
    // Maps pid to a position in `candidates`; nothing is added after the loop, so positions and
    // references stay valid while folding.
    QHash<qint64, size_t> byPid;
    for (const ProcessInfo& p : processes) {
        Candidate c;
        c.process = &p;
        const QList<WindowInfo> own = windowsByPid.value(p.pid());
        for (const WindowInfo& w : own)
            c.windows << w.id;
        const auto known = memory.byPid.constFind(p.pid());
        QString executable;
        DesktopSession session;
        // A remembered match is reused only for the same pid, start time and name.
        if (known != memory.byPid.constEnd() && known->startTime == p.identity.startTime && known->name == p.name) {
            c.entry = known->entry;
            executable = known->executable;
            session = known->session;
        } else {
            // Reread in detail; a changed identity means the pid was reused after the listing, and
            // that process is skipped.
            const auto detailed = ProcessTable::process(p.pid());
            if (!detailed || detailed->identity != p.identity)
                continue; // ended meanwhile
            executable = detailed->executable;
            const QByteArray environment = ProcessTable::environment(p.pid());
            session = DesktopSession::ofProcess(p.pid(), environment);
            // Rule 1, then rule 2 only when rule 1 found nothing.
            c.entry = entryFromEnvironment(*detailed, environment, *index);
            if (!c.entry)
                c.entry = entryFromCommandLine(*detailed, *index, canonicalCache);
        }
        c.executable = executable;
        c.inSession = ours.includes(session);
        // Stored before rule 3 is tried, so the window-class match, which depends on the current
        // windows, is redone every pass.
        remembered.insert(p.pid(), { p.identity.startTime, p.name, executable, c.entry, session });
        if (!c.entry && !own.isEmpty())
            c.entry = entryFromWindows(own, *index);
        byPid.insert(p.pid(), candidates.size());
        candidates.push_back(std::move(c));
    }

    memory.byPid = std::move(remembered); // forgets the processes that ended
    // The lock is released here; folding and building the result use only local data.
    memoryLock.unlock();

    // Fold helpers into the nearest ancestor that is the same application.
    for (Candidate& c : candidates) {
        if (!c.entry)
            continue;
        qint64 parent = c.process->parentPid;
        for (int depth = 0; depth < 64 && parent > 1; ++depth) {
            const auto it = byPid.constFind(parent);
            if (it == byPid.constEnd())
                break;
            Candidate& ancestor = candidates[*it];
            if (ancestor.entry && ancestor.entry->path == c.entry->path) {
                ancestor.windows += c.windows;
                c.folded = true;
                break;
            }
            parent = ancestor.process->parentPid;
        }
    }

    QList<Application> result;
    // Dropped: folded helpers, processes outside the session without windows, and unmatched
    // processes without windows. A process with windows stays even outside the session.
    for (const Candidate& c : candidates) {
        // Windows on our display, its own or its helpers', make it of this session.
        if (c.folded || (!c.inSession && c.windows.isEmpty()) || (!c.entry && c.windows.isEmpty()))
            continue;
        auto app = std::make_shared<RunningApplication>();
        app->identity = c.process->identity;
        app->executablePath = c.executable;
        app->windows = c.windows;
        if (c.entry) {
            app->desktopEntryPath = c.entry->path;
            app->desktopId = c.entry->id;
            app->localizedName = c.entry->name;
            app->iconName = c.entry->icon;
        }
        // Name falls back from the entry's Name to the executable's file name, then to the
        // kernel's process name.
        if (app->localizedName.isEmpty())
            app->localizedName = c.executable.isEmpty() ? c.process->name : QFileInfo(c.executable).fileName();
        // E.g. a NoDisplay entry with no window gives Accessory; the same entry with a window
        // gives Regular.
        const bool visibleEntry = c.entry && !c.entry->noDisplay;
        app->activationPolicy = (visibleEntry || !c.windows.isEmpty()) ? ActivationPolicy::Regular
                                                                        : ActivationPolicy::Accessory;
        result << std::move(app);
    }
    return result;
}

// --- the poll

RunningApplications& RunningApplications::shared()
{
    static RunningApplications* instance = new RunningApplications; // lives as long as the program
    return *instance;
}

RunningApplications::RunningApplications()
{
    // Moved to the main thread so the timer and queued calls run there; created before the
    // application object exists, it stays on the creating thread.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

bool RunningApplications::isPolling() const
{
    return m_timer && m_timer->isActive();
}

void RunningApplications::connectNotify(const QMetaMethod&)
{
    // Runs at once on the object's own thread, else queued to it.
    QMetaObject::invokeMethod(this, &RunningApplications::updatePolling,
                              QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void RunningApplications::disconnectNotify(const QMetaMethod&)
{
    // May run while a receiver is being destroyed; decide after the current pass.
    QMetaObject::invokeMethod(this, &RunningApplications::updatePolling, Qt::QueuedConnection);
}

void RunningApplications::updatePolling()
{
    // Polling is wanted while either signal has a receiver.
    const bool observed = isSignalConnected(QMetaMethod::fromSignal(&RunningApplications::didLaunchApplication))
                          || isSignalConnected(QMetaMethod::fromSignal(&RunningApplications::didTerminateApplication));
    if (observed && !isPolling()) {
        if (!m_timer) {
            m_timer = new Timer(this);
            connect(m_timer, &Timer::timeout, this, &RunningApplications::poll);
        }
        m_timer->start(pollInterval, true);
        // Polls once at once, so the baseline list does not wait a whole interval.
        poll();
    } else if (!observed && isPolling()) {
        m_timer->stop();
        // Reset so the next observation's first poll is again a baseline, not news.
        m_last.clear();
        m_havePolled = false;
    }
}

void RunningApplications::poll()
{
    // At most one `list` runs at a time; a tick during a pass is skipped, not queued.
    if (m_pollInFlight)
        return;
    m_pollInFlight = true;
    // The poll may come back after the object is gone; the guard turns the main-thread step into
    // nothing then.
    QPointer<RunningApplications> self(this);
    Dispatch::globalAsync([self] {
        QList<Application> now = list();
        Dispatch::mainAsync([self, now = std::move(now)] {
            if (!self)
                return;
            self->m_pollInFlight = false;
            // A result arriving after polling stopped is discarded, so it does not refill the
            // cleared list.
            if (self->isPolling())
                self->apply(now);
        });
    });
}

void RunningApplications::apply(const QList<Application>& now)
{
    // The first result after polling starts is only recorded; no signals.
    const bool first = !m_havePolled;
    m_havePolled = true;
    QHash<qint64, Application> before;
    for (const Application& app : std::as_const(m_last))
        before.insert(app->identity.pid, app);
    QList<Application> launched;
    for (const Application& app : now) {
        const auto it = before.find(app->identity.pid);
        // The same pid with another identity counts as an end of the old process and a launch of
        // the new one.
        if (it != before.end() && (*it)->identity == app->identity)
            before.erase(it);
        else
            launched << app;
    }
    m_last = now;
    if (first)
        return; // the first poll is where we start from, not news
    // Ends are signalled before launches.
    for (const Application& app : std::as_const(before))
        Q_EMIT didTerminateApplication(app);
    for (const Application& app : std::as_const(launched))
        Q_EMIT didLaunchApplication(app);
}

} // namespace platform
