/*
 * Turns the layout settings into a FlowGeometry value and answers placement, hit-testing,
 * visible-range and drop-position queries with constant-time arithmetic. `geometry` raises the
 * item size to at least one unit and negative spacings to zero. It then fills in the item count,
 * the origin at the top left inset, the row and column counts, the pitches and the content size.
 * The FlowGeometry methods only read those fields, so a geometry must be built again whenever the
 * count, the viewport or a layout setting changes. A vertical grid maps an index to a row and
 * column by dividing by the column count; the horizontal row keeps every item in row 0.
 */
#include "platform/collectionview/CollectionViewFlowLayout.h"

#include <QtGlobal>

#include <cmath>

namespace platform {
namespace {

// Sizes and spacings below these would make the arithmetic divide by nothing.
constexpr qreal minimumItemSide = 1.0;
// Added before flooring so that a quotient that rounding leaves just below a whole number still
// counts as that number.
constexpr qreal epsilon = 1e-9;

int floorToInt(qreal value)
{
    // Example: a computed 2.9999999999 that should be 3 becomes 3.0000000009, which floors to 3.
    return int(std::floor(value + epsilon));
}

} // namespace

FlowGeometry CollectionViewFlowLayout::geometry(int count, const QSizeF& viewport) const
{
    FlowGeometry g;
    // A negative count is treated as an empty grid.
    g.m_count = qMax(0, count);
    g.m_horizontal = m_direction == ScrollDirection::Horizontal;
    g.m_item = QSizeF(qMax(minimumItemSide, m_itemSize.width()), qMax(minimumItemSide, m_itemSize.height()));
    g.m_originX = m_sectionInset.left;
    g.m_originY = m_sectionInset.top;
    const qreal interitem = qMax<qreal>(0, m_interitem);
    const qreal line = qMax<qreal>(0, m_line);
    const qreal w = g.m_item.width();
    const qreal h = g.m_item.height();

    if (g.m_horizontal) {
        g.m_columns = g.m_count;
        g.m_rows = g.m_count > 0 ? 1 : 0;
        g.m_pitchX = w + line;
        g.m_pitchY = h;
        // Example: 3 items 50 wide with line spacing 10 and zero insets give 3*50 + 2*10 = 170.
        // The content is as tall as the viewport, so nothing scrolls vertically.
        const qreal width = m_sectionInset.left + m_sectionInset.right
            + (g.m_count > 0 ? g.m_count * w + (g.m_count - 1) * line : 0);
        g.m_contentSize = QSizeF(width, viewport.height());
        return g;
    }

    const qreal available = viewport.width() - m_sectionInset.left - m_sectionInset.right;
    // n items need only n - 1 gaps, hence the extra spacing in the numerator. Example: available
    // 230, width 50, spacing 10 gives 240/60 = 4 columns. Fewer than one still gives one.
    const int fitting = qMax(1, floorToInt((available + interitem) / (w + interitem)));
    g.m_columns = fitting;
    // Full rows reach from inset to inset: the spare width goes between the columns.
    const qreal spacing = fitting > 1 ? qMax(interitem, (available - fitting * w) / (fitting - 1)) : interitem;
    // Example: available 250 still fits 4 columns, and the spacing becomes max(10, (250 - 200)/3)
    // = 16.67, so the pitch is 66.67. With one column the minimum spacing stays in the pitch.
    g.m_pitchX = w + spacing;
    g.m_pitchY = h + line;
    // Rounds up, so 10 items in 4 columns take 3 rows.
    g.m_rows = g.m_count > 0 ? (g.m_count + fitting - 1) / fitting : 0;
    const qreal height = m_sectionInset.top + m_sectionInset.bottom
        + (g.m_rows > 0 ? g.m_rows * h + (g.m_rows - 1) * line : 0);
    // The content is as wide as the viewport, so only the vertical axis scrolls.
    g.m_contentSize = QSizeF(viewport.width(), height);
    return g;
}

QRectF FlowGeometry::frameForItem(int index) const
{
    // A default-constructed geometry has zero columns; this check keeps it away from the division
    // below.
    if (index < 0 || index >= m_count || m_columns <= 0)
        return {};
    const int row = index / m_columns;
    const int column = index % m_columns;
    return QRectF(m_originX + column * m_pitchX, m_originY + row * m_pitchY, m_item.width(), m_item.height());
}

std::optional<int> FlowGeometry::indexAt(QPointF point) const
{
    if (m_count <= 0)
        return std::nullopt;
    const qreal dx = point.x() - m_originX;
    const qreal dy = point.y() - m_originY;
    if (dx < 0 || dy < 0)
        return std::nullopt;
    // Truncating to int is flooring here, because dx and dy are not negative.
    const int column = int(dx / m_pitchX);
    const int row = int(dy / m_pitchY);
    if (column >= m_columns || row >= m_rows)
        return std::nullopt;
    // Inside the pitch but in the spacing after the item?
    if (dx - column * m_pitchX >= m_item.width() || dy - row * m_pitchY >= m_item.height())
        return std::nullopt;
    // Computed in 64 bits. The last row may be short: with 10 items in 4 columns, row 2 column 3
    // gives 11, which is past the end.
    const qint64 index = qint64(row) * m_columns + column;
    if (index >= m_count)
        return std::nullopt;
    return int(index);
}

std::pair<int, int> FlowGeometry::indexRange(const QRectF& rect) const
{
    if (m_count <= 0 || rect.isEmpty())
        return { 0, 0 };
    if (m_horizontal) {
        // Item i meets the rect when its left edge is before rect.right and its right edge
        // after rect.left.
        const int first = qMax(0, floorToInt((rect.left() - m_originX - m_item.width()) / m_pitchX) + 1);
        // The items whose left edge lies before rect.right. With right 120 and pitch 60, the
        // epsilon makes ceil(1.999…) = 2, so item 2, which starts exactly at 120, is left out.
        const int end = qMin(m_count, int(std::ceil((rect.right() - m_originX) / m_pitchX - epsilon)));
        // The single row must also overlap the rect vertically.
        if (rect.bottom() <= m_originY || rect.top() >= m_originY + m_item.height())
            return { 0, 0 };
        return first < end ? std::pair { first, end } : std::pair { 0, 0 };
    }
    // The same test on rows. Whole rows are then turned into indexes, so a rect covering part of a
    // row still reports every column of it.
    const int firstRow = qMax(0, floorToInt((rect.top() - m_originY - m_item.height()) / m_pitchY) + 1);
    const int endRow = qMin(m_rows, int(std::ceil((rect.bottom() - m_originY) / m_pitchY - epsilon)));
    if (firstRow >= endRow)
        return { 0, 0 };
    const qint64 first = qint64(firstRow) * m_columns;
    // The last row may hold fewer items than there are columns.
    const qint64 end = qMin<qint64>(m_count, qint64(endRow) * m_columns);
    return first < end ? std::pair { int(first), int(end) } : std::pair { 0, 0 };
}

DropProposal FlowGeometry::dropProposalAt(QPointF point) const
{
    // In an empty grid the only place a drop can land is before index 0.
    if (m_count <= 0)
        return { 0, DropOperation::Before };
    if (const auto index = indexAt(point))
        return { *index, DropOperation::On };
    // The gap nearest the point: the number of item centres of its row left of it.
    const qreal x = point.x() - m_originX - m_item.width() / 2;
    const int columnsLeft = qBound(0, floorToInt(x / m_pitchX) + 1, m_columns);
    if (m_horizontal)
        return { qMin(columnsLeft, m_count), DropOperation::Before };
    const qreal lineGap = m_pitchY - m_item.height();
    // Adding half the gap splits each gap between rows at its middle: a point in the upper half
    // goes to the row above, a point in the lower half to the row below. Points below the grid
    // clamp to the last row.
    const int row = qBound(0, floorToInt((point.y() - m_originY + lineGap / 2) / m_pitchY), m_rows - 1);
    const qint64 index = qint64(row) * m_columns + columnsLeft;
    // A point right of a short last row clamps to count, meaning the end. A full row's columnsLeft
    // equal to m_columns gives the first index of the next row, which is the gap after this row's
    // last item.
    return { int(qMin<qint64>(index, m_count)), DropOperation::Before };
}

} // namespace platform
