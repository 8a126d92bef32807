// The quick PNG decoder of icons: it reads what Qt's reader reads, pixel for pixel, and leaves
// every other picture, and every damaged one, to Qt's reader.
#include "platform/graphics/Image.h"
#include "platform/graphics/PngDecoder.h"
#include "PngChunks.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

using namespace platform;
using namespace pngchunks;

namespace {

// The side limit passed to decodeCommonPng in most tests; refusesPicturesOverTheSideLimit shows
// that a picture 100000 wide is refused under this limit but decoded when the limit is 100000.
constexpr int maxSide = 16384;

// PNG's Paeth predictor: the estimate is left + above - aboveLeft, and whichever neighbour is
// closest to it wins, with ties going to left and then to above. With left 10, above 20 and
// aboveLeft 15, the distances are 5, 5 and 0, so aboveLeft is returned.
int paethPredictor(int left, int above, int aboveLeft)
{
    const int towardsLeft = std::abs(above - aboveLeft), towardsAbove = std::abs(left - aboveLeft),
              towardsAboveLeft = std::abs(left + above - 2 * aboveLeft);
    if (towardsLeft <= towardsAbove && towardsLeft <= towardsAboveLeft)
        return left;
    return towardsAbove <= towardsAboveLeft ? above : aboveLeft;
}

// A picture with smooth parts, noise, clear and translucent pixels: every branch of the Paeth
// predictor and every rounding of premultiplying.
QImage picture(int width, int height, quint32 seed)
{
    // Seeded, so every data row builds the same picture on every run.
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Noise falls in blocks 5 pixels wide and 3 tall, in every third diagonal band.
            const bool noisy = (x / 5 + y / 3) % 3 == 0;
            const int noise = noisy ? int(random.bounded(256)) : 0;
            // Pixels where x + y is a multiple of 7 are clear, pixels where 3x + y is a multiple
            // of 5 get a random alpha, and all the rest are opaque.
            const int alpha = (x + y) % 7 == 0 ? 0 : (x * 3 + y) % 5 == 0 ? int(random.bounded(256)) : 255;
            image.setPixel(x, y, qRgba((x * 9 + noise) & 0xFF, (y * 11 + x) & 0xFF, (noise ^ (x * y)) & 0xFF, alpha));
        }
    return image;
}

// The rows of `image` (RGBA, or RGB without alpha), each behind the filter `filters` give it.
QByteArray filteredRows(const QImage& image, bool alpha, const QList<int>& filters)
{
    // Filters follow PNG: 0 none, 1 left, 2 above, 3 average, 4 Paeth; each row takes filters[y %
    // filters.size()], so the list repeats down the picture.
    const int bytesPerPixel = alpha ? 4 : 3;
    const int rowBytes = image.width() * bytesPerPixel;
    // previous starts as zeros, because PNG treats the row above the first row as zero.
    QByteArray previous(rowBytes, '\0'), rows;
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row += char(qRed(pixel));
            row += char(qGreen(pixel));
            row += char(qBlue(pixel));
            if (alpha)
                row += char(qAlpha(pixel));
        }
        const int filter = filters[y % filters.size()];
        rows += char(filter);
        for (int i = 0; i < rowBytes; ++i) {
            // The first pixel of a row has no left neighbour, so its left and aboveLeft values
            // count as 0.
            const int left = i >= bytesPerPixel ? quint8(row[i - bytesPerPixel]) : 0;
            const int above = quint8(previous[i]);
            const int aboveLeft = i >= bytesPerPixel ? quint8(previous[i - bytesPerPixel]) : 0;
            const int predicted = filter == 1 ? left
                : filter == 2                 ? above
                : filter == 3                 ? (left + above) / 2
                : filter == 4                 ? paethPredictor(left, above, aboveLeft)
                                              : 0;
            // The subtraction wraps modulo 256 through the char cast: a byte of 5 with a
            // prediction of 10 is stored as 251.
            rows += char(quint8(row[i]) - predicted);
        }
        previous = row;
    }
    return rows;
}

QByteArray zlibStream(const QByteArray& data)
{
    // qCompress puts a 4-byte length in front of the zlib stream, and an IDAT chunk carries the
    // stream alone.
    return qCompress(data, 9).mid(4); // qCompress puts the length before the stream
}

QByteArray build(const QImage& image, bool alpha = true, const QList<int>& filters = { 4 }, int rowChunks = 1,
                 const QByteArray& before = {}, const QByteArray& after = {})
{
    // The stream is cut into rowChunks pieces of ceil(size / rowChunks) bytes each: 101 bytes in 5
    // chunks gives 21, 21, 21, 21 and 17.
    const QByteArray compressed = zlibStream(filteredRows(image, alpha, filters));
    QByteArray rows;
    const qsizetype piece = (compressed.size() + rowChunks - 1) / rowChunks;
    for (int i = 0; i < rowChunks; ++i)
        rows += chunk("IDAT", compressed.mid(i * piece, piece));
    // The header has bit depth 8 and colour type 6 (RGBA) or 2 (RGB); before goes between the
    // header and the rows, and after goes between the rows and IEND.
    return signature() + header(image.width(), image.height(), 8, alpha ? 6 : 2) + before + rows
        + after + chunk("IEND", {});
}

QImage readByQt(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Qt's reader gives the reference pixels, converted to the premultiplied format the quick
    // decoder must produce.
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pixels alone: Qt's reader also records the file's colour space, which nothing draws by.
QImage pixelsOf(const QImage& image)
{
    // The wrapping QImage uses the original bits without owning them, so copy() is taken before
    // the original goes away.
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format()).copy();
}

} // namespace

class TestPngDecoder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsWhatQtsReaderReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const auto row = [](const char* name, const QByteArray& bytes) { QTest::newRow(name) << bytes; };
        row("RGBA, Paeth throughout, odd sides", build(picture(37, 23, 1)));
        row("RGBA, every filter in turn", build(picture(40, 17, 2), true, { 0, 1, 2, 3, 4 }));
        row("RGBA, runs of Paeth broken by others", build(picture(33, 29, 3), true, { 4, 4, 4, 1, 4, 4, 4, 4, 4, 2, 4, 4, 3 }));
        row("RGBA, narrower than a run of rows", build(picture(5, 9, 4)));
        row("RGBA, just wide enough for runs of rows", build(picture(8, 12, 12)));
        row("RGBA, a pixel wider", build(picture(9, 11, 13), true, { 4, 4, 4, 4, 4, 0 }));
        row("RGBA, one pixel", build(picture(1, 1, 5)));
        row("RGB, every filter in turn", build(picture(31, 13, 6), false, { 0, 1, 2, 3, 4 }));
        // The compressed rows are split across five IDAT chunks, which the decoder has to read as
        // one stream.
        row("rows in several chunks", build(picture(24, 24, 7), true, { 4 }, 5));
        row("chunks the picture does not depend on", build(picture(20, 12, 8), true, { 4, 1 }, 1,
              chunk("gAMA", bigEndian(45455)) + chunk("sRGB", QByteArray(1, '\0')) + chunk("tEXt", QByteArray("Title\0Icon", 10)),
              chunk("tIME", QByteArray(7, '\1'))));
        // In an RGB picture a PLTE chunk only suggests colours and does not change the pixels.
        row("RGB with a suggested palette", build(picture(16, 16, 9), false, { 2, 4 }, 1, chunk("PLTE", QByteArray(12, '\x40'))));
        QTest::newRow("an icon saved by Qt") << testsupport::pngOf(picture(256, 256, 10));
    }
    void readsWhatQtsReaderReads()
    {
        QFETCH(QByteArray, bytes);
        const QImage expected = readByQt(bytes);
        QVERIFY(!expected.isNull());
        const QImage decoded = decodeCommonPng(bytes, maxSide);
        QCOMPARE(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(pixelsOf(decoded), pixelsOf(expected));
        // decodeFitted at the picture's own size must give the same pixels as the quick decoder
        // and Qt.
        QCOMPARE(pixelsOf(Image::decodeFitted(bytes, expected.size())), pixelsOf(expected));
    }

    // Each of these is not taken; the icon then shows what Qt's reader makes of it.
    void leavesOtherPicturesToQtsReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QImage image = picture(20, 20, 11);
        // A valid picture that the damaged rows below are built from.
        const QByteArray sound = build(image);
                // indexOf finds the chunk type, and the chunk begins 4 bytes earlier at its length
                // field; rowsChunk is therefore the whole IDAT chunk, from length to CRC.
                const qsizetype rowsAt = sound.indexOf("IDAT") - 4;
        const qsizetype endAt = sound.indexOf("IEND") - 4;
        const QByteArray rowsChunk = sound.mid(rowsAt, endAt - rowsAt);

        QTest::newRow("palette") << testsupport::pngOf(image.convertToFormat(QImage::Format_Indexed8));
        QTest::newRow("grey") << testsupport::pngOf(image.convertToFormat(QImage::Format_Grayscale8));
        QTest::newRow("16 bits a channel") << testsupport::pngOf(image.convertToFormat(QImage::Format_RGBA64));
        QTest::newRow("colour key") << build(image, false, { 4 }, 1, chunk("tRNS", QByteArray("\0\x09\0\x14\0\x00", 6)));
        // The header declares interlace method 1, while the rows are stored without interlacing.
        QTest::newRow("interlaced")
            << signature() + header(20, 20, 8, 6, 1) + rowsChunk + chunk("IEND", {});
        QByteArray damaged = sound;
        // Offset 20 lies past the 8 bytes of length and type, inside the chunk data, so the CRC no
        // longer matches.
        damaged[rowsAt + 20] = char(damaged[rowsAt + 20] ^ 0x10);
        QTest::newRow("a chunk that fails its checksum") << damaged;
        const QByteArray compressed = zlibStream(filteredRows(image, true, { 4 }));
        const auto withRows = [&](int height, const QByteArray& rows) {
            return signature() + header(20, height, 8, 6) + chunk("IDAT", rows) + chunk("IEND", {});
        };
        QByteArray garbled = compressed;
        garbled[garbled.size() / 2] = char(garbled[garbled.size() / 2] ^ 0x5A);
        QTest::newRow("garbled compressed rows") << withRows(20, garbled);
        QByteArray wrongSum = compressed;
        // The last 4 bytes of a zlib stream are its Adler-32 sum; flipping the low bit of the last
        // byte breaks the sum and nothing else.
        wrongSum[wrongSum.size() - 1] = char(wrongSum[wrongSum.size() - 1] ^ 1);
        QTest::newRow("rows that fail their Adler-32") << withRows(20, wrongSum);
        // The header says 19 rows, but the stream holds 20.
        QTest::newRow("more rows than the header says") << withRows(19, compressed);
        QTest::newRow("cut short") << sound.left(rowsAt + 30);
        QTest::newRow("no end") << sound.left(endAt);
        QTest::newRow("too few rows")
            << signature() + header(20, 21, 8, 6) + rowsChunk + chunk("IEND", {});
        QByteArray unknownFilter = filteredRows(image, true, { 4 });
        // Each row takes 1 filter byte plus 20 * 4 = 80 pixel bytes, so offset 81 * 3 is the
        // filter byte of the fourth row; 5 is not one of the filters 0 to 4.
        unknownFilter[(20 * 4 + 1) * 3] = 5;
        QTest::newRow("a row of no filter")
            << signature() + header(20, 20, 8, 6) + chunk("IDAT", zlibStream(unknownFilter)) + chunk("IEND", {});
        QTest::newRow("a chunk longer than the file")
            << signature() + header(20, 20, 8, 6) + bigEndian(0xFFFFFFF0u) + "IDAT" + rowsChunk.mid(8);
        // The rows are split around a tEXt chunk, so the IDAT chunks are not consecutive.
        QTest::newRow("rows on both sides of another chunk")
            << signature() + header(20, 20, 8, 6) + chunk("IDAT", zlibStream(filteredRows(image, true, { 4 })).left(40))
                   + chunk("tEXt", QByteArray("a\0b", 3)) + chunk("IDAT", zlibStream(filteredRows(image, true, { 4 })).mid(40))
                   + chunk("IEND", {});
        QTest::newRow("two palettes") << build(image, false, { 4 }, 1, chunk("PLTE", QByteArray(6, 'a')) + chunk("PLTE", QByteArray(6, 'b')));
        QTest::newRow("an empty palette") << build(image, false, { 4 }, 1, chunk("PLTE", {}));
        // An upper-case first letter marks a chunk as critical in PNG, and this type is unknown.
        QTest::newRow("an unknown critical chunk") << build(image, true, { 4 }, 1, chunk("ABCD", "x"));
        QTest::newRow("not a PNG") << QByteArray("GIF89a") + QByteArray(100, '\0');
    }
    void leavesOtherPicturesToQtsReader()
    {
        QFETCH(QByteArray, bytes);
        // The quick decoder has to refuse each of these, and decodeFitted must then match Qt both
        // in whether a picture comes out and, when one does, in the picture itself; 20x20 is used
        // when Qt reads nothing.
        QVERIFY(decodeCommonPng(bytes, maxSide).isNull());
        const QImage byQt = readByQt(bytes);
        const QImage fitted = Image::decodeFitted(bytes, byQt.isNull() ? QSize(20, 20) : byQt.size());
        QCOMPARE(fitted.isNull(), byQt.isNull());
        if (!byQt.isNull())
            QCOMPARE(fitted, byQt);
    }

    void refusesPicturesOverTheSideLimit()
    {
        // One row of 100000 RGBA pixels takes 1 filter byte plus 400000 bytes, all zero: filter
        // none and clear black pixels.
        const QByteArray wide = signature() + header(100000, 1, 8, 6)
            + chunk("IDAT", zlibStream(QByteArray(400001, '\0'))) + chunk("IEND", {});
        QVERIFY(decodeCommonPng(wide, maxSide).isNull());
        QCOMPARE(decodeCommonPng(wide, 100000).width(), 100000);
    }

    // The quick decoder refuses an RGB picture with a tRNS colour key, so this goes through
    // decodeFitted, which must still make the keyed pixel at (1,2) clear and leave the other
    // pixels opaque.
    void aColourKeyStillClearsItsPixels()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        image.setPixel(1, 2, qRgba(9, 20, 0, 255));
        const QByteArray bytes = build(image, false, { 4 }, 1, chunk("tRNS", QByteArray("\0\x09\0\x14\0\x00", 6)));
        const QImage fitted = Image::decodeFitted(bytes, QSize(4, 4));
        QCOMPARE(qAlpha(fitted.pixel(1, 2)), 0);
        QCOMPARE(qAlpha(fitted.pixel(0, 0)), 255);
    }
};

MAVU_TEST_MAIN(TestPngDecoder)
#include "tst_pngdecoder.moc"
