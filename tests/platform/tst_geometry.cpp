// The y-up screen space and its conversion to Qt's y-down desktop space, the text form of saved
// window frames, and where a pop-up goes beside its button.
#include "platform/window/Geometry.h"
#include "platform/window/PopupPlacement.h"
#include "platform/window/WindowFrameStore.h"
#include "TestMain.h"

#include <QtTest>

using namespace platform;

Q_DECLARE_METATYPE(platform::Rect)
Q_DECLARE_METATYPE(platform::PopupSide)
Q_DECLARE_METATYPE(platform::PopupAlignment)

class TestGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a button, the side and alignment asked for, and the top-left corner the
    // pop-up must get. The pop-up is 200 by 100 and the free area is (0, 0) to (1000, 800), with a
    // 4-pixel gap, as passed at the call below.
    void popupBesideItsButton_data()
    {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<PopupSide>("side");
        QTest::addColumn<PopupAlignment>("alignment");
        QTest::addColumn<QPoint>("at");
        const QSize popup(200, 100); // in a free area of (0, 0) to (1000, 800), 4 pixels away
        // The button's bottom is 100 + 20 = 120, and the 4-pixel gap puts the top at 124. Leading
        // alignment keeps the pop-up's left edge at the button's x of 100.
        QTest::newRow("below") << QRect(100, 100, 20, 20) << PopupSide::Below << PopupAlignment::Leading << QPoint(100, 124);
        // Above: 500 - 4 - 100 = 396. Centred: the button's middle is 410, less half the width of
        // 200, which gives 310.
        QTest::newRow("above, centred") << QRect(400, 500, 20, 20) << PopupSide::Above << PopupAlignment::Centered
                                        << QPoint(310, 396);
        // Below would reach 740 + 4 + 100 = 844, past 800, so the pop-up goes above at 720 - 4 -
        // 100 = 616.
        QTest::newRow("no room below: above") << QRect(100, 720, 20, 20) << PopupSide::Below << PopupAlignment::Leading
                                              << QPoint(100, 616);
        // Above would start at 40 - 4 - 100 = -64, so the pop-up goes below at 60 + 4 = 64.
        QTest::newRow("no room above: below") << QRect(400, 40, 20, 20) << PopupSide::Above << PopupAlignment::Centered
                                              << QPoint(310, 64);
        // Leading x 950 plus width 200 passes 1000, so x is pulled back to 1000 - 200 = 800.
        QTest::newRow("kept off the right edge") << QRect(950, 100, 20, 20) << PopupSide::Below << PopupAlignment::Leading
                                                 << QPoint(800, 124);
        // Centred x is 20 - 100 = -80, which is clamped to the area's left edge of 0.
        QTest::newRow("kept off the left edge") << QRect(10, 500, 20, 20) << PopupSide::Above << PopupAlignment::Centered
                                                << QPoint(0, 396);
        // Below starts past 794, which leaves no room for 100 pixels, and above would be negative.
        // The pop-up stays at the area's top, y 0, over the button.
        QTest::newRow("no room either side: inside") << QRect(100, 0, 20, 790) << PopupSide::Below
                                                     << PopupAlignment::Leading << QPoint(100, 0);
    }
    void popupBesideItsButton()
    {
        QFETCH(QRect, button);
        QFETCH(PopupSide, side);
        QFETCH(PopupAlignment, alignment);
        QFETCH(QPoint, at);
        QCOMPARE(popupPosition(button, QSize(200, 100), QRect(0, 0, 1000, 800), side, alignment, 4), at);
    }

    void conversion_data()
    {
        QTest::addColumn<QRectF>("primary");
        QTest::addColumn<QRectF>("qt");
        QTest::addColumn<Rect>("yUp");
        const QRectF hd(0, 0, 1920, 1080);
        // y-up y is the primary's height minus the Qt bottom edge: 1080 - (880 + 200) = 0.
        QTest::newRow("bottom-left corner") << hd << QRectF(0, 880, 300, 200) << Rect(0, 0, 300, 200);
        QTest::newRow("top-left corner") << hd << QRectF(0, 0, 300, 200) << Rect(0, 880, 300, 200);
        // 1080 - (100.25 + 40) = 939.75, so fractions pass through without rounding.
        QTest::newRow("fractions kept") << hd << QRectF(10.5, 100.25, 50, 40) << Rect(10.5, 939.75, 50, 40);
        // A Qt y of -1080 with height 1080 has its bottom at 0, so y-up y is 1080 - 0 = 1080.
        QTest::newRow("screen above primary") << hd << QRectF(0, -1080, 1920, 1080) << Rect(0, 1080, 1920, 1080);
        // x passes unchanged. y is 1080 - (56 + 1024) = 0, so the bottoms line up.
        QTest::newRow("screen left of primary") << hd << QRectF(-1280, 56, 1280, 1024) << Rect(-1280, 0, 1280, 1024);
        // The y-up origin is the primary's bottom-left. x is shifted by 1280, and the primary's
        // bottom at 100 + 1080 = 1180 becomes y 0.
        QTest::newRow("primary not at desktop origin")
            << QRectF(1280, 100, 1920, 1080) << QRectF(1280, 100, 1920, 1080) << Rect(0, 0, 1920, 1080);
        // x is 1380 - 1280 = 100. y is 1180 - (200 + 300) = 680.
        QTest::newRow("window on offset primary")
            << QRectF(1280, 100, 1920, 1080) << QRectF(1380, 200, 400, 300) << Rect(100, 680, 400, 300);
    }

    void conversion()
    {
        QFETCH(QRectF, primary);
        QFETCH(QRectF, qt);
        QFETCH(Rect, yUp);
        // Converting both ways on every row checks that the two functions undo each other for
        // these values.
        QCOMPARE(rectFromQt(qt, primary), yUp);
        QCOMPARE(rectToQt(yUp, primary), qt);
        // Qt's top-left corner is the y-up corner (minX, maxY). In the first row that is (0, 200).
        const Point topLeft{yUp.minX(), yUp.maxY()};
        QCOMPARE(pointFromQt(qt.topLeft(), primary), topLeft);
        QCOMPARE(pointToQt(topLeft, primary), qt.topLeft());
    }

    void rectangleHelpers()
    {
        const Rect r(10, 20, 100, 50);
        QCOMPARE(r.maxX(), 110.0);
        QCOMPARE(r.maxY(), 70.0);
        QCOMPARE(r.midX(), 60.0);
        QCOMPARE(r.midY(), 45.0);
        // r spans x 10 to 110 and y 20 to 70. The other spans x 100 to 150 and y 60 to 110, so
        // they share a 10 by 10 patch.
        QVERIFY(r.intersects(Rect(100, 60, 50, 50)));
        QVERIFY(!r.intersects(Rect(110, 20, 10, 10))); // touching edges do not overlap
        QVERIFY(!r.intersects(Rect(0, 0, 0, 0)));
    }

    void savedFrameText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Rect>("frame");
        // The text form is four whitespace-separated numbers, x y width height, and exactly four
        // are accepted.
        QTest::newRow("plain") << "10 20 300 400" << true << Rect(10, 20, 300, 400);
        QTest::newRow("fractions and negatives") << "-1280.5 12.25 640 480" << true << Rect(-1280.5, 12.25, 640, 480);
        QTest::newRow("extra spaces") << "  1  2   3 4 " << true << Rect(1, 2, 3, 4);
        QTest::newRow("too few numbers") << "1 2 3" << false << Rect();
        QTest::newRow("too many numbers") << "1 2 3 4 5" << false << Rect();
        QTest::newRow("not a number") << "1 2 x 4" << false << Rect();
        // A zero width is refused, and so is the non-finite "inf" in the next row, even though it
        // parses as a number.
        QTest::newRow("empty size") << "1 2 0 4" << false << Rect();
        QTest::newRow("infinite") << "inf 2 3 4" << false << Rect();
        QTest::newRow("empty") << "" << false << Rect();
    }

    void savedFrameText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(Rect, frame);
        const std::optional<Rect> decoded = WindowFrameStore::decode(text);
        QCOMPARE(decoded.has_value(), valid);
        if (valid) {
            QCOMPARE(*decoded, frame);
            // Encoding a decoded frame and decoding it again must give the same value, so the
            // saved text form loses nothing.
            QCOMPARE(WindowFrameStore::decode(WindowFrameStore::encode(frame)), decoded);
        }
    }
};

MAVU_TEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
