// Dragging items out of the view, and drops onto it.
#include "platform/collectionview/CollectionView.h"

#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "platform/core/Timer.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace platform {
namespace {

constexpr int autoScrollMargin = 24; // pixels from an edge where a resting drag scrolls the view
// Interval handed to the auto-scroll timer's start; each timeout moves the scroll bar by
// scrollStep in m_autoScrollDirection.
constexpr double autoScrollInterval = 0.05;

// Copy and Generic both become CopyAction, and Move and Delete both become MoveAction; Private has
// no Qt counterpart and is dropped. Example: Every becomes Copy | Link | Move.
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

// Maps one operation. Any value not listed, such as Copy, Generic or Private, answers as a copy.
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

// The action a drop event is answered with: the operation's own when the drag offers it, else
// the one the drag proposes. A drag out of this view offers only what other programs may do
// (see `startDrag`), while the view's own drops (a move that reorders) take what is offered.
Qt::DropAction answerFor(const QDropEvent* event, DragOperation operation)
{
    const Qt::DropAction action = toQtAction(operation);
    // IgnoreAction is returned as is, so a None operation refuses the drop whatever the drag
    // offers.
    if (action == Qt::IgnoreAction || (event->possibleActions() & action))
        return action;
    return event->proposedAction();
}

// Turns the action the drop target chose back into an operation for the delegate; TargetMoveAction
// counts as a move, and anything else counts as None.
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

// CopyAction sets both Copy and Generic, so a delegate testing either bit sees copying allowed.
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

} // namespace

// --- dragging out ---------------------------------------------------------------------------

void CollectionView::setDraggingSourceOperationMask(DragOperations mask, bool local)
{
    (local ? m_sourceMaskLocal : m_sourceMaskExternal) = mask;
}

// Drags the whole current selection, not only the pressed item. The delegate may refuse the drag.
// If writing the data fails, the mime data is deleted here, because no QDrag owns it yet.
void CollectionView::startDrag(const QMouseEvent* event)
{
    const QList<int> indexes = m_selection;
    if (indexes.isEmpty() || !m_delegate || !m_delegate->canDragItems(this, indexes, event))
        return;
    auto* data = new QMimeData;
    if (!m_delegate->writeItems(this, indexes, data)) {
        delete data;
        return;
    }
    QPoint offset;
    QPixmap pixmap = m_delegate->draggingImage(this, indexes, &offset);
    // Without an image from the delegate, the first selected item is grabbed, but only when it is
    // currently shown.
    CollectionViewItem* item = itemAtIndex(indexes.first());
    if (pixmap.isNull() && item)
        pixmap = item->grab();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap);
        // Centres the hot spot on the image, shifted by the delegate's offset. Example: a 100x60
        // image with offset (10, 0) gives hot spot (40, 30).
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2) - offset);
    }
    m_delegate->draggingSessionWillBegin(this, m_pressPoint, indexes);
    // A drag carries one set of actions to every destination, and other programs (a file
    // manager taking the proposal) must get no more than the external mask allows; drops on
    // this program's own views answer with what the drag offers.
    Qt::DropActions offered = toQtActions(m_sourceMaskExternal);
    // The local mask is used only when the external one maps to no Qt action at all.
    if (!offered)
        offered = toQtActions(m_sourceMaskLocal);
    // Copy is preferred, then link, then move. Example: offering Move and Link proposes Link.
    const Qt::DropAction proposed = offered & Qt::CopyAction ? Qt::CopyAction
        : offered & Qt::LinkAction                           ? Qt::LinkAction
                                                             : Qt::MoveAction;
    // QDrag::exec blocks until the drag ends and returns the action the target chose, or
    // IgnoreAction.
    const Qt::DropAction result = drag->exec(offered, proposed);
    if (m_delegate)
        m_delegate->draggingSessionEnded(this, viewport()->mapFromGlobal(QCursor::pos()), fromQtAction(result));
}

// --- drops ------------------------------------------------------------------------------------

void CollectionView::registerForDraggedTypes(const QStringList& mimeTypes)
{
    for (const QString& type : mimeTypes) {
        // Each type is stored once however often it is registered.
        if (!m_draggedTypes.contains(type))
            m_draggedTypes.append(type);
    }
    // Drops are accepted exactly while at least one type is registered. The viewport must accept
    // them too, because a scroll area's drag events arrive through it.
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
    // Built from Qt's possible actions, so Private and Delete never appear here.
    info.sourceOperations = fromQtActions(event->possibleActions());
    return info;
}

// Starts from the geometry's proposal and lets the delegate change the index and the operation. It
// highlights the target and places the indicator as side effects. Without a delegate the result is
// None, so no drop is possible.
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
    // Only an On drop onto an index inside the grid highlights an item; the delegate may hand back
    // any index.
    const bool onItem = operation != DragOperation::None && proposal->operation == DropOperation::On
        && proposal->index >= 0 && proposal->index < m_count;
    setDropTarget(onItem ? std::optional<int>(proposal->index) : std::nullopt);
    updateDropIndicator(*proposal, operation);
    return operation;
}

void CollectionView::setDropTarget(std::optional<int> index)
{
    // Returning early keeps repeated drag moves over one item from notifying the delegate again
    // and again.
    if (index == m_dropTarget)
        return;
    const std::optional<int> old = m_dropTarget;
    m_dropTarget = index;
    if (old) {
        // Only an item currently shown gets the new state, but the delegate hears about the index
        // either way.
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

void CollectionView::updateDropIndicator(const DropProposal& proposal, DragOperation operation)
{
    QRect indicator;
    // A bar is shown only for a valid Before drop. Index count means after the last item.
    if (operation != DragOperation::None && proposal.operation == DropOperation::Before && m_count > 0
        && proposal.index >= 0 && proposal.index <= m_count) {
        // A thin bar in the gap before the item (after the last one at the end).
        const qreal gap = m_geometry.columnPitch() - m_layout.itemSize().width();
        const bool atEnd = proposal.index == m_count;
        const QRectF frame = m_geometry.frameForItem(atEnd ? m_count - 1 : proposal.index);
        const qreal x = atEnd ? frame.right() + gap / 2 : frame.left() - gap / 2;
        // A bar 3 wide, centred on x and as tall as the item.
        indicator = toViewportRect(QRectF(x - 1.5, frame.top(), 3, frame.height()));
    }
    // Only a changed bar repaints, and then both its old and its new area.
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
    // The enter is accepted even when the delegate refuses here, and the answer becomes
    // IgnoreAction.
    const DragOperation operation = draggingEntered(draggingInfo(event));
    // Accept the drag as a whole so that its moves keep coming; each move says whether a drop
    // there is possible.
    event->accept();
    event->setDropAction(answerFor(event, operation));
}

void CollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesRegisteredType(event->mimeData(), m_draggedTypes)) {
        event->ignore();
        return;
    }
    // Each move starts, redirects or stops auto-scrolling according to where the pointer is.
    updateAutoScroll(event->position().toPoint());
    DropProposal proposal;
    const DragOperation operation = validate(draggingInfo(event), &proposal);
    // Ignoring this move marks a drop here as impossible; the drag itself stays accepted and keeps
    // sending moves.
    if (operation == DragOperation::None) {
        event->ignore();
        return;
    }
    event->setDropAction(answerFor(event, operation));
    event->accept();
}

// Example: a viewport 300 tall scrolls up while y is 0 to 23, scrolls down while y is 277 to 300,
// and stops elsewhere.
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
    // The timer is made once and reused. Its slot reads the direction at each tick, so a changed
    // direction needs no reconnecting.
    if (!m_autoScrollTimer) {
        m_autoScrollTimer = new Timer(this);
        connect(m_autoScrollTimer, &Timer::timeout, this, [this] {
            QScrollBar* bar = m_geometry.isHorizontal() ? horizontalScrollBar() : verticalScrollBar();
            bar->setValue(bar->value() + m_autoScrollDirection * scrollStep);
        });
    }
    // A running timer is left alone, so a stream of move events does not keep putting off the next
    // tick.
    if (!m_autoScrollTimer->isActive())
        m_autoScrollTimer->start(autoScrollInterval, true);
}

void CollectionView::stopAutoScroll()
{
    m_autoScrollDirection = 0;
    if (m_autoScrollTimer)
        m_autoScrollTimer->stop();
}

void CollectionView::dragLeaveEvent(QDragLeaveEvent* event)
{
    Q_UNUSED(event)
    stopAutoScroll();
    // Clears the drop target and the indicator. The empty DraggingInfo has no mime data, which
    // marks a drag that has left.
    setDropTarget(std::nullopt);
    updateDropIndicator({}, DragOperation::None);
    draggingExited(DraggingInfo());
}

void CollectionView::dropEvent(QDropEvent* event)
{
    // Built before any check so that draggingEnded gets it whether or not the drop is taken.
    const DraggingInfo info = draggingInfo(event);
    bool accepted = false;
    DragOperation operation = DragOperation::None;
    // The drop point is validated once more, and the delegate's acceptDrop decides whether the
    // drop is taken.
    if (carriesRegisteredType(event->mimeData(), m_draggedTypes)) {
        DropProposal proposal;
        operation = validate(info, &proposal);
        if (operation != DragOperation::None && m_delegate)
            accepted = m_delegate->acceptDrop(this, info, proposal.index, proposal.operation);
    }
    // The cleanup runs before the answer, whether or not the drop was taken.
    stopAutoScroll();
    setDropTarget(std::nullopt);
    updateDropIndicator({}, DragOperation::None);
    if (accepted) {
        event->setDropAction(answerFor(event, operation));
        event->accept();
    } else {
        event->ignore();
    }
    draggingEnded(info);
}

void CollectionView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (m_dropIndicator.isNull())
        return;
    QPainter painter(viewport());
    painter.fillRect(m_dropIndicator, palette().color(QPalette::Highlight));
}

} // namespace platform
