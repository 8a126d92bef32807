// Centring, docking at the top and bottom edges and restoring a collection window, computed in
// the y-up screen space; one window on the offscreen screen takes the computed frames.
#include "model/MainWindow.h"
#include "model/WindowPlacement.h"
#include "platform/window/Screen.h"

#include "TestSupport.h"
#include "TestMain.h"

#include <QtTest>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace QTest {
// Lets QCOMPARE print a failing Rect or Point by value; QTest frees the returned string with
// delete[], so it is copied with qstrdup.
template<> char* toString(const platform::Rect& r)
{
    return qstrdup(QStringLiteral("Rect(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8());
}
template<> char* toString(const platform::Point& p)
{
    return qstrdup(QStringLiteral("Point(%1, %2)").arg(p.x).arg(p.y).toUtf8());
}
}

// Registers std::optional<Rect> as a metatype so it can be a data column here and in the placement
// tests below.
Q_DECLARE_METATYPE(std::optional<platform::Rect>)

class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row expects the size centred on the visible frame. For example, the offset screen gives
    // x = 1920 + (1000 − 400) / 2 = 2220 and y = 40 + (760 − 300) / 2 = 270.
    void snapPointCentresOnTheVisibleFrame_data()
    {
        QTest::addColumn<Size>("size");
        QTest::addColumn<std::optional<Rect>>("visible");
        QTest::addColumn<Point>("expected");
        QTest::newRow("whole") << Size{ 400, 300 } << std::optional(Rect(0, 0, 1000, 800)) << Point{ 300, 250 };
        QTest::newRow("offset screen") << Size{ 400, 300 } << std::optional(Rect(1920, 40, 1000, 760)) << Point{ 2220, 270 };
        // 0.5 rounds away from zero; below it rounds down.
        QTest::newRow("half up") << Size{ 401, 301 } << std::optional(Rect(0, 0, 1000, 800)) << Point{ 300, 250 };
        // The fractional origin adds 0.2 and 0.4, and 300.2 and 250.4 round down to 300 and 250.
        QTest::newRow("fractional") << Size{ 400, 300 } << std::optional(Rect(0.2, 0.4, 1000, 800)) << Point{ 300, 250 };
        // An empty frame at (−100, −50) gives −100 − 100.5 = −200.5 and −50 − 50.5 = −100.5. These
        // round away from zero to −201 and −101.
        QTest::newRow("negative half") << Size{ 201, 101 } << std::optional(Rect(-100, -50, 0, 0)) << Point{ -201, -101 };
        // Without a visible frame the snap point is the origin.
        QTest::newRow("no screen") << Size{ 400, 300 } << std::optional<Rect>() << Point{ 0, 0 };
    }
    void snapPointCentresOnTheVisibleFrame()
    {
        QFETCH(Size, size);
        QFETCH(std::optional<Rect>, visible);
        QFETCH(Point, expected);
        QCOMPARE(placement::snapPoint(size, visible), expected);
    }

    // The frames are in y-up space, so docking at the top puts y at the visible maxY minus the
    // height: 875 − 180 = 695. The full visible width is always taken.
    void dockedFrames_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<Rect>("visible");
        QTest::addColumn<Rect>("frame");
        QTest::addColumn<Rect>("expected");
        QTest::newRow("top") << int(DocumentDocked::top) << Rect(0, 0, 1440, 875) << Rect(200, 300, 600, 180)
                             << Rect(0, 695, 1440, 180);
        // At the top, the fractional visible frame and height come back as whole numbers (1, 694,
        // 1440, 180).
        QTest::newRow("top fractional") << int(DocumentDocked::top) << Rect(0.5, 23.25, 1439.5, 851.5)
                                        << Rect(200, 300, 600, 180.4) << Rect(1, 694, 1440, 180);
        // At the bottom, y is the visible minY minus 4 in both rows (0 → −4, 23.25 → 19.25), and
        // the fractions are kept.
        QTest::newRow("bottom") << int(DocumentDocked::bottom) << Rect(0, 0, 1440, 875) << Rect(200, 300, 600, 180)
                                << Rect(0, -4, 1440, 180);
        QTest::newRow("bottom keeps fractions") << int(DocumentDocked::bottom) << Rect(0.5, 23.25, 1439.5, 851.5)
                                                << Rect(200, 300, 600, 180.4) << Rect(0.5, 19.25, 1439.5, 180.4);
    }
    void dockedFrames()
    {
        QFETCH(int, edge);
        QFETCH(Rect, visible);
        QFETCH(Rect, frame);
        QFETCH(Rect, expected);
        // makeDockable must come before dock. dock marks the window docked and full screen, and
        // keeps the frame given to makeDockable in windowFrame.
        WindowPlacement placement;
        placement.makeDockable(frame);
        QCOMPARE(placement.dock(DocumentDocked(edge), visible, frame), expected);
        QCOMPARE(int(placement.docked), edge);
        QVERIFY(placement.fullscreenFlag);
        QCOMPARE(placement.windowFrame, std::optional(frame));
    }

    void dockingNeedsAScreenAndAFreeWindow()
    {
        // The first argument is whether there is a screen, the second whether the window is full
        // screen already.
        QVERIFY(WindowPlacement::canDock(true, false));
        QVERIFY(!WindowPlacement::canDock(false, false));
        QVERIFY(!WindowPlacement::canDock(true, true)); // full screen, or docked already
    }

    void restoringGivesTheSavedFrameBack()
    {
        WindowPlacement placement;
        QCOMPARE(placement.restore(), std::optional<Rect>()); // nothing saved: nothing happens
        const Rect saved(200, 300, 600, 400);
        placement.makeDockable(saved);
        // The height set below shows that restore returns windowFrame as it is at restore time,
        // not a copy taken when docking.
        placement.dock(DocumentDocked::bottom, Rect(0, 0, 1000, 800), saved);
        // The dock layout changed the height while docked.
        placement.windowFrame->size.height = 160;
        // After restoring, docked, fullscreenFlag and windowFrame are all cleared, so a second
        // restore would give nothing.
        QCOMPARE(placement.restore(), std::optional(Rect(200, 300, 600, 160)));
        QCOMPARE(placement.docked, DocumentDocked::none);
        QVERIFY(!placement.fullscreenFlag);
        QVERIFY(!placement.windowFrame);
    }

    void centring_data()
    {
        QTest::addColumn<Rect>("frame");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("platformCenter");
        // A frame away from the snap point (300, 250) is moved there. A frame already on it is
        // left to the platform's own centring.
        QTest::newRow("elsewhere: to the snap point") << Rect(10, 10, 400, 300) << false << false << false << false;
        QTest::newRow("at the snap point: platform centring") << Rect(300, 250, 400, 300) << false << false << false << true;
        // A full screen or docked window, or one with the version browser open, is refused. Origin
        // and flags are not checked for refused rows.
        QTest::newRow("full screen or docked") << Rect(10, 10, 400, 300) << true << false << true << false;
        QTest::newRow("version browser open") << Rect(10, 10, 400, 300) << false << true << true << false;
    }
    void centring()
    {
        QFETCH(Rect, frame);
        QFETCH(bool, fullscreen);
        QFETCH(bool, browsing);
        QFETCH(bool, refused);
        QFETCH(bool, platformCenter);
        WindowPlacement placement;
        const WindowPlacement::Centering c = placement.center(frame, Rect(0, 0, 1000, 800), fullscreen, browsing);
        QCOMPARE(c.refused, refused);
        if (refused)
            return;
        QCOMPARE(c.usePlatformCenter, platformCenter);
        QCOMPARE(c.origin, (Point{ 300, 250 }));
        // frameFirst stays empty because this placement was never docked.
        QVERIFY(!c.frameFirst);
    }

    // A docked window whose flag was cleared takes its saved frame before centring.
    void centringADockedWindowTakesTheSavedFrameFirst()
    {
        WindowPlacement placement;
        const Rect saved(300, 250, 400, 300);
        placement.makeDockable(saved);
        placement.dock(DocumentDocked::top, Rect(0, 0, 1000, 800), saved);
        // The frame passed is the docked one. center still reports the frame saved before docking
        // and resets docked to none.
        const WindowPlacement::Centering c = placement.center(Rect(0, 620, 1000, 300), Rect(0, 0, 1000, 800), false, false);
        QCOMPARE(c.frameFirst, std::optional(saved));
        QVERIFY(c.usePlatformCenter); // the saved frame sits at the snap point already
        QCOMPARE(placement.docked, DocumentDocked::none);
    }

    // A collection window on the offscreen screen takes the docked and restored frames.
    void aWindowTakesTheComputedFrames()
    {
        MainWindow window;
        const Rect start(100, 100, 500, 200);
        window.setFrame(start, false);
        window.show();
        // Lets the window be shown and placed on a screen before screen() is asked.
        QCoreApplication::processEvents();
        const std::optional<platform::Screen> screen = window.screen();
        QVERIFY(screen);
        const Rect visible = screen->visibleFrame();

        WindowPlacement placement;
        QVERIFY(WindowPlacement::canDock(true, window.isFullscreen()));
        placement.makeDockable(window.frame());
        // The window's flag is set from the placement before the docked frame is applied.
        window.setFullscreenFlag(placement.fullscreenFlag);
        window.setFrame(placement.dock(DocumentDocked::top, visible, window.frame()), false);
        // Docked at the top: full visible width, kept height 200, top edge at the visible maxY.
        QCOMPARE(window.frame(), Rect(visible.x(), visible.maxY() - 200, visible.width(), 200));
        QVERIFY(window.isFullscreen());

        const std::optional<Rect> back = placement.restore();
        QVERIFY(back);
        window.setFullscreenFlag(placement.fullscreenFlag);
        window.setFrame(*back, true);
        // restore gives back the start frame exactly.
        QCOMPARE(window.frame(), start);
        QVERIFY(!window.isFullscreen());

        const WindowPlacement::Centering c = placement.center(window.frame(), visible, window.isFullscreen(), false);
        QVERIFY(!c.refused && !c.usePlatformCenter);
        // start is not at the snap point, so center returns an origin to move to rather than
        // platform centring.
        window.setFrameOrigin(c.origin);
        QCOMPARE(window.frame().origin, placement::snapPoint(start.size, visible));
    }
};

MAVU_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
