/*
 * Builds dispatch on Qt: main-thread blocks are queued to the application object, delayed ones go
 * through the clock's scheduler, and background ones run on thread pools. A shutdown flag, set
 * from aboutToQuit or the application's post routine, releases threads waiting in mainSync.
 */
#include "platform/core/Dispatch.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

namespace platform {

WorkItem::WorkItem(std::function<void(WorkItem&)> body)
    : m_body(std::move(body))
{
}

void WorkItem::perform()
{
    if (!m_cancelled && m_body)
        m_body(*this);
    // Set even when the body was skipped, so a cancelled item still reads as finished.
    m_finished = true;
}

SerialQueue::SerialQueue()
    : m_pool(std::make_unique<QThreadPool>())
{
    // One thread means blocks run strictly one at a time.
    m_pool->setMaxThreadCount(1);
}

SerialQueue::~SerialQueue()
{
    // clear removes blocks not yet started; waitForDone then waits for the running one.
    m_pool->clear();
    m_pool->waitForDone();
}

void SerialQueue::async(std::function<void()> block)
{
    m_pool->start(std::move(block));
}

void SerialQueue::waitForDone()
{
    m_pool->waitForDone();
}

namespace Dispatch {
namespace {

std::atomic_bool shuttingDown{false};
std::mutex syncMutex;
std::condition_variable syncWake;

void postToMain(std::function<void()> block)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application the block is dropped without running.
    if (!app)
        return;
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

void hookShutdownOnce()
{
    static std::once_flag once;
    // call_once keeps the shutdown hooks from being attached more than once.
    std::call_once(once, [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { shutdown(); });
        qAddPostRoutine([] { shutdown(); });
    });
}

} // namespace

void mainAsync(std::function<void()> block)
{
    hookShutdownOnce();
    postToMain(std::move(block));
}

void mainAsync(QObject* context, std::function<void()> block)
{
    QPointer<QObject> weak(context);
    mainAsync([weak, block = std::move(block)] {
        if (weak)
            block();
    });
}

uint64_t mainAfter(double seconds, std::function<void()> block)
{
    hookShutdownOnce();
    return detail::schedule(seconds, std::move(block));
}

uint64_t mainAfter(double seconds, QObject* context, std::function<void()> block)
{
    QPointer<QObject> weak(context);
    return mainAfter(seconds, [weak, block = std::move(block)] {
        if (weak)
            block();
    });
}

uint64_t mainAfter(double seconds, std::shared_ptr<void> keepAlive, std::function<void()> block)
{
    // The shared pointer lives in the lambda, so it is released only when the scheduled task is
    // destroyed.
    return mainAfter(seconds, [keepAlive = std::move(keepAlive), block = std::move(block)] { block(); });
}

void cancel(uint64_t id)
{
    detail::cancelScheduled(id);
}

bool mainSync(std::function<void()> block)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || shuttingDown)
        return false;
    // Running inline on the main thread avoids waiting on a queue that this very thread would have
    // to drain.
    if (QThread::currentThread() == app->thread()) {
        block();
        return true;
    }
    hookShutdownOnce();
    struct Call {
        std::function<void()> block;
        bool done = false;
    };
    // Shared so the posted lambda still owns valid state if the waiting thread returns first.
    auto call = std::make_shared<Call>();
    call->block = std::move(block);
    postToMain([call] {
        call->block();
        {
            std::lock_guard lock(syncMutex);
            call->done = true;
        }
        syncWake.notify_all();
    });
    std::unique_lock lock(syncMutex);
    syncWake.wait(lock, [&] { return call->done || shuttingDown.load(); });
    return call->done;
}

void globalAsync(std::function<void()> block)
{
    QThreadPool::globalInstance()->start(std::move(block));
}

void globalAsync(std::shared_ptr<WorkItem> item)
{
    globalAsync([item] { item->perform(); });
}

void shutdown()
{
    {
        std::lock_guard lock(syncMutex);
        // Set under syncMutex so a waiter cannot check the flag and then miss the notification.
        shuttingDown = true;
    }
    syncWake.notify_all();
}

} // namespace Dispatch
} // namespace platform
