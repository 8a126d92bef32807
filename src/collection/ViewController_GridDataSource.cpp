// The collection window as its grid's data source and delegate: how many items, the item for an
// app or a running application, and what follows a change of the selection (the highlight, the
// visible information panel, the open side-bar editor, the preview panel) or of the highlight
// under a dragged document (the drop-target hover).
#include "collection/ViewController.h"

#include "collection/CollectionPanels.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/InfoPanelViewController.h"
#include "kit/FittingImageLabel.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/core/Bundle.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/RunningApplication.h"
#include "platform/window/Animator.h"
#include "platform/window/Window.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

constexpr double dropTargetRestTime = 0.7; // a dragged document rests this long on an app

// What the grid shows: running applications in their view outside search mode (search results
// are apps of the collection), apps otherwise.
bool showsRunningApps(bool runningAppsCategory, const AppCollectionView* grid)
{
    return runningAppsCategory && !(grid && grid->isSearching());
}

QImage iconPicture(const platform::Image& image)
{
    return image.isNull() ? QImage() : image.toQImage(QSize(256, 256));
}

} // namespace

int ViewController::numberOfItems(platform::CollectionView*)
{
    const bool searching = m_appCollectionView && m_appCollectionView->isSearching();
    std::optional<int> count;
    if (showsRunningApps(isRunningAppsCategory(), m_appCollectionView)) {
        if (const std::optional<RunningApps>& running = runningApps())
            count = int(running->size());
    } else if (m_apps) {
        count = m_apps->count();
    }
    // The picture of an empty grid; it fades when search results come and go.
    const double alpha = count.value_or(0) < 1 ? 0.7 : 0.0;
    if (QLabel* empty = m_noAppImageView) {
        empty->setVisible(alpha > 0 || searching);
        if (searching && count)
            platform::Animator::animateAlpha(empty, alpha, 0.25);
        else
            platform::setAlphaValue(empty, alpha);
    }
    return count.value_or(0);
}

platform::CollectionViewItem* ViewController::itemForIndex(platform::CollectionView* view, int index)
{
    platform::CollectionViewItem* made = view->makeItem(AppCollectionViewItem::Identifier, index);
    auto* item = qobject_cast<AppCollectionViewItem*>(made);
    if (!item)
        return made;
    const bool showNames = platform::UserDefaults::standard().boolForKey(QStringLiteral("ShowNames"), true);
    const double font = m_appCollectionView ? m_appCollectionView->appIconFontSize() : 11;
    if (m_appCollectionView) {
        item->setDeleteButtonShown(m_appCollectionView->editMode());
        item->setCompletelyRemove(m_appCollectionView->completelyRemove());
    }
    QPointer<AppCollectionViewItem> guarded = item;

    if (showsRunningApps(isRunningAppsCategory(), m_appCollectionView)) {
        const std::optional<RunningApps>& shown = runningApps();
        if (!shown || index < 0 || index >= shown->size() || !shown->at(index))
            return item;
        const platform::RunningApplication& running = *shown->at(index);
        const RunningAppLook look = runningAppLook(running);
        const bool menuBarApp = running.activationPolicy != platform::ActivationPolicy::Regular;
        item->configureRunningApp(iconPicture(look.icon), look.name, menuBarApp, font, showNames);
        item->setDeleteAction([this, guarded] { quitApplication(guarded ? guarded->deleteBtn() : nullptr); });
        return item;
    }

    App* app = m_apps ? m_apps->at(index) : nullptr;
    if (!app)
        return item;
    // Title ("Untitled" without one), icon (the default app icon without one) and badge.
    item->configure(app, font, showNames);
    item->setAvailable(app->available());
    item->setDeleteAction([this, guarded] { removeSelectedApp(guarded ? guarded->deleteBtn() : nullptr); });
    return item;
}

// --- selection

void ViewController::didSelectItems(platform::CollectionView*, const QList<int>&)
{
    // The grid's own selection counts, not the indexes of the message.
    AppCollectionView* grid = m_appCollectionView;
    if (!grid)
        return;
    if (AppCollectionViewItem* item = grid->selectedItem())
        item->setHighlightState(platform::HighlightState::ForSelection);
    InfoPanelWindowController* info = collectionpanels::infoPanelWindowController();
    if (info && info->window() && info->window()->isVisible())
        openInfoPanel(nullptr);
    if (!isSidebarCollapsed() && m_editorController) {
        m_editorController->setViewcontroller(this);
        m_editorController->setManagedObjectContext(managedObjectContext());
        m_editorController->setApp(selectedApp());
    }
    reloadQuickLookPreviewPanel();
}

void ViewController::didDeselectItems(platform::CollectionView* view, const QList<int>& indexes)
{
    if (indexes.isEmpty())
        return;
    if (auto* item = qobject_cast<AppCollectionViewItem*>(view->itemAtIndex(indexes.first())))
        item->setHighlightState(platform::HighlightState::ForDeselection);
}

// --- the drop-target hover

void ViewController::didChangeHighlightState(platform::CollectionView* view, const QList<int>& indexes,
                                             platform::HighlightState state)
{
    if (m_selectDropTargetTimer) {
        m_selectDropTargetTimer->stop();
        m_selectDropTargetTimer->deleteLater();
        m_selectDropTargetTimer = nullptr;
    }
    if (state != platform::HighlightState::AsDropTarget || indexes.isEmpty())
        return;
    if (!m_appCollectionView || m_appCollectionView->pasteboardContent() != PasteboardContentType::files)
        return;
    view->deselectAll();
    const int index = indexes.first();
    if (platform::CollectionViewItem* item = view->itemAtIndex(index))
        item->setHighlightState(platform::HighlightState::None);
    m_selectDropTargetTimer = platform::Timer::scheduled(dropTargetRestTime, false, this, [this, index] {
        delayedItemSelect(index);
    });
}

void ViewController::delayedItemSelect(int index)
{
    AppCollectionView* grid = m_appCollectionView;
    platform::CollectionViewItem* item = grid ? grid->itemAtIndex(index) : nullptr;
    if (!item)
        return;
    item->setHighlightState(platform::HighlightState::AsDropTarget);
    grid->selectItems({index}, platform::ScrollPosition::None);
}
