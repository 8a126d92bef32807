#pragma once
// A colour with float RGBA components in 0..1 (device RGB), as the program's palettes and
// theme arithmetic describe them. Converted to QColor only where something is painted.
#include <QColor>

namespace platform {

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;

    static constexpr Color rgb(double r, double g, double b, double a = 1.0) { return Color{r, g, b, a}; }
    static constexpr Color white(double w, double a = 1.0) { return Color{w, w, w, a}; }

    // The named colours of the platform palette.
    static constexpr Color redColor() { return rgb(1, 0, 0); }
    static constexpr Color orangeColor() { return rgb(1, 0.5, 0); }
    static constexpr Color yellowColor() { return rgb(1, 1, 0); }
    static constexpr Color greenColor() { return rgb(0, 1, 0); }
    static constexpr Color blueColor() { return rgb(0, 0, 1); }
    static constexpr Color purpleColor() { return rgb(0.5, 0, 0.5); }
    static constexpr Color darkGrayColor() { return white(1.0 / 3.0); }
    static constexpr Color grayColor() { return white(0.5); }
    static constexpr Color blackColor() { return white(0); }
    static constexpr Color whiteColor() { return white(1); }
    static constexpr Color clearColor() { return white(0, 0); }

    // Hue, saturation and brightness (HSB, also called HSV), each in 0..1; hue 1 is hue 0.
    struct HSB {
        double hue = 0, saturation = 0, brightness = 0, alpha = 1;
    };
    HSB hsb() const;
    double brightnessComponent() const { return hsb().brightness; }
    // A colour from HSB components. Components outside 0..1 are clamped (a hue of 1 is red
    // again), so the result is always a colour that can be shown.
    static Color fromHSB(double hue, double saturation, double brightness, double alpha = 1.0);

    // `fraction` of `other` mixed into this colour, alpha included; the fraction is clamped to
    // 0..1 (0 gives this colour, 1 gives `other`).
    Color blended(double fraction, const Color& other) const;

    QColor toQColor() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }
    static Color fromQColor(const QColor& c) { return rgb(c.redF(), c.greenF(), c.blueF(), c.alphaF()); }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

} // namespace platform
