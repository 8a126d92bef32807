#include "kit/TranslucentToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

void TranslucentToolButton::setAlphaValue(double alpha)
{
    alpha = qBound(0.0, alpha, 1.0);
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

void TranslucentToolButton::paintEvent(QPaintEvent*)
{
    // As QToolButton paints itself, through one painter with the alpha value.
    QStylePainter painter(this);
    painter.setOpacity(m_alpha);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
