// Putting the collection windows away together and bringing them back: the rhythm and order of
// the steps, a show or hide that overtakes the one before it, and windows that stay on screen.
#include "model/WindowPlacement.h"
#include "platform/core/Application.h"
#include "platform/window/Window.h"
#include "shell/CollectionWindowsVisibility.h"

#include "TestMain.h"
#include "TestSupport.h"

#include <QtTest>
#include <memory>
#include <vector>

using platform::Window;

// Fixture that owns the windows it hands out and the refusal flag, and gives both to
// CollectionWindowsVisibility only through lambdas, so the object under test always sees their
// current state.
class TestCollectionWindowsVisibility : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<Window>> m_windows; // front to back
    // Read on every call of the refusal lambda from make(), so changing it after construction
    // takes effect at once.
    bool m_refuse = false;

    // Builds a fresh list of raw pointers in m_windows order on each call; the object under test
    // gets it through a lambda, so windows added or removed later show up in its next query.
    QList<Window*> windows() const
    {
        QList<Window*> out;
        for (const auto& w : m_windows)
            out << w.get();
        return out;
    }

    // Destroys any windows from an earlier call, then creates count windows staggered 30 apart in
    // x (the third starts at x = 130 + 30 = 160), and clears the refusal flag; the returned object
    // holds lambdas capturing this, so it must not outlive the fixture.
    std::unique_ptr<CollectionWindowsVisibility> make(int count)
    {
        m_windows.clear();
        for (int i = 0; i < count; ++i) {
            auto w = std::make_unique<Window>();
            w->setFrame(platform::Rect(100 + 30 * i, 100, 300, 200));
            w->orderFront();
            m_windows.push_back(std::move(w));
        }
        m_refuse = false;
        return std::make_unique<CollectionWindowsVisibility>([this] { return windows(); }, [this] { return m_refuse; });
    }

    // One character per window in front-to-back order, 'v' visible and '-' not; "vv-" means only
    // the back-most window is gone.
    QString visibility() const
    {
        QString out;
        for (const auto& w : m_windows)
            out += w->isVisible() ? QLatin1Char('v') : QLatin1Char('-');
        return out;
    }

private Q_SLOTS:
    // A (front), B, C (back).
    void hidingGoesBackMostFirstAndShowingComesBackInTheRememberedOrder()
    {
        // Every step of hiding and showing waits on this clock, so nothing changes until advance()
        // is called, which is why the state right after hide() is still "vvv".
        testsupport::VirtualClock clock;
        auto visibility = make(3);
        visibility->hide();
        QVERIFY(visibility->isHidden());
        QCOMPARE(visibility->orderedWindows(), windows());
        QCOMPARE(this->visibility(), QStringLiteral("vvv"));
        // The first step comes within 0.01 and takes the back-most window; each further window
        // follows 0.1 later, so all three are gone by 0.21.
        clock.advance(0.01);
        QCOMPARE(this->visibility(), QStringLiteral("vv-"));
        clock.advance(0.1);
        QCOMPARE(this->visibility(), QStringLiteral("v--"));
        clock.advance(0.1);
        QCOMPARE(this->visibility(), QStringLiteral("---"));

        QList<platform::Rect> before;
        for (Window* w : windows())
            before << w->frame();
        visibility->show();
        QVERIFY(!visibility->isHidden());
        clock.advance(0.01);
        // Showing runs the other way round: the back-most returns first and the front window A
        // last, which leaves A as the key window.
        QCOMPARE(this->visibility(), QStringLiteral("--v"));
        clock.advance(0.1);
        QCOMPARE(this->visibility(), QStringLiteral("-vv"));
        clock.advance(0.1);
        QCOMPARE(this->visibility(), QStringLiteral("vvv"));
        QCOMPARE(platform::Application::shared()->keyWindow(), windows().first());
        // Each moved by one cascade step.
        for (int i = 0; i < 3; ++i) {
            // One cascade step is 22: A, starting at x 100, comes back at x 122 with its top edge
            // 22 lower.
            QCOMPARE(m_windows[i]->frame().minX(), before[i].minX() + 22);
            QCOMPARE(m_windows[i]->frame().maxY(), before[i].maxY() - 22);
        }
    }

    // A single window needs no stepping: it is gone by the first 0.01, returns without any clock
    // advance, and keeps its exact frame because nothing is cascaded.
    void oneWindowGoesAndComesBackAtOnceWithoutMoving()
    {
        testsupport::VirtualClock clock;
        auto visibility = make(1);
        const platform::Rect frame = m_windows[0]->frame();
        visibility->hide();
        clock.advance(0.01);
        QCOMPARE(this->visibility(), QStringLiteral("-"));
        visibility->show();
        QCOMPARE(this->visibility(), QStringLiteral("v"));
        QCOMPARE(m_windows[0]->frame(), frame);
    }

    // showFirst false interrupts a hide with a show, expecting all windows back; true interrupts a
    // show with a hide, expecting all gone.
    void aShowOrHideOvertakesThePendingSteps_data()
    {
        QTest::addColumn<bool>("showFirst");
        QTest::addColumn<QString>("after");
        QTest::newRow("hide, then show at once") << false << "vvv";
        QTest::newRow("show, then hide at once") << true << "---";
    }

    void aShowOrHideOvertakesThePendingSteps()
    {
        QFETCH(bool, showFirst);
        QFETCH(QString, after);
        testsupport::VirtualClock clock;
        auto visibility = make(3);
        if (showFirst) {
            visibility->hide();
            // Lets the whole hide finish first, so the show starts from "---".
            clock.advance(1);
            visibility->show();
            clock.advance(0.05); // the back-most is back, two are still to come
            visibility->hide();
        } else {
            visibility->hide();
            clock.advance(0.05); // the back-most is gone, two are still to go
            visibility->show();
        }
        clock.advance(1);
        QCOMPARE(this->visibility(), after);
        // isHidden must agree with what is on screen, not with the first request made.
        QCOMPARE(visibility->isHidden(), after == QLatin1String("---"));
        // And back again: nothing was lost on the way.
        if (visibility->isHidden())
            visibility->show();
        else
            visibility->hide();
        // Toggling once more and waiting proves the interrupted run kept all three windows in its
        // remembered list.
        clock.advance(1);
        QCOMPARE(this->visibility(), after == QLatin1String("---") ? QStringLiteral("vvv") : QStringLiteral("---"));
    }

    // While the refusal lambda returns true, hide() does nothing even after time passes; with
    // every window already ordered out, hide() does nothing either, which is checked without
    // advancing the clock.
    void hidingIsRefusedWhileAskedToAndWithoutWindows()
    {
        testsupport::VirtualClock clock;
        auto visibility = make(2);
        m_refuse = true;
        visibility->hide();
        clock.advance(1);
        QVERIFY(!visibility->isHidden());
        QCOMPARE(this->visibility(), QStringLiteral("vv"));
        m_refuse = false;
        for (const auto& w : m_windows)
            w->orderOut();
        visibility->hide();
        QVERIFY(!visibility->isHidden());
    }

    // Shown again and again, a window never leaves its screen.
    void repeatedShowsKeepTheWindowsOnScreen()
    {
        // Forty rounds; if each show moved a window one full cascade step, the first one's left
        // edge would reach 100 + 40 × 22 = 980, so the checks below catch a cascade that never
        // returns onto the screen.
        testsupport::VirtualClock clock;
        auto visibility = make(2);
        for (int round = 0; round < 40; ++round) {
            visibility->hide();
            clock.advance(1);
            visibility->show();
            clock.advance(1);
        }
        for (const auto& w : m_windows) {
            const platform::Rect visible = w->screen()->visibleFrame();
            const platform::Rect f = w->frame();
            // Each edge is checked against the visible frame of the window's own screen, and on
            // failure the message gives the frame's origin.
            QVERIFY2(f.minX() >= visible.minX() && f.maxX() <= visible.maxX() && f.minY() >= visible.minY()
                         && f.maxY() <= visible.maxY(),
                     qPrintable(QStringLiteral("%1,%2").arg(f.minX()).arg(f.minY())));
        }
    }
};

MAVU_TEST_MAIN(TestCollectionWindowsVisibility)
#include "tst_collectionwindowsvisibility.moc"
