/*
 * Helpers that fit an image into a target size, redraw it as a bitmap of a fixed pixel size, and
 * answer its PNG data or a tinted copy. The resize uses scaledRectFor, which in turn uses
 * aspectRatioFor, so all three share one fitting rule and one empty-image rule.
 */
#include "kit/ImageExtensions.h"

#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace kit {

double aspectRatioFor(const platform::Image& image, const QSizeF& target)
{
    const QSizeF size = image.size();
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    // The smaller ratio keeps the whole image inside the target: 200x100 into 50x50 gives
    // min(0.25, 0.5) = 0.25, so the image becomes 50x25.
    return std::min(target.width() / size.width(), target.height() / size.height());
}

QRectF scaledRectFor(const platform::Image& image, const QSizeF& target)
{
    const QSizeF size = image.size();
    if (size.width() <= 0 || size.height() <= 0)
        return QRectF(QPointF(0, 0), target);
    const double r = aspectRatioFor(image, target);
    const double w = size.width() * r;
    const double h = size.height() * r;
    // Centred, so the origin is the same whether y grows up or down.
    return QRectF((target.width() - w) / 2, (target.height() - h) / 2, w, h);
}

platform::Image resizeImageWithWidth(const platform::Image& image, double width, double height, bool aspect)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return image;
    // int() truncates, so 0.9 becomes 0 and the size counts as empty; negative sizes are empty
    // too.
    const QSize pixels{ int(width), int(height) };
    if (pixels.isEmpty())
        return image;
    // With `aspect` true the image covers the whole bitmap; otherwise it takes the fitted, centred
    // rectangle.
    const QRectF destination = aspect ? QRectF(0, 0, width, height) : scaledRectFor(image, QSizeF(width, height));
    return image.redrawn(pixels, destination, platform::CompositingOperation::Copy);
}

QByteArray imagePNGRepresentation(const platform::Image& image)
{
    return image.pngData();
}

platform::Image imageWithTintColor(const platform::Image& image, const platform::Color& color)
{
    return image.tinted(color);
}

} // namespace kit
