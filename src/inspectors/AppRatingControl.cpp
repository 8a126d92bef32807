#include "inspectors/AppRatingControl.h"

#include <QMouseEvent>
#include <QPainter>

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

void AppRatingControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Disabled, QPalette::WindowText));
    for (int star = 0; star < maximum; ++star)
        painter.drawText(QRect(star * 18, 0, 18, 18), Qt::AlignCenter,
                         star < m_value ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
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
