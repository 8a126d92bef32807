#pragma once
// Where a pop-up (a popover) goes beside the control that opened it: on its preferred side, on
// the other side where the screen ends first, and never past the edges of the screen's free
// area. In Qt's desktop coordinates.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

enum class PopupSide { Below, Above };
enum class PopupAlignment { Leading, Centered }; // the anchor's leading edge, or its middle

// The pop-up's top-left corner for an anchor at `anchor`, `gap` pixels away from it.
QPoint popupPosition(const QRect& anchor, const QSize& popup, const QRect& area, PopupSide side,
                     PopupAlignment alignment, int gap);
// The same for an anchor widget, in the free area of its screen.
QPoint popupPosition(const QWidget& anchor, const QSize& popup, PopupSide side, PopupAlignment alignment, int gap);

} // namespace platform
