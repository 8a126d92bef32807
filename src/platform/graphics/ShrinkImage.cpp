#include "platform/graphics/ShrinkImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Each pixel the mean of the four it covers (both sides even); premultiplied values average as
// the colours they show.
QImage halved(const QImage& source)
{
    const int width = source.width() / 2;
    const int height = source.height() / 2;
    QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const auto* upper = reinterpret_cast<const quint32*>(source.constScanLine(2 * y));
        const auto* lower = reinterpret_cast<const quint32*>(source.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<quint32*>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 pixels[4] = { upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1] };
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

// Which source pixels make one target pixel along a side (`count` of them from `first` on),
// and how much of it each covers (`weights` from `offset` on).
struct Span {
    int first = 0;
    int count = 0;
    size_t offset = 0;
};
// The spans of every target pixel along a side, their weights in one vector: the decoding
// threads share an allocator with the main thread, and a vector per target pixel made hundreds
// of allocations per icon.
struct Spans {
    std::vector<Span> spans;
    std::vector<float> weights;
};

Spans spansFor(int from, int to)
{
    Spans spans;
    spans.spans.resize(size_t(to));
    const double scale = double(from) / to;
    spans.weights.reserve(size_t(to) * (size_t(std::ceil(scale)) + 1));
    for (int t = 0; t < to; ++t) {
        const double begin = t * scale;
        const double end = std::min(double(from), (t + 1) * scale);
        Span& span = spans.spans[size_t(t)];
        span.first = int(begin);
        span.offset = spans.weights.size();
        for (int s = span.first; s < from && s < end; ++s)
            spans.weights.push_back(float((std::min(end, s + 1.0) - std::max(begin, double(s))) / scale));
        span.count = int(spans.weights.size() - span.offset);
    }
    return spans;
}

// Each target pixel the mean of the source area it covers, weighted by how much of each source
// pixel lies in it: what smooth scaling does when it makes a picture smaller.
QImage areaAveraged(const QImage& source, QSize size)
{
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return {};
    const Spans across = spansFor(source.width(), size.width());
    const Spans down = spansFor(source.height(), size.height());
    // Along each source row first, into four channels of floats per pixel.
    std::vector<float> rows(size_t(source.height()) * size_t(size.width()) * 4);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(source.constScanLine(y));
        float* out = rows.data() + size_t(y) * size_t(size.width()) * 4;
        for (const Span& span : across.spans) {
            const float* weights = across.weights.data() + span.offset;
            float a = 0, r = 0, g = 0, b = 0;
            for (int i = 0; i < span.count; ++i) {
                const quint32 pixel = in[span.first + i];
                const float w = weights[i];
                a += w * float(pixel >> 24);
                r += w * float((pixel >> 16) & 0xFF);
                g += w * float((pixel >> 8) & 0xFF);
                b += w * float(pixel & 0xFF);
            }
            *out++ = a;
            *out++ = r;
            *out++ = g;
            *out++ = b;
        }
    }
    // Rounded to the nearest (the sums are never negative): a call of lround per channel took a
    // fifth of the time.
    const auto channel = [](float value, int most) { return std::clamp(int(value + 0.5f), 0, most); };
    for (int y = 0; y < size.height(); ++y) {
        const Span& span = down.spans[size_t(y)];
        const float* weights = down.weights.data() + span.offset;
        auto* out = reinterpret_cast<quint32*>(target.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            float a = 0, r = 0, g = 0, b = 0;
            for (int i = 0; i < span.count; ++i) {
                const float* in
                    = rows.data() + (size_t(span.first) + size_t(i)) * size_t(size.width()) * 4 + size_t(x) * 4;
                const float w = weights[i];
                a += w * in[0];
                r += w * in[1];
                g += w * in[2];
                b += w * in[3];
            }
            // Premultiplied: no channel above the alpha, whatever the rounding.
            const int alpha = channel(a, 255);
            out[x] = quint32(alpha) << 24 | quint32(channel(r, alpha)) << 16 | quint32(channel(g, alpha)) << 8
                | quint32(channel(b, alpha));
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
    // Halving a side of odd length would move the picture by half a pixel: such a side is
    // averaged over its area the whole way.
    while (!shrunk.isNull() && shrunk.width() >= 2 * size.width() && shrunk.height() >= 2 * size.height()
        && shrunk.width() % 2 == 0 && shrunk.height() % 2 == 0)
        shrunk = halved(shrunk);
    if (shrunk.isNull() || shrunk.size() == size)
        return shrunk;
    return areaAveraged(shrunk, size);
}

} // namespace platform
