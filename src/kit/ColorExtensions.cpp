/*
 * Converts colours to and from hexadecimal text and scales their HSB brightness, clamping each
 * value into 0..1 and turning NaN into 0 along the way.
 */
#include "kit/ColorExtensions.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Component 0..1 to 0..255, halves away from zero; out-of-range and NaN components clamped.
unsigned long byteOf(double component)
{
    // NaN passes std::clamp unchanged, so it is caught first.
    if (std::isnan(component))
        return 0;
    // Example: 0.5 × 255 = 127.5 rounds to 128, printed as 80.
    return static_cast<unsigned long>(std::lround(std::clamp(component, 0.0, 1.0) * 255.0));
}

platform::Color withBrightnessFactor(const platform::Color& color, double factor)
{
    const platform::Color::HSB hsb = color.hsb();
    const double brightness = std::clamp(hsb.brightness * factor, 0.0, 1.0);
    // Example: brightness 0.8 made lighter by 0.5 gives 1.2, kept at 1.0; a NaN product becomes 0.
    return platform::Color::fromHSB(hsb.hue, hsb.saturation, std::isnan(brightness) ? 0.0 : brightness, hsb.alpha);
}

} // namespace

std::optional<platform::Color> colorWithHex(const QString& text)
{
    QString s = text.trimmed();
    // Every "#" is removed, not only a leading one.
    s.remove(QLatin1Char('#'));
    const qsizetype count = s.size();
    if (count != 6 && count != 8)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : std::as_const(s)) {
        const int digit = hexDigit(c);
        // Reading stops at the first non-hex character; the digits before it stay in the low bits
        // of value.
        if (digit < 0)
            break;
        value = (value << 4) | quint32(digit);
    }
    auto part = [&](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
    // Eight digits give red, green, blue and alpha from the top byte down; six give opaque red,
    // green and blue, so "0A0B0C" has red 10/255.
    if (count == 8)
        return platform::Color::rgb(part(24), part(16), part(8), part(0));
    return platform::Color::rgb(part(16), part(8), part(0), 1.0);
}

QString toHex(const platform::Color& color)
{
    return QString::asprintf("%02lX%02lX%02lX%02lX", byteOf(color.red), byteOf(color.green), byteOf(color.blue),
                             byteOf(color.alpha));
}

platform::Color lighterBy(const platform::Color& color, double fraction)
{
    return withBrightnessFactor(color, 1.0 + fraction);
}

platform::Color darkerBy(const platform::Color& color, double fraction)
{
    return withBrightnessFactor(color, 1.0 - fraction);
}

} // namespace kit
