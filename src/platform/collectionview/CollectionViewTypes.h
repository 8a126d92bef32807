#pragma once
// Value types shared by the collection view, its items, its layout, its data source and its
// delegate. The collection view has one section, so an item index stands for an index path
// (section 0, item); the numeric values of the enumerations are the ones the program stores and
// compares.
#include <QFlags>
#include <QPoint>

class QMimeData;
class QObject;

namespace platform {

class CollectionView;

// Where a scrolled-to item ends up. Each value acts on one axis: Top, CenteredVertically,
// Bottom and NearestHorizontalEdge (the top or bottom edge, whichever needs the smaller scroll)
// on the vertical axis; Left, CenteredHorizontally, Right, LeadingEdge, TrailingEdge and
// NearestVerticalEdge on the horizontal one. A value for an axis that does not scroll changes
// nothing; None scrolls not at all.
enum class ScrollPosition : unsigned {
    None = 0,
    Top = 1,
    CenteredVertically = 2,
    Bottom = 4,
    Left = 8,
    CenteredHorizontally = 16,
    Right = 32,
    LeadingEdge = 64,
    TrailingEdge = 128,
    NearestVerticalEdge = 256,
    NearestHorizontalEdge = 512,
};
Q_DECLARE_FLAGS(ScrollPositions, ScrollPosition)
Q_DECLARE_OPERATORS_FOR_FLAGS(ScrollPositions)

// The highlight an item shows while the pointer acts on it.
enum class HighlightState {
    None = 0,
    ForSelection = 1,
    ForDeselection = 2,
    AsDropTarget = 3,
};

// What a drag may do or did, as bits.
enum class DragOperation : unsigned {
    None = 0,
    Copy = 1,
    Link = 2,
    Generic = 4,
    Private = 8,
    Move = 16,
    Delete = 32,
    Every = 0xffff,
};
Q_DECLARE_FLAGS(DragOperations, DragOperation)
Q_DECLARE_OPERATORS_FOR_FLAGS(DragOperations)

// A drop lands on the item at its index, or before it (between two items, or at the end when
// the index is the number of items).
enum class DropOperation {
    On = 0,
    Before = 1,
};

struct DropProposal {
    int index = 0;
    DropOperation operation = DropOperation::Before;
    friend bool operator==(const DropProposal&, const DropProposal&) = default;
};

// What a drag over the collection view carries. `mimeData` is absent when the drag has left.
struct DraggingInfo {
    const QMimeData* mimeData = nullptr;
    QPoint location;                  // in the view's viewport
    QObject* source = nullptr;        // the widget that started a drag inside this program
    DragOperations sourceOperations;  // what the source allows
    bool isFrom(const QObject* view) const { return view && source == view; }
};

} // namespace platform
