/*
 * Computes a popup's top-left corner in Qt's y-down desktop coordinates. The rectangle overload
 * places it on the asked side, flips it where that side runs out of the area, then clamps it
 * inside; the widget overload supplies the anchor's global rectangle and its screen's available
 * geometry.
 */
#include "platform/window/PopupPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

QPoint popupPosition(const QRect& anchor, const QSize& popup, const QRect& area, PopupSide side,
                     PopupAlignment alignment, int gap)
{
    // QRect::bottom() is top + height - 1, hence the + 1: an anchor at top 100, height 20 has
    // bottom 119, and with gap 4 the popup starts at 124.
    const int below = anchor.bottom() + 1 + gap;
    const int above = anchor.top() - gap - popup.height();
    int x = alignment == PopupAlignment::Centered ? anchor.left() + anchor.width() / 2 - popup.width() / 2 : anchor.left();
    int y = side == PopupSide::Below ? below : above;
    if (area.isEmpty())
        return {x, y};
    if (side == PopupSide::Below && below + popup.height() > area.bottom() + 1)
        y = above;
    else if (side == PopupSide::Above && above < area.top())
        y = below;
    // The max keeps the upper bound from falling below the lower one when the popup is wider than
    // the area, which pins it to the left edge.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - popup.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - popup.height()));
    return {x, y};
}

QPoint popupPosition(const QWidget& anchor, const QSize& popup, PopupSide side, PopupAlignment alignment, int gap)
{
    const QRect global(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const QScreen* screen = anchor.screen();
    return popupPosition(global, popup, screen ? screen->availableGeometry() : QRect(), side, alignment, gap);
}

} // namespace platform
