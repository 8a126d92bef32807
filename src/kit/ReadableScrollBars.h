#pragma once
// Scroll bars whose handle a person sees: a plain handle in a colour that stands out (3:1) from
// what lies behind it, without a groove of its own, at the width the desktop style gives them.
// The desktop style's own handle is drawn from the palette and can all but vanish on a list of
// ours (1.4:1 on a light one).
#include "platform/graphics/Color.h"

class QAbstractScrollArea;

namespace kit {

// `tint` drawn on `background`, taken as far from it as a visible handle needs.
void setReadableScrollBars(QAbstractScrollArea* area, const platform::Color& tint, const platform::Color& background);

} // namespace kit
