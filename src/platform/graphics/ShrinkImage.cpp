#include "platform/graphics/ShrinkImage.h"

#include <QPainter>
#include <algorithm>

namespace platform {

namespace {

// Each pixel the mean of the four it covers (the last row or column of an odd side is read
// twice); premultiplied values average as the colours they show.
QImage halved(const QImage& source)
{
    const int width = std::max(1, source.width() / 2);
    const int height = std::max(1, source.height() / 2);
    QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return {};
    const int lastX = source.width() - 1;
    const int lastY = source.height() - 1;
    for (int y = 0; y < height; ++y) {
        const auto* upper = reinterpret_cast<const quint32*>(source.constScanLine(std::min(2 * y, lastY)));
        const auto* lower = reinterpret_cast<const quint32*>(source.constScanLine(std::min(2 * y + 1, lastY)));
        auto* out = reinterpret_cast<quint32*>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int left = std::min(2 * x, lastX);
            const int right = std::min(2 * x + 1, lastX);
            const quint32 pixels[4] = { upper[left], upper[right], lower[left], lower[right] };
            // Two channels at a time, 16 bits apart: four sums of 8-bit values fit.
            quint32 evenChannels = 0x00020002; // rounds to nearest
            quint32 oddChannels = 0x00020002;
            for (const quint32 pixel : pixels) {
                evenChannels += pixel & 0x00FF00FF;
                oddChannels += (pixel >> 8) & 0x00FF00FF;
            }
            out[x] = ((evenChannels >> 2) & 0x00FF00FF) | (((oddChannels >> 2) & 0x00FF00FF) << 8);
        }
    }
    return target;
}

} // namespace

QImage shrinkImage(const QImage& image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    QImage shrunk = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    while (shrunk.width() >= 2 * size.width() && shrunk.height() >= 2 * size.height())
        shrunk = halved(shrunk);
    if (shrunk.isNull() || shrunk.size() == size)
        return shrunk;
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return {};
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), shrunk);
    painter.end();
    return target;
}

} // namespace platform
