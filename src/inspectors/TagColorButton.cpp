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
    return frame.adjusted(2, 2, -2, -2);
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
        if (m_hasAction) {
            painter.save();
            QFont font = painter.font();
            font.setBold(true);
            font.setPixelSize(qMax(1, int(frame.height() / 2)));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(frame, Qt::AlignCenter, QStringLiteral("X"));
            painter.restore();
        }
    }
    if (isDown()) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawPath(oval);
    }
}
