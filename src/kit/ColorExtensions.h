#pragma once
// Operations the program adds to its colours: hexadecimal text (the title-bar colours of web
// apps) and lighter or darker variants (theme shading).
#include <QString>
#include <optional>

#include "platform/graphics/Color.h"

namespace kit {

// Reads "RRGGBB" or "RRGGBBAA" (blanks and line breaks around it and every "#" are ignored,
// letters in either case). The leading hexadecimal digits give the number; text with none
// reads as 0, so six non-hex characters give black. Any other length gives none.
std::optional<platform::Color> colorWithHex(const QString& text);

// Eight upper-case hexadecimal digits, red, green, blue, alpha, without "#". Each component is
// clamped to 0..1 first, so the text is always eight digits.
QString toHex(const platform::Color& color);

// The same hue, saturation and alpha with the brightness multiplied by (1 + fraction), or
// (1 - fraction) for darker, and kept within 0..1.
platform::Color lighterBy(const platform::Color& color, double fraction);
platform::Color darkerBy(const platform::Color& color, double fraction);

} // namespace kit
