/*
 * Keeps one process-wide clock state that is either real time, from a monotonic timer started on
 * first use, or virtual time moved only by `advance`. Scheduled tasks become single-shot Qt timers
 * in real mode and entries in a time-ordered map in virtual mode, which `advance` drains in due
 * order. Worker threads never read `virtualNow` directly: each change is copied into
 * `workerVisibleNow` under its mutex and announced, while `settle` waits on a separate counter so
 * bracketed background work ends before time moves on.
 */
#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>

#include <condition_variable>
#include <map>
#include <mutex>

namespace platform {
namespace {

struct VirtualTask {
    uint64_t id;
    std::function<void()> task;
};

struct ClockState {
    bool isVirtual = false;
    double virtualNow = 0;
    QDateTime wallClockBase;
    // Equal due times keep insertion order, since multimap places an equal key after those already
    // there.
    std::multimap<double, VirtualTask> virtualTasks; // ordered by due time, then by insertion
    QHash<uint64_t, QTimer*> realTimers;
    uint64_t nextId = 1;
    // Workers that wait on the virtual clock.
    std::mutex workerMutex;
    std::condition_variable workerWake;
    // Copy of virtualNow guarded by workerMutex, read by sleepOnWorker on other threads.
    double workerVisibleNow = 0;
    // Background work that virtual time waits for.
    std::mutex settlingMutex;
    std::condition_variable settled;
    int settling = 0;
};

ClockState& state()
{
    static ClockState s;
    return s;
}

QElapsedTimer& realTimer()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

void publishVirtualTime(double now)
{
    auto& s = state();
    {
        std::lock_guard lock(s.workerMutex);
        s.workerVisibleNow = now;
    }
    s.workerWake.notify_all();
}

// Lets settling work end and delivers what it posted, until none is left.
void settle()
{
    auto& s = state();
    // Posted events are delivered again after each wait, because the work that just ended posted
    // its result as an event.
    for (;;) {
        QCoreApplication::sendPostedEvents();
        std::unique_lock lock(s.settlingMutex);
        if (s.settling == 0)
            return;
        s.settled.wait(lock, [&s] { return s.settling == 0; });
    }
}

} // namespace

void Clock::beginSettlingWork()
{
    auto& s = state();
    std::lock_guard lock(s.settlingMutex);
    ++s.settling;
}

void Clock::endSettlingWork()
{
    auto& s = state();
    {
        std::lock_guard lock(s.settlingMutex);
        --s.settling;
    }
    s.settled.notify_all();
}

double Clock::now()
{
    auto& s = state();
    if (s.isVirtual)
        return s.virtualNow;
    return double(realTimer().nsecsElapsed()) / 1e9;
}

QDateTime Clock::currentDateTime()
{
    auto& s = state();
    if (!s.isVirtual)
        return QDateTime::currentDateTime();
    return s.wallClockBase.addMSecs(qint64(s.virtualNow * 1000.0));
}

bool Clock::isVirtual()
{
    return state().isVirtual;
}

void Clock::setVirtual(bool on, const QDateTime& wallClockBase)
{
    auto& s = state();
    s.isVirtual = on;
    s.virtualNow = 0;
    s.virtualTasks.clear();
    s.wallClockBase = wallClockBase.isValid() ? wallClockBase : QDateTime::currentDateTime();
    publishVirtualTime(0);
}

void Clock::advance(double seconds)
{
    auto& s = state();
    Q_ASSERT(s.isVirtual);
    // Fixed before any task runs; negative steps count as zero.
    const double target = s.virtualNow + qMax(0.0, seconds);
    settle();
    // The front is re-read each pass, so a task scheduled by a running task also runs when it
    // falls inside the target: advancing 1 s from 0 with a task at 0.5 s that schedules another
    // after 0.3 s runs both, the second at 0.8 s.
    while (!s.virtualTasks.empty() && s.virtualTasks.begin()->first <= target) {
        auto first = s.virtualTasks.begin();
        s.virtualNow = qMax(s.virtualNow, first->first);
        // The task is moved out and erased before it runs, so it can schedule or cancel others
        // without touching a stale iterator.
        auto task = std::move(first->second.task);
        s.virtualTasks.erase(first);
        publishVirtualTime(s.virtualNow);
        task();
        settle();
    }
    s.virtualNow = target;
    publishVirtualTime(target);
    settle();
}

void Clock::sleepOnWorker(double seconds, const std::function<bool()>& cancelled)
{
    auto& s = state();
    if (!s.isVirtual) {
        // Real time: sleep in short slices so cancellation is noticed quickly.
        const double until = now() + seconds;
        while (now() < until && !(cancelled && cancelled())) {
            std::unique_lock lock(s.workerMutex);
            // Each wait lasts between 1 and 20 ms, so the deadline and `cancelled` are checked at
            // least every 20 ms; a notify from publishVirtualTime ends a wait early.
            s.workerWake.wait_for(lock, std::chrono::milliseconds(qBound(1, int((until - now()) * 1000), 20)));
        }
        return;
    }
    std::unique_lock lock(s.workerMutex);
    const double until = s.workerVisibleNow + seconds;
    // Rechecks every 5 ms so cancellation, or a switch back to real time, is noticed even when
    // advance is not called.
    while (s.isVirtual && s.workerVisibleNow < until && !(cancelled && cancelled()))
        s.workerWake.wait_for(lock, std::chrono::milliseconds(5));
}

namespace detail {

uint64_t schedule(double delay, std::function<void()> task)
{
    auto& s = state();
    const uint64_t id = s.nextId++;
    if (s.isVirtual) {
        s.virtualTasks.emplace(s.virtualNow + qMax(0.0, delay), VirtualTask{id, std::move(task)});
        return id;
    }
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [id, timer, task = std::move(task)] {
        state().realTimers.remove(id);
        timer->deleteLater();
        task();
    });
    s.realTimers.insert(id, timer);
    // Rounded to the nearest millisecond: 0.0015 s gives 2 ms.
    timer->start(int(qMax(0.0, delay) * 1000.0 + 0.5));
    return id;
}

void cancelScheduled(uint64_t id)
{
    auto& s = state();
    if (QTimer* timer = s.realTimers.take(id)) {
        timer->stop();
        timer->deleteLater();
        return;
    }
    // Virtual tasks are keyed by time, so finding one by id is a linear scan; an id that already
    // ran or was cancelled matches nothing.
    for (auto it = s.virtualTasks.begin(); it != s.virtualTasks.end(); ++it) {
        if (it->second.id == id) {
            s.virtualTasks.erase(it);
            return;
        }
    }
}

} // namespace detail
} // namespace platform
