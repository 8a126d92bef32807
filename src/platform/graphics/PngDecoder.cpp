#include "platform/graphics/PngDecoder.h"

#include "LateLoading.h"
#include "platform/core/Modules.h"
#include "platform/graphics/PngRows.h"

#include <QtEndian>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <vector>

namespace platform {

namespace {

// Larger pictures, which icons are not, go to Qt's reader, which holds only the picture while
// it decodes (this reader holds the inflated rows too) and applies its own allocation limit.
constexpr std::size_t mostPictureBytes = std::size_t(16) << 20;

// The functions of libdeflate the decoder uses, found when first needed.
struct Deflate {
    decltype(&libdeflate_alloc_decompressor) allocDecompressor = nullptr;
    decltype(&libdeflate_free_decompressor) freeDecompressor = nullptr;
    decltype(&libdeflate_zlib_decompress) zlibDecompress = nullptr;
    decltype(&libdeflate_crc32) crc32 = nullptr;

    bool usable() const { return allocDecompressor && freeDecompressor && zlibDecompress && crc32; }
};

const Deflate& deflate()
{
    static const Deflate functions = [] {
        Deflate found;
        const auto function = [](const char* name) { return libraryFunction(MAVU_LIBDEFLATE_SONAME, name); };
        found.allocDecompressor = reinterpret_cast<decltype(found.allocDecompressor)>(function("libdeflate_alloc_decompressor"));
        found.freeDecompressor = reinterpret_cast<decltype(found.freeDecompressor)>(function("libdeflate_free_decompressor"));
        found.zlibDecompress = reinterpret_cast<decltype(found.zlibDecompress)>(function("libdeflate_zlib_decompress"));
        found.crc32 = reinterpret_cast<decltype(found.crc32)>(function("libdeflate_crc32"));
        return found;
    }();
    return functions;
}

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    std::size_t bytesPerPixel = 0;
};

// The header when it describes 8-bit RGB or RGBA pixels, not interlaced, within the limits.
bool readHeader(const uchar* body, quint32 length, int maxSide, Header* header)
{
    if (length != 13)
        return false;
    header->width = qFromBigEndian<quint32>(body);
    header->height = qFromBigEndian<quint32>(body + 4);
    const uchar depth = body[8], colourType = body[9], compression = body[10], filtering = body[11], interlace = body[12];
    if (header->width == 0 || header->height == 0 || header->width > quint32(maxSide) || header->height > quint32(maxSide))
        return false;
    if (depth != 8 || compression != 0 || filtering != 0 || interlace != 0)
        return false;
    if (colourType == 2)
        header->bytesPerPixel = 3;
    else if (colourType == 6)
        header->bytesPerPixel = 4;
    else
        return false;
    return std::size_t(header->width) * header->height * 4 <= mostPictureBytes;
}

bool isChunkName(const uchar* name)
{
    for (int i = 0; i < 4; ++i)
        if (!((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z')))
            return false;
    return true;
}

// The picture's header and compressed rows (the IDAT chunks' data, joined when there are
// several), when the chunks are sound and none is one Qt's reader would treat otherwise.
bool readChunks(QByteArrayView data, int maxSide, const Deflate& functions, Header* header, std::vector<uchar>* joined,
                QByteArrayView* compressed)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.data());
    const std::size_t size = std::size_t(data.size());
    std::size_t at = std::size_t(pngSignature.size());
    std::vector<QByteArrayView> pieces;
    enum { BeforeRows, InRows, AfterRows } place = BeforeRows;
    bool ended = false;
    bool hadPalette = false;
    while (!ended && size - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        if (length > 0x7FFFFFFFu || length > size - at - 12)
            return false;
        const uchar* name = bytes + at + 4;
        const uchar* body = name + 4;
        if (!isChunkName(name))
            return false;
        const bool critical = !(name[0] & 0x20);
        const bool isHeader = std::memcmp(name, "IHDR", 4) == 0;
        const bool isRows = std::memcmp(name, "IDAT", 4) == 0;
        ended = std::memcmp(name, "IEND", 4) == 0;
        if ((at == std::size_t(pngSignature.size())) != isHeader)
            return false; // the header comes first, and once
        if (critical && functions.crc32(0, name, length + 4) != qFromBigEndian<quint32>(body + length))
            return false;
        if (isHeader) {
            if (!readHeader(body, length, maxSide, header))
                return false;
        } else if (isRows) {
            if (place == AfterRows)
                return false;
            place = InRows;
            pieces.emplace_back(reinterpret_cast<const char*>(body), qsizetype(length));
        } else {
            if (place == InRows)
                place = AfterRows;
            // A palette only suggests colours to RGB pictures: one, of 1 to 256 colours, before
            // the rows (libpng refuses others). A colour key (tRNS) makes pixels clear, which
            // Qt's reader does.
            const bool isPalette = std::memcmp(name, "PLTE", 4) == 0;
            const bool suggestedPalette = isPalette && place == BeforeRows && !hadPalette && length >= 3
                && length <= 768 && length % 3 == 0;
            hadPalette = hadPalette || isPalette;
            if (std::memcmp(name, "tRNS", 4) == 0 || (critical && !ended && !suggestedPalette))
                return false;
        }
        at += 12 + std::size_t(length);
    }
    if (!ended || pieces.empty())
        return false;
    if (pieces.size() == 1) {
        *compressed = pieces.front();
        return true;
    }
    std::size_t total = 0;
    for (const QByteArrayView piece : pieces)
        total += std::size_t(piece.size());
    joined->reserve(total);
    for (const QByteArrayView piece : pieces)
        joined->insert(joined->end(), piece.begin(), piece.end());
    *compressed = QByteArrayView(reinterpret_cast<const char*>(joined->data()), qsizetype(joined->size()));
    return true;
}

} // namespace

QImage decodeCommonPng(QByteArrayView data, int maxSide)
{
    if (!data.startsWith(pngSignature))
        return {};
    const Deflate& functions = deflate();
    if (!functions.usable())
        return {};
    Header header;
    std::vector<uchar> joined;
    QByteArrayView compressed;
    if (!readChunks(data, maxSide, functions, &header, &joined, &compressed))
        return {};

    const std::size_t rowBytes = header.width * header.bytesPerPixel;
    const std::size_t rowsBytes = (rowBytes + 1) * header.height;
    // Every byte is written by the inflating: no need to clear them first. A picture too large
    // for the memory there is is no picture, as with Qt's reader.
    const std::unique_ptr<uchar[]> rows(new (std::nothrow) uchar[rowsBytes]);
    libdeflate_decompressor* const decompressor = rows ? functions.allocDecompressor() : nullptr;
    if (!decompressor)
        return {};
    const libdeflate_result inflated
        = functions.zlibDecompress(decompressor, compressed.data(), std::size_t(compressed.size()), rows.get(), rowsBytes, nullptr);
    functions.freeDecompressor(decompressor);
    if (inflated != LIBDEFLATE_SUCCESS || !unfilterPngRows(rows.get(), header.width, header.height, header.bytesPerPixel))
        return {};

    // Qt's converters premultiply (with the processor's widest instructions) as its reader's
    // pictures are premultiplied.
    QImage image(int(header.width), int(header.height),
                 header.bytesPerPixel == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (std::size_t y = 0; y < header.height; ++y)
        std::memcpy(image.scanLine(int(y)), rows.get() + y * (rowBytes + 1) + 1, rowBytes);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace platform
