#pragma once
// Main-queue and background dispatch. The main queue is the Qt event loop of the main thread:
// `mainAsync` runs after the current event-loop pass, `mainAfter` after a delay on
// `platform::Clock` (virtual under tests). Background work runs on Qt's global thread pool or
// on serial queues, carries plain values and hands results back with `mainAsync`.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

namespace platform {

// A unit of background work that can be cancelled before or while it runs. The body polls
// `isCancelled()` between steps.
class WorkItem {
public:
    explicit WorkItem(std::function<void(WorkItem&)> body);
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    // Runs the body on the calling thread unless cancelled already.
    void perform();

private:
    std::function<void(WorkItem&)> m_body;
    std::atomic_bool m_cancelled{false};
    std::atomic_bool m_finished{false};
};

// Runs submitted blocks one after another, in order, on a pool thread.
class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue(); // waits for the running block, drops the others
    void async(std::function<void()> block);
    void waitForDone();

private:
    std::unique_ptr<QThreadPool> m_pool;
};

namespace Dispatch {

// Runs `block` on the main thread after the current event-loop pass.
void mainAsync(std::function<void()> block);
// As above, skipped when `context` has been destroyed by then (a weak hold).
void mainAsync(QObject* context, std::function<void()> block);

// Runs `block` on the main thread after `seconds` on the program's clock. The returned id
// cancels it with `cancel`.
uint64_t mainAfter(double seconds, std::function<void()> block);
// Weak hold: skipped when `context` has been destroyed by then.
uint64_t mainAfter(double seconds, QObject* context, std::function<void()> block);
// Strong hold: `keepAlive` lives at least until the block has run.
uint64_t mainAfter(double seconds, std::shared_ptr<void> keepAlive, std::function<void()> block);
void cancel(uint64_t id);

// From a background thread: runs `block` on the main thread and waits for it. On the main
// thread it runs at once. Answers false, without running it, when the program is shutting
// down, so a worker never deadlocks against a quitting main thread.
bool mainSync(std::function<void()> block);

// Runs `block` on the global thread pool.
void globalAsync(std::function<void()> block);
void globalAsync(std::shared_ptr<WorkItem> item);

// Called when the program quits (hooked to aboutToQuit): pending `mainSync` calls give up.
void shutdown();

} // namespace Dispatch
} // namespace platform
