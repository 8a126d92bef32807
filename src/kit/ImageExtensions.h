#pragma once
// Operations the program adds to its images: fitting into a target size, redrawing at a fixed
// pixel size, PNG data and tinting of template images.
#include <QByteArray>
#include <QRectF>
#include <QSizeF>

#include "platform/graphics/Image.h"

namespace platform {
struct Color;
}

namespace kit {

// The factor that fits the image into `target`: the smaller of the width and height ratios.
// 0 for an image without size.
double aspectRatioFor(const platform::Image& image, const QSizeF& target);

// The image fitted into `target` and centred in it. With an empty image, the whole target.
QRectF scaledRectFor(const platform::Image& image, const QSizeF& target);

// A new image of `width` x `height` pixels (and as many points). With `aspect` true the image
// is stretched over the whole square; with false it keeps its proportions, centred, and the
// margins stay transparent. Drawn with the copy operation. Answers the image unchanged when
// no such bitmap can be made (a size below one pixel or a huge one).
platform::Image resizeImageWithWidth(const platform::Image& image, double width, double height, bool aspect);

// PNG data of the image; empty when it has none (the null image).
QByteArray imagePNGRepresentation(const platform::Image& image);

// A template image painted in `color` (every drawn pixel takes the colour and keeps its
// coverage), no longer a template; a non-template image comes back as the very same image.
platform::Image imageWithTintColor(const platform::Image& image, const platform::Color& color);

} // namespace kit
