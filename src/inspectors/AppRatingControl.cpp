#include "inspectors/AppRatingControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

AppRatingControl::AppRatingControl(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(maximum * 18, 18);
    setCursor(Qt::PointingHandCursor);
}

void AppRatingControl::setIntValue(int value)
{
    m_value = qBound(0, value, maximum);
    update();
}

QRect AppRatingControl::starRect(int star)
{
    return QRect(star * 18, 0, 18, 18);
}

namespace {

// A five-pointed star, point up, inside `cell`.
QPainterPath starShape(const QRectF& cell)
{
    const QPointF centre = cell.center();
    const double outer = cell.width() * 0.42;
    const double inner = outer * 0.42;
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? outer : inner;
        points << centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

} // namespace

void AppRatingControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = isEnabled() ? palette().color(QPalette::WindowText)
                                     : palette().color(QPalette::Disabled, QPalette::WindowText);
    // Drawn as shapes rather than the font's star characters: the font's empty star has strokes
    // thinner than a pixel, too faint to read on most themes. An empty star keeps an outline two
    // pixels wide.
    for (int star = 0; star < maximum; ++star) {
        const QPainterPath shape = starShape(QRectF(starRect(star)).adjusted(1.5, 1.5, -1.5, -1.5));
        if (star < m_value) {
            painter.fillPath(shape, color);
        } else {
            painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape);
        }
    }
}

void AppRatingControl::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    int value = qBound(1, int(event->position().x()) / 18 + 1, maximum);
    if (value == m_value && value == 1)
        value = 0;
    setIntValue(value);
    Q_EMIT rated(m_value);
}
