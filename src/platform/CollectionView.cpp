/*
 * A scrolling grid (or single horizontal row) that shows a data source's items as reusable child
 * widgets kept only for the indexes in view. Any change calls setNeedsLayout, which posts one
 * layout event per event-loop pass. layoutIfNeeded then recomputes the flow geometry and the
 * scroll ranges, and syncVisibleItems recycles items leaving view into per-identifier pools and
 * obtains items for indexes coming in. Deletions and moves rekey the live items, the sorted
 * selection and the drop target to their new indexes, then animate through startTransition,
 * stepTransition and endTransition. Pending moves let dataIndex translate view indexes back to the
 * data source's order. Drags out and drops in go through the delegate.
 */
#include "platform/CollectionView.h"

#include "platform/Animator.h"
#include "platform/CollectionViewDataSource.h"
#include "platform/CollectionViewItem.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {
namespace {

// Posted to lay the view out once per event-loop pass after changes.
const QEvent::Type layoutEventType = QEvent::Type(QEvent::registerEventType());

constexpr int scrollStep = 20;       // pixels per scroll-bar arrow step (three per wheel notch)
constexpr double moveDuration = 0.25; // seconds for items gliding after a deletion or a move
constexpr int autoScrollMargin = 24;  // pixels from an edge where a drag scrolls the view
// Seconds between auto-scroll ticks while a drag pointer stays inside the edge margin.
constexpr double autoScrollInterval = 0.05;

// Several platform operations fold into one Qt action: Copy or Generic become Copy, and Move or
// Delete become Move; other bits in the mask add nothing.
Qt::DropActions toQtActions(DragOperations operations)
{
    Qt::DropActions actions;
    if (operations & (DragOperation::Copy | DragOperation::Generic))
        actions |= Qt::CopyAction;
    if (operations & DragOperation::Link)
        actions |= Qt::LinkAction;
    if (operations & (DragOperation::Move | DragOperation::Delete))
        actions |= Qt::MoveAction;
    return actions;
}

// Every operation not named falls through to a copy, so None is the only one that refuses.
Qt::DropAction toQtAction(DragOperation operation)
{
    switch (operation) {
    case DragOperation::None:
        return Qt::IgnoreAction;
    case DragOperation::Link:
        return Qt::LinkAction;
    case DragOperation::Move:
    case DragOperation::Delete:
        return Qt::MoveAction;
    default:
        return Qt::CopyAction;
    }
}

// TargetMoveAction reports as a move; any other action, IgnoreAction included, reads as None.
DragOperation fromQtAction(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DragOperation::Copy;
    case Qt::LinkAction:
        return DragOperation::Link;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DragOperation::Move;
    default:
        return DragOperation::None;
    }
}

// A Qt copy grants both Copy and Generic, so a delegate testing either one sees it; Delete is
// never reported back.
DragOperations fromQtActions(Qt::DropActions actions)
{
    DragOperations operations;
    if (actions & Qt::CopyAction)
        operations |= DragOperation::Copy | DragOperation::Generic;
    if (actions & Qt::LinkAction)
        operations |= DragOperation::Link;
    if (actions & Qt::MoveAction)
        operations |= DragOperation::Move;
    return operations;
}

// Content-space frame to viewport pixels: the scroll offset is subtracted and each value rounded,
// so frame (100.4, 250.6, 80, 80) at offset (0, 200) gives (100, 51, 80, 80).
QRect toViewport(const QRectF& frame, const QPoint& offset)
{
    return QRect(qRound(frame.x() - offset.x()), qRound(frame.y() - offset.y()), qRound(frame.width()),
                 qRound(frame.height()));
}

// Linear blend of position and size: t 0 gives from, t 1 gives to, and 0.5 gives the midpoint of
// every coordinate.
QRectF interpolate(const QRectF& from, const QRectF& to, double t)
{
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t, from.height() + (to.height() - from.height()) * t);
}

} // namespace

// Starts as a vertical grid with only the vertical bar, shown as needed; setCollectionViewLayout
// swaps the policies for a horizontal row.
CollectionView::CollectionView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(scrollStep);
    verticalScrollBar()->setSingleStep(scrollStep);
}

CollectionView::~CollectionView()
{
    // A running transition is stopped so its step and end callbacks, which capture this, are not
    // left pointing at a destroyed view.
    if (m_transition.animation)
        Animator::stop(m_transition.animation, false);
    // The items die with the viewport after this object's members: they must not call back.
    for (CollectionViewItem* item : viewport()->findChildren<CollectionViewItem*>(Qt::FindDirectChildrenOnly))
        item->m_view = nullptr;
}

// Drops every reference to an item destroyed elsewhere: its live slot (with a layout request, so
// the index gets a fresh item), any pool entry and its animation. Only the first live slot holding
// it is removed.
void CollectionView::forgetItem(CollectionViewItem* item)
{
    // An item deleted by someone else while the view still knows it.
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        if (it->second == item) {
            m_live.erase(it);
            setNeedsLayout();
            break;
        }
    }
    for (auto& pool : m_pool)
        pool.erase(std::remove(pool.begin(), pool.end(), item), pool.end());
    m_transition.moving.remove(item);
}

// Nothing is reread here; reloadData asks the new source for its count.
void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource = dataSource;
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    m_delegate = delegate;
}

// --- items and reuse ----------------------------------------------------------------------

void CollectionView::registerItemFactory(const QString& identifier, std::function<CollectionViewItem*()> factory)
{
    // A later registration under the same identifier replaces the earlier factory.
    m_factories.insert(identifier, std::move(factory));
}

// A pooled item with this identifier is reused after prepareForReuse. Otherwise the registered
// factory builds one, and a plain CollectionViewItem is made when no factory is registered or it
// returns null. New items are parented to the viewport and stay hidden until a caller shows them.
CollectionViewItem* CollectionView::makeItem(const QString& identifier, int index)
{
    Q_UNUSED(index)
    auto& pool = m_pool[identifier];
    if (!pool.empty()) {
        CollectionViewItem* item = pool.back();
        pool.pop_back();
        item->prepareForReuse();
        return item;
    }
    const auto factory = m_factories.value(identifier);
    CollectionViewItem* item = factory ? factory() : nullptr;
    if (!item)
        item = new CollectionViewItem;
    item->m_reuseIdentifier = identifier;
    item->m_view = this;
    item->setParent(viewport());
    item->hide();
    return item;
}

// The data source is asked with dataIndex(index), so after live moves it still receives the index
// in its own order. An item's selection and drop highlight are set from the view's state before
// viewWillAppear; showing it and viewDidAppear are left to the caller.
CollectionViewItem* CollectionView::obtainItem(int index)
{
    CollectionViewItem* item = m_dataSource ? m_dataSource->itemForIndex(this, dataIndex(index)) : nullptr;
    if (!item)
        item = makeItem(QString(), index);
    // An item the data source made itself, or one parented elsewhere, is moved into the viewport
    // and hidden, so it appears only when the caller shows it.
    if (item->parentWidget() != viewport()) {
        item->setParent(viewport());
        item->hide();
    }
    item->m_view = this;
    const bool selected = isSelected(index);
    if (item->isSelected() != selected)
        item->setSelected(selected);
    const HighlightState highlight = m_dropTarget == index ? HighlightState::AsDropTarget : HighlightState::None;
    if (item->highlightState() != highlight)
        item->setHighlightState(highlight);
    item->viewWillAppear();
    return item;
}

// Undoes everything the view may have changed on the item: animation entry, visibility, opacity,
// selection and highlight. The next obtainItem therefore starts from a clean widget before it is
// pooled under its reuse identifier.
void CollectionView::recycle(CollectionViewItem* item)
{
    m_transition.moving.remove(item);
    item->hide();
    setAlphaValue(item, 1.0);
    if (item->isSelected())
        item->setSelected(false);
    if (item->highlightState() != HighlightState::None)
        item->setHighlightState(HighlightState::None);
    item->viewDidDisappear();
    m_pool[item->m_reuseIdentifier].push_back(item);
}

// An unchanged geometry is not set again, which avoids needless move and resize events.
void CollectionView::placeItem(CollectionViewItem* item, const QRectF& frame)
{
    const QRect rect = toViewport(frame, contentOffset());
    if (item->geometry() != rect)
        item->setGeometry(rect);
}

// --- layout -------------------------------------------------------------------------------

void CollectionView::setCollectionViewLayout(const CollectionViewFlowLayout& layout)
{
    // A running transition is finished first, since its target frames belong to the old layout.
    finishTransition();
    const bool horizontal = layout.scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Horizontal;
    m_layout = layout;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setNeedsLayout();
}

// Coalesces requests: however many changes arrive, only one layout event waits in the queue, and
// it does nothing if a synchronous layoutIfNeeded already ran.
void CollectionView::setNeedsLayout()
{
    m_needsLayout = true;
    if (!m_layoutPosted) {
        m_layoutPosted = true;
        QCoreApplication::postEvent(this, new QEvent(layoutEventType));
    }
    viewport()->update();
}

bool CollectionView::event(QEvent* event)
{
    if (event->type() == layoutEventType) {
        // Cleared before laying out, so a change made during layout can post a new event.
        m_layoutPosted = false;
        layoutIfNeeded();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// m_inLayout guards re-entry: scroll-bar range changes reach scrollContentsBy, whose
// syncVisibleItems returns early while the flag is set. Items are then synced once at the end,
// against the final geometry.
void CollectionView::layoutIfNeeded()
{
    if (!m_needsLayout || m_inLayout)
        return;
    m_inLayout = true;
    // At most two passes, so a bar that keeps appearing and disappearing cannot loop; a request
    // still left after them is dropped below.
    for (int pass = 0; pass < 2 && m_needsLayout; ++pass) {
        // Setting the ranges may show or hide a scroll bar and so resize the viewport, which
        // asks for one more pass.
        m_needsLayout = false;
        updateGeometryCache();
        updateScrollBars();
    }
    m_needsLayout = false;
    m_inLayout = false;
    syncVisibleItems();
}

void CollectionView::updateGeometryCache()
{
    m_geometry = m_layout.geometry(m_count, QSizeF(viewport()->size()));
}

void CollectionView::updateScrollBars()
{
    const QSize viewportSize = viewport()->size();
    const QSizeF content = m_geometry.contentSize();
    QScrollBar* along = m_geometry.isHorizontal() ? horizontalScrollBar() : verticalScrollBar();
    QScrollBar* across = m_geometry.isHorizontal() ? verticalScrollBar() : horizontalScrollBar();
    const int extent = m_geometry.isHorizontal() ? viewportSize.width() : viewportSize.height();
    const int length = int(std::ceil(m_geometry.isHorizontal() ? content.width() : content.height()));
    along->setPageStep(qMax(1, extent));
    along->setRange(0, qMax(0, length - extent));
    across->setRange(0, 0);
}

// Makes m_live hold exactly the index range the geometry reports for the visible rect. Leaving
// items are recycled first, so their widgets can serve the entering indexes from the pool.
// Non-animating items are placed, and new items are shown and told they appeared only after all
// are placed, so none shows at a stale spot.
void CollectionView::syncVisibleItems()
{
    if (m_inLayout)
        return;
    const auto [first, end] = m_geometry.indexRange(visibleContentRect());
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (it->first < first || it->first >= end) {
            recycle(it->second);
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<CollectionViewItem*> appearing;
    for (int index = first; index < end; ++index) {
        auto it = m_live.find(index);
        CollectionViewItem* item = nullptr;
        if (it == m_live.end()) {
            item = obtainItem(index);
            m_live.emplace(index, item);
            appearing.push_back(item);
        } else {
            item = it->second;
        }
        if (m_transition.moving.contains(item))
            continue; // the running animation places it
        placeItem(item, m_geometry.frameForItem(index));
    }
    for (CollectionViewItem* item : appearing) {
        item->show();
        item->viewDidAppear();
    }
}

// The viewport in content coordinates: its origin is the scroll position.
QRectF CollectionView::visibleContentRect() const
{
    return QRectF(QPointF(contentOffset()), QSizeF(viewport()->size()));
}

QPoint CollectionView::contentOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Layout runs first so the bars carry their current ranges; QScrollBar clamps a value outside
// them.
void CollectionView::setContentOffset(const QPoint& offset)
{
    layoutIfNeeded();
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

// May lay out synchronously (hence the const_cast), so the answer reflects changes made earlier in
// the same pass.
QRectF CollectionView::frameForItem(int index) const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    return m_geometry.frameForItem(index);
}

QSizeF CollectionView::contentSize() const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    return m_geometry.contentSize();
}

// Laid out at once rather than on the next pass, so items never show at frames computed for the
// old size; a transition is finished first because its targets would be stale.
void CollectionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    finishTransition();
    setNeedsLayout();
    layoutIfNeeded();
}

// Nothing is scrolled pixel-wise: syncVisibleItems repositions items from the new offset. The drop
// bar, stored in viewport coordinates, no longer matches and is cleared until the next drag move
// recomputes it.
void CollectionView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx)
    Q_UNUSED(dy)
    if (!m_dropIndicator.isNull()) {
        m_dropIndicator = QRect();
    }
    syncVisibleItems();
    viewport()->update();
}

// --- data ---------------------------------------------------------------------------------

void CollectionView::reloadData()
{
    // Discards every state tied to old indexes: live items, pending moves, selection, drop target
    // and bar. The count is reread, and a negative count reads as 0. Items are made on the next
    // layout pass.
    finishTransition();
    for (auto& [index, item] : m_live)
        recycle(item);
    m_live.clear();
    m_moves.clear();
    m_selection.clear();
    m_dropTarget.reset();
    m_dropIndicator = QRect();
    // Without a data source the view is empty.
    m_count = m_dataSource ? qMax(0, m_dataSource->numberOfItems(this)) : 0;
    setNeedsLayout();
}

// Swaps the live items at the given indexes for fresh ones in place. Out-of-range indexes and
// those not on screen are skipped. Layout and any transition are settled first, so the frames are
// current.
void CollectionView::reloadItems(const QList<int>& indexes)
{
    layoutIfNeeded();
    finishTransition();
    for (int index : validIndexes(indexes)) {
        auto it = m_live.find(index);
        if (it == m_live.end())
            continue; // made afresh when it comes into view
        // Recycled before obtaining, so the data source can be handed this same widget back from
        // the pool.
        recycle(it->second);
        CollectionViewItem* item = obtainItem(index);
        it->second = item;
        placeItem(item, m_geometry.frameForItem(index));
        item->show();
        item->viewDidAppear();
    }
}

// Expects the data source to have removed the items already: the new count must equal the old
// count minus the distinct valid indexes. With 10 items and {2, 5, 5, 12}, the valid set is {2, 5}
// and the source must report 8. Any mismatch, an empty set or pending moves fall back to
// reloadData.
void CollectionView::deleteItems(const QList<int>& indexes, bool animated)
{
    layoutIfNeeded();
    finishTransition();
    const QList<int> deleted = validIndexes(indexes);
    const int newCount = m_dataSource ? qMax(0, m_dataSource->numberOfItems(this)) : 0;
    // A data source that does not agree, or live moves it has not caught up with, leave the
    // old indexes meaningless: show what the data source has now.
    if (deleted.isEmpty() || newCount != m_count - deleted.size() || !m_moves.empty()) {
        reloadData();
        return;
    }
    // Subtracts the deletions below an old index, or gives -1 for a deleted one: with {2, 5}, old
    // 4 becomes 3, old 7 becomes 5, and old 5 becomes -1.
    auto newIndexOf = [&deleted](int oldIndex) {
        const auto position = std::lower_bound(deleted.begin(), deleted.end(), oldIndex);
        if (position != deleted.end() && *position == oldIndex)
            return -1;
        return oldIndex - int(position - deleted.begin());
    };
    // Inverse for survivors, walking the sorted deletions upward: new 5 with {2, 5} goes to 6 (2 ≤
    // 5), then to 7 (5 ≤ 6), which is old 7. It gives the old frame a newly visible item glides
    // from.
    auto oldIndexOf = [&deleted](int newIndex) {
        int oldIndex = newIndex;
        for (int d : deleted) {
            if (d <= oldIndex)
                ++oldIndex;
        }
        return oldIndex;
    };

    // Start frames are read from the old geometry before the count changes; deleted items go to
    // dying to fade out, and the rest are rekeyed to their new indexes.
    std::map<int, CollectionViewItem*> live;
    std::vector<CollectionViewItem*> dying;
    QHash<CollectionViewItem*, QRectF> startFrames;
    for (auto& [index, item] : m_live) {
        startFrames.insert(item, m_geometry.frameForItem(index));
        const int newIndex = newIndexOf(index);
        if (newIndex < 0)
            dying.push_back(item);
        else
            live.emplace(newIndex, item);
    }
    // newIndexOf keeps order, so the selection stays sorted while deleted indexes drop out.
    QList<int> selection;
    for (int index : std::as_const(m_selection)) {
        const int newIndex = newIndexOf(index);
        if (newIndex >= 0)
            selection.append(newIndex);
    }
    m_selection = selection;
    if (m_dropTarget)
        m_dropTarget = newIndexOf(*m_dropTarget) >= 0 ? std::optional<int>(newIndexOf(*m_dropTarget)) : std::nullopt;
    m_count = newCount;
    startTransition(std::move(live), startFrames, std::move(dying), oldIndexOf, animated);
}

// Moves one item in the view only. The move is appended to m_moves so dataIndex keeps translating
// to the data source's unchanged order until reloadData clears it. Out-of-range or same-index
// moves are ignored.
void CollectionView::moveItem(int from, int to, bool animated)
{
    layoutIfNeeded();
    finishTransition();
    if (from < 0 || from >= m_count || to < 0 || to >= m_count || from == to)
        return;
    m_moves.emplace_back(from, to);
    // New index for an old one: moving 2 to 5 puts 2 at 5 and shifts 3, 4, 5 down to 2, 3, 4;
    // moving 5 to 2 shifts 2, 3, 4 up to 3, 4, 5.
    auto moved = [from, to](int index) {
        if (index == from)
            return to;
        if (from < to && index > from && index <= to)
            return index - 1;
        if (to < from && index >= to && index < from)
            return index + 1;
        return index;
    };
    // The inverse, giving the old index whose frame a newly visible item starts from: for 2 to 5,
    // new 5 gives 2 and new 2, 3, 4 give 3, 4, 5.
    auto unmoved = [from, to](int index) {
        if (index == to)
            return from;
        if (from < to && index >= from && index < to)
            return index + 1;
        if (to < from && index > to && index <= from)
            return index - 1;
        return index;
    };
    std::map<int, CollectionViewItem*> live;
    QHash<CollectionViewItem*, QRectF> startFrames;
    for (auto& [index, item] : m_live) {
        startFrames.insert(item, m_geometry.frameForItem(index));
        live.emplace(moved(index), item);
    }
    for (int& index : m_selection)
        index = moved(index);
    // The moved index can jump over others, so the selection is resorted for isSelected's binary
    // search.
    std::sort(m_selection.begin(), m_selection.end());
    if (m_dropTarget)
        m_dropTarget = moved(*m_dropTarget);
    startTransition(std::move(live), startFrames, {}, unmoved, animated);
}

// Shared tail of deletions and moves: installs the rekeyed live map, then recomputes geometry and
// ranges under m_inLayout so scroll-bar changes do not resync items mid-swap. Newly visible
// indexes are filled with items starting from their old-geometry frames. Without animation, or
// with nothing to animate, everything snaps into place; otherwise live items glide to their new
// frames and dying ones fade over moveDuration.
void CollectionView::startTransition(std::map<int, CollectionViewItem*> live,
                                     const QHash<CollectionViewItem*, QRectF>& startFrames,
                                     std::vector<CollectionViewItem*> dying, const std::function<int(int)>& oldIndexOf,
                                     bool animated)
{
    const FlowGeometry old = m_geometry;
    m_live.swap(live);
    // New ranges may move the scroll position; the items are placed below, not by the scroll.
    m_inLayout = true;
    updateGeometryCache();
    updateScrollBars();
    m_inLayout = false;
    m_needsLayout = false;

    QHash<CollectionViewItem*, QRectF> from = startFrames;
    std::vector<CollectionViewItem*> appearing;
    const auto [first, end] = m_geometry.indexRange(visibleContentRect());
    for (int index = first; index < end; ++index) {
        if (m_live.count(index))
            continue;
        CollectionViewItem* item = obtainItem(index);
        m_live.emplace(index, item);
        // The new item starts where its index sat in the old layout, so it slides in with its
        // neighbours instead of popping up.
        from.insert(item, old.frameForItem(oldIndexOf(index)));
        appearing.push_back(item);
    }
    applySelectionToItems();

    // The unanimated path recycles dying items and lets syncVisibleItems place everything at its
    // final frame.
    if (!animated || (dying.empty() && from.isEmpty())) {
        for (CollectionViewItem* item : dying)
            recycle(item);
        for (CollectionViewItem* item : appearing) {
            item->show();
            item->viewDidAppear();
        }
        syncVisibleItems();
        viewport()->update();
        return;
    }

    for (auto& [index, item] : m_live)
        m_transition.moving.insert(item, { from.value(item, m_geometry.frameForItem(index)), m_geometry.frameForItem(index) });
    for (CollectionViewItem* item : dying)
        m_transition.dying.emplace_back(item);
    // Progress 0 puts every moving item at its start frame before the new ones are shown, so none
    // shows at a stale geometry.
    stepTransition(0);
    for (CollectionViewItem* item : appearing) {
        item->show();
        item->viewDidAppear();
    }
    m_transition.animation = 1; // marks the transition as running while the animator starts
    const uint64_t id = Animator::run(this, moveDuration, [this](double t) { stepTransition(t); },
                                      [this] { endTransition(); }, QEasingCurve(QEasingCurve::OutCubic));
    // If the end callback already ran, endTransition reset the marker to 0; the id is kept only
    // while the transition still counts as running.
    if (m_transition.animation)
        m_transition.animation = id;
}

// Frames are converted against the current offset at each step, so scrolling during the animation
// keeps items fixed relative to the content. Dying items fade with progress and hide at 1; null
// entries are skipped.
void CollectionView::stepTransition(double progress)
{
    const QPoint offset = contentOffset();
    for (auto it = m_transition.moving.cbegin(); it != m_transition.moving.cend(); ++it) {
        const QRect rect = toViewport(interpolate(it.value().first, it.value().second, progress), offset);
        if (it.key()->geometry() != rect)
            it.key()->setGeometry(rect);
    }
    for (const auto& item : m_transition.dying) {
        if (!item)
            continue;
        setAlphaValue(item, 1.0 - progress);
        if (progress >= 1.0)
            item->hide();
    }
}

// The dying list is moved out before m_transition is reset, so recycle, which edits the moving
// table, works on already cleared state.
void CollectionView::endTransition()
{
    auto dying = std::move(m_transition.dying);
    m_transition = Transition();
    for (const auto& item : dying) {
        if (item)
            recycle(item);
    }
    // The items that glided out of view go back to the pool on the next pass.
    setNeedsLayout();
}

// Used before any change that would invalidate the running transition's frames or index mapping.
void CollectionView::finishTransition()
{
    if (m_transition.animation)
        Animator::stop(m_transition.animation, true);
}

// --- indexes ------------------------------------------------------------------------------

int CollectionView::dataIndex(int viewIndex) const
{
    // Undoes the pending moves newest first to reach the data source's index. After moves (2 to 5)
    // then (0 to 1), view 5 is untouched by undoing (0 to 1), then undoing (2 to 5) gives 2.
    int index = viewIndex;
    for (auto it = m_moves.rbegin(); it != m_moves.rend(); ++it) {
        const auto [from, to] = *it;
        if (index == to)
            index = from;
        else if (from < to && index >= from && index < to)
            index += 1;
        else if (to < from && index > to && index <= from)
            index -= 1;
    }
    return index;
}

// Keeps in-range indexes, sorted and without duplicates: {7, -1, 3, 3} with 5 items gives {3}.
QList<int> CollectionView::validIndexes(const QList<int>& indexes) const
{
    QList<int> valid;
    for (int index : indexes) {
        if (index >= 0 && index < m_count)
            valid.append(index);
    }
    std::sort(valid.begin(), valid.end());
    valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
    return valid;
}

// Null for an index off screen, since only visible indexes have items.
CollectionViewItem* CollectionView::itemAtIndex(int index) const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    const auto it = m_live.find(index);
    return it == m_live.end() ? nullptr : it->second;
}

QList<CollectionViewItem*> CollectionView::visibleItems() const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    QList<CollectionViewItem*> items;
    items.reserve(int(m_live.size()));
    for (const auto& [index, item] : m_live)
        items.append(item);
    return items;
}

QList<int> CollectionView::indexPathsForVisibleItems() const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    QList<int> indexes;
    indexes.reserve(int(m_live.size()));
    for (const auto& [index, item] : m_live)
        indexes.append(index);
    return indexes;
}

std::optional<int> CollectionView::indexPathForItem(const CollectionViewItem* item) const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    for (const auto& [index, live] : m_live) {
        if (live == item)
            return index;
    }
    return std::nullopt;
}

// Viewport point to content point, then to the layout index under it, whether or not that index
// has a live item.
std::optional<int> CollectionView::indexPathForItem(const QPoint& viewportPoint) const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    return m_geometry.indexAt(QPointF(viewportPoint + contentOffset()));
}

DropProposal CollectionView::dropProposalAt(const QPoint& viewportPoint) const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    return m_geometry.dropProposalAt(QPointF(viewportPoint + contentOffset()));
}

// --- selection and scrolling ----------------------------------------------------------------

void CollectionView::setSelectable(bool selectable)
{
    m_selectable = selectable;
}

// Turning multiple selection off keeps only the lowest selected index.
void CollectionView::setAllowsMultipleSelection(bool allows)
{
    m_multipleSelection = allows;
    if (!allows && m_selection.size() > 1) {
        m_selection = { m_selection.first() };
        applySelectionToItems();
    }
}

// Relies on m_selection staying sorted and free of duplicates, which every selection change here
// keeps.
bool CollectionView::isSelected(int index) const
{
    return std::binary_search(m_selection.begin(), m_selection.end(), index);
}

void CollectionView::applySelectionToItems()
{
    for (auto& [index, item] : m_live) {
        const bool selected = isSelected(index);
        if (item->isSelected() != selected)
            item->setSelected(selected);
    }
}

// Programmatic selection, with no highlight steps or delegate calls. Multiple selection merges
// into the current set, while single selection keeps only the lowest valid index. With multiple
// selection only the newly requested indexes are scrolled to.
void CollectionView::selectItems(const QList<int>& indexes, ScrollPositions position)
{
    // An index outside the grid (a delayed re-selection meeting an emptied grid) is ignored.
    const QList<int> valid = validIndexes(indexes);
    if (valid.isEmpty())
        return;
    if (m_multipleSelection) {
        QList<int> merged = m_selection + valid;
        std::sort(merged.begin(), merged.end());
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        m_selection = merged;
    } else {
        m_selection = { valid.first() };
    }
    applySelectionToItems();
    scrollToItems(m_multipleSelection ? valid : m_selection, position);
}

void CollectionView::deselectItems(const QList<int>& indexes)
{
    for (int index : indexes)
        m_selection.removeAll(index);
    applySelectionToItems();
}

void CollectionView::deselectAll()
{
    m_selection.clear();
    applySelectionToItems();
}

// User selection: items pass through ForDeselection and ForSelection highlights, the selection
// changes, and the highlights return to None. The view then scrolls, and the delegate hears of
// deselections before the selection. With multiple selection nothing ever leaves, so pressing an
// already selected item only scrolls to it.
void CollectionView::selectItemAsUser(int index, ScrollPositions position)
{
    if (!m_selectable || index < 0 || index >= m_count)
        return;
    QList<int> leaving;
    if (!m_multipleSelection) {
        leaving = m_selection;
        leaving.removeAll(index);
    }
    if (leaving.isEmpty() && isSelected(index)) {
        scrollToItems({ index }, position);
        return;
    }
    auto highlight = [this](const QList<int>& indexes, HighlightState state) {
        for (int i : indexes) {
            if (CollectionViewItem* item = itemAtIndex(i))
                item->setHighlightState(state);
        }
        // The delegate hears only of the intermediate highlight states, not of the return to None.
        if (m_delegate && !indexes.isEmpty() && state != HighlightState::None)
            m_delegate->didChangeHighlightState(this, indexes, state);
    };
    highlight(leaving, HighlightState::ForDeselection);
    highlight({ index }, HighlightState::ForSelection);
    if (m_multipleSelection)
        selectItems({ index }, ScrollPosition::None);
    else
        m_selection = { index };
    applySelectionToItems();
    highlight(leaving, HighlightState::None);
    highlight({ index }, HighlightState::None);
    scrollToItems({ index }, position);
    if (m_delegate && !leaving.isEmpty())
        m_delegate->didDeselectItems(this, leaving);
    if (m_delegate)
        m_delegate->didSelectItems(this, { index });
}

// Same sequence as selectItemAsUser for emptying the selection; nothing happens when it is already
// empty.
void CollectionView::deselectAllAsUser()
{
    if (m_selection.isEmpty())
        return;
    const QList<int> leaving = m_selection;
    for (int i : leaving) {
        if (CollectionViewItem* item = itemAtIndex(i))
            item->setHighlightState(HighlightState::ForDeselection);
    }
    if (m_delegate)
        m_delegate->didChangeHighlightState(this, leaving, HighlightState::ForDeselection);
    deselectAll();
    for (int i : leaving) {
        if (CollectionViewItem* item = itemAtIndex(i))
            item->setHighlightState(HighlightState::None);
    }
    if (m_delegate)
        m_delegate->didDeselectItems(this, leaving);
}

// Scrolls so the union of the items' frames sits where position asks, taking at most one vertical
// and one horizontal choice in the order written. The nearest-edge flags move only when the target
// is partly out of view. Bottom with a target bottom of 900 and a 600-high viewport sets y to 300.
void CollectionView::scrollToItems(const QList<int>& indexes, ScrollPositions position)
{
    layoutIfNeeded();
    const QList<int> valid = validIndexes(indexes);
    if (valid.isEmpty() || !position)
        return;
    QRectF target;
    for (int index : valid)
        target = target.united(m_geometry.frameForItem(index));
    const QRectF visible = visibleContentRect();
    qreal x = visible.x();
    qreal y = visible.y();

    if (position & ScrollPosition::Top)
        y = target.top();
    else if (position & ScrollPosition::CenteredVertically)
        y = target.center().y() - visible.height() / 2;
    else if (position & ScrollPosition::Bottom)
        y = target.bottom() - visible.height();
    else if (position & ScrollPosition::NearestHorizontalEdge) {
        if (target.top() < visible.top())
            y = target.top();
        else if (target.bottom() > visible.bottom())
            y = target.bottom() - visible.height();
    }

    // The grid runs from left to right, so the leading edge is the left one.
    if (position & (ScrollPosition::Left | ScrollPosition::LeadingEdge))
        x = target.left();
    else if (position & ScrollPosition::CenteredHorizontally)
        x = target.center().x() - visible.width() / 2;
    else if (position & (ScrollPosition::Right | ScrollPosition::TrailingEdge))
        x = target.right() - visible.width();
    else if (position & ScrollPosition::NearestVerticalEdge) {
        if (target.left() < visible.left())
            x = target.left();
        else if (target.right() > visible.right())
            x = target.right() - visible.width();
    }
    // The scroll bars stop at the ends of the content.
    horizontalScrollBar()->setValue(int(std::floor(x)));
    verticalScrollBar()->setValue(int(std::floor(y)));
}

// --- keys, mouse, wheel ----------------------------------------------------------------------

int CollectionView::rowStep() const
{
    // Items per row for Up and Down; a horizontal row gives 0, and stepSelection ignores a zero
    // delta, so those keys do nothing there.
    return m_geometry.isHorizontal() ? 0 : m_geometry.columns();
}

// Steps from the first selected index when moving back and from the last when moving forward. With
// no selection it picks the first visible item (or 0) without applying the delta. A target off
// either end changes nothing: 5 columns, selection {2}, Up gives -3 and is ignored.
void CollectionView::stepSelection(int delta)
{
    layoutIfNeeded();
    if (m_count <= 0 || delta == 0)
        return;
    int target;
    if (m_selection.isEmpty()) {
        const QList<int> visible = indexPathsForVisibleItems();
        target = visible.isEmpty() ? 0 : visible.first();
    } else {
        target = (delta < 0 ? m_selection.first() : m_selection.last()) + delta;
    }
    if (target < 0 || target >= m_count)
        return;
    selectItemAsUser(target, ScrollPosition::NearestHorizontalEdge | ScrollPosition::NearestVerticalEdge);
}

// Layout first, so rowStep reads the current column count.
void CollectionView::moveUp()
{
    layoutIfNeeded();
    stepSelection(-rowStep());
}

void CollectionView::moveDown()
{
    layoutIfNeeded();
    stepSelection(rowStep());
}

void CollectionView::moveLeft()
{
    stepSelection(-1);
}

void CollectionView::moveRight()
{
    stepSelection(1);
}

// Shift-arrows behave exactly like the plain arrows.
void CollectionView::moveUpAndModifySelection()
{
    moveUp();
}

void CollectionView::moveDownAndModifySelection()
{
    moveDown();
}

void CollectionView::moveLeftAndModifySelection()
{
    moveLeft();
}

void CollectionView::moveRightAndModifySelection()
{
    moveRight();
}

// Escape has no effect in the view itself.
void CollectionView::cancelOperation()
{
}

// Typed text is never consumed here, so keyPressEvent passes it on to the base class.
bool CollectionView::insertText(const QString& text)
{
    Q_UNUSED(text)
    return false;
}

// Arrows, Escape, Home and End are handled only without Control, Alt or Meta; the keypad flag is
// masked out so keypad arrows count. Home and End jump to the ends of the bar along the scroll
// direction without touching the selection.
void CollectionView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command) {
        switch (event->key()) {
        case Qt::Key_Left:
            shift ? moveLeftAndModifySelection() : moveLeft();
            return;
        case Qt::Key_Right:
            shift ? moveRightAndModifySelection() : moveRight();
            return;
        case Qt::Key_Up:
            shift ? moveUpAndModifySelection() : moveUp();
            return;
        case Qt::Key_Down:
            shift ? moveDownAndModifySelection() : moveDown();
            return;
        case Qt::Key_Escape:
            cancelOperation();
            return;
        case Qt::Key_Home:
        case Qt::Key_End: {
            QScrollBar* bar = m_geometry.isHorizontal() ? horizontalScrollBar() : verticalScrollBar();
            bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
            return;
        }
        default:
            break;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() && insertText(text)) {
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Selection happens on press, not release: a press on an item selects it, and a press on empty
// space clears the selection. The press index and point are kept for mouseMoveEvent to start a
// drag.
void CollectionView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Other buttons get the scroll area's default handling after focus is taken.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const std::optional<int> index = indexPathForItem(point);
    m_pressIndex = index;
    m_pressPoint = point;
    if (index)
        selectItemAsUser(*index, ScrollPosition::None);
    else
        deselectAllAsUser();
    event->accept();
}

// A drag starts once the left button moved at least the platform drag distance (Manhattan) from a
// press on an item. The press index is cleared first, so one press starts at most one drag.
void CollectionView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && m_pressIndex
        && (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressIndex.reset();
        startDrag(event);
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CollectionView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressIndex.reset();
    if (event->button() == Qt::LeftButton) {
        event->accept(); // the press selected already
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Replays the press so the item is selected before the delegate hears of the double click.
void CollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_delegate) {
        if (const auto index = indexPathForItem(event->position().toPoint()))
            m_delegate->didDoubleClickItem(this, *index);
    }
}

void CollectionView::wheelEvent(QWheelEvent* event)
{
    // The horizontal row has nothing to scroll vertically: a purely vertical wheel moves it
    // sideways. Gestures with a horizontal part scroll as they are.
    const bool vertical = event->angleDelta().x() == 0 && event->pixelDelta().x() == 0
        && (event->angleDelta().y() != 0 || event->pixelDelta().y() != 0);
    if (m_geometry.isHorizontal() && vertical) {
        // A horizontal scroll bar turns a vertical wheel into its own direction: down and
        // towards the user move the row to the right.
        std::unique_ptr<QWheelEvent> sideways(event->clone());
        // Sent to the horizontal bar instead of the view, so the base class's vertical handling
        // never sees it; the original event takes over whatever acceptance the bar gave.
        QCoreApplication::sendEvent(horizontalScrollBar(), sideways.get());
        event->setAccepted(sideways->isAccepted());
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// --- dragging out ---------------------------------------------------------------------------

void CollectionView::setDraggingSourceOperationMask(DragOperations mask, bool local)
{
    (local ? m_sourceMaskLocal : m_sourceMaskExternal) = mask;
}

DragOperations CollectionView::draggingSourceOperationMask(bool local) const
{
    return local ? m_sourceMaskLocal : m_sourceMaskExternal;
}

// Drags the whole selection, not just the pressed item, and only when the delegate allows it and
// writes the data. Without a delegate image, a grab of the first selected item is used when it is
// on screen. exec runs a nested loop until the drop, offering the local and external masks merged
// into one set.
void CollectionView::startDrag(const QMouseEvent* event)
{
    const QList<int> indexes = m_selection;
    if (indexes.isEmpty() || !m_delegate || !m_delegate->canDragItems(this, indexes, event))
        return;
    auto* data = new QMimeData;
    if (!m_delegate->writeItems(this, indexes, data)) {
        // Deleted here only when writing fails; once set on the QDrag, the drag owns it.
        delete data;
        return;
    }
    QPoint offset;
    QPixmap pixmap = m_delegate->draggingImage(this, indexes, &offset);
    CollectionViewItem* item = itemAtIndex(indexes.first());
    if (pixmap.isNull() && item)
        pixmap = item->grab();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        // Centred on the image, shifted by the delegate's offset: a 100×60 image with offset (10,
        // 0) puts the hot spot at (40, 30).
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2) - offset);
    }
    m_delegate->draggingSessionWillBegin(this, m_pressPoint, indexes);
    const Qt::DropAction result = drag->exec(toQtActions(m_sourceMaskLocal | m_sourceMaskExternal));
    // The delegate is checked again after exec returns; the end point is the cursor position now,
    // in viewport coordinates.
    if (m_delegate)
        m_delegate->draggingSessionEnded(this, viewport()->mapFromGlobal(QCursor::pos()), fromQtAction(result));
}

// --- drops ------------------------------------------------------------------------------------

void CollectionView::registerForDraggedTypes(const QStringList& mimeTypes)
{
    // Types are added without duplicates. The view and its viewport accept drops only while at
    // least one type is registered.
    for (const QString& type : mimeTypes) {
        if (!m_draggedTypes.contains(type))
            m_draggedTypes.append(type);
    }
    setAcceptDrops(!m_draggedTypes.isEmpty());
    viewport()->setAcceptDrops(!m_draggedTypes.isEmpty());
}

void CollectionView::unregisterDraggedTypes()
{
    m_draggedTypes.clear();
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

DraggingInfo CollectionView::draggingInfo(const QDropEvent* event) const
{
    DraggingInfo info;
    info.mimeData = event->mimeData();
    info.location = event->position().toPoint();
    info.source = event->source();
    info.sourceOperations = fromQtActions(event->possibleActions());
    return info;
}

// Starts from the geometry's proposal at the point and lets the delegate retarget both the index
// and the operation. It then shows the result: an item highlight for an accepted On drop, an
// insertion bar for an accepted Before drop, and nothing when refused.
DragOperation CollectionView::validate(const DraggingInfo& info, DropProposal* proposal)
{
    *proposal = dropProposalAt(info.location);
    DragOperation operation = DragOperation::None;
    if (m_delegate) {
        int index = proposal->index;
        DropOperation dropOperation = proposal->operation;
        operation = m_delegate->validateDrop(this, info, &index, &dropOperation);
        *proposal = { index, dropOperation };
    }
    const bool onItem = operation != DragOperation::None && proposal->operation == DropOperation::On
        && proposal->index >= 0 && proposal->index < m_count;
    setDropTarget(onItem ? std::optional<int>(proposal->index) : std::nullopt);
    updateDropIndicator(*proposal, operation);
    return operation;
}

// Moves the drop highlight: the old item returns to None and the new one gets AsDropTarget, each
// reported to the delegate. An off-screen index changes only m_dropTarget, and obtainItem applies
// the highlight when its item appears.
void CollectionView::setDropTarget(std::optional<int> index)
{
    if (index == m_dropTarget)
        return;
    const std::optional<int> old = m_dropTarget;
    m_dropTarget = index;
    if (old) {
        if (CollectionViewItem* item = itemAtIndex(*old))
            item->setHighlightState(HighlightState::None);
        if (m_delegate)
            m_delegate->didChangeHighlightState(this, { *old }, HighlightState::None);
    }
    if (index) {
        if (CollectionViewItem* item = itemAtIndex(*index))
            item->setHighlightState(HighlightState::AsDropTarget);
        if (m_delegate)
            m_delegate->didChangeHighlightState(this, { *index }, HighlightState::AsDropTarget);
    }
}

// A 3-pixel bar centred in the gap between columns. With a pitch of 110 and items 100 wide the gap
// is 10, so the bar before an item at x 220 spans 213.5..216.5 before rounding. An index equal to
// the count draws after the last item. Old and new rects are repainted only when the bar changes.
void CollectionView::updateDropIndicator(const DropProposal& proposal, DragOperation operation)
{
    QRect indicator;
    if (operation != DragOperation::None && proposal.operation == DropOperation::Before && m_count > 0
        && proposal.index >= 0 && proposal.index <= m_count) {
        // A thin bar in the gap before the item (after the last one at the end).
        const qreal gap = m_geometry.columnPitch() - m_layout.itemSize().width();
        const bool atEnd = proposal.index == m_count;
        const QRectF frame = m_geometry.frameForItem(atEnd ? m_count - 1 : proposal.index);
        const qreal x = atEnd ? frame.right() + gap / 2 : frame.left() - gap / 2;
        indicator = toViewport(QRectF(x - 1.5, frame.top(), 3, frame.height()), contentOffset());
    }
    if (indicator != m_dropIndicator) {
        viewport()->update(m_dropIndicator);
        m_dropIndicator = indicator;
        viewport()->update(m_dropIndicator);
    }
}

DragOperation CollectionView::draggingEntered(const DraggingInfo& info)
{
    DropProposal proposal;
    return validate(info, &proposal);
}

void CollectionView::draggingExited(const DraggingInfo& info)
{
    Q_UNUSED(info)
}

void CollectionView::draggingEnded(const DraggingInfo& info)
{
    Q_UNUSED(info)
}

// True when the drag offers at least one registered type; no data, or no registered types,
// refuses.
static bool carriesRegisteredType(const QMimeData* data, const QStringList& types)
{
    if (!data)
        return false;
    return std::any_of(types.begin(), types.end(), [data](const QString& type) { return data->hasFormat(type); });
}

void CollectionView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!carriesRegisteredType(event->mimeData(), m_draggedTypes)) {
        event->ignore();
        return;
    }
    const DragOperation operation = draggingEntered(draggingInfo(event));
    // Accept the drag as a whole so that its moves keep coming; each move says whether a drop
    // there is possible.
    event->accept();
    event->setDropAction(toQtAction(operation));
}

void CollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesRegisteredType(event->mimeData(), m_draggedTypes)) {
        event->ignore();
        return;
    }
    // Auto-scroll is updated before validation, so it keeps running over places where no drop is
    // possible.
    updateAutoScroll(event->position().toPoint());
    DropProposal proposal;
    const DragOperation operation = validate(draggingInfo(event), &proposal);
    if (operation == DragOperation::None) {
        event->ignore();
        return;
    }
    event->setDropAction(toQtAction(operation));
    event->accept();
}

// The 24 pixels next to the leading edge scroll back and those next to the trailing edge scroll
// forward. In a 400-high viewport y 10 gives -1, y 390 gives +1 and y 200 stops. The timer is made
// once and reused.
void CollectionView::updateAutoScroll(const QPoint& viewportPoint)
{
    const bool horizontal = m_geometry.isHorizontal();
    const int position = horizontal ? viewportPoint.x() : viewportPoint.y();
    const int extent = horizontal ? viewport()->width() : viewport()->height();
    int direction = 0;
    if (position >= 0 && position < autoScrollMargin)
        direction = -1;
    else if (position <= extent && position > extent - autoScrollMargin)
        direction = 1;
    m_autoScrollDirection = direction;
    if (!direction) {
        stopAutoScroll();
        return;
    }
    if (!m_autoScrollTimer) {
        m_autoScrollTimer = new Timer(this);
        // The direction is read at each tick, so a later move changes it without a new timer.
        connect(m_autoScrollTimer, &Timer::timeout, this, [this] {
            QScrollBar* bar = m_geometry.isHorizontal() ? horizontalScrollBar() : verticalScrollBar();
            bar->setValue(bar->value() + m_autoScrollDirection * scrollStep);
        });
    }
    if (!m_autoScrollTimer->isActive())
        m_autoScrollTimer->start(autoScrollInterval, true);
}

void CollectionView::stopAutoScroll()
{
    m_autoScrollDirection = 0;
    if (m_autoScrollTimer)
        m_autoScrollTimer->stop();
}

// Clears every trace of the drag: auto-scroll, highlight and insertion bar.
void CollectionView::dragLeaveEvent(QDragLeaveEvent* event)
{
    Q_UNUSED(event)
    stopAutoScroll();
    setDropTarget(std::nullopt);
    updateDropIndicator({}, DragOperation::None);
    draggingExited(DraggingInfo());
}

// Validates again at the drop point and hands the drop to the delegate only when an operation was
// allowed. The visual drag state is cleared whether or not the drop was accepted.
void CollectionView::dropEvent(QDropEvent* event)
{
    const DraggingInfo info = draggingInfo(event);
    bool accepted = false;
    DragOperation operation = DragOperation::None;
    if (carriesRegisteredType(event->mimeData(), m_draggedTypes)) {
        DropProposal proposal;
        operation = validate(info, &proposal);
        if (operation != DragOperation::None && m_delegate)
            accepted = m_delegate->acceptDrop(this, info, proposal.index, proposal.operation);
    }
    stopAutoScroll();
    setDropTarget(std::nullopt);
    updateDropIndicator({}, DragOperation::None);
    if (accepted) {
        event->setDropAction(toQtAction(operation));
        event->accept();
    } else {
        event->ignore();
    }
    draggingEnded(info);
}

// Items are child widgets that paint themselves; the view paints only the drop bar, in the
// palette's highlight colour.
void CollectionView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (m_dropIndicator.isNull())
        return;
    QPainter painter(viewport());
    painter.fillRect(m_dropIndicator, palette().color(QPalette::Highlight));
}

} // namespace platform
