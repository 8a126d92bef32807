/*
 * Shows a scrollable flow of item widgets as children of the viewport, creating only those inside
 * the visible rect and pooling the others by reuse identifier. A change sets a flag and posts at
 * most one layout event; layoutIfNeeded then recomputes the flow geometry and scroll ranges, and
 * syncVisibleItems recycles, obtains and places items. Deletions and moves remap live items,
 * selection and drop target to their new indexes, and startTransition animates the frames through
 * Animator. Recorded moves translate view indexes into the data source's indexes until the next
 * reload.
 */
#include "platform/collectionview/CollectionView.h"

#include "platform/window/Animator.h"
#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "platform/window/ModifierWatcher.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Posted to lay the view out once per event-loop pass after changes.
const QEvent::Type layoutEventType = QEvent::Type(QEvent::registerEventType());

constexpr double moveDuration = 0.25; // seconds for items gliding after a deletion or a move

// Linear blend of each component: t = 0 gives from, t = 1 gives to, and t = 0.5 between x 0 and x
// 100 gives x 50.
QRectF interpolate(const QRectF& from, const QRectF& to, double t)
{
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t, from.height() + (to.height() - from.height()) * t);
}

} // namespace

CollectionView::CollectionView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled); // composed characters reach insertText
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(scrollStep);
    verticalScrollBar()->setSingleStep(scrollStep);
    m_modifierWatcher = new ModifierWatcher(this);
    // Modifier changes and chords are forwarded to the overridable flagsChanged and chordPressed.
    connect(m_modifierWatcher, &ModifierWatcher::changed, this, [this](Qt::KeyboardModifiers held) { flagsChanged(held); });
    connect(m_modifierWatcher, &ModifierWatcher::chordPressed, this,
        [this](Qt::KeyboardModifiers held) { chordPressed(held); });
}

CollectionView::~CollectionView()
{
    // The focus leaving with the widget must not call `flagsChanged` of a subclass already gone.
    delete m_modifierWatcher;
    if (m_transition.animation)
        Animator::stop(m_transition.animation, false);
    // The items die with the viewport after this object's members: they must not call back.
    for (CollectionViewItem* item : viewport()->findChildren<CollectionViewItem*>(Qt::FindDirectChildrenOnly))
        item->m_view = nullptr;
}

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
    std::erase_if(m_pooledShown, [item](const auto& entry) { return entry.second == item; });
    m_transition.moving.remove(item);
}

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
    m_factories.insert(identifier, std::move(factory));
}

CollectionViewItem* CollectionView::makeItem(const QString& identifier, int index)
{
    // A pooled item is reused before the factory is called; only fresh items get parented to the
    // viewport and hidden here.
    auto& pool = m_pool[identifier];
    if (!pool.empty()) {
        CollectionViewItem* item = takePooledItem(pool, index);
        item->prepareForReuse();
        return item;
    }
    const auto factory = m_factories.value(identifier);
    CollectionViewItem* item = factory ? factory() : nullptr;
    // With no factory, or a factory that returns null, a plain CollectionViewItem is made.
    if (!item)
        item = new CollectionViewItem;
    item->m_reuseIdentifier = identifier;
    item->m_view = this;
    item->setParent(viewport());
    item->hide();
    return item;
}

CollectionViewItem* CollectionView::obtainItem(int index)
{
    // The data source is asked with dataIndex, so after moveItem(1, 3) view index 3 requests data
    // index 1.
    CollectionViewItem* item = m_dataSource ? m_dataSource->itemForIndex(this, dataIndex(index)) : nullptr;
    if (!item)
        item = makeItem(QString(), index);
    // An item the data source built itself is reparented and kept hidden until syncVisibleItems
    // shows it.
    if (item->parentWidget() != viewport()) {
        item->setParent(viewport());
        item->hide();
    }
    item->m_view = this;
    const bool selected = isSelected(index);
    // State is set only when it differs, which avoids repainting an unchanged item.
    if (item->isSelected() != selected)
        item->setSelected(selected);
    const HighlightState highlight = m_dropTarget == index ? HighlightState::AsDropTarget : HighlightState::None;
    if (item->highlightState() != highlight)
        item->setHighlightState(highlight);
    item->viewWillAppear();
    return item;
}

CollectionViewItem* CollectionView::takePooledItem(std::vector<CollectionViewItem*>& pool, int index)
{
    // The item that showed this index before a reload keeps its place and often its content;
    // otherwise the last one pooled, which is one still on screen while any is left.
    auto chosen = pool.end() - 1;
    if (const auto shown = m_pooledShown.find(index); shown != m_pooledShown.end()) {
        if (const auto at = std::find(pool.begin(), pool.end(), shown->second); at != pool.end())
            chosen = at;
    }
    CollectionViewItem* item = *chosen;
    pool.erase(chosen);
    std::erase_if(m_pooledShown, [item](const auto& entry) { return entry.second == item; });
    return item;
}

void CollectionView::hidePooledItems()
{
    for (const auto& [index, item] : m_pooledShown)
        item->hide();
    m_pooledShown.clear();
}

void CollectionView::recycle(CollectionViewItem* item, bool keepShown)
{
    // An item leaving the pool's way must not keep being placed by the running animation. Alpha is
    // reset because dying items were faded.
    m_transition.moving.remove(item);
    if (!keepShown)
        item->hide();
    setAlphaValue(item, 1.0);
    if (item->isSelected())
        item->setSelected(false);
    if (item->highlightState() != HighlightState::None)
        item->setHighlightState(HighlightState::None);
    item->viewDidDisappear();
    // Pooled under its own identifier, so makeItem with that identifier can hand it out again.
    m_pool[item->m_reuseIdentifier].push_back(item);
}

void CollectionView::placeItem(CollectionViewItem* item, const QRectF& frame)
{
    const QRect rect = toViewportRect(frame);
    // Geometry is set only when it changed, so an unmoved item gets no resize or move.
    if (item->geometry() != rect)
        item->setGeometry(rect);
}

// --- layout -------------------------------------------------------------------------------

void CollectionView::setCollectionViewLayout(const CollectionViewFlowLayout& layout)
{
    // The running transition's frames come from the old geometry, so it is ended before the layout
    // is replaced.
    finishTransition();
    const bool horizontal = layout.scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Horizontal;
    m_layout = layout;
    // Only the scroll bar along the scroll direction can appear.
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setNeedsLayout();
}

void CollectionView::setNeedsLayout()
{
    m_needsLayout = true;
    // Calls before the event is handled share it, so many changes in one pass cost one layout.
    if (!m_layoutPosted) {
        m_layoutPosted = true;
        QCoreApplication::postEvent(this, new QEvent(layoutEventType));
    }
    viewport()->update();
}

bool CollectionView::event(QEvent* event)
{
    if (event->type() == layoutEventType) {
        // Cleared before layout so a change made during it can post again.
        m_layoutPosted = false;
        layoutIfNeeded();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CollectionView::layoutIfNeeded()
{
    // m_inLayout also stops re-entry from scroll bar changes made inside the loop.
    if (!m_needsLayout || m_inLayout)
        return;
    m_inLayout = true;
    for (int pass = 0; pass < 2 && m_needsLayout; ++pass) {
        // Setting the ranges may show or hide a scroll bar and so resize the viewport, which
        // asks for one more pass.
        m_needsLayout = false;
        updateGeometryCache();
        // Scroll bar value changes from the new ranges reach syncVisibleItems, which returns early
        // while m_inLayout is set.
        updateScrollBars();
        // Qt shows or hides a scroll bar for its new range only later, from the event loop: the
        // items would be placed and shown for the old width, then placed again. Done now, the
        // viewport has its size before the items are placed.
        const QSize before = viewport()->size();
        QEvent request(QEvent::LayoutRequest);
        QAbstractScrollArea::event(&request);
        if (viewport()->size() != before)
            m_needsLayout = true;
    }
    // After two passes the viewport size is taken as final, even if it changed again.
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
    // Example: content 1000.4 high in a 300 high viewport gives length 1001, a page step of 300
    // and a range of 0 to 701.
    const int length = int(std::ceil(m_geometry.isHorizontal() ? content.width() : content.height()));
    along->setPageStep(qMax(1, extent));
    along->setRange(0, qMax(0, length - extent));
    // The cross-axis bar is pinned to zero since the flow never scrolls that way.
    across->setRange(0, 0);
}

void CollectionView::syncVisibleItems()
{
    // During layout the geometry and ranges are not yet consistent; the pass ends with its own
    // sync.
    if (m_inLayout)
        return;
    const auto [first, end] = m_geometry.indexRange(visibleContentRect());
    // Items outside [first, end) go back to the pool first, so obtainItem below can reuse them.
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
    // New items are shown only after all are placed, so none appears at a stale position.
    for (CollectionViewItem* item : appearing) {
        item->show();
        item->viewDidAppear();
    }
    // Items kept shown by reloadData that no index took again are hidden now.
    hidePooledItems();
}

QRectF CollectionView::visibleContentRect() const
{
    // Visible area in content coordinates: the scroll offset plus the viewport size.
    return QRectF(QPointF(contentOffset()), QSizeF(viewport()->size()));
}

QPoint CollectionView::contentOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CollectionView::setContentOffset(const QPoint& offset)
{
    // Layout comes first so the ranges fit the current content; otherwise setValue would clamp to
    // stale ranges.
    layoutIfNeeded();
    horizontalScrollBar()->setValue(offset.x());
    verticalScrollBar()->setValue(offset.y());
}

QRectF CollectionView::frameForItem(int index) const
{
    // Query methods lay out lazily, so their answers reflect pending changes.
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    return m_geometry.frameForItem(index);
}

void CollectionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    finishTransition();
    setNeedsLayout();
    // Layout runs now rather than from the posted event, so items fit the new size before the next
    // paint.
    layoutIfNeeded();
}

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
    finishTransition();
    // The items stay on screen until the next layout, which mostly shows them again: hiding
    // and showing widgets costs more than configuring them.
    for (auto& [index, item] : m_live) {
        recycle(item, true);
        m_pooledShown[index] = item;
    }
    m_live.clear();
    // Indexes now come straight from the data source, so recorded moves no longer apply.
    m_moves.clear();
    const bool hadSelection = !m_selection.isEmpty();
    m_selection.clear();
    m_dropTarget.reset();
    m_dropIndicator = QRect();
    // A negative count from the data source is treated as zero.
    m_count = m_dataSource ? qMax(0, m_dataSource->numberOfItems(this)) : 0;
    setNeedsLayout();
    // selectionChanged is emitted only when a selection was actually dropped.
    if (hadSelection)
        Q_EMIT selectionChanged();
}

void CollectionView::reloadItems(const QList<int>& indexes)
{
    layoutIfNeeded();
    finishTransition();
    // Only items on screen are rebuilt, each in place at its current frame.
    for (int index : validIndexes(indexes)) {
        auto it = m_live.find(index);
        if (it == m_live.end())
            continue; // made afresh when it comes into view
        recycle(it->second);
        CollectionViewItem* item = obtainItem(index);
        it->second = item;
        placeItem(item, m_geometry.frameForItem(index));
        item->show();
        item->viewDidAppear();
    }
}

void CollectionView::deleteItems(const QList<int>& indexes, bool animated)
{
    layoutIfNeeded();
    finishTransition();
    // validIndexes sorts and deduplicates, which lower_bound in newIndexOf relies on.
    const QList<int> deleted = validIndexes(indexes);
    const int newCount = m_dataSource ? qMax(0, m_dataSource->numberOfItems(this)) : 0;
    // A data source that does not agree, or live moves it has not caught up with, leave the
    // old indexes meaningless: show what the data source has now.
    if (deleted.isEmpty() || newCount != m_count - deleted.size() || !m_moves.empty()) {
        reloadData();
        return;
    }
    // Old index minus the number of deletions before it, or -1 if it was deleted: with {1, 3}
    // deleted, old 4 becomes 2 and old 3 becomes -1.
    auto newIndexOf = [&deleted](int oldIndex) {
        const auto position = std::lower_bound(deleted.begin(), deleted.end(), oldIndex);
        if (position != deleted.end() && *position == oldIndex)
            return -1;
        return oldIndex - int(position - deleted.begin());
    };
    // Inverse of newIndexOf, stepping past each deletion at or below it: with {1, 3} deleted, new
    // 2 becomes 3 then 4.
    auto oldIndexOf = [&deleted](int newIndex) {
        int oldIndex = newIndex;
        for (int d : deleted) {
            if (d <= oldIndex)
                ++oldIndex;
        }
        return oldIndex;
    };

    std::map<int, CollectionViewItem*> live;
    std::vector<CollectionViewItem*> dying;
    QHash<CollectionViewItem*, QRectF> startFrames;
    // Start frames use the old geometry, taken before m_count changes.
    for (auto& [index, item] : m_live) {
        startFrames.insert(item, m_geometry.frameForItem(index));
        const int newIndex = newIndexOf(index);
        if (newIndex < 0)
            dying.push_back(item);
        else
            live.emplace(newIndex, item);
    }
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

void CollectionView::moveItem(int from, int to, bool animated)
{
    layoutIfNeeded();
    finishTransition();
    if (from < 0 || from >= m_count || to < 0 || to >= m_count || from == to)
        return;
    // The move is recorded so dataIndex can map view indexes back to the data source's order.
    m_moves.emplace_back(from, to);
    // Index after the move: with from 1 and to 3, 1 goes to 3, 2 to 1, 3 to 2, and 4 stays.
    auto moved = [from, to](int index) {
        if (index == from)
            return to;
        if (from < to && index > from && index <= to)
            return index - 1;
        if (to < from && index >= to && index < from)
            return index + 1;
        return index;
    };
    // Inverse of moved: with from 1 and to 3, 3 goes back to 1, 1 to 2 and 2 to 3.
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
    // A move can reorder the selected indexes, so they are sorted again.
    std::sort(m_selection.begin(), m_selection.end());
    if (m_dropTarget)
        m_dropTarget = moved(*m_dropTarget);
    startTransition(std::move(live), startFrames, {}, unmoved, animated);
}

void CollectionView::startTransition(std::map<int, CollectionViewItem*> live,
                                     const QHash<CollectionViewItem*, QRectF>& startFrames,
                                     std::vector<CollectionViewItem*> dying, const std::function<int(int)>& oldIndexOf,
                                     bool animated)
{
    // The old geometry is kept to find where newly visible items were before the change.
    const FlowGeometry old = m_geometry;
    m_live.swap(live);
    // New ranges may move the scroll position; the items are placed below, not by the scroll.
    m_inLayout = true;
    updateGeometryCache();
    updateScrollBars();
    m_inLayout = false;
    // The transition places items itself, so no layout is left pending.
    m_needsLayout = false;

    QHash<CollectionViewItem*, QRectF> from = startFrames;
    std::vector<CollectionViewItem*> appearing;
    const auto [first, end] = m_geometry.indexRange(visibleContentRect());
    for (int index = first; index < end; ++index) {
        if (m_live.count(index))
            continue;
        CollectionViewItem* item = obtainItem(index);
        m_live.emplace(index, item);
        // A newly visible item starts at the frame its old index had, so it glides in from its
        // previous place.
        from.insert(item, old.frameForItem(oldIndexOf(index)));
        appearing.push_back(item);
    }
    applySelectionToItems();

    // Without animation, dying items are recycled and syncVisibleItems places the rest and drops
    // any now out of view.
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

    // Every live item moves from its start frame to its new frame; an item with no start frame
    // starts at its end frame.
    for (auto& [index, item] : m_live)
        m_transition.moving.insert(item, { from.value(item, m_geometry.frameForItem(index)), m_geometry.frameForItem(index) });
    for (CollectionViewItem* item : dying)
        m_transition.dying.emplace_back(item);
    // Items are set at their start frames before being shown, so none flashes at its end position.
    stepTransition(0);
    for (CollectionViewItem* item : appearing) {
        item->show();
        item->viewDidAppear();
    }
    // If Animator::run ends the transition before returning, endTransition has reset the field and
    // the returned id is not stored.
    m_transition.animation = 1; // marks the transition as running while the animator starts
    const uint64_t id = Animator::run(this, moveDuration, [this](double t) { stepTransition(t); },
                                      [this] { endTransition(); }, QEasingCurve(QEasingCurve::OutCubic));
    if (m_transition.animation)
        m_transition.animation = id;
}

void CollectionView::stepTransition(double progress)
{
    for (auto it = m_transition.moving.cbegin(); it != m_transition.moving.cend(); ++it) {
        const QRect rect = toViewportRect(interpolate(it.value().first, it.value().second, progress));
        if (it.key()->geometry() != rect)
            it.key()->setGeometry(rect);
    }
    for (const auto& item : m_transition.dying) {
        if (!item)
            continue;
        // Dying items fade linearly with progress and are hidden once it reaches 1.
        setAlphaValue(item, 1.0 - progress);
        if (progress >= 1.0)
            item->hide();
    }
}

void CollectionView::endTransition()
{
    // Dying items are taken out before m_transition is reset, so recycle sees no transition state.
    auto dying = std::move(m_transition.dying);
    m_transition = Transition();
    for (const auto& item : dying) {
        if (item)
            recycle(item);
    }
    // The items that glided out of view go back to the pool on the next pass.
    setNeedsLayout();
}

void CollectionView::finishTransition()
{
    // Called before anything that replaces the geometry, live map or indexes the transition refers
    // to.
    if (m_transition.animation)
        Animator::stop(m_transition.animation, true);
}

// --- indexes ------------------------------------------------------------------------------

int CollectionView::dataIndex(int viewIndex) const
{
    int index = viewIndex;
    // Moves are undone newest first: after moves (1, 3) then (0, 2), view index 2 maps to 0 and
    // then to 1.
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

QList<int> CollectionView::validIndexes(const QList<int>& indexes) const
{
    QList<int> valid;
    // Out-of-range indexes are dropped: {5, 2, 2, -1} with a count of 4 gives {2}.
    for (int index : indexes) {
        if (index >= 0 && index < m_count)
            valid.append(index);
    }
    std::sort(valid.begin(), valid.end());
    valid.erase(std::unique(valid.begin(), valid.end()), valid.end());
    return valid;
}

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

std::optional<int> CollectionView::indexPathForItem(const QPoint& viewportPoint) const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    // The viewport point is shifted by the scroll offset into content coordinates.
    return m_geometry.indexAt(QPointF(viewportPoint + contentOffset()));
}

DropProposal CollectionView::dropProposalAt(const QPoint& viewportPoint) const
{
    const_cast<CollectionView*>(this)->layoutIfNeeded();
    return m_geometry.dropProposalAt(QPointF(viewportPoint + contentOffset()));
}

QRect CollectionView::toViewportRect(const QRectF& frame) const
{
    const QPoint offset = contentOffset();
    // Content to viewport: with a frame x of 120.6 and an offset of 100, x rounds to 21.
    return QRect(qRound(frame.x() - offset.x()), qRound(frame.y() - offset.y()), qRound(frame.width()),
                 qRound(frame.height()));
}

} // namespace platform
