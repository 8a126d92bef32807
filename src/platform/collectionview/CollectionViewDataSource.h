#pragma once
// The two roles a collection view's owner plays: data source (how many items, the item for an
// index) and delegate (what the user did, and what drags may do). The view does not own them;
// the owner clears them (`setDataSource(nullptr)`, `setDelegate(nullptr)`) before it goes away.
// Every delegate method has a default that does nothing or refuses.
#include "platform/collectionview/CollectionViewTypes.h"

#include <QList>
#include <QPixmap>

class QMimeData;
class QMouseEvent;

namespace platform {

class CollectionView;
class CollectionViewItem;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfItems(CollectionView* view) = 0;
    // The item to show at `index`, normally from `view->makeItem(identifier, index)` and then
    // configured. A null answer shows an empty item.
    virtual CollectionViewItem* itemForIndex(CollectionView* view, int index) = 0;
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;

    // The user changed the selection (clicks, arrows). Selections made by code send nothing.
    virtual void didSelectItems(CollectionView* view, const QList<int>& indexes) {}
    virtual void didDeselectItems(CollectionView* view, const QList<int>& indexes) {}
    // The highlight of items changed under the pointer: for selection or deselection while
    // clicking, as drop target while a drag rests on an item, back to none afterwards.
    virtual void didChangeHighlightState(CollectionView* view, const QList<int>& indexes, HighlightState state) {}
    // A double click on an item (the first click has selected it).
    virtual void didDoubleClickItem(CollectionView* view, int index) {}

    // Dragging items out of the view. A drag starts only when `canDragItems` allows it and
    // `writeItems` put something on the drag's data.
    virtual bool canDragItems(CollectionView* view, const QList<int>& indexes, const QMouseEvent* event) { return false; }
    virtual bool writeItems(CollectionView* view, const QList<int>& indexes, QMimeData* data) { return false; }
    // The picture under the pointer; a null pixmap uses a snapshot of the first item. `offset`
    // moves the picture relative to the pointer.
    virtual QPixmap draggingImage(CollectionView* view, const QList<int>& indexes, QPoint* offset) { return {}; }
    virtual void draggingSessionWillBegin(CollectionView* view, QPoint point, const QList<int>& indexes) {}
    // `operation` is what the destination did (None when the drag was refused or cancelled).
    virtual void draggingSessionEnded(CollectionView* view, QPoint point, DragOperation operation) {}

    // Drops onto the view, for drags carrying one of the view's registered types. `validateDrop`
    // answers what the drop would do and may change the proposed index and operation;
    // `acceptDrop` performs it at the index and operation that validation settled on.
    virtual DragOperation validateDrop(CollectionView* view, const DraggingInfo& info, int* index,
                                       DropOperation* operation) { return DragOperation::None; }
    virtual bool acceptDrop(CollectionView* view, const DraggingInfo& info, int index, DropOperation operation) { return false; }
};

} // namespace platform
