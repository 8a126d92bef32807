/*
 * Paints one palette spot: a filled circle inset from the button's edges, with a faint ring and an
 * optional white "X" for the no-colour spot at tag 0, and a white ring while pressed.
 */
#include "inspectors/TagColorButton.h"

#include "kit/Constants.h"

#include <QPainter>
#include <QPainterPath>

TagColorButton::TagColorButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_color(TagColors().value(0))
{
    setCursor(Qt::PointingHandCursor);
}

QRectF TagColorButton::spotRect(const QRectF& frame)
{
    // For example, a 20 by 20 button gives a 16 by 16 circle at (2, 2).
    return frame.adjusted(2, 2, -2, -2);
}

QString TagColorButton::shownText() const
{
    return m_tag == 0 && m_hasAction ? QStringLiteral("X") : QString();
}

QFont TagColorButton::textFont() const
{
    QFont font = this->font();
    font.setBold(true);
    // The text is half the button's height and at least 1 pixel, so a 20-pixel spot gets a
    // 10-pixel bold X.
    font.setPixelSize(qMax(1, height() / 2));
    return font;
}

QRect TagColorButton::textRect() const
{
    const QString text = shownText();
    return text.isEmpty() ? QRect() : QFontMetrics(textFont()).boundingRect(rect(), Qt::AlignCenter, text);
}

void TagColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QPainterPath oval;
    oval.addEllipse(spotRect(frame));
    painter.fillPath(oval, m_color.toQColor());
    if (m_tag == 0) {
        // A faint light ring (white 0.5 at alpha 0.2) outlines the translucent no-colour spot.
        painter.setPen(QPen(QColor(128, 128, 128, 51), 1));
        painter.drawPath(oval);
        if (!shownText().isEmpty()) {
            painter.save();
            painter.setFont(textFont());
            painter.setPen(Qt::white);
            painter.drawText(textRect(), Qt::AlignCenter, shownText());
            painter.restore();
        }
    }
    if (isDown()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawPath(oval);
    }
}
