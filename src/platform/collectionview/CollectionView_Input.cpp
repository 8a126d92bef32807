// Selection, scrolling to items, keys, clicks and the wheel.
#include "platform/collectionview/CollectionView.h"

#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/collectionview/CollectionViewItem.h"
#include "platform/core/Dispatch.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

// --- selection and scrolling ----------------------------------------------------------------

void CollectionView::setAllowsMultipleSelection(bool allows)
{
    // Turning off multiple selection keeps only the lowest index, because m_selection is sorted.
    m_multipleSelection = allows;
    if (!allows && m_selection.size() > 1) {
        m_selection = { m_selection.first() };
        applySelectionToItems();
    }
}

bool CollectionView::isSelected(int index) const
{
    // Needs m_selection sorted and free of duplicates, as selectItems keeps it.
    return std::binary_search(m_selection.begin(), m_selection.end(), index);
}

void CollectionView::applySelectionToItems()
{
    // Only items currently shown are updated, each only if its flag differs, but the signal fires
    // on every call.
    for (auto& [index, item] : m_live) {
        const bool selected = isSelected(index);
        if (item->isSelected() != selected)
            item->setSelected(selected);
    }
    Q_EMIT selectionChanged();
}

void CollectionView::selectItems(const QList<int>& indexes, ScrollPositions position)
{
    // An index outside the grid (a delayed re-selection meeting an emptied grid) is ignored.
    const QList<int> valid = validIndexes(indexes);
    // An index outside the grid (a delayed re-selection meeting an emptied grid) is ignored.
    if (valid.isEmpty())
        return;
    if (m_multipleSelection) {
        // Merging, sorting and removing duplicates keeps the order that isSelected relies on.
        // Example: {2, 5} plus {5, 1} gives {1, 2, 5}.
        QList<int> merged = m_selection + valid;
        std::sort(merged.begin(), merged.end());
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        m_selection = merged;
    } else {
        m_selection = { valid.first() };
    }
    applySelectionToItems();
    // In multiple-selection mode only the newly added indexes are scrolled to.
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

// The selection changes at once, while the delegate calls are posted through Dispatch::mainAsync.
// The deselection notice is queued before the selection notice, and each notice checks for a
// delegate when it runs.
void CollectionView::selectItemNotifyingDelegateLater(int index, ScrollPositions position)
{
    if (index < 0 || index >= m_count)
        return;
    // A copy, because deselectItems empties m_selection. An index that is already selected is in
    // it too, so the delegate hears it deselected and then selected.
    const QList<int> leaving = m_selection;
    if (!leaving.isEmpty()) {
        deselectItems(leaving);
        Dispatch::mainAsync(this, [this, leaving] {
            if (!m_delegate)
                return;
            m_delegate->didDeselectItems(this, leaving);
            m_delegate->didChangeHighlightState(this, leaving, HighlightState::ForDeselection);
        });
    }
    selectItems({ index }, position);
    Dispatch::mainAsync(this, [this, index] {
        if (!m_delegate)
            return;
        m_delegate->didSelectItems(this, { index });
        m_delegate->didChangeHighlightState(this, { index }, HighlightState::ForSelection);
    });
}

// Order: highlight the items leaving and the one arriving, change the selection, clear both
// highlights, scroll, then tell the delegate synchronously about the deselection and then the
// selection. With multiple selection allowed, nothing leaves.
void CollectionView::selectItemAsUser(int index, ScrollPositions position)
{
    if (index < 0 || index >= m_count)
        return;
    QList<int> leaving;
    if (!m_multipleSelection) {
        leaving = m_selection;
        leaving.removeAll(index);
    }
    // Nothing would change, so the view only scrolls and the delegate hears nothing.
    if (leaving.isEmpty() && isSelected(index)) {
        scrollToItems({ index }, position);
        return;
    }
    auto highlight = [this](const QList<int>& indexes, HighlightState state) {
        for (int i : indexes) {
            if (CollectionViewItem* item = itemAtIndex(i))
                item->setHighlightState(state);
        }
        // The delegate hears ForSelection and ForDeselection but not the reset to None.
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

void CollectionView::deselectAllAsUser()
{
    // Clearing an empty selection sends no notices.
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

// Scrolls to the union of the items' frames. Only the first vertical flag found, in the order Top,
// CenteredVertically, Bottom, NearestHorizontalEdge, applies, and likewise on the horizontal axis.
// Example: visible 0 to 300, target 350 to 400, nearest edge gives y = 400 - 300 = 100.
void CollectionView::scrollToItems(const QList<int>& indexes, ScrollPositions position)
{
    // Brings m_geometry up to date with the current count and viewport before reading frames.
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
        // With a nearest-edge flag, a target already fully visible leaves that axis unchanged.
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
    // Fractional positions are floored to whole scroll bar values.
    verticalScrollBar()->setValue(int(std::floor(y)));
}

// --- keys, mouse, wheel ----------------------------------------------------------------------

int CollectionView::rowStep() const
{
    // The horizontal row has no rows, so up and down step by zero, which stepSelection ignores.
    return m_geometry.isHorizontal() ? 0 : m_geometry.columns();
}

// Steps from the first selected index when going back, or from the last when going forward. Left
// and right step by one index, so they wrap across row ends. Example: 4 columns, selection {5},
// moving down targets 9; a target outside the grid leaves the selection as it is.
void CollectionView::stepSelection(int delta)
{
    layoutIfNeeded();
    if (m_count <= 0 || delta == 0)
        return;
    int target;
    if (m_selection.isEmpty()) {
        const QList<int> visible = indexPathsForVisibleItems();
        // With nothing selected, the first visible item (or index 0) is selected, and the delta
        // only sets the direction.
        target = visible.isEmpty() ? 0 : visible.first();
    } else {
        target = (delta < 0 ? m_selection.first() : m_selection.last()) + delta;
    }
    if (target < 0 || target >= m_count)
        return;
    selectItemAsUser(target, ScrollPosition::NearestHorizontalEdge | ScrollPosition::NearestVerticalEdge);
}

void CollectionView::moveUp()
{
    // The column count must be current before it is used as the row step.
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

void CollectionView::moveUpAndModifySelection()
{
    // The Shift variants move the selection just as the plain moves do.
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

void CollectionView::cancelOperation()
{
}

bool CollectionView::insertText(const QString& text)
{
    Q_UNUSED(text)
    return false;
}

void CollectionView::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
}

void CollectionView::chordPressed(Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
}

void CollectionView::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is removed so that the keypad's arrow keys act as plain arrows.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // A key with Control, Alt or Meta held skips the handling below and goes to the base class.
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
            // Home and End jump to the ends of the scrolling axis without touching the selection.
            QScrollBar* bar = m_geometry.isHorizontal() ? horizontalScrollBar() : verticalScrollBar();
            bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
            return;
        }
        default:
            break;
        }
        const QString text = event->text();
        // Printable text is offered to insertText, which takes none here, so the key goes on to
        // the base class.
        if (!text.isEmpty() && text.at(0).isPrint() && insertText(text)) {
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CollectionView::inputMethodEvent(QInputMethodEvent* event)
{
    // Text committed by an input method goes the same way as typed text.
    if (!event->commitString().isEmpty() && insertText(event->commitString())) {
        event->accept();
        return;
    }
    QAbstractScrollArea::inputMethodEvent(event);
}

QVariant CollectionView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Composed text (dead keys, compose sequences, input methods) is typed text here too.
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void CollectionView::mousePressEvent(QMouseEvent* event)
{
    // Any button gives the view focus, so arrow keys work after a click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // The press selects at once, not the release. A press on empty space clears the selection only
    // when m_allowsEmptySelection is set.
    const std::optional<int> index = indexPathForItem(point);
    // Kept for the drag test in mouseMoveEvent and for the delegate call in startDrag.
    m_pressIndex = index;
    m_pressPoint = point;
    if (index)
        selectItemAsUser(*index, ScrollPosition::None);
    else if (m_allowsEmptySelection)
        deselectAllAsUser();
    event->accept();
}

void CollectionView::mouseMoveEvent(QMouseEvent* event)
{
    // A drag starts only after a press on an item, once the left button has moved the system's
    // start-drag distance (Manhattan) from the press. Clearing the index first lets one press
    // start at most one drag.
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
    // Ending the press ends any chance of a drag from it.
    m_pressIndex.reset();
    if (event->button() == Qt::LeftButton) {
        event->accept(); // the press selected already
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click first selects as a press does, then tells the delegate about the item under
    // the point.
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
        // The clone goes to the horizontal scroll bar, its acceptance is copied back to the
        // original, and unique_ptr frees the clone.
        QCoreApplication::sendEvent(horizontalScrollBar(), sideways.get());
        event->setAccepted(sideways->isAccepted());
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace platform
