#pragma once
// Colours a person can read or see on the background they are drawn on: the contrast of two
// colours, and a theme's tint pushed just far enough towards white or black to reach a contrast.
#include "platform/graphics/Color.h"

namespace kit {

// The luminance contrast of two opaque colours, 1 (the same) to 21 (black on white).
double contrastRatio(const platform::Color& a, const platform::Color& b);

// `color` drawn at `alpha` over `background`, as the screen shows it.
platform::Color composited(const platform::Color& color, double alpha, const platform::Color& background);

// `color` itself when, drawn at `alpha` over `background`, it reaches `minimum`; otherwise the
// least mix of it with white (on a dark background) or black (on a light one) that does, or that
// extreme itself when none does. The hue of a tint stays as far as the contrast allows.
platform::Color readableOn(const platform::Color& color, double alpha, const platform::Color& background, double minimum);

// `alpha` itself when `color` drawn at it over `background` reaches `minimum`; otherwise the least
// larger opacity, in steps of 0.05, that does (at most 1).
double opacityToReach(const platform::Color& color, double alpha, const platform::Color& background, double minimum);

} // namespace kit
