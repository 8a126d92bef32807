/*
 * Paints a rounded fill in the chosen area colour beneath the token field's own drawing. While no
 * colour is set, the colour stays invalid and the field draws as usual.
 */
#include "inspectors/TagsTokenField.h"

#include <QPainter>
#include <QPainterPath>

TagsTokenField::TagsTokenField(QWidget* parent)
    : platform::TokenField(parent)
{
    setObjectName(QStringLiteral("tokenField"));
    setFocusPolicy(Qt::StrongFocus);
}

void TagsTokenField::setAreaColor(const QColor& color)
{
    m_area = color;
    update();
}

void TagsTokenField::paintEvent(QPaintEvent* event)
{
    if (m_area.isValid()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath area;
        // A corner radius of 4 over the whole widget rectangle; the base class then paints on top
        // of it.
        area.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(area, m_area);
    }
    platform::TokenField::paintEvent(event);
}
