/*
 * Drawing for the theme swatch button, the star rating delegate and the counter badge. Each widget
 * or delegate hands its painter and rectangle to a small cell type or helper that does the
 * drawing, with save/restore around any painter changes.
 */
#include "kit/SmallCells.h"

#include "kit/Constants.h"
#include "platform/graphics/Color.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// --- theme swatch

void ThemeColorButtonCell::drawBezelWithFrame(QPainter& painter, const QRectF& frame, std::optional<int> controlTag,
                                              bool highlighted) const
{
    // No tag is treated as tag 0.
    const int tag = controlTag.value_or(0);
    const QList<platform::Color>& palette = ThemeColors();
    // A tag outside the palette, negative or too large, draws grey.
    const platform::Color colour = (tag >= 0 && tag < palette.size()) ? palette.at(tag) : platform::Color::grayColor();
    // The edge is the colour blended 0.4 of the way towards a light grey.
    const platform::Color edge = colour.blended(0.4, platform::Color::white(0.9, 1.0));

    QPainterPath path;
    // Inset by 2 so the 1-wide stroke is not cut at the frame.
    path.addRoundedRect(frame.adjusted(2, 2, -2, -2), 3, 3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, (highlighted ? edge : colour).toQColor());
    painter.strokePath(path, QPen(edge.toQColor(), 1));
    painter.restore();
}

ThemeColorButton::ThemeColorButton(int tag, QWidget* parent)
    : QAbstractButton(parent)
    , m_tag(tag)
{
}

void ThemeColorButton::setTag(int tag)
{
    m_tag = tag;
    update();
}

void ThemeColorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The pressed state drives the highlighted swatch.
    m_cell.drawBezelWithFrame(p, QRectF(rect()), m_tag, isDown());
}

// --- rating

AppRatingIndicatorCell::AppRatingIndicatorCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

namespace {

QPainterPath starPath(const QRectF& box)
{
    const QPointF c = box.center();
    // The outer points touch the smaller side of the box; the inner points lie at 45% of that
    // radius.
    const double outer = std::min(box.width(), box.height()) / 2;
    const double inner = outer * 0.45;
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? outer : inner;
        // Ten points 36° apart, alternating outer and inner, starting straight up at -90° (Qt's y
        // grows down).
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void AppRatingIndicatorCell::drawRating(QPainter& painter, const QRectF& frame, int value, const QColor& color) const
{
    // Each star gets a square no taller than the frame and no wider than its share. Example: 70x14
    // with 5 places gives side 14. A maximum of 0 gives side 0 and nothing is drawn.
    const double side = std::min(frame.height(), m_maximum > 0 ? frame.width() / m_maximum : 0.0);
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double top = frame.top() + (frame.height() - side) / 2;
    // The value is clamped: 7 of 5 draws five stars, and a negative value draws none.
    for (int i = 0; i < std::clamp(value, 0, m_maximum); ++i)
        painter.fillPath(starPath(QRectF(frame.left() + i * side, top, side, side).adjusted(1, 1, -1, -1)), color);
    painter.restore();
}

void AppRatingIndicatorCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // No selection background and no highlighted text colour: a selected row draws the same.
    drawRating(*painter, QRectF(option.rect), index.data(Qt::DisplayRole).toInt(),
               option.palette.color(QPalette::Active, QPalette::Text));
}

QSize AppRatingIndicatorCell::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // 14 points per star place, matching a 14-high row.
    return QSize(14 * m_maximum, 14);
}

// --- counter badge

QRectF CounterTextFieldCell::drawingRectForBounds(const QRectF& bounds)
{
    return bounds.adjusted(3, 4, -3, -4);
}

void CounterTextFieldCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, const QString& text,
                                                 const QFont& font, const QColor& textColor) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath badge;
    badge.addRoundedRect(frame, 4, 4);
    painter.fillPath(badge, QColor::fromRgbF(0, 0, 0, 0.3f));
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(drawingRectForBounds(frame), Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

CounterTextField::CounterTextField(QWidget* parent)
    : QWidget(parent)
{
}

void CounterTextField::setText(const QString& text)
{
    m_text = text;
    // The size hint depends on the text, so layouts must ask again.
    updateGeometry();
    update();
}

void CounterTextField::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

QSize CounterTextField::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_text);
    // 6 and 8 are the insets of drawingRectForBounds on both sides (3+3, 4+4), so the text just
    // fits the badge.
    return QSize(text.width() + 6, text.height() + 8);
}

void CounterTextField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_cell.drawInteriorWithFrame(p, QRectF(rect()), m_text, font(), m_textColor);
}
