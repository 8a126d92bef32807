/*
 * A widget that paints a background shape, an image and a border from its properties in y-up
 * coordinates. paintEvent flips the painter once, builds the shape from the padding and radius,
 * and fills it. It then draws the image, flipped back locally. Last it strokes either the full
 * shape or only top and bottom lines.
 */
#include "kit/StyledView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPen borderPen(const platform::Color& color, double width, double dash, Qt::PenCapStyle cap)
{
    QPen pen(color.toQColor(), width, Qt::SolidLine, cap, Qt::MiterJoin);
    if (dash > 0 && width > 0)
        pen.setDashPattern({ dash / width, dash / width }); // Qt counts dashes in pen widths
    return pen;
}

} // namespace

StyledView::StyledView(QWidget* parent)
    : QWidget(parent)
{
}

void StyledView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // y-up, as the properties are described.
    const double height = this->height();
    p.translate(0, height);
    // From here on, y=0 is the bottom edge.
    p.scale(1, -1);

    const QRectF bounds(0, 0, width(), height);
    const QRectF r = bounds.adjusted(2 * m_paddingX, 2 * m_paddingY, -2 * m_paddingX, -2 * m_paddingY);
    // With little padding, half the stroke centred on the shape's edge falls outside the view.
    // Example: padding 0 and width 1 give a stroke 2 wide, whose visible inner half is 1.
    const double lw = (m_paddingX > m_borderWidth / 2 || m_paddingY > m_borderWidth / 2) ? m_borderWidth
                                                                                         : 2 * m_borderWidth;
    QPainterPath shape;
    if (m_borderRadius > 0)
        shape.addRoundedRect(r, m_borderRadius, m_borderRadius);
    else
        shape.addRect(r);

    if (m_backgroundColor)
        p.fillPath(shape, m_backgroundColor->toQColor());

    if (!m_image.isNull()) {
        // Flip back locally so the picture stands upright with its bottom left at the position.
        const QSizeF size = m_image.size();
        p.save();
        // The picture is placed at its bottom left and flipped upright again.
        p.translate(m_imagePosition.x(), m_imagePosition.y() + size.height());
        p.scale(1, -1);
        m_image.draw(p, QRectF(QPointF(0, 0), size), m_imageOperation, 1.0);
        p.restore();
    }

    // A width of 0 or less means no border at all.
    if (m_borderWidth <= 0)
        return;
    // The flag defaults to true, so a square view draws only the top and bottom lines unless it is
    // switched off.
    if (m_strokeOnlyHorizontalLines && m_borderRadius == 0) {
        const double x0 = r.left();
        const double x1 = r.width() + m_paddingX;
        // The bottom colour falls back to the border colour; with neither set, no line is drawn.
        if (const auto bottom = m_borderBottomColor ? m_borderBottomColor : m_borderColor) {
            p.setPen(borderPen(*bottom, lw, m_dash, Qt::FlatCap));
            // In y-up terms this is the bottom line, at paddingY above the view's bottom.
            p.drawLine(QPointF(x0, m_paddingY), QPointF(x1, m_paddingY));
        }
        if (const auto top = m_borderTopColor ? m_borderTopColor : m_borderColor) {
            p.setPen(borderPen(*top, lw, m_dash, Qt::FlatCap));
            p.drawLine(QPointF(x0, height - m_paddingY), QPointF(x1, height - m_paddingY));
        }
    } else if (m_borderColor) {
        // A rounded shape, or the flag off, strokes the whole outline.
        p.strokePath(shape, borderPen(*m_borderColor, lw, m_dash, Qt::SquareCap));
    }
}
