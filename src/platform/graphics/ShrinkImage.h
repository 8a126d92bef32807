#pragma once
// A picture made smaller for drawing at a smaller size, in a fraction of the time of Qt's smooth
// scaling: halved (each pixel the mean of four) while it is at least twice the size asked for,
// then scaled the rest of the way (less than half) with bilinear filtering, which at such a
// step loses nothing that smooth scaling keeps. A 256 x 256 icon fitted into 100 x 100 pixels
// takes about 0.2 ms instead of 1.5 to 2 ms, the larger part of decoding it on a first start.
#include <QImage>
#include <QSize>

namespace platform {

// `image` at `size` (each side no larger than the picture's), premultiplied ARGB.
QImage shrinkImage(const QImage& image, QSize size);

} // namespace platform
