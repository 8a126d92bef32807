/*
 * Contrast of colours and the adjustment of a colour until it is readable on a background.
 * luminance feeds contrastRatio. composited gives the opaque colour actually seen, and readableOn
 * and opacityToReach both test candidates against the background through that pair.
 */
#include "kit/ReadableColors.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Each component as the screen stores it (8 bits), so that a contrast reached here is reached
// on the screen too.
double stored(double component)
{
    // Example: 0.5 becomes round(127.5) = 128, so 128/255.
    return std::round(std::clamp(component, 0.0, 1.0) * 255.0) / 255.0;
}

double luminance(const platform::Color& color)
{
    auto channel = [](double value) {
        const double c = stored(value);
        // The standard sRGB linearisation of relative luminance.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red) + 0.7152 * channel(color.green) + 0.0722 * channel(color.blue);
}

} // namespace

double contrastRatio(const platform::Color& a, const platform::Color& b)
{
    const double x = luminance(a);
    const double y = luminance(b);
    // The 0.05 keeps the ratio finite: white on black gives 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

platform::Color composited(const platform::Color& color, double alpha, const platform::Color& background)
{
    // The colour's own alpha multiplies the given one; the result is opaque.
    const double a = std::clamp(alpha * color.alpha, 0.0, 1.0);
    return platform::Color::rgb(color.red * a + background.red * (1 - a), color.green * a + background.green * (1 - a),
                                color.blue * a + background.blue * (1 - a));
}

platform::Color readableOn(const platform::Color& color, double alpha, const platform::Color& background, double minimum)
{
    auto reaches = [&](const platform::Color& candidate) {
        return contrastRatio(composited(candidate, alpha, background), background) >= minimum;
    };
    if (reaches(color))
        return color;
    // Away from the background: towards white on a dark one, towards black on a light one.
    const bool darkBackground = contrastRatio(background, platform::Color::whiteColor())
        > contrastRatio(background, platform::Color::blackColor());
    // The extreme keeps the colour's alpha, so only its hue and lightness change.
    const platform::Color extreme = darkBackground ? platform::Color::white(1, color.alpha) : platform::Color::white(0, color.alpha);
    // Twenty steps of 5%; the first mix that reaches the minimum is answered, so the colour moves
    // no further than needed.
    for (int step = 1; step <= 20; ++step) {
        const platform::Color candidate = color.blended(step / 20.0, extreme);
        if (reaches(candidate))
            return candidate;
    }
    return extreme;
}

double opacityToReach(const platform::Color& color, double alpha, const platform::Color& background, double minimum)
{
    double opacity = alpha;
    // The loop stops at 1 even when the minimum is never reached. An `alpha` of 1 or more comes
    // back unchanged. Example: 0.5 tries 0.55, 0.6 and so on.
    while (opacity < 1.0 && contrastRatio(composited(color, opacity, background), background) < minimum)
        opacity = std::min(1.0, opacity + 0.05);
    return opacity;
}

} // namespace kit
