// Images: representations, PNG data, redrawing with compositing operations, tinting.
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "TestMain.h"

#include <QBuffer>
#include <QIcon>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace platform;

namespace {

QImage solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

// The disc has its centre at (10, 10) and a radius of 8, so a 2-unit margin at each corner stays
// uncovered at any scale.
const QByteArray circleSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                             "<circle cx='10' cy='10' r='8' fill='black'/></svg>";

} // namespace

class TestImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Raw integer codes map to QPainter modes. Where there is no Qt equivalent, the mode falls
    // back to SourceOver with exact false, and the same holds for codes out of range (29, -1).
    // Highlight (12) maps to SourceOver and counts as exact.
    void compositingTable_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("exact");
        using M = QPainter::CompositionMode;
        QTest::newRow("clear") << 0 << int(M::CompositionMode_Clear) << true;
        QTest::newRow("copy") << 1 << int(M::CompositionMode_Source) << true;
        QTest::newRow("source over") << 2 << int(M::CompositionMode_SourceOver) << true;
        QTest::newRow("source atop") << 5 << int(M::CompositionMode_SourceAtop) << true;
        QTest::newRow("destination out") << 8 << int(M::CompositionMode_DestinationOut) << true;
        QTest::newRow("xor") << 10 << int(M::CompositionMode_Xor) << true;
        QTest::newRow("plus darker") << 11 << int(M::CompositionMode_SourceOver) << false;
        QTest::newRow("highlight") << 12 << int(M::CompositionMode_SourceOver) << true;
        QTest::newRow("plus lighter") << 13 << int(M::CompositionMode_Plus) << true;
        QTest::newRow("overlay") << 16 << int(M::CompositionMode_Overlay) << true;
        QTest::newRow("exclusion") << 24 << int(M::CompositionMode_Exclusion) << true;
        QTest::newRow("luminosity") << 28 << int(M::CompositionMode_SourceOver) << false;
        QTest::newRow("out of range") << 29 << int(M::CompositionMode_SourceOver) << false;
        QTest::newRow("negative") << -1 << int(M::CompositionMode_SourceOver) << false;
    }
    void compositingTable()
    {
        QFETCH(int, raw);
        QFETCH(int, mode);
        QFETCH(bool, exact);
        // toPainterMode returns the chosen mode and whether it matches the raw code exactly.
        const PainterMode m = toPainterMode(raw);
        QCOMPARE(int(m.mode), mode);
        QCOMPARE(m.exact, exact);
    }

    void pngDataRoundTrips()
    {
        const Image image(solid(4, 3, QColor(255, 0, 0)));
        const QByteArray png = image.pngData();
        QVERIFY(png.startsWith("\x89PNG"));
        const Image back = Image::fromData(png);
        QCOMPARE(back.size(), QSizeF(4, 3));
        QCOMPARE(back.firstBitmap().pixelColor(2, 1), QColor(255, 0, 0));
        // A null Image yields no PNG bytes rather than an encoded empty picture.
        QVERIFY(Image().pngData().isEmpty());
        QVERIFY(Image::fromData("not an image").isNull());
        QVERIFY(Image::fromData({}).isNull());
        // Outside data is never read as SVG, which could draw other local files into it.
        QVERIFY(Image::fromData(circleSvg).isNull());
        // An XML prolog in front does not get the SVG accepted either. In the other direction,
        // fromSvgData refuses PNG bytes.
        QVERIFY(Image::fromData("<?xml version='1.0'?>\n" + circleSvg).isNull());
        QVERIFY(Image::fromSvgData(png).isNull());
    }

    void declaredSizeIsReadWithoutDecoding_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("declared");
        const QByteArray png = Image(solid(40, 30, Qt::red)).pngData();
        // Builds a PNG with patched header dimensions. Under the PNG layout, the 8-byte signature,
        // the 4-byte chunk length and the 4-byte IHDR type come first, so the width sits at offset
        // 16 and the height at offset 20, both big-endian.
        auto withHeaderSize = [&](quint32 width, quint32 height) {
            QByteArray bytes = png;
            qToBigEndian(width, bytes.data() + 16);
            qToBigEndian(height, bytes.data() + 20);
            return bytes;
        };
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        solid(12, 7, Qt::blue).save(&buffer, "JPEG");
        QTest::newRow("png") << png << QSize(40, 30);
        // Cut at 20 bytes, the data ends before the height field, so no size can be read.
        QTest::newRow("png cut in its header") << png.left(20) << QSize();
        // A declared width of 100000 or of 0 gives an empty size, so the header alone rules these
        // pictures out.
        QTest::newRow("png declaring a huge picture") << withHeaderSize(100000, 30) << QSize();
        QTest::newRow("png declaring no pixels") << withHeaderSize(0, 30) << QSize();
        QTest::newRow("jpeg") << jpeg << QSize(12, 7);
        // SVG and plain text have no declared pixel size here and give an empty QSize.
        QTest::newRow("svg") << circleSvg << QSize();
        QTest::newRow("text") << QByteArray("not an image") << QSize();
    }
    void declaredSizeIsReadWithoutDecoding()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, declared);
        QCOMPARE(Image::declaredPixelSize(data), declared);
    }

    void svgIsAVectorOfItsNaturalSize()
    {
        const Image image = Image::fromSvgData(circleSvg);
        QCOMPARE(image.size(), QSizeF(20, 20));
        // The 20 by 20 size comes from the SVG's own width and height, and its representation is a
        // vector, not a bitmap.
        QVERIFY(image.representations().first().isVector());
        QCOMPARE(image.largestPixelSize(), QSize(20, 20));
        // Drawn large it stays sharp: the centre is covered, the corner is not.
        const QImage big = image.toQImage(QSize(200, 200));
        // At 200 by 200 the scale is 10, so the disc has its centre at (100, 100) and a radius of
        // 80. The point (2, 2) lies about 139 from the centre, outside the disc.
        QCOMPARE(big.pixelColor(100, 100).alpha(), 255);
        QCOMPARE(big.pixelColor(2, 2).alpha(), 0);
    }

    // Many drawings drawn in turn, more than are kept parsed, and again: each draws itself,
    // also when a drawing's bytes are gone and others come.
    void everyVectorDrawsItselfWhateverWasDrawnBefore()
    {
        auto drawing = [](int shade) {
            return Image::fromSvgData(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                                                     "<rect width='4' height='4' fill='rgb(%1,0,0)'/></svg>")
                                          .arg(shade)
                                          .toUtf8());
        };
        // Round 1 shifts every shade by one from round 0 (0, 5, … 195 then 1, 6, … 196), so a
        // drawing that showed a previous round's picture would fail the red check. The highest
        // value, 39 * 5 + 1 = 196, stays within 0 to 255.
        for (int round = 0; round < 2; ++round) {
            QList<Image> drawings;
            for (int shade = 0; shade < 40; ++shade)
                drawings << drawing(shade * 5 + round);
            for (int pass = 0; pass < 2; ++pass)
                for (int shade = 0; shade < 40; ++shade)
                    QCOMPARE(drawings[shade].toQImage(QSize(4, 4)).pixelColor(2, 2).red(), shade * 5 + round);
        }
    }

    void aVectorFadesAsOneLayer()
    {
        // The squares cover x 0 to 15 and 5 to 20. Pixel x 10 lies in both and x 2 only in the
        // first.
        const Image twoSquares = Image::fromSvgData(
            "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
            "<rect width='15' height='10' fill='black'/><rect x='5' width='15' height='10' fill='black'/></svg>");
        QImage canvas(20, 10, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter p(&canvas);
            twoSquares.draw(p, QRectF(0, 0, 20, 10), CompositingOperation::SourceOver, 0.5);
        }
        // At opacity 0.5 the whole drawing is faded once, so the overlap gets the same alpha as a
        // single cover, about 128. Fading each square separately would give about 191 where they
        // overlap.
        QCOMPARE(canvas.pixelColor(10, 5).alpha(), canvas.pixelColor(2, 5).alpha());
        QVERIFY(qAbs(canvas.pixelColor(2, 5).alpha() - 128) <= 1);
    }

    // A 100 x 50 red image drawn into 256 x 256, stretched over everything or fitted and centred.
    void redrawnStretchedOrFitted_data()
    {
        QTest::addColumn<QRectF>("destination");
        QTest::addColumn<QPoint>("covered");
        QTest::addColumn<QPoint>("transparent");
        // Stretched, the image fills all 256 by 256. The (-1, -1) value makes the test below check
        // the far corner for red instead of a clear pixel.
        QTest::newRow("stretched") << QRectF(0, 0, 256, 256) << QPoint(5, 5) << QPoint(-1, -1);
        // Fitted, 100 by 50 scales by 2.56 to 256 by 128 and is centred at y 64 to 192. Row 64 is
        // covered and row 63 is clear.
        QTest::newRow("fitted") << QRectF(0, 64, 256, 128) << QPoint(128, 64) << QPoint(128, 63);
        // Row 191 is the last covered row and 192 the first clear one below.
        QTest::newRow("fitted, bottom band") << QRectF(0, 64, 256, 128) << QPoint(0, 191) << QPoint(255, 192);
    }
    void redrawnStretchedOrFitted()
    {
        QFETCH(QRectF, destination);
        QFETCH(QPoint, covered);
        QFETCH(QPoint, transparent);
        const Image source(solid(100, 50, Qt::red));
        const Image out = source.redrawn(QSize(256, 256), destination);
        QCOMPARE(out.size(), QSizeF(256, 256));
        const QImage px = out.firstBitmap();
        QCOMPARE(px.size(), QSize(256, 256));
        QCOMPARE(px.pixelColor(covered), QColor(Qt::red));
        if (transparent.x() >= 0)
            QCOMPARE(px.pixelColor(transparent).alpha(), 0);
        else
            QCOMPARE(px.pixelColor(255, 255), QColor(Qt::red));
    }

    void redrawnRefusesAnImpossibleBitmap()
    {
        const Image source(solid(2, 2, Qt::red));
        // A target bitmap with zero width cannot be made, so redrawn hands back the source itself,
        // which has the same cache key.
        QCOMPARE(source.redrawn(QSize(0, 10), QRectF(0, 0, 1, 1)).cacheKey(), source.cacheKey());
    }

    void copyReplacesWhatIsBelowSourceOverBlends()
    {
        // Blue at alpha 128 is drawn over opaque red, with Copy on the left half and SourceOver on
        // the right.
        const Image half(solid(10, 10, QColor(0, 0, 255, 128)));
        QImage canvas = solid(10, 10, Qt::red);
        {
            QPainter p(&canvas);
            half.draw(p, QRectF(0, 0, 5, 10), CompositingOperation::Copy);
            half.draw(p, QRectF(5, 0, 5, 10), CompositingOperation::SourceOver);
        }
        // Copy replaces the red entirely, leaving a half-transparent blue with no red and an alpha
        // of about 128.
        QCOMPARE(canvas.pixelColor(2, 5).red(), 0);
        QVERIFY(qAbs(canvas.pixelColor(2, 5).alpha() - 128) <= 1);
        // SourceOver keeps about 255 * (1 - 128/255) ≈ 127 of the red, with full alpha.
        QVERIFY(canvas.pixelColor(7, 5).red() > 100);
        QCOMPARE(canvas.pixelColor(7, 5).alpha(), 255);
    }

    void tintingPaintsATemplateAndLeavesAPlainImageAlone()
    {
        // The 8 by 8 pixel shape covers its left four columns in black, with column 3 at half
        // alpha. With a size of 4 by 4 points, each point holds 2 pixels.
        QImage shape(8, 8, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 8; ++y)
                shape.setPixelColor(x, y, QColor(0, 0, 0, x == 3 ? 128 : 255));
        const Image plain(shape, QSizeF(4, 4));
        // A non-template image is returned untouched by tinted, with the same cache key.
        QCOMPARE(plain.tinted(Color::redColor()).cacheKey(), plain.cacheKey());

        const Image tmpl = plain.withTemplate(true);
        QVERIFY(tmpl.isTemplate());
        const Image red = tmpl.tinted(Color::redColor());
        // Tinting uses up the template flag, so the result is an ordinary coloured image.
        QVERIFY(!red.isTemplate());
        QCOMPARE(red.size(), QSizeF(4, 4));
        const QImage px = red.firstBitmap();
        QCOMPARE(px.size(), QSize(8, 8));
        QCOMPARE(px.pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(px.pixelColor(3, 3).red(), 255);
        QVERIFY(qAbs(px.pixelColor(3, 3).alpha() - 128) <= 1); // coverage kept
        QCOMPARE(px.pixelColor(6, 6).alpha(), 0);               // nothing drawn where nothing was
    }

    void tintingAVectorKeepsItAVector()
    {
        // A template made from the SVG, tinted blue, still draws from the vector rather than a
        // bitmap.
        const Image tmpl = Image::fromSvgData(circleSvg).withTemplate(true);
        const Image blue = tmpl.tinted(Color::blueColor());
        QVERIFY(blue.representations().first().isVector());
        const QImage px = blue.toQImage(QSize(40, 40));
        // At 40 by 40 the scale is 2, so (20, 20) is the disc's centre and (1, 1) lies in the
        // clear corner.
        QCOMPARE(px.pixelColor(20, 20), QColor(0, 0, 255));
        QCOMPARE(px.pixelColor(1, 1).alpha(), 0);
    }

    void representationsAndTheBestOne()
    {
        // The point size stays that of the first representation (16 by 16), while the 32 and 64 by
        // 48 bitmaps are added as further representations.
        Image image(solid(16, 16, Qt::red), QSizeF(16, 16));
        image = image.withRepresentation(ImageRep{ solid(32, 32, Qt::green), {}, QSize(32, 32), {} });
        image = image.withRepresentation(ImageRep{ solid(64, 48, Qt::blue), {}, QSize(64, 48), {} });
        QCOMPARE(image.size(), QSizeF(16, 16));
        QCOMPARE(image.largestPixelSize(), QSize(64, 48));
        // The choice is the smallest representation at least as large as asked. A request of 20
        // gets 32, and anything beyond every representation gets the largest, 64 by 48.
        QCOMPARE(image.bestRepresentation(QSize(16, 16)).pixelSize, QSize(16, 16));
        QCOMPARE(image.bestRepresentation(QSize(20, 20)).pixelSize, QSize(32, 32));
        QCOMPARE(image.bestRepresentation(QSize(512, 512)).pixelSize, QSize(64, 48));
        QCOMPARE(Image().largestPixelSize(), QSize(0, 0));
        // Drawn at 16 points on a double-density device, the 32-pixel bitmap serves.
        QImage device(32, 32, QImage::Format_ARGB32_Premultiplied);
        // At a device pixel ratio of 2, 16 points need 32 pixels, so the green 32-pixel bitmap
        // should be drawn.
        device.setDevicePixelRatio(2);
        device.fill(Qt::transparent);
        {
            QPainter p(&device);
            image.draw(p, QRectF(0, 0, 16, 16));
        }
        QCOMPARE(device.pixelColor(20, 20), QColor(Qt::green));
        // Converting to a QIcon and back keeps a usable image, while an empty QIcon gives a null
        // one.
        QVERIFY(!Image::fromIcon(image.toIcon()).isNull());
        QVERIFY(Image::fromIcon(QIcon()).isNull());
    }

    // A picture decoded to a smaller size (an icon of the grid) shows what Qt's smooth scaling
    // of the whole picture shows: the colours of gradients and of a fine check, a translucent
    // disc's edge, odd sides and thin strips, within a step or two of each channel on average.
    void aFittedPictureLooksAsTheSmoothlyScaledOne_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("fitInto");
        QTest::newRow("icon 256 into 100") << QSize(256, 256) << QSize(100, 100);
        QTest::newRow("exact halves") << QSize(300, 200) << QSize(150, 150);
        QTest::newRow("odd sides") << QSize(255, 301) << QSize(97, 97);
        QTest::newRow("thin strip") << QSize(1000, 10) << QSize(100, 100);
        QTest::newRow("a little smaller") << QSize(120, 120) << QSize(100, 100);
    }
    void aFittedPictureLooksAsTheSmoothlyScaledOne()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, fitInto);
        // Red rises across x and green down y, blue alternates in a check of 4-pixel cells, and
        // alpha forms an opaque disc with a 4-pixel half-alpha ring and clear corners.
        QImage full(picture, QImage::Format_ARGB32);
        const QPointF middle(picture.width() / 2.0, picture.height() / 2.0);
        const double radius = std::min(picture.width(), picture.height()) * 0.45;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const double distance = std::hypot(x - middle.x(), y - middle.y());
                const int alpha = distance < radius ? 255 : distance < radius + 4 ? 128 : 0;
                full.setPixel(x, y, qRgba(x * 255 / picture.width(), y * 255 / picture.height(), (x / 4 + y / 4) % 2 * 255, alpha));
            }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(full.save(&buffer, "PNG"));

        const QImage fitted = Image::decodeFitted(png, fitInto);
        // For example, 1000 by 10 into 100 by 100 keeps its aspect ratio as 100 by 1, and 300 by
        // 200 into 150 gives 150 by 100. expandedTo keeps at least one pixel on each side.
        const QSize expectedSize = picture.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        QCOMPARE(fitted.size(), expectedSize);
        QCOMPARE(fitted.format(), QImage::Format_ARGB32_Premultiplied);
        // The reference is the full picture smoothly scaled to the same size and brought to the
        // same premultiplied format, so pixels compare directly.
        const QImage reference = full.scaled(expectedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        double total = 0;
        for (int y = 0; y < fitted.height(); ++y)
            for (int x = 0; x < fitted.width(); ++x) {
                const QRgb a = fitted.pixel(x, y), b = reference.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                    + std::abs(qAlpha(a) - qAlpha(b));
            }
        // The sum runs over four channels at every pixel, so this is the average difference per
        // channel, which must stay under 1.5.
        const double meanPerChannel = total / (4.0 * fitted.width() * fitted.height());
        QVERIFY2(meanPerChannel < 1.5, qPrintable(QStringLiteral("mean difference %1").arg(meanPerChannel)));
        // The disc's middle stays opaque, the corners stay clear.
        if (fitted.height() > 4) {
            QCOMPARE(qAlpha(fitted.pixel(fitted.width() / 2, fitted.height() / 2)), 255);
            QCOMPARE(qAlpha(fitted.pixel(0, 0)), 0);
        }
    }

    void copiesShareIdentityChangesDoNot()
    {
        const Image a(solid(2, 2, Qt::red));
        const Image b = a;
        QCOMPARE(b.cacheKey(), a.cacheKey());
        // A changed copy gets its own key, and so does a new Image with identical pixels. The key
        // follows identity, not content.
        QVERIFY(a.withTemplate(true).cacheKey() != a.cacheKey());
        QVERIFY(Image(solid(2, 2, Qt::red)).cacheKey() != a.cacheKey());
    }
};

MAVU_TEST_MAIN(TestImage)
#include "tst_image.moc"
