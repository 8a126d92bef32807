// The grid's state, its selection and navigation, and opening the selected app.
#include "grid/AppCollectionView.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionViewItem.h"
#include "kit/Utility.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/dialog/Toast.h"
#include "platform/menu/Menu.h"

#include <QAbstractButton>

using platform::ScrollPosition;
using platform::ScrollPositions;

AppCollectionView::AppCollectionView(QWidget* parent)
    : platform::CollectionView(parent)
{
}

ViewController* AppCollectionView::viewcontroller() const
{
    // Returns null when the stored object is missing or is not a ViewController.
    return qobject_cast<ViewController*>(m_viewcontroller.data());
}

void AppCollectionView::setViewcontroller(ViewController* controller)
{
    m_viewcontroller = controller;
}

void AppCollectionView::setEditMode(bool on)
{
    // The delete message is dismissed on every call, even when the mode does not change.
    const bool changed = m_editMode != on;
    m_editMode = on;
    dismissDeleteInfoMessage();
    if (!changed)
        return;
    // Only currently visible items get the delete button toggled.
    for (platform::CollectionViewItem* shown : visibleItems()) {
        if (auto* item = qobject_cast<AppCollectionViewItem*>(shown))
            item->setDeleteButtonShown(on);
    }
}

void AppCollectionView::setCompletelyRemove(bool on)
{
    if (m_completelyRemove == on)
        return;
    m_completelyRemove = on;
    for (platform::CollectionViewItem* shown : visibleItems()) {
        if (auto* item = qobject_cast<AppCollectionViewItem*>(shown))
            item->setCompletelyRemove(on);
    }
}

platform::Timer* AppCollectionView::editModeTimer() const
{
    return m_editModeTimer.data();
}

platform::Toast* AppCollectionView::deleteInfoMessage() const
{
    // A toast is returned only while it is on screen, so dismissing never touches one that has
    // already gone.
    platform::Toast* toast = m_deleteInfoMessage.data();
    return toast && toast->isOnScreen() ? toast : nullptr;
}

void AppCollectionView::dismissDeleteInfoMessage()
{
    if (platform::Toast* toast = deleteInfoMessage())
        toast->dismiss();
}

platform::Menu* AppCollectionView::menuAddTo()
{
    // Created lazily and parented to the grid, so it lives as long as the grid.
    if (!m_menuAddTo)
        m_menuAddTo = new platform::Menu(QString(), this);
    return m_menuAddTo;
}

platform::Menu* AppCollectionView::menuMoveTo()
{
    if (!m_menuMoveTo)
        m_menuMoveTo = new platform::Menu(QString(), this);
    return m_menuMoveTo;
}

platform::Menu* AppCollectionView::menu() const
{
    return m_menu.data();
}

void AppCollectionView::setMenu(platform::Menu* menu)
{
    if (menu == m_menu)
        return;
    // Replacing the menu deletes the old one. Passing the current menu again does nothing, so it
    // is not deleted. The new menu is reparented to the grid.
    delete m_menu.data();
    m_menu = menu;
    if (menu)
        menu->setParent(this);
}

QFont AppCollectionView::titleFont(const QFont& base, double points) const
{
    // Rebuilds the cached font only when the base font or size differs from the last call.
    // Otherwise the cached copy is returned.
    if (points != m_titleFontPoints || base != m_titleFontBase) {
        m_titleFontBase = base;
        m_titleFont = base;
        m_titleFont.setPointSizeF(points);
        m_titleFontPoints = points;
    }
    return m_titleFont;
}

void AppCollectionView::paintEvent(QPaintEvent* event)
{
    platform::CollectionView::paintEvent(event);
    // The handlers are looked up once the window has painted: reading every desktop entry and
    // the handlers' icons would otherwise hold the first window back.
    if (!m_webAppHandlersAsked) {
        // The flag is set before queuing, so later paints never queue a second lookup.
        m_webAppHandlersAsked = true;
        platform::Dispatch::mainAsync(this, [this] { lookUpWebAppHandlers(); });
    }
}

void AppCollectionView::lookUpWebAppHandlers()
{
    QPointer<AppCollectionView> self(this);
    // Desktop handlers are read on a background queue and handed back on the main queue. The
    // QPointer drops the result if the grid was destroyed meanwhile.
    platform::Dispatch::globalAsync([self] {
        const QList<QUrl> handlers = Utility::urlSchemeHandlers(QStringLiteral("http"));
        platform::Dispatch::mainAsync([self, handlers] {
            if (self)
                self->m_webAppHandlers = handlers;
        });
    });
}

platform::Menu* AppCollectionView::webAppOpenWithMenu()
{
    // Made on first use: the handlers' icons come from the icon theme, on the main thread.
    if (!m_webAppOpenWithMenu && !m_webAppHandlers.isEmpty()) {
        // Built once handlers have arrived and returns null before that. Once built, it is kept
        // even if the handler list changes.
        m_webAppOpenWithMenu = Utility::shared().openWithMenu(
            m_webAppHandlers, QStringLiteral("Service"), QStringLiteral("handleURLWithSelectedApplication"), this);
        m_webAppOpenWithMenu->setParent(this);
    }
    return m_webAppOpenWithMenu;
}

// --- scroll positions

ScrollPositions AppCollectionView::CollectionViewScrollPositionCentered()
{
    return Utility::shared().isDockMode() ? ScrollPosition::CenteredHorizontally : ScrollPosition::CenteredVertically;
}

ScrollPositions AppCollectionView::CollectionViewScrollPositionNearestEdge()
{
    return Utility::shared().isDockMode() ? ScrollPosition::NearestVerticalEdge : ScrollPosition::NearestHorizontalEdge;
}

// --- selection

int AppCollectionView::selectedAppIndex() const
{
    const QList<int> selection = selectionIndexPaths();
    // The first index of the selection is used, or -1 when nothing is selected.
    return selection.isEmpty() ? -1 : selection.first();
}

std::optional<int> AppCollectionView::selectedAppIndexPath() const
{
    const int index = selectedAppIndex();
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

AppCollectionViewItem* AppCollectionView::selectedItem() const
{
    const int index = selectedAppIndex();
    return index < 0 ? nullptr : qobject_cast<AppCollectionViewItem*>(itemAtIndex(index));
}

void AppCollectionView::selectItemAt(int index, ScrollPositions position)
{
    const int count = numberOfItems();
    if (count <= 0)
        return;
    // Out-of-range indexes wrap. With 10 items, -1 becomes 9, 10 becomes 0, and 4 stays 4. An
    // empty grid does nothing.
    const int target = index < 0 ? count - 1 : (index >= count ? 0 : index);
    selectItemNotifyingDelegateLater(target, position);
}

std::optional<int> AppCollectionView::selectItemBy(QObject* sender)
{
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (!button)
        return std::nullopt;
    for (platform::CollectionViewItem* item : visibleItems()) {
        // The item that contains the sender button is the one selected.
        if (!item->isAncestorOf(button))
            continue;
        const std::optional<int> index = indexPathForItem(item);
        if (!index)
            return std::nullopt;
        // The items let go no longer look selected (the delegate hears nothing of this).
        for (int selected : selectionIndexPaths()) {
            if (platform::CollectionViewItem* other = itemAtIndex(selected))
                other->setHighlightState(platform::HighlightState::None);
        }
        // The previous selection is cleared first, so only the button's item ends up selected.
        deselectAll();
        selectItems({*index}, ScrollPosition::TrailingEdge);
        item->setHighlightState(platform::HighlightState::ForSelection);
        return index;
    }
    return std::nullopt;
}

void AppCollectionView::reloadItemAt(int index, bool animated)
{
    // Indexes outside the current item count are ignored.
    Q_UNUSED(animated) // a reload shows the item at once either way
    if (index < 0 || index >= numberOfItems())
        return;
    reloadItems({index});
}

void AppCollectionView::selectNextAppWithReverse(bool reverse, bool centered)
{
    if (numberOfItems() == 0)
        return;
    int target = -1;
    if (const std::optional<int> selected = selectedAppIndexPath()) {
        // Stepping past an end wraps through selectItemAt. For example, 0 in reverse gives -1,
        // which selects the last item.
        target = *selected + (reverse ? -1 : 1);
    } else {
        // With no selection, the first visible item is chosen whatever the direction. With nothing
        // visible, -1 selects the last item.
        const QList<int> visible = indexPathsForVisibleItems();
        if (!visible.isEmpty())
            target = visible.first();
    }
    selectItemAt(target, centered ? CollectionViewScrollPositionCentered() : CollectionViewScrollPositionNearestEdge());
}

void AppCollectionView::selectPreviousApp()
{
    selectNextAppWithReverse(true, false);
}

void AppCollectionView::moveWithSpaceBar(bool shift)
{
    selectNextAppWithReverse(shift, true);
}

bool AppCollectionView::moveToBeginningOrEnd(bool toBeginning)
{
    const int count = numberOfItems();
    // With fewer than 3 items nothing moves and false is returned.
    if (count < 3)
        return false;
    const bool dock = Utility::shared().isDockMode();
    // The first app with Right or Bottom and the last with Left or Top: the scroll stops at the
    // ends of the content, so the chosen app is shown either way.
    if (toBeginning)
        selectItemAt(0, dock ? ScrollPosition::Right : ScrollPosition::Bottom);
    else
        selectItemAt(count - 1, dock ? ScrollPosition::Left : ScrollPosition::Top);
    return true;
}

// --- arrows: left and right walk the apps with wrapping; up and down do in the dock row

void AppCollectionView::moveLeft()
{
    selectNextAppWithReverse(true, false);
}

void AppCollectionView::moveRight()
{
    selectNextAppWithReverse(false, false);
}

void AppCollectionView::moveLeftAndModifySelection()
{
    moveLeft();
}

void AppCollectionView::moveRightAndModifySelection()
{
    moveRight();
}

void AppCollectionView::moveUp()
{
    // In dock mode the row is one line, so up and down step through the apps like left and right.
    if (Utility::shared().isDockMode())
        selectNextAppWithReverse(true, false);
    else
        platform::CollectionView::moveUp();
}

void AppCollectionView::moveDown()
{
    if (Utility::shared().isDockMode())
        selectNextAppWithReverse(false, false);
    else
        platform::CollectionView::moveDown();
}

// --- opening

void AppCollectionView::openApp(QObject*)
{
    const std::optional<int> selected = selectedAppIndexPath();
    if (!selected)
        return;
    const int index = *selected;
    // The launch animation plays before it is known whether opening succeeds.
    if (AppCollectionViewItem* item = selectedItem())
        item->launchAnimation();
    bool opened = false;
    if (ViewController* vc = viewcontroller()) {
        // Search results are apps of the collection, launched even in the running-apps view.
        if (m_runningAppCategory && !m_isSearching)
            opened = vc->activateRunningApp();
        else
            opened = vc->launchApp(nullptr, {}, true, false);
    }
    // On failure the selection stays, and the item is reloaded 0.3 seconds later to restore its
    // look, unless the grid is gone by then.
    if (!opened) {
        QPointer<AppCollectionView> grid = this;
        platform::Dispatch::mainAfter(0.3, this, [grid, index] {
            if (grid)
                grid->reloadItemAt(index, false);
        });
        return;
    }
    // On success the item is deselected and drawn with the deselection highlight.
    deselectItems({index});
    if (platform::CollectionViewItem* item = itemAtIndex(index))
        item->setHighlightState(platform::HighlightState::ForDeselection);
}
