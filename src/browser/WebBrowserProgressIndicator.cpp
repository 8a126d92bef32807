/*
 * Paints a bar from the left edge whose width is the clamped progression times the widget width.
 * Mouse events pass through to the widgets beneath.
 */
#include "browser/WebBrowserProgressIndicator.h"

#include <QPainter>
#include <algorithm>

WebBrowserProgressIndicator::WebBrowserProgressIndicator(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WebBrowserProgressIndicator::setProgression(double progression)
{
    m_progression = progression;
    repaint();
}

QColor WebBrowserProgressIndicator::barColor()
{
    return QColor(255, 59, 48);
}

void WebBrowserProgressIndicator::paintEvent(QPaintEvent*)
{
    // 0.25 on a 200-wide bar fills 50 pixels; a value of 0 or less paints nothing, and values
    // above 1 fill the whole width.
    const double filled = std::clamp(m_progression, 0.0, 1.0) * width();
    if (filled <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, filled, height()), barColor());
}
