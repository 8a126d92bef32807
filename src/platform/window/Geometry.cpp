/*
 * Geometry helpers in a y-up space whose origin is the primary screen's bottom-left corner, with
 * conversions from and to Qt's y-down coordinates. Frames are clamped into an area, or cascaded
 * down and right from a front window by a step, falling back to the area's top-left corner when
 * the cascaded place does not suit.
 */
#include "platform/window/Geometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace platform {

bool Rect::intersects(const Rect& other) const
{
    // Rectangles that only touch at an edge do not intersect, and an empty one intersects nothing.
    return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX()
        && minY() < other.maxY() && other.minY() < maxY();
}

Rect rectFittingInside(const Rect& frame, const Rect& area)
{
    // The frame first shrinks to the area where larger, then its origin is clamped: a 300-wide
    // frame at x 900 in an area from 0 to 1000 ends at x 700.
    const double width = std::min(frame.width(), area.width());
    const double height = std::min(frame.height(), area.height());
    const double x = std::clamp(frame.minX(), area.minX(), area.maxX() - width);
    const double y = std::clamp(frame.minY(), area.minY(), area.maxY() - height);
    return Rect(x, y, width, height);
}

Point cascadedTopLeft(const Rect& front, const Size& size, const Rect& area, double step)
{
    // In y-up space a window's top is maxY, so cascading down the screen subtracts the step.
    const Point topLeft{front.minX() + step, front.maxY() - step};
    if (area.isEmpty())
        return topLeft;
    // The whole frame must lie inside the area; otherwise it goes to the area's top-left corner.
    const bool fits = topLeft.x >= area.minX() && topLeft.x + size.width <= area.maxX() && topLeft.y <= area.maxY()
        && topLeft.y - size.height >= area.minY();
    return fits ? topLeft : Point{area.minX(), area.maxY()};
}

Rect cascadedFrame(const Rect& front, const Size& size, const Rect& area, double step)
{
    const double left = front.minX() + step;
    const double top = front.maxY() - step;
    Rect placed(left, top - size.height, size.width, size.height);
    if (area.isEmpty())
        return placed;
    // Unlike cascadedTopLeft, the frame may be trimmed to 75% of each side: a 400-wide frame whose
    // left 700 leaves 300 of an area ending at 1000 is narrowed to 300 and kept; 290 would send it
    // to the top-left corner.
    const double width = std::min(size.width, area.maxX() - left);
    const double height = std::min(size.height, top - area.minY());
    const bool startsInside = left >= area.minX() && top <= area.maxY();
    if (startsInside && width >= size.width * 0.75 && height >= size.height * 0.75)
        return Rect(left, top - height, width, height);
    return Rect(area.minX(), area.maxY() - size.height, size.width, size.height);
}

// In Qt's space the primary screen's bottom edge is at primary.bottom() (top + height), and a
// rectangle's bottom edge at top + height; y-up measures upwards from the former.
Rect rectFromQt(const QRectF& qtRect, const QRectF& primary)
{
    // Example: a primary screen at (0, 0) of 1920 x 1080 and a Qt rectangle with top 100 and
    // height 200 give y-up y = 1080 - 300 = 780.
    const double primaryBottom = primary.y() + primary.height();
    return Rect(qtRect.x() - primary.x(), primaryBottom - (qtRect.y() + qtRect.height()),
                qtRect.width(), qtRect.height());
}

QRectF rectToQt(const Rect& rect, const QRectF& primary)
{
    const double primaryBottom = primary.y() + primary.height();
    return QRectF(rect.x() + primary.x(), primaryBottom - rect.y() - rect.height(), rect.width(),
                  rect.height());
}

Point pointFromQt(const QPointF& qtPoint, const QRectF& primary)
{
    return Point{qtPoint.x() - primary.x(), primary.y() + primary.height() - qtPoint.y()};
}

QPointF pointToQt(const Point& point, const QRectF& primary)
{
    return QPointF(point.x + primary.x(), primary.y() + primary.height() - point.y);
}

QRectF primaryScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the empty rectangle makes the conversions use origin (0, 0) with
    // the bottom at 0.
    return screen ? QRectF(screen->geometry()) : QRectF();
}

Rect rectFromQt(const QRect& qtRect)
{
    return rectFromQt(QRectF(qtRect), primaryScreenGeometry());
}

QRect rectToQtRounded(const Rect& rect)
{
    const QRectF r = rectToQt(rect, primaryScreenGeometry());
    // Round the edges, not origin and size apart, so adjacent frames stay adjacent.
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    // Example: left 10.4 and width 10.4 give edges 10 and 21, so width 11, where rounding the
    // width alone would give 10 and leave a gap.
    const int right = int(std::lround(r.left() + r.width()));
    const int bottom = int(std::lround(r.top() + r.height()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace platform
