#pragma once
// A scrolling grid of item widgets with one section, laid out by a flow layout, fed by a data
// source and reporting to a delegate (see CollectionViewDataSource.h).
//
// Only the items whose frames meet the visible area exist as widgets (children of the
// viewport). Scrolling hands the items that leave the view back to a reuse pool, and the data
// source gets them again, through `makeItem`, for the indexes that come into view; frames come
// from the flow layout's arithmetic, so a data source of ten thousand items costs what its first
// screen costs.
//
// Indexes: an item index stands for an index path (section 0, item). Queries answer for the
// current layout: they lay the view out first when something changed.
//
// Selection: `selectItems`, `deselectItems` and `deselectAll` are calls of the program and tell
// the delegate nothing; `selectItemNotifyingDelegateLater` is a call of the program that the
// delegate hears of one event-loop pass later; clicks and the arrow keys change the selection
// as the user did it and tell the delegate at once. Indexes outside 0 to count - 1 are ignored
// everywhere. `reloadData` clears the selection, since the indexes may now mean other things.
//
// Animation: deletions and moves glide the items to their new places through
// `platform::Animator`, so under the virtual clock they are in place at once and the deleted
// items go back to the pool when the clock has advanced by the animation's duration.
//
// Main thread only, like every widget.
//
// Drags: a drag resting near the start or end edge of the scrolling axis scrolls the view.
//
// Keys: arrows call the `move...` hooks (by default they step the selection through the grid),
// Escape calls `cancelOperation`, typed text goes to `insertText`, and presses and releases of
// the modifier keys reach `flagsChanged` with the set now held (a ModifierWatcher follows them).
// Subclasses override `keyPressEvent` for more. In the horizontal row, a wheel turned only
// vertically scrolls the row sideways.
#include "platform/collectionview/CollectionViewFlowLayout.h"
#include "platform/collectionview/CollectionViewTypes.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QDropEvent;

namespace platform {

class CollectionViewDataSource;
class CollectionViewDelegate;
class CollectionViewItem;
class ModifierWatcher;
class Timer;

class CollectionView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    // Not owned; the owner clears them before it goes away.
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(CollectionViewDelegate* delegate);
    CollectionViewDelegate* delegate() const { return m_delegate; }

    // Items: `makeItem` answers a pooled item of that identifier (after its `prepareForReuse`)
    // or a new one from the registered factory (a plain item without one).
    void registerItemFactory(const QString& identifier, std::function<CollectionViewItem*()> factory);
    CollectionViewItem* makeItem(const QString& identifier, int index);

    // The layout is copied; assigning one (even an equal one) lays the view out again.
    void setCollectionViewLayout(const CollectionViewFlowLayout& layout);
    const CollectionViewFlowLayout& collectionViewLayout() const { return m_layout; }

    // Data.
    int numberOfItems() const { return m_count; }
    void reloadData();
    // Makes the data source configure these items again (visible ones at once); keeps the
    // selection.
    void reloadItems(const QList<int>& indexes);
    // The data source has already dropped these items. When its count does not agree (old
    // count minus the distinct valid indexes), the view reloads everything instead.
    void deleteItems(const QList<int>& indexes, bool animated = true);
    // Moves one item within the view without asking the data source (a drag reordering live);
    // the data source catches up later and the next `reloadData` forgets the move.
    void moveItem(int from, int to, bool animated = true);

    // Selection.
    bool allowsMultipleSelection() const { return m_multipleSelection; }
    void setAllowsMultipleSelection(bool allows);
    // False: a click on the background keeps the selection (the person cannot empty it).
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    QList<int> selectionIndexPaths() const { return m_selection; } // ascending
    bool isSelected(int index) const;
    // Selects the valid indexes (with single selection: the lowest of them, replacing the
    // selection) and scrolls them into view at `position`. No valid index: nothing changes.
    void selectItems(const QList<int>& indexes, ScrollPositions position);
    void deselectItems(const QList<int>& indexes);
    void deselectAll();
    // Replaces the selection by the item at `index`, scrolled into view at `position`, and tells
    // the delegate after the current event-loop pass: first `didDeselectItems` and the highlight
    // for deselection of the items that were selected (when there were any), then
    // `didSelectItems` and the highlight for selection of the new one. The messages go to the
    // delegate set when they run. An index outside the grid changes nothing.
    void selectItemNotifyingDelegateLater(int index, ScrollPositions position);

    // Scrolling and geometry (content coordinates: origin at the top left of the whole grid).
    void scrollToItems(const QList<int>& indexes, ScrollPositions position);
    QPoint contentOffset() const;
    void setContentOffset(const QPoint& offset);
    QRectF visibleContentRect() const;
    QRectF frameForItem(int index) const;

    // Items shown now.
    CollectionViewItem* itemAtIndex(int index) const;
    QList<CollectionViewItem*> visibleItems() const;   // ascending index order
    QList<int> indexPathsForVisibleItems() const;      // ascending
    std::optional<int> indexPathForItem(const CollectionViewItem* item) const;
    // The item under a point of the viewport.
    std::optional<int> indexPathForItem(const QPoint& viewportPoint) const;

    // Drag and drop.
    void registerForDraggedTypes(const QStringList& mimeTypes);
    void unregisterDraggedTypes();
    // What drags out of the view may do: `local` for destinations in this program. A drag offers
    // every destination the same actions, so it offers the external mask (the local one when
    // that is empty) and proposes copy, else link; a drop on a view of this program whose
    // delegate answers with an operation the drag does not offer (a move that reorders) takes
    // the proposed action instead.
    void setDraggingSourceOperationMask(DragOperations mask, bool local);
    // Where a drop at a viewport point would land before the delegate has its say.
    DropProposal dropProposalAt(const QPoint& viewportPoint) const;

    // Lays the view out now when the data, the layout or the size changed.
    void layoutIfNeeded();

Q_SIGNALS:
    // The selection changed, by whatever road (the program's calls, the user, a reload). Views
    // that show the selected item follow it from here; the delegate's messages tell only of
    // the user's own changes.
    void selectionChanged();

protected:
    // Keyboard hooks. The defaults step the selection to the neighbouring item (wrapping is
    // not done) and scroll it into view; the ...AndModifySelection forms call the plain ones.
    virtual void moveUp();
    virtual void moveDown();
    virtual void moveLeft();
    virtual void moveRight();
    virtual void moveUpAndModifySelection();
    virtual void moveDownAndModifySelection();
    virtual void moveLeftAndModifySelection();
    virtual void moveRightAndModifySelection();
    // Escape. Does nothing by default.
    virtual void cancelOperation();
    // Typed text without Ctrl, Alt or Meta, and text composed through an input method (dead
    // keys, compose sequences). Answers whether it was used; unused keys travel on to the
    // parent widgets (and so to shortcuts).
    virtual bool insertText(const QString& text);
    // The modifier keys held changed while the view had the keyboard (Shift, Control, Alt,
    // Meta and AltGr as Qt::GroupSwitchModifier). Does nothing by default.
    virtual void flagsChanged(Qt::KeyboardModifiers modifiers);
    // Another key was pressed with `modifiers` held (Alt and a menu's letter), also one that a
    // shortcut then takes. Does nothing by default.
    virtual void chordPressed(Qt::KeyboardModifiers modifiers);

    // Drag destination hooks; subclasses call the base and return its answer.
    virtual DragOperation draggingEntered(const DraggingInfo& info);
    virtual void draggingExited(const DraggingInfo& info);
    virtual void draggingEnded(const DraggingInfo& info);

    // Selects one item as the user would: deselection and selection reach the delegate.
    void selectItemAsUser(int index, ScrollPositions position);
    void deselectAllAsUser();

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Items gliding from their old frames to their new ones after a deletion or a move, and
    // deleted items fading out.
    struct Transition {
        uint64_t animation = 0;
        QHash<CollectionViewItem*, std::pair<QRectF, QRectF>> moving; // from, to (content)
        std::vector<QPointer<CollectionViewItem>> dying;
    };

    static constexpr int scrollStep = 20; // pixels per scroll-bar arrow step (three per wheel notch)

    friend class CollectionViewItem;
    QRect toViewportRect(const QRectF& frame) const;
    void forgetItem(CollectionViewItem* item);
    void setNeedsLayout();
    void updateGeometryCache();
    void updateScrollBars();
    void syncVisibleItems();
    void placeItem(CollectionViewItem* item, const QRectF& frame);
    CollectionViewItem* obtainItem(int index);
    void recycle(CollectionViewItem* item, bool keepShown = false);
    CollectionViewItem* takePooledItem(std::vector<CollectionViewItem*>& pool, int index);
    void hidePooledItems();
    void finishTransition();
    void startTransition(std::map<int, CollectionViewItem*> live, const QHash<CollectionViewItem*, QRectF>& startFrames,
                         std::vector<CollectionViewItem*> dying, const std::function<int(int)>& oldIndexOf, bool animated);
    void stepTransition(double progress);
    void endTransition();
    void applySelectionToItems();
    int dataIndex(int viewIndex) const;
    QList<int> validIndexes(const QList<int>& indexes) const;
    void stepSelection(int delta);
    int rowStep() const;
    void setDropTarget(std::optional<int> index);
    void updateDropIndicator(const DropProposal& proposal, DragOperation operation);
    DraggingInfo draggingInfo(const QDropEvent* event) const;
    DragOperation validate(const DraggingInfo& info, DropProposal* proposal);
    void startDrag(const QMouseEvent* event);
    void updateAutoScroll(const QPoint& viewportPoint);
    void stopAutoScroll();

    CollectionViewDataSource* m_dataSource = nullptr;
    CollectionViewDelegate* m_delegate = nullptr;
    CollectionViewFlowLayout m_layout;
    FlowGeometry m_geometry;
    int m_count = 0;
    bool m_needsLayout = true;
    bool m_layoutPosted = false;
    bool m_inLayout = false;

    std::map<int, CollectionViewItem*> m_live; // index -> shown item
    QHash<QString, std::vector<CollectionViewItem*>> m_pool;
    // Items a reload put back in the pool while leaving them on screen, by the index they
    // showed: the next layout takes them first (the same index when it can) and hides the rest.
    std::map<int, CollectionViewItem*> m_pooledShown;
    QHash<QString, std::function<CollectionViewItem*()>> m_factories;
    std::vector<std::pair<int, int>> m_moves; // live moves not yet known to the data source
    Transition m_transition;

    bool m_multipleSelection = false;
    bool m_allowsEmptySelection = true;
    QList<int> m_selection;

    QStringList m_draggedTypes;
    DragOperations m_sourceMaskLocal = DragOperation::Every;
    DragOperations m_sourceMaskExternal = DragOperation::Every;
    std::optional<int> m_pressIndex;
    QPoint m_pressPoint;
    std::optional<int> m_dropTarget;
    QRect m_dropIndicator;
    Timer* m_autoScrollTimer = nullptr; // scrolls while a drag rests near an edge
    ModifierWatcher* m_modifierWatcher = nullptr;
    int m_autoScrollDirection = 0;
};

} // namespace platform
