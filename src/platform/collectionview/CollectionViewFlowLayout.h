#pragma once
// The flow layout of a collection view: item size, section insets, spacings and scroll
// direction, and the pure arithmetic that places items. No widgets are involved, and every
// answer costs the same for the first item as for the ten-thousandth.
//
// Vertical scrolling: items fill rows from left to right inside the insets. The number of
// columns is how many items fit with at least the minimum inter-item spacing; the spare width of
// a full row is shared out between its columns, so full rows reach from the left to the right
// inset. Every row, the last one included, uses the same column positions, so a short last row
// lines up under the others from the left (a regular grid). Rows are `minimumLineSpacing`
// apart. An area narrower than one item still shows one column, at the left inset.
//
// Horizontal scrolling: all items stand in one row at the top inset, from left to right. As in
// the platform's flow layout, the spacing between lines across the scroll direction is
// `minimumLineSpacing`, which here is the gap between two neighbouring items;
// `minimumInteritemSpacing` only separates items of one line and so plays no part in a single
// row.
//
// Coordinates are the view's content coordinates: origin at the top left, y downwards.
#include "platform/collectionview/CollectionViewTypes.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

namespace platform {

struct EdgeInsets {
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// The arrangement of a given number of items in a given viewport.
class FlowGeometry {
public:
    int count() const { return m_count; }
    int columns() const { return m_columns; } // items per row (all items in the horizontal row)
    int rows() const { return m_rows; }
    bool isHorizontal() const { return m_horizontal; }
    QSizeF contentSize() const { return m_contentSize; }
    // Distance between the left edges of two neighbours in a row.
    qreal columnPitch() const { return m_pitchX; }

    // Frame of the item at `index`; an empty rectangle outside 0 to count - 1.
    QRectF frameForItem(int index) const;
    // The item whose frame holds the point, if any.
    std::optional<int> indexAt(QPointF point) const;
    // The items whose frames meet `rect`, as the half-open range [first, end).
    std::pair<int, int> indexRange(const QRectF& rect) const;
    // Where a drop at `point` would land: on the item under it, else before the item that
    // follows the nearest gap (the number of items past the end).
    DropProposal dropProposalAt(QPointF point) const;

private:
    friend class CollectionViewFlowLayout;
    int m_count = 0;
    int m_columns = 0;
    int m_rows = 0;
    bool m_horizontal = false;
    QSizeF m_item;
    qreal m_originX = 0;
    qreal m_originY = 0;
    qreal m_pitchX = 0;
    qreal m_pitchY = 0;
    QSizeF m_contentSize;
};

class CollectionViewFlowLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(const QSizeF& size) { m_itemSize = size; }
    EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets& inset) { m_sectionInset = inset; }
    qreal minimumInteritemSpacing() const { return m_interitem; }
    void setMinimumInteritemSpacing(qreal spacing) { m_interitem = spacing; }
    qreal minimumLineSpacing() const { return m_line; }
    void setMinimumLineSpacing(qreal spacing) { m_line = spacing; }
    ScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(ScrollDirection direction) { m_direction = direction; }

    // Pure: the arrangement of `count` items in a viewport of `viewport` size.
    FlowGeometry geometry(int count, const QSizeF& viewport) const;

    friend bool operator==(const CollectionViewFlowLayout&, const CollectionViewFlowLayout&) = default;

private:
    QSizeF m_itemSize{50, 50};
    EdgeInsets m_sectionInset;
    qreal m_interitem = 10;
    qreal m_line = 10;
    ScrollDirection m_direction = ScrollDirection::Vertical;
};

} // namespace platform
