// Fitting, redrawing at a fixed size, PNG data and tinting of images.
#include "kit/ImageExtensions.h"
#include "platform/graphics/Color.h"
#include "TestMain.h"

#include <QtTest>

using platform::Image;

namespace {

// Wraps a uniformly filled premultiplied bitmap so results can be checked pixel by pixel.
Image filled(const QSize& size, const QColor& color)
{
    QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(color);
    return Image(bitmap);
}

QColor pixel(const Image& image, int x, int y)
{
    return image.firstBitmap().pixelColor(x, y);
}

} // namespace

class TestImageExtensions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ratio is the smaller of the per-axis scales, and the rect centres the scaled image. For
    // 100x50 into 256x256, the scales are 2.56 and 5.12, so 2.56 wins. That gives 256x128, placed
    // at y = (256 - 128) / 2 = 64.
    void fitting_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("wide") << QSizeF(100, 50) << QSizeF(256, 256) << 2.56 << QRectF(0, 64, 256, 128);
        QTest::newRow("tall") << QSizeF(50, 100) << QSizeF(256, 256) << 2.56 << QRectF(64, 0, 128, 256);
        QTest::newRow("same proportions") << QSizeF(40, 20) << QSizeF(20, 10) << 0.5 << QRectF(0, 0, 20, 10);
    }
    void fitting()
    {
        QFETCH(QSizeF, image);
        QFETCH(QSizeF, target);
        QFETCH(double, ratio);
        QFETCH(QRectF, rect);
        const Image img = filled(image.toSize(), Qt::red);
        QCOMPARE(kit::aspectRatioFor(img, target), ratio);
        QCOMPARE(kit::scaledRectFor(img, target), rect);
    }

    void resizeStretchesOrKeepsProportions_data()
    {
        QTest::addColumn<bool>("aspect");
        QTest::newRow("aspect true stretches") << true;
        QTest::newRow("aspect false keeps proportions") << false;
    }
    // Either way the result is 256x256. With aspect true the 100x50 image is stretched over all of
    // it; with false it is scaled to 256x128 and centred, leaving transparent bands.
    void resizeStretchesOrKeepsProportions()
    {
        QFETCH(bool, aspect);
        const Image out = kit::resizeImageWithWidth(filled(QSize(100, 50), Qt::red), 256, 256, aspect);
        QCOMPARE(out.size(), QSizeF(256, 256));
        QCOMPARE(out.firstBitmap().size(), QSize(256, 256));
        QCOMPARE(pixel(out, 128, 128), QColor(Qt::red));
        // Rows 0..63 and 192..255 are the bands that keeping the proportions leaves empty.
        for (int y : { 0, 63, 192, 255 }) {
            const QColor c = pixel(out, 10, y);
            QCOMPARE(c.alpha(), aspect ? 255 : 0);
        }
        for (int y : { 64, 191 })
            QCOMPARE(pixel(out, 10, y), QColor(Qt::red));
    }

    void resizeToNothingAnswersTheImage()
    {
        const Image img = filled(QSize(10, 10), Qt::red);
        // A zero width yields the very same image, as the equal cache keys show.
        QCOMPARE(kit::resizeImageWithWidth(img, 0, 10, true).cacheKey(), img.cacheKey());
    }

    void pngData()
    {
        // An empty image yields no data.
        QVERIFY(kit::imagePNGRepresentation(Image()).isEmpty());
        const QByteArray png = kit::imagePNGRepresentation(filled(QSize(3, 2), Qt::blue));
        // The bytes start with the PNG signature and decode back to the same size and colour.
        QVERIFY(png.startsWith("\x89PNG"));
        const Image back = Image::fromData(png);
        QCOMPARE(back.size(), QSizeF(3, 2));
        QCOMPARE(pixel(back, 2, 1), QColor(Qt::blue));
    }

    // Tinting keeps each pixel's alpha and replaces its colour. The result is no longer a
    // template, and a non-template image comes back unchanged.
    void tintsTemplateImages()
    {
        QImage shape(4, 4, QImage::Format_ARGB32);
        shape.fill(Qt::transparent);
        shape.setPixelColor(1, 1, QColor(0, 0, 0, 255));
        shape.setPixelColor(2, 2, QColor(0, 0, 0, 102));
        const Image templ = Image(shape).withTemplate(true);

        const Image tinted = kit::imageWithTintColor(templ, platform::Color::redColor());
        QVERIFY(!tinted.isTemplate());
        QCOMPARE(tinted.size(), templ.size());
        QCOMPARE(pixel(tinted, 1, 1), QColor(255, 0, 0, 255));
        const QColor half = pixel(tinted, 2, 2);
        QCOMPARE(half.alpha(), 102);
        // A range rather than an exact value, because alpha 102 loses precision in premultiplied
        // storage.
        QVERIFY(half.red() > 250 && half.green() < 5 && half.blue() < 5);
        QCOMPARE(pixel(tinted, 0, 0).alpha(), 0);

        const Image plain = Image(shape);
        QCOMPARE(kit::imageWithTintColor(plain, platform::Color::redColor()).cacheKey(), plain.cacheKey());
    }
};

MAVU_TEST_MAIN(TestImageExtensions)
#include "tst_imageextensions.moc"
