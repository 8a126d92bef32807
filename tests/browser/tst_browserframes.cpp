// The arithmetic of browser frames without windows: preset sizes and their menu, title-bar
// hiding, rotation, the 16:9 shape, the recorded ratio, the fit to an image, window and page
// zoom at their bounds, the stored frame's text and the cascade of a further browser.
#include "TestMain.h"
#include "browser/BrowserFrames.h"
#include "browser/api/PredefinedSizes.h"
#include "platform/menu/Menu.h"

#include <QtTest>
#include <memory>

using platform::Rect;
using platform::Size;

// Registers Rect and Size with the meta-type system so they can serve as data-table columns for
// QFETCH and QTEST.
Q_DECLARE_METATYPE(platform::Rect)
Q_DECLARE_METATYPE(platform::Size)

namespace {

// A screen's available area, large enough for every preset.
const Rect Wide(0, 0, 2560, 1600);

} // namespace

// Calls pure frame functions without any window. Frames are Rect(x, y, width, height), and the
// rows show y growing upwards: a kept y is the lower-left corner, and a frame placed below another
// has a smaller y.
class TestBrowserFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Covers a selection of raw values. Each tooltip is the title followed by " - (width, height)"
    // with one decimal, and suffixes such as the orientation sit after a tab.
    void presets_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("0") << 0 << "iPhone SE" << 320.0 << 568.0 << "iPhone SE - (320.0, 568.0)";
        // This title has two spaces before its tab, unlike the single space in the other landscape
        // titles.
        QTest::newRow("1") << 1 << "iPhone SE  \t(landscape)" << 568.0 << 320.0
                           << "iPhone SE  \t(landscape) - (568.0, 320.0)";
        QTest::newRow("2") << 2 << "iPhone 4.7\"" << 375.0 << 667.0 << "iPhone 4.7\" - (375.0, 667.0)";
        QTest::newRow("3") << 3 << "iPhone 4.7\" \t(landscape)" << 667.0 << 375.0
                           << "iPhone 4.7\" \t(landscape) - (667.0, 375.0)";
        QTest::newRow("5") << 5 << "iPhone Plus \t(landscape)" << 736.0 << 414.0
                           << "iPhone Plus \t(landscape) - (736.0, 414.0)";
        QTest::newRow("6") << 6 << "iPad Air 2" << 1024.0 << 768.0 << "iPad Air 2 - (1024.0, 768.0)";
        QTest::newRow("9") << 9 << "iPad Pro \t(portrait)" << 1024.0 << 1366.0
                           << "iPad Pro \t(portrait) - (1024.0, 1366.0)";
        QTest::newRow("11") << 11 << "576 x 324 \t(16/9)" << 576.0 << 324.0 << "576 x 324 \t(16/9) - (576.0, 324.0)";
        QTest::newRow("13") << 13 << "1920 x 1080 \t(16/9)" << 1920.0 << 1080.0
                            << "1920 x 1080 \t(16/9) - (1920.0, 1080.0)";
        QTest::newRow("14") << 14 << "Default" << 1366.0 << 768.0 << "Default - (1366.0, 768.0)";
    }

    void presets()
    {
        QFETCH(int, raw);
        // An empty optional means the raw value is outside the table, so the QVERIFY guards the
        // dereferences below.
        const std::optional<PredefinedSizes> size = browser::predefinedSizeFromRaw(raw);
        QVERIFY(size);
        QTEST(browser::predefinedSizeTitle(*size), "title");
        QTEST(browser::predefinedSizeValue(*size).width, "width");
        QTEST(browser::predefinedSizeValue(*size).height, "height");
        QTEST(browser::predefinedSizeToolTip(*size), "toolTip");
    }

    // Checks the ends of the table: -1 and 15 are rejected, while 14, the default size, is
    // accepted.
    void rawValuesOutsideTheTableAreNoCase()
    {
        QVERIFY(!browser::predefinedSizeFromRaw(-1));
        QVERIFY(!browser::predefinedSizeFromRaw(15));
        QVERIFY(browser::predefinedSizeFromRaw(14));
    }

    // The caller owns the returned item, hence the unique_ptr. Its submenu carries the same title.
    void sizeMenu()
    {
        std::unique_ptr<platform::MenuItem> item(browser::makePredefinedSizeMenu());
        QCOMPARE(item->title(), QStringLiteral("Browser Size"));
        platform::Menu* menu = item->submenu();
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Browser Size"));
        // What the menu shows; Alt shows the other orientation of each phone and tablet in place.
        const auto shown = [menu](platform::KeyModifiers held) {
            QStringList titles;
            const QList<platform::MenuItem*> entries = menu->items();
            for (int i = 0; i < entries.size(); ++i)
                if (menu->isItemDisplayed(i, held))
                    titles << (entries.at(i)->isSeparatorItem() ? QStringLiteral("-") : entries.at(i)->title());
            return titles;
        };
        const QStringList screens{ "-", "800 x 600 \t(4/3)", "576 x 324 \t(16/9)", "1366 x 768 \t(16/9)",
                                   "1920 x 1080 \t(16/9)", "-", "Rotate Browser", "Resize Browser to 16/9" };
        QCOMPARE(shown({}), QStringList({ "iPhone SE", "iPhone 4.7\"", "iPhone Plus", "-", "iPad Air 2", "iPad Pro" })
                                + screens);
        QCOMPARE(shown(platform::KeyModifier::Option),
                 QStringList({ "iPhone SE  \t(landscape)", "iPhone 4.7\" \t(landscape)", "iPhone Plus \t(landscape)", "-",
                               "iPad Air 2 \t(portrait)", "iPad Pro \t(portrait)" })
                     + screens);
        // Tags 0 to 13 each find an entry with the shared action and no key equivalent. Tag 14,
        // the default size, is not looked up, and no displayed title names it.
        for (int raw = 0; raw < 14; ++raw) {
            platform::MenuItem* entry = menu->itemWithTag(raw);
            QCOMPARE(entry->action(), QStringLiteral("setPredefinedBrowserSize"));
            QVERIFY(entry->keyEquivalent().isEmpty());
        }
        // An entry shown only with Option still carries its tooltip.
        QCOMPARE(menu->itemWithTag(1)->toolTip(), QStringLiteral("iPhone SE  \t(landscape) - (568.0, 320.0)"));

        platform::MenuItem* rotate = menu->itemWithTitle(QStringLiteral("Rotate Browser"));
        QVERIFY(rotate);
        QCOMPARE(rotate->action(), QStringLiteral("rotateBrowser"));
        // Both commands use Ctrl+Shift, with R for rotate and V for the 16:9 shape.
        QCOMPARE(rotate->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
        platform::MenuItem* tv = menu->itemWithTitle(QStringLiteral("Resize Browser to 16/9"));
        QVERIFY(tv);
        QCOMPARE(tv->action(), QStringLiteral("resizeBrowserFrameLikeTV"));
        QCOMPARE(tv->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    }

    // The preset gives 1024 x 768 of content. With the title bar shown, 22 is added, making 790.
    // The lower-left corner (100, 50) stays put.
    void presetFrameKeepsTheLowerLeftCorner_data()
    {
        QTest::addColumn<bool>("titleBarHidden");
        QTest::addColumn<Rect>("expected");
        QTest::newRow("title bar shown") << false << Rect(100, 50, 1024, 790);
        QTest::newRow("title bar hidden") << true << Rect(100, 50, 1024, 768);
    }

    void presetFrameKeepsTheLowerLeftCorner()
    {
        QFETCH(bool, titleBarHidden);
        QTEST(browser::predefinedSizeFrame(Rect(100, 50, 700, 500), PredefinedSizes::ipad_landscape, titleBarHidden),
              "expected");
    }

    void rotationAndVideoShape()
    {
        // Rotation swaps the whole width and height, title bar included, and keeps the origin.
        QCOMPARE(browser::rotatedFrame(Rect(100, 50, 1024, 790)), Rect(100, 50, 790, 1024));
        // 890 / 1.78 = 500, plus the visible title bar, around the old vertical centre.
        const Rect shaped = browser::videoShapedFrame(Rect(10, 100, 890, 700), true);
        QCOMPARE(shaped.size.width, 890.0);
        QCOMPARE(shaped.size.height, 522.0);
        // The centre was 100 + 700 / 2 = 450. The 522-high result keeps it, so its y is 450 - 261
        // = 189.
        QCOMPARE(shaped.midY(), 450.0);
        QCOMPARE(browser::videoShapedFrame(Rect(10, 100, 890, 700), false).size.height, 500.0);
    }

    void titleBarHidingMovesBothEdges()
    {
        // Hiding takes 22 off the height and raises y by half of that, 11. The window keeps its
        // vertical centre at 611, and showing the title bar again restores the frame exactly.
        const Rect frame(200, 300, 800, 622);
        const Rect hidden = browser::frameForTitleBar(frame, true);
        QCOMPARE(hidden, Rect(200, 311, 800, 600));
        QCOMPARE(browser::frameForTitleBar(hidden, false), frame);
    }

    // The ratio is the width over the height without the title bar, kept to two decimals. For
    // example, 1000 / (622 - 22) = 1.666… gives 1.67, and 1125 / 1000 = 1.125 rounds up to 1.13.
    // With no content height left, the ratio is 1.0.
    void recordedRatio_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("titleBar");
        QTest::addColumn<double>("ratio");
        QTest::newRow("title shown") << 1000.0 << 622.0 << 22.0 << 1.67;
        QTest::newRow("title hidden") << 1000.0 << 600.0 << 0.0 << 1.67;
        QTest::newRow("half rounds up") << 1125.0 << 1000.0 << 0.0 << 1.13;
        QTest::newRow("no content") << 500.0 << 22.0 << 22.0 << 1.0;
    }

    void recordedRatio()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, titleBar);
        QTEST(browser::recordedRatio(width, height, titleBar), "ratio");
    }

    // The answer is a "width|height" string and must split into exactly two parts. A part that
    // isn't a number reads as 0 and still counts as read. An empty variant, as from a script
    // error, yields nothing.
    void imageAnswer_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("two numbers") << QVariant(QStringLiteral("800|600")) << true << 800.0 << 600.0;
        QTest::newRow("not a number reads 0") << QVariant(QStringLiteral("wide|600")) << true << 0.0 << 600.0;
        QTest::newRow("three parts") << QVariant(QStringLiteral("1|2|3")) << false << 0.0 << 0.0;
        QTest::newRow("one part") << QVariant(QStringLiteral("800")) << false << 0.0 << 0.0;
        QTest::newRow("script error") << QVariant() << false << 0.0 << 0.0;
    }

    void imageAnswer()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, read);
        const std::optional<Size> size = browser::imageSizeFromAnswer(answer);
        QCOMPARE(bool(size), read);
        if (size) {
            QTEST(size->width, "width");
            QTEST(size->height, "height");
        }
    }

    // Each row gives the image's pixel size, whether the title bar shows, and the screen area to
    // fit into.
    void imageFit_data()
    {
        QTest::addColumn<Size>("image");
        QTest::addColumn<bool>("titleVisible");
        QTest::addColumn<Rect>("available");
        QTest::addColumn<Rect>("expected");
        // The window becomes the image plus the title bar around the same centre.
        QTest::newRow("800 x 600") << Size{ 800, 600 } << true << Wide << Rect(300, 189, 800, 622);
        QTest::newRow("without title") << Size{ 800, 600 } << false << Wide << Rect(300, 200, 800, 600);
        // A tiny image still leaves a usable window.
        QTest::newRow("tiny") << Size{ 20, 10 } << true << Wide << Rect(550, 400, 300, 200);
        // A huge one is fitted to the screen at its own proportions, and moved onto it.
        QTest::newRow("huge") << Size{ 4000, 3000 } << true << Rect(0, 0, 1440, 900) << Rect(115, 0, 1170, 900);
    }

    // Every row starts from Rect(400, 300, 600, 400), centred at (700, 500). An 800 x 622 frame
    // gives x 300 and y 500 - 311 = 189; without a title bar y is 200. The tiny image gets a 300 x
    // 200 window at (550, 400). The huge one is capped at the screen's 900 in height and made 1170
    // wide, so x is 700 - 585 = 115, and y drops from 50 to 0 so its top stays at 900.
    void imageFit()
    {
        QFETCH(Size, image);
        QFETCH(bool, titleVisible);
        QFETCH(Rect, available);
        QTEST(browser::imageFitFrame(Rect(400, 300, 600, 400), image, titleVisible, available), "expected");
    }

    void windowZoom_data()
    {
        QTest::addColumn<Rect>("frame");
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("titleVisible");
        QTest::addColumn<Size>("size");
        // 850 x 3/4 = 637.5, taken to 638, plus the title bar.
        QTest::newRow("image in") << Rect(500, 400, 800, 622) << 50.0 << 800.0 / 600.0 << true << Size{ 850, 660 };
        // 320 - 50 = 270 is raised to the 300 minimum. The content is then 300 × 3/4 = 225 high,
        // plus 22 for the title bar, giving 247.
        QTest::newRow("out stops at 300") << Rect(500, 400, 320, 262) << -50.0 << 800.0 / 600.0 << true
                                          << Size{ 300, 247 };
        // 676 / 1.78 = 379.8, taken to 380, plus the title bar.
        QTest::newRow("video in") << Rect(500, 400, 576, 346) << 100.0 << 1.78 << true << Size{ 676, 402 };
        // 676 - 100 = 576, and 576 / 1.78 = 323.6, taken to 324. No title bar is added here.
        QTest::newRow("video out") << Rect(500, 400, 676, 402) << -100.0 << 1.78 << false << Size{ 576, 324 };
    }

    // Besides the size, zooming must keep the frame's centre on both axes.
    void windowZoom()
    {
        QFETCH(Rect, frame);
        QFETCH(double, delta);
        QFETCH(double, ratio);
        QFETCH(bool, titleVisible);
        QFETCH(Size, size);
        const Rect zoomed = browser::magnifiedFrame(frame, delta, ratio, titleVisible, Wide);
        QCOMPARE(zoomed.size, size);
        QCOMPARE(zoomed.midX(), frame.midX());
        QCOMPARE(zoomed.midY(), frame.midY());
    }

    void windowZoomNeverGrowsPastTheScreen()
    {
        const Rect screen(0, 0, 1440, 900);
        // From 1400 wide at ratio 2, a 50-point step would make the frame 1450 wide, past the 1440
        // screen. The result is therefore limited by the screen and placed inside it.
        const Rect zoomed = browser::magnifiedFrame(Rect(100, 100, 1400, 700), 50, 2.0, true, screen);
        QVERIFY(zoomed.width() <= 1440);
        QVERIFY(zoomed.height() <= 900);
        QVERIFY(zoomed.minX() >= 0 && zoomed.maxX() <= 1440 && zoomed.minY() >= 0 && zoomed.maxY() <= 900);
        // At the limit, a further step changes nothing.
        QCOMPARE(browser::magnifiedFrame(zoomed, 50, 2.0, true, screen), zoomed);
    }

    // Each step adds or removes 0.1, and the result is kept to two decimals within 0.25 to 5.0. So
    // 1.2345 stepped in gives 1.33, 4.95 gives 5.0, 0.3 stepped out gives 0.25, and at either
    // bound a further step stays put.
    void pageZoom_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("expected");
        QTest::newRow("in from actual size") << 1.0 << 1 << 1.1;
        QTest::newRow("twice in") << 1.1 << 1 << 1.2;
        QTest::newRow("out") << 1.0 << -1 << 0.9;
        QTest::newRow("uneven value is rounded") << 1.2345 << 1 << 1.33;
        QTest::newRow("in to the top") << 4.95 << 1 << 5.0;
        QTest::newRow("in at the top") << 5.0 << 1 << 5.0;
        QTest::newRow("out to the bottom") << 0.3 << -1 << 0.25;
        QTest::newRow("out at the bottom") << 0.25 << -1 << 0.25;
    }

    void pageZoom()
    {
        QFETCH(double, current);
        QFETCH(int, direction);
        QTEST(browser::steppedPageZoom(current, direction), "expected");
    }

    // Reaching a bound disables the command for that direction. Ten steps from 1.0 end at 2.0, so
    // each step adds 0.1 rather than multiplying the zoom.
    void pageZoomBoundsDisableTheCommands()
    {
        QVERIFY(browser::canZoomPageIn(4.9) && !browser::canZoomPageIn(5.0));
        QVERIFY(browser::canZoomPageOut(0.3) && !browser::canZoomPageOut(0.25));
        // Ten steps in from actual size reach exactly 2.0.
        double zoom = 1.0;
        for (int i = 0; i < 10; ++i)
            zoom = browser::steppedPageZoom(zoom, 1);
        QCOMPARE(zoom, 2.0);
    }

    // The text form is "{{x, y}, {width, height}}", and fractions and negatives are read as
    // written. Anything else reads as an all-zero rect. Keeping a frame on the 2560 x 1600 screen
    // lifts y -20 to 0, turns the empty rect into a 300 x 200 window at the origin, and shrinks an
    // oversized frame to the screen.
    void storedFrameText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rect>("read");
        QTest::addColumn<Rect>("kept");
        QTest::newRow("written form") << "{{100, 200}, {700, 500}}" << Rect(100, 200, 700, 500) << Rect(100, 200, 700, 500);
        QTest::newRow("fractions") << "{{10.5, -20}, {640.25, 480}}" << Rect(10.5, -20, 640.25, 480)
                                   << Rect(10.5, 0, 640.25, 480);
        QTest::newRow("no rectangle") << "nonsense" << Rect(0, 0, 0, 0) << Rect(0, 0, 300, 200);
        QTest::newRow("too large") << "{{-50, 900}, {9000, 9000}}" << Rect(-50, 900, 9000, 9000) << Rect(0, 0, 2560, 1600);
    }

    void storedFrameText()
    {
        QFETCH(QString, text);
        QFETCH(Rect, read);
        QCOMPARE(browser::rectFromString(text), read);
        QTEST(browser::frameKeptOnScreen(read, Wide), "kept");
    }

    // Whole numbers are written without decimals, while 34.5 keeps its fraction. Reading the text
    // back gives the same rect.
    void storedFrameRoundTrip()
    {
        const Rect frame(12, 34.5, 1024, 790);
        QCOMPARE(browser::stringFromRect(frame), QStringLiteral("{{12, 34.5}, {1024, 790}}"));
        QCOMPARE(browser::rectFromString(browser::stringFromRect(frame)), frame);
    }

    void cascade_data()
    {
        QTest::addColumn<Rect>("front");
        QTest::addColumn<Rect>("expected");
        // 22 right of and below the top-left corner of the browser in front.
        QTest::newRow("beside") << Rect(100, 900, 800, 600) << Rect(122, 878, 800, 600);
        // As large as the screen: a little smaller, still aside.
        QTest::newRow("as large as the screen") << Rect(0, 0, 2560, 1600) << Rect(22, 0, 2538, 1578);
        // A plain cascade would put y at 10 - 22 = -12, so y becomes 0 and the height loses 12,
        // giving 588. For the screen-sized row, y -22 likewise becomes 0, and width and height
        // each lose 22.
        QTest::newRow("near the bottom") << Rect(100, 10, 800, 600) << Rect(122, 0, 800, 588);
        // Too little room left: it starts again at the screen's top-left corner.
        QTest::newRow("at the bottom") << Rect(100, -200, 800, 600) << Rect(0, 1000, 800, 600);
    }
    // The front browser's own size is passed as the size to place. In the bottom row, the new
    // frame starts over at x 0 with its top at the screen's top: 1600 - 600 = 1000.
    void cascade()
    {
        QFETCH(Rect, front);
        QFETCH(Rect, expected);
        QCOMPARE(browser::cascadedFrame(front, front.size, Wide), expected);
    }
};

MAVU_TEST_MAIN(TestBrowserFrames)
#include "tst_browserframes.moc"
