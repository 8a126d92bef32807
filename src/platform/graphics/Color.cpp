/*
 * Converts between RGB and HSB with the usual hexagonal formulas and mixes colours linearly.
 * Components are clamped to 0..1 and NaN becomes 0; alpha passes through unclamped.
 */
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double clamp01(double v)
{
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}
} // namespace

Color::HSB Color::hsb() const
{
    const double r = clamp01(red), g = clamp01(green), b = clamp01(blue);
    const double maxC = std::max({ r, g, b });
    const double minC = std::min({ r, g, b });
    const double delta = maxC - minC;
    HSB out;
    out.brightness = maxC;
    out.alpha = alpha;
    out.saturation = maxC > 0 ? delta / maxC : 0.0;
    if (delta <= 0)
        return out; // grey: hue 0
    double h;
    // rgb(1, 0.5, 0) has max 1, delta 1 and red largest, so h = 0.5 / 6 ≈ 0.083.
    if (maxC == r)
        h = (g - b) / delta;
    else if (maxC == g)
        h = 2.0 + (b - r) / delta;
    else
        h = 4.0 + (r - g) / delta;
    h /= 6.0;
    // With red largest and blue above green h is negative: rgb(1, 0, 0.5) gives -0.5 / 6, wrapped
    // to about 0.917.
    if (h < 0)
        h += 1.0;
    out.hue = h;
    return out;
}

Color Color::fromHSB(double hue, double saturation, double brightness, double alpha)
{
    const double h = clamp01(hue), s = clamp01(saturation), v = clamp01(brightness);
    if (s <= 0)
        return white(v, alpha);
    // A hue of 1 wraps to 0, keeping i in 0..5. Hue 0.5 gives sector 3 and f 0, so q equals v and
    // the result is cyan (p, v, v).
    const double sector = (h >= 1.0 ? 0.0 : h) * 6.0;
    const int i = int(std::floor(sector));
    const double f = sector - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return rgb(v, t, p, alpha);
    case 1: return rgb(q, v, p, alpha);
    case 2: return rgb(p, v, t, alpha);
    case 3: return rgb(p, q, v, alpha);
    case 4: return rgb(t, p, v, alpha);
    default: return rgb(v, p, q, alpha);
    }
}

Color Color::blended(double fraction, const Color& other) const
{
    const double f = clamp01(fraction);
    auto mix = [f](double a, double b) { return a * (1 - f) + b * f; };
    return rgb(mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha));
}

} // namespace platform
