// Icons come from files and collections of anyone's making. What the quick PNG decoder takes,
// Qt's reader reads to the same pixels. The input is tried as a file, and as the filtered rows
// of a picture (so that every filter meets every kind of row, which mutations of compressed
// data seldom reach).
#include "PngChunks.h"
#include "platform/graphics/PngDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A PNG whose filtered rows are `input` from its third byte on; the first byte gives the width,
// the second the kind of pixel.
QByteArray pictureOfRows(const QByteArray& input)
{
    if (input.size() < 3)
        return {};
    const int width = 1 + quint8(input[0]) % 40;
    const bool alpha = input[1] & 1;
    const int rowBytes = width * (alpha ? 4 : 3) + 1;
    QByteArray rows = input.mid(2);
    const int height = int(rows.size() / rowBytes);
    if (height == 0)
        return {};
    rows.truncate(qsizetype(height) * rowBytes);
    if (!(input[1] & 2)) // mostly filters that exist
        for (int y = 0; y < height; ++y)
            rows[qsizetype(y) * rowBytes] = char(quint8(rows[qsizetype(y) * rowBytes]) % 5);
    using namespace pngchunks;
    return signature() + header(width, height, 8, alpha ? 6 : 2) + chunk("IDAT", qCompress(rows, 1).mid(4)) + chunk("IEND", {});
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
    if (byQt.isNull())
        return; // libpng refuses some ancillary chunks the pixels do not depend on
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
    compareWithQt(pictureOfRows(bytes));
    return 0;
}
