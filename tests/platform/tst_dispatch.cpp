// Main-queue dispatch, delays, timers and background work on the virtual clock.
#include "TestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "TestMain.h"

#include <QtTest>
#include <QThread>

using namespace platform;

class TestDispatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mainAsyncRunsAfterThePassInOrder()
    {
        QStringList log;
        // mainAsync only queues; the blocks run once the current pass of the event loop ends, in
        // the order they were queued.
        Dispatch::mainAsync([&] { log << QStringLiteral("a"); });
        Dispatch::mainAsync([&] { log << QStringLiteral("b"); });
        log << QStringLiteral("now");
        testsupport::endEventLoopPass();
        QCOMPARE(log, QStringList({ QStringLiteral("now"), QStringLiteral("a"), QStringLiteral("b") }));
    }

    void delaysRunInTimeOrderOnTheVirtualClock()
    {
        // While the VirtualClock exists, only clock.advance moves time, so it alone decides when
        // delayed work runs.
        testsupport::VirtualClock clock;
        QStringList log;
        Dispatch::mainAfter(1.0, [&] { log << QStringLiteral("1.0"); });
        Dispatch::mainAfter(0.4, [&] {
            log << QStringLiteral("0.4");
            // A delay started from a delay counts from its own start.
            Dispatch::mainAfter(0.1, [&] { log << QStringLiteral("0.5"); });
            // Queued from inside the 0.4 callback, this runs before the 0.5 delay, which is still
            // in the future then.
            Dispatch::mainAsync([&] { log << QStringLiteral("async"); });
        });
        const uint64_t cancelled = Dispatch::mainAfter(0.7, [&] { log << QStringLiteral("cancelled"); });
        Dispatch::cancel(cancelled);
        // 0.39 stops short of the earliest delay at 0.4.
        clock.advance(0.39);
        QVERIFY(log.isEmpty());
        // This brings the clock to exactly 1.0, past 0.4, 0.5 and 1.0; the cancelled 0.7 block
        // never runs.
        clock.advance(0.61);
        QCOMPARE(log, QStringList({ "0.4", "async", "0.5", "1.0" }));
        QCOMPARE(Clock::now(), 1.0);
    }

    void weakHoldSkipsADeadContextStrongHoldKeepsAlive()
    {
        testsupport::VirtualClock clock;
        bool weakRan = false;
        auto* context = new QObject;
        // The QObject overload holds its context weakly: once the context is deleted, the block is
        // dropped.
        Dispatch::mainAfter(1.0, context, [&] { weakRan = true; });
        delete context;

        auto kept = std::make_shared<int>(7);
        std::weak_ptr<int> watch = kept;
        int seen = 0;
        // The shared_ptr overload keeps the int alive until the block has run; the lambda keeps
        // only a raw pointer, so after kept.reset() the hold is its only owner.
        Dispatch::mainAfter(1.0, std::shared_ptr<void>(kept), [&seen, raw = kept.get()] { seen = *raw; });
        kept.reset();
        QVERIFY(!watch.expired());
        clock.advance(1.0);
        QVERIFY(!weakRan);
        QCOMPARE(seen, 7);
        QVERIFY(watch.expired());
    }

    void repeatingTimerFiresEveryIntervalUntilStopped()
    {
        testsupport::VirtualClock clock;
        Timer timer;
        int fired = 0;
        // Stopping from the third timeout ends the repeating timer, although 10 seconds at 0.5
        // would allow 20 firings.
        connect(&timer, &Timer::timeout, this, [&] {
            if (++fired == 3)
                timer.stop();
        });
        timer.start(0.5, true);
        clock.advance(10);
        QCOMPARE(fired, 3);
        QVERIFY(!timer.isActive());
    }

    void destroyedTimerNeverFires()
    {
        testsupport::VirtualClock clock;
        int fired = 0;
        {
            // The timer is destroyed at the end of this scope while its timeout is still pending.
            Timer timer;
            connect(&timer, &Timer::timeout, this, [&] { ++fired; });
            timer.start(1.0);
        }
        clock.advance(2);
        QCOMPARE(fired, 0);
    }

    void mainSyncFromWorkerRunsOnMainThread()
    {
        QThread* mainThread = QThread::currentThread();
        std::atomic_bool ranOnMain{false};
        std::atomic_bool answered{false};
        Dispatch::globalAsync([&] {
            // mainSync blocks the worker until the main thread has run the block, and returns true
            // when it ran.
            answered = Dispatch::mainSync([&] { ranOnMain = QThread::currentThread() == mainThread; });
        });
        // QTRY_VERIFY spins the main event loop, which is what lets the queued block run on the
        // main thread.
        QTRY_VERIFY(answered.load());
        QVERIFY(ranOnMain.load());
    }

    void cancelledWorkItemDoesNotRun()
    {
        std::atomic_int runs{0};
        auto item = std::make_shared<WorkItem>([&](WorkItem&) { ++runs; });
        // Cancelled before it is queued, the item is still marked finished, without running its
        // body.
        item->cancel();
        Dispatch::globalAsync(item);
        QTRY_VERIFY(item->isFinished());
        QCOMPARE(runs.load(), 0);
    }

    void workerSleepFollowsVirtualTime()
    {
        testsupport::VirtualClock clock;
        std::atomic_bool woke{false};
        Dispatch::globalAsync([&] {
            Clock::sleepOnWorker(2.0);
            woke = true;
        });
        // 30 ms of real time leaves the virtual clock where it was, so the worker must still be
        // asleep.
        QTest::qWait(30);
        QVERIFY(!woke.load());
        clock.advance(2.0);
        QTRY_VERIFY(woke.load());
    }

    // Last: after shutdown a worker waiting for the main thread gives up instead of hanging.
    void mainSyncGivesUpAtShutdown()
    {
        std::atomic_bool answered{false};
        std::atomic_bool result{true};
        SerialQueue queue;
        queue.async([&] {
            // Whether this starts before or after shutdown, the main thread is blocked in
            // waitForDone and cannot serve it, so the call has to return rather than wait.
            result = Dispatch::mainSync([] {});
            answered = true;
        });
        Dispatch::shutdown();
        queue.waitForDone();
        QVERIFY(answered.load());
        // The worker's answer depends on timing against shutdown, so only that it answered is
        // checked.
        Q_UNUSED(result);
        // After shutdown mainSync refuses at once and returns false.
        QVERIFY(!Dispatch::mainSync([] {}));
    }
};

MAVU_TEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
