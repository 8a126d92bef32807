// The animator under test clocks: ends at once, completions on the virtual clock or at once,
// stopping, dead contexts, and widget alpha.
#include "TestSupport.h"
#include "platform/window/Animator.h"
#include "TestMain.h"

#include <QGraphicsOpacityEffect>
#include <QtTest>

using namespace platform;

class TestAnimator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void virtualClockEndsAtOnceAndCompletesAfterTheDuration()
    {
        // While it lives, the virtual clock stands in for real time for the animator, so advance()
        // moves time forward deterministically.
        testsupport::VirtualClock clock;
        QObject context;
        QList<double> steps;
        int completions = 0;
        // Under the virtual clock the step function gets its final value 1.0 at once, yet the
        // animation counts as running until its 0.4 s have passed on that clock.
        const uint64_t id = Animator::run(&context, 0.4, [&](double t) { steps << t; }, [&] { ++completions; });
        QCOMPARE(steps, QList<double>({ 1.0 }));
        QVERIFY(Animator::isRunning(id));
        // At 0.39 of 0.4 s no completion has run; the extra 0.01 reaches the duration exactly and
        // runs it once.
        clock.advance(0.39);
        QCOMPARE(completions, 0);
        clock.advance(0.01);
        QCOMPARE(completions, 1);
        QVERIFY(!Animator::isRunning(id));
    }

    void instantModeCompletesAtOnce()
    {
        Animator::setInstant(true);
        QObject context;
        QVariant last;
        int completions = 0;
        const uint64_t id = Animator::animate(&context, 0.5, QRect(0, 0, 10, 10), QRect(5, 5, 20, 20),
                                              [&](const QVariant& v) { last = v; }, [&] { ++completions; });
        // Instant mode is switched off before any check can fail, so it never leaks into later
        // tests.
        Animator::setInstant(false);
        // An instant animation returns id 0, as nothing is left running to stop.
        QCOMPARE(id, uint64_t(0));
        // The step receives the end value, here the target rectangle.
        QCOMPARE(last.toRect(), QRect(5, 5, 20, 20));
        QCOMPARE(completions, 1);
    }

    void stopFinishesOrDrops_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::newRow("finish") << true;
        QTest::newRow("drop") << false;
    }
    void stopFinishesOrDrops()
    {
        QFETCH(bool, finish);
        testsupport::VirtualClock clock;
        QObject context;
        int completions = 0;
        const uint64_t id = Animator::run(&context, 1.0, {}, [&] { ++completions; });
        // finish true runs the completion at once, false drops it; either way, advancing past the
        // duration later adds nothing.
        Animator::stop(id, finish);
        QCOMPARE(completions, finish ? 1 : 0);
        clock.advance(2.0);
        QCOMPARE(completions, finish ? 1 : 0);
        Animator::stop(id, true); // unknown by now: ignored
        QCOMPARE(completions, finish ? 1 : 0);
    }

    void deadContextSkipsTheCompletion()
    {
        testsupport::VirtualClock clock;
        auto* context = new QObject;
        int completions = 0;
        Animator::run(context, 0.2, {}, [&] { ++completions; });
        // Once its context is deleted, the animation's completion is skipped even after the
        // duration passes.
        delete context;
        clock.advance(1.0);
        QCOMPARE(completions, 0);
    }

    void propertiesAndAlpha()
    {
        testsupport::VirtualClock clock;
        QWidget widget;
        widget.resize(10, 10);
        // Under the virtual clock a property animation sets its end value at once.
        Animator::animateProperty(&widget, "minimumWidth", 40, 0.3);
        QCOMPARE(widget.minimumWidth(), 40);

        bool faded = false;
        Animator::animateAlpha(&widget, 0.25, 0.2, [&] { faded = true; });
        // Alpha is applied through a QGraphicsOpacityEffect installed on the widget.
        QCOMPARE(alphaValue(&widget), 0.25);
        QVERIFY(qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect()));
        clock.advance(0.2);
        QVERIFY(faded);
        // Opaque again: the effect goes away.
        setAlphaValue(&widget, 1.0);
        QCOMPARE(alphaValue(&widget), 1.0);
        QVERIFY(!widget.graphicsEffect());
        // Out-of-range alpha is clamped, so -3 reads back as 0.
        setAlphaValue(&widget, -3);
        QCOMPARE(alphaValue(&widget), 0.0);
    }
};

MAVU_TEST_MAIN(TestAnimator)
#include "tst_animator.moc"
