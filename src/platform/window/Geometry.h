#pragma once
// Points, sizes and rectangles in the program's screen space: y grows upwards and the origin is
// the bottom-left corner of the primary screen, so placement arithmetic (docking at an edge,
// centring, snapping) reads the same as on paper. Qt's y-down desktop coordinates appear only
// inside the platform layer, through the conversion functions below.
#include <QtGlobal>

class QRect;
class QRectF;
class QPointF;

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin; // bottom-left corner
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    bool intersects(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// `frame` no larger than `area` and moved onto it where it sticks out (its top edge first).
Rect rectFittingInside(const Rect& frame, const Rect& area);

// The usual cascade step of a window shown beside another: 22 points right and down.
inline constexpr double CascadeStep = 22;

// One cascade step from `front`: the top-left corner of a window of `size`, `step` right of and
// below `front`'s; back at `area`'s top-left corner where the window would not lie wholly inside
// `area` there, so repeated steps never push a window off the screen. An empty area limits
// nothing.
Point cascadedTopLeft(const Rect& front, const Size& size, const Rect& area, double step);

// Where a new window of `size` opens so as not to cover `front`: `step` right of and below its
// top-left corner. Where it would stick out of `area` it is made smaller, by at most a quarter of
// each side, so that a window as large as the area still steps aside; beyond that it starts again
// at the area's top-left corner. An empty area limits nothing.
Rect cascadedFrame(const Rect& front, const Size& size, const Rect& area, double step);

// Conversions between the y-up screen space and Qt's y-down desktop space. `primary` is the
// primary screen's geometry in Qt's desktop space (its bottom-left corner is our origin).
Rect rectFromQt(const QRectF& qtRect, const QRectF& primary);
QRectF rectToQt(const Rect& rect, const QRectF& primary);
Point pointFromQt(const QPointF& qtPoint, const QRectF& primary);
QPointF pointToQt(const Point& point, const QRectF& primary);

// The same against the current primary screen (an empty space when there is no screen).
Rect rectFromQt(const QRect& qtRect);
QRect rectToQtRounded(const Rect& rect);
QRectF primaryScreenGeometry();

} // namespace platform
