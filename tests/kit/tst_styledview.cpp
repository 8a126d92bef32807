// The styled view's background, border lines, full border, dashes, paddings and image, checked
// on the pixels it draws offscreen.
#include "kit/StyledView.h"
#include "TestMain.h"

#include <QtTest>

using platform::Color;

namespace {

// Resizes the view and paints it onto a transparent image, so every pixel the view leaves alone
// keeps alpha 0.
QImage render(StyledView& view, const QSize& size = QSize(100, 40))
{
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int alphaAt(const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha(); }

} // namespace

class TestStyledView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Defaults draw nothing, so the render must equal a fully transparent 100x40 image.
    void defaults()
    {
        StyledView view;
        QVERIFY(view.strokeOnlyHorizontalLines());
        QCOMPARE(view.imageCompositeOperation(), platform::CompositingOperation::Overlay);
        QCOMPARE(view.borderWidth(), 0.0);
        QVERIFY(!view.backgroundColor());
        QCOMPARE(render(view), [] { QImage i(100, 40, QImage::Format_ARGB32_Premultiplied); i.fill(Qt::transparent); return i; }());
    }

    // Which of the top row, bottom row, left column and right column (mid-height) get paint.
    void borders_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("horizontalOnly");
        QTest::addColumn<bool>("withBorderColor");
        QTest::addColumn<bool>("withBottomColor");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<bool>>("painted"); // top, bottom, left, right
        // A nonzero radius forces the full border even with horizontal lines only. The full border
        // uses the border colour alone and ignores the bottom colour. A bottom colour alone draws
        // just the bottom line, and width 0 draws nothing.
        QTest::newRow("lines only by default") << 0.0 << true << true << false << 1.0 << QList<bool>{ true, true, false, false };
        QTest::newRow("radius draws the full border") << 4.0 << true << true << false << 1.0 << QList<bool>{ true, true, true, true };
        QTest::newRow("full border") << 0.0 << false << true << false << 1.0 << QList<bool>{ true, true, true, true };
        QTest::newRow("bottom colour alone") << 0.0 << true << false << true << 1.0 << QList<bool>{ false, true, false, false };
        QTest::newRow("full border ignores line colours") << 0.0 << false << false << true << 1.0 << QList<bool>{ false, false, false, false };
        QTest::newRow("width 0 draws nothing") << 0.0 << true << true << true << 0.0 << QList<bool>{ false, false, false, false };
    }
    void borders()
    {
        QFETCH(double, radius);
        QFETCH(bool, horizontalOnly);
        QFETCH(bool, withBorderColor);
        QFETCH(bool, withBottomColor);
        QFETCH(double, width);
        QFETCH(QList<bool>, painted);
        StyledView view;
        view.setBorderRadius(radius);
        view.setStrokeOnlyHorizontalLines(horizontalOnly);
        view.setBorderWidth(width);
        if (withBorderColor)
            view.setBorderColor(Color::redColor());
        if (withBottomColor)
            view.setBorderBottomColor(Color::blueColor());
        const QImage image = render(view);
        // Samples the middle of each edge: the top row (50,0), the bottom row (50,39), the left
        // column (0,20) and the right column (99,20). Alpha above 200 counts as painted.
        const QList<bool> seen{ alphaAt(image, 50, 0) > 200, alphaAt(image, 50, 39) > 200, alphaAt(image, 0, 20) > 200,
                                alphaAt(image, 99, 20) > 200 };
        QCOMPARE(seen, painted);
        // Where the bottom line shows with a bottom colour set, it is drawn in that colour.
        if (withBottomColor && painted.at(1))
            QCOMPARE(image.pixelColor(50, 39), QColor(Qt::blue));
    }

    void fullBorderWidthFollowsThePadding()
    {
        StyledView view;
        view.setStrokeOnlyHorizontalLines(false);
        view.setBorderWidth(1);
        view.setBorderColor(Color::redColor());
        // No padding: stroked 2 wide on the bounds, so one whole pixel shows inside.
        QImage image = render(view);
        QCOMPARE(image.pixelColor(0, 20), QColor(Qt::red));
        QCOMPARE(alphaAt(image, 1, 20), 0);
        // paddingX 1: 1 wide around a rectangle inset by 2 left and right.
        view.setPaddingX(1);
        image = render(view);
        QCOMPARE(alphaAt(image, 0, 20), 0);
        // The 1-wide line is centred on x = 2, covering 1.5 to 2.5. Half falls in pixel 1 and half
        // in pixel 2, so their alphas add up to 255.
        QVERIFY(alphaAt(image, 1, 20) > 0 && alphaAt(image, 2, 20) > 0);
        QCOMPARE(alphaAt(image, 1, 20) + alphaAt(image, 2, 20), 255);
        QCOMPARE(alphaAt(image, 4, 20), 0);
    }

    void horizontalLinesSpanWithPadding()
    {
        StyledView view;
        view.setBorderWidth(2);
        view.setBorderColor(Color::redColor());
        view.setPaddingX(5);
        view.setPaddingY(2);
        const QImage image = render(view);
        // From x = 10 to x = 85; the bottom line at y = 2 and the top one at y = 38 (y up).
        for (int row : { 37, 38, 1, 2 }) {
            QCOMPARE(alphaAt(image, 9, row), 0);
            QCOMPARE(image.pixelColor(10, row), QColor(Qt::red));
            QCOMPARE(image.pixelColor(84, row), QColor(Qt::red));
            QCOMPARE(alphaAt(image, 85, row), 0);
        }
        // The 2-wide lines cover rows 37–38 and 1–2, leaving the outermost rows empty.
        QCOMPARE(alphaAt(image, 50, 39), 0);
        QCOMPARE(alphaAt(image, 50, 0), 0);
    }

    // Only the top colour is set, so only the top line is drawn. Dash 3 alternates three painted
    // and three empty pixels, starting painted at x = 0.
    void dashes()
    {
        StyledView view;
        view.setBorderWidth(1);
        view.setBorderTopColor(Color::greenColor());
        view.setDash(3);
        const QImage image = render(view);
        QString pattern;
        for (int x = 0; x < 12; ++x)
            pattern += alphaAt(image, x, 0) > 200 ? QLatin1Char('#') : QLatin1Char('.');
        QCOMPARE(pattern, QStringLiteral("###...###..."));
    }

    // The fill is inset by twice each padding: from x = 4 to x = 95 and from y = 2 down to at
    // least y = 37.
    void backgroundFillsThePaddedShape()
    {
        StyledView view;
        view.setBackgroundColor(Color::blueColor());
        view.setPaddingX(2);
        view.setPaddingY(1);
        const QImage image = render(view);
        QCOMPARE(alphaAt(image, 3, 20), 0);
        QCOMPARE(image.pixelColor(4, 20), QColor(Qt::blue));
        QCOMPARE(alphaAt(image, 50, 1), 0);
        QCOMPARE(image.pixelColor(50, 2), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(95, 37), QColor(Qt::blue));
        QCOMPARE(alphaAt(image, 96, 37), 0);
    }

    // Red marks the top half, so an upside-down draw would show. Copy writes the picture's pixels
    // as they are.
    void imageStandsUprightAtItsBottomLeftPosition()
    {
        QImage picture(10, 10, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x)
                picture.setPixelColor(x, y, Qt::red); // red on top
        StyledView view;
        view.setImage(platform::Image(picture));
        view.setImageCompositeOperation(platform::CompositingOperation::Copy);
        view.setImagePosition(QPointF(20, 5));
        const QImage image = render(view);
        // y-up position 5 puts the picture's bottom at row 34 and its top at row 25.
        QCOMPARE(image.pixelColor(25, 26), QColor(Qt::red));
        QCOMPARE(image.pixelColor(25, 33), QColor(Qt::blue));
        QCOMPARE(alphaAt(image, 25, 35), 0);
        QCOMPARE(alphaAt(image, 25, 24), 0);
        QCOMPARE(alphaAt(image, 19, 30), 0);
    }
};

MAVU_TEST_MAIN(TestStyledView)
#include "tst_styledview.moc"
