#pragma once
// A picture made smaller for drawing at a smaller size, to the effect of Qt's smooth scaling in
// a fraction of its time: halved (each pixel the mean of four) while it is at least twice the
// size asked for and its sides are even, then each pixel made the mean of the area it covers.
// Qt's smooth scaling of a 256 x 256 icon to 100 x 100 pixels took 1.5 to 2 ms, the larger part
// of decoding it on a first start.
#include <QImage>
#include <QSize>

namespace platform {

// `image` at `size` (each side no larger than the picture's), premultiplied ARGB.
QImage shrinkImage(const QImage& image, QSize size);

} // namespace platform
