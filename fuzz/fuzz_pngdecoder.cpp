// Icons come from files and collections of anyone's making. What the quick PNG decoder takes,
// Qt's reader reads to the same pixels. The input is tried as a file, as a file whose chunks'
// checksums are mended (so that mutations reach past them), and as the filtered and the
// compressed rows of a picture (which mutations of a whole file seldom reach).
#include "PngChunks.h"
#include "platform/graphics/PngDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pngchunks;

QByteArray withChecksumsMended(QByteArray file)
{
    if (!file.startsWith(signature()))
        return {};
    qsizetype at = 8;
    while (file.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        if (length > quint32(file.size() - at - 12))
            break;
        const QByteArray nameAndBody = file.mid(at + 4, qsizetype(length) + 4);
        qToBigEndian(crc32Of(nameAndBody), file.data() + at + 8 + length);
        at += 12 + qsizetype(length);
    }
    return file;
}

// A picture of the kind and width the first two bytes give, whose rows are the rest.
QByteArray pictureOfRows(const QByteArray& input, bool compressed)
{
    if (input.size() < 3)
        return {};
    const int width = 1 + quint8(input[0]) % 40;
    const bool alpha = input[1] & 1;
    const int rowBytes = width * (alpha ? 4 : 3) + 1;
    QByteArray rows = input.mid(2);
    int height = 1 + quint8(input[1]) / 4 % 40;
    if (!compressed) {
        height = int(rows.size() / rowBytes);
        if (height == 0)
            return {};
        rows.truncate(qsizetype(height) * rowBytes);
        if (!(input[1] & 2)) // mostly filters that exist
            for (int y = 0; y < height; ++y)
                rows[qsizetype(y) * rowBytes] = char(quint8(rows[qsizetype(y) * rowBytes]) % 5);
        rows = qCompress(rows, 1).mid(4); // qCompress puts the length before the stream
    }
    return signature() + header(width, height, 8, alpha ? 6 : 2) + chunk("IDAT", rows) + chunk("IEND", {});
}

void compareWithQt(const QByteArray& bytes)
{
    const QImage decoded = platform::decodeCommonPng(bytes, 2048);
    if (decoded.isNull())
        return;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage byQt = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (byQt.isNull()) {
        std::fprintf(stderr, "a picture Qt's reader refuses (%s)\n", qPrintable(reader.errorString()));
        std::abort();
    }
    if (byQt.size() != decoded.size())
        std::abort();
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x)
            if (byQt.pixel(x, y) != decoded.pixel(x, y)) {
                std::fprintf(stderr, "pixel %d,%d: %08x, Qt's reader %08x\n", x, y, decoded.pixel(x, y), byQt.pixel(x, y));
                std::abort();
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    compareWithQt(bytes);
    compareWithQt(withChecksumsMended(bytes));
    compareWithQt(pictureOfRows(bytes, false));
    compareWithQt(pictureOfRows(bytes, true));
    return 0;
}
