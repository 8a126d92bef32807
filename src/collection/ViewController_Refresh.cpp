// How a collection window follows undo, redo and saves of its collection.
#include "collection/ViewController.h"

#include "collection/CategorySelectorWindow.h"
#include "collection/CollectionPanels.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/document/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Window.h"

// Both reloads go out as signals, so what is actually redrawn depends on the slots connected to
// them. The grid's signal is emitted first, then the touch bar scrubber's.
void ViewController::refreshCollectionView()
{
    Q_EMIT collectionViewReloadRequested();
    refreshTouchBarCollectionScrubber();
}

void ViewController::refreshTouchBarCollectionScrubber()
{
    Q_EMIT touchBarScrubberReloadRequested();
}

// Pending availability checks are cancelled first, because an undo or redo can change the apps
// they were checking. A notification whose object is not this window's own undo manager still
// reloads the grid, but its action names are not read.
void ViewController::undoManagerNotification(const platform::Notification& notification)
{
    cancelAppsAvailabilityCheckTasks();
    const auto* manager = qobject_cast<const platform::UndoManager*>(notification.object);
    if (!manager || manager != m_undoManager) {
        refreshCollectionView();
        return;
    }
    // The names of what can now be undone and redone.
    const QString undoName = manager->undoActionName();
    const QString redoName = manager->redoActionName();
    // This is true when either the undo name or the redo name is in the list. For example, if the
    // undo name is an app action, the editor refresh is requested. If either name is also a
    // category action, the categories are fetched again and the grid reload at the end is skipped.
    const auto names = [&](const QStringList& list) { return list.contains(undoName) || list.contains(redoName); };
    if (names(AppUndoActionNames()))
        Q_EMIT editorRefreshRequested();
    if (names(CategoryUndoActionNames())) {
        fetchCategories();
        return;
    }
    refreshCollectionView();
}

// On every save of the observed context, the category shown at that moment is stored as the
// default.
void ViewController::managedContextDidSave(const platform::Notification&)
{
    saveDefaultCategory(currentCategory());
}

namespace {

// The object of `context` that `uri` names, when it is one of `T`.
template<typename T> T* objectNamed(const platform::ManagedObjectContext& context, const QUrl& uri)
{
    // An empty URI gives null without asking the context. An unknown ID also gives null, and so
    // does an object of another type, through qobject_cast.
    if (uri.isEmpty())
        return nullptr;
    const platform::ObjectID id = context.objectIDForURIRepresentation(uri);
    return id.isNull() ? nullptr : qobject_cast<T*>(context.existingObject(id));
}

} // namespace

void ViewController::showReplacedCollection(platform::ManagedObjectContext* context)
{
    // The shown category and the selected app are turned into URIs before anything is reset,
    // because only the old context can name them. After the switch, the same URIs are looked up in
    // the new context.
    platform::ManagedObjectContext* old = m_managedObjectContext;
    const auto uriOf = [old](platform::ManagedObject* object) {
        // With no old context or no object, this gives an empty URL, which objectNamed turns into
        // null.
        return old && object ? old->uriRepresentation(object->objectID()) : QUrl();
    };
    const QUrl shownCategory = uriOf(currentCategory());
    const QUrl selected = uriOf(selectedApp());

    // Nothing of the old collection may be used once it is gone: every list, pointer and pending
    // step that holds its objects is dropped here, before the new one is read.
    cancelAppsAvailabilityCheckTasks();
    m_renamingCategory = false;
    if (m_selectDropTargetTimer) {
        m_selectDropTargetTimer->stop();
        m_selectDropTargetTimer->deleteLater();
        m_selectDropTargetTimer = nullptr;
    }
    m_draggedItem = nullptr;
    m_draggedItemInitialPath.reset();
    m_draggedItemDropped = false;
    if (m_categorySelectorWindowController && m_categorySelectorWindowController->isWindowLoaded())
        m_categorySelectorWindowController->window()->close();
    if (m_appCollectionView && m_appCollectionView->editMode())
        m_appCollectionView->setEditMode(false);
    clearSearch();
    cancelSearchWithReload(false);
    m_categories.reset();
    m_currentCategory = nullptr;
    setApps(std::nullopt);

    // Observers of the old context's saves are removed before the swap. A new observer is added
    // only once the window is initialized and only for a non-null context.
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObservers(this, platform::ManagedObjectContext::DidSaveNotification);
    m_managedObjectContext = context;
    if (context && m_initialized)
        center.addObserver(this, platform::ManagedObjectContext::DidSaveNotification, context,
                           [this](const platform::Notification& n) { managedContextDidSave(n); });
    // The editor moves to the new context, and its app is cleared so that no object from the old
    // collection is kept.
    if (m_editorController) {
        m_editorController->setManagedObjectContext(context);
        m_editorController->setApp(nullptr);
    }
    // With a null context, the window stays emptied: no categories, no apps and no save observer.
    if (!context)
        return;

    fetchCategories();
    // A switch happens only when the old category is found in the new list at a valid index and
    // differs from the one that fetchCategories already made current.
    if (m_categories) {
        if (Category* category = objectNamed<Category>(*context, shownCategory)) {
            const int index = int(m_categories->indexOf(category));
            if (index >= 0 && category != currentCategory())
                switchToCategoryWithId(index);
        }
    }

    // The panels of this window show the restored collection.
    if (TagsPanelViewController* tags = collectionpanels::tagsPanelViewController();
        tags && tags->viewcontroller() == this) {
        tags->setManagedObjectContext(context);
        tags->fetchTags();
    }
    // The index is -1 when the app is not in the new context or no apps are listed. In that case
    // the information panel is closed if it belongs to this window, and the preview is reloaded
    // instead.
    App* app = objectNamed<App>(*context, selected);
    const int index = app && m_apps ? m_apps->indexOf(app) : -1;
    if (index >= 0 && m_appCollectionView) {
        // The selection's own handling refills the information panel, the editor and the preview.
        m_appCollectionView->selectItemAt(index, platform::ScrollPosition::NearestVerticalEdge
                                                    | platform::ScrollPosition::NearestHorizontalEdge);
    } else {
        InfoPanelViewController* info = collectionpanels::infoPanelViewController();
        InfoPanelWindowController* infoWindow = collectionpanels::infoPanelWindowController();
        if (info && info->viewcontroller() == this && infoWindow && infoWindow->isWindowLoaded())
            infoWindow->window()->close();
        reloadQuickLookPreviewPanel();
    }
    configureStatusBarItemMenu();
}
