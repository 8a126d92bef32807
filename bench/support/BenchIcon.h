#pragma once
// The app icon of the benchmarks: a 256 x 256 PNG with a round opaque middle, as app icons are.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace bench {

// The PNG data of a picture.
inline QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

inline QByteArray makeIcon()
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgba(x, y, (x ^ y) & 0xFF, (x - 128) * (x - 128) + (y - 128) * (y - 128) < 12100 ? 255 : 0));
    return pngOf(image);
}

// One of many distinct icons (their PNG data differs by `seed`), for collections whose icons must
// not all be the same bytes.
inline QByteArray makeIcon(int seed)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int r = (x * (seed + 3)) & 0xFF, g = (y * 2 + seed * 17) & 0xFF, b = ((x ^ y) + seed * 5) & 0xFF;
            const bool inside = (x - 128) * (x - 128) + (y - 128) * (y - 128) < 110 * 110;
            image.setPixel(x, y, qRgba(r, g, b, inside ? 255 : 0));
        }
    return pngOf(image);
}

} // namespace bench
