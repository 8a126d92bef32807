// How a collection window follows undo, redo and saves of its collection.
#include "collection/ViewController.h"

#include "kit/Constants.h"
#include "platform/core/NotificationCenter.h"
#include "platform/document/UndoManager.h"

void ViewController::refreshCollectionView()
{
    Q_EMIT collectionViewReloadRequested();
    refreshTouchBarCollectionScrubber();
}

void ViewController::refreshTouchBarCollectionScrubber()
{
    Q_EMIT touchBarScrubberReloadRequested();
}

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
    const auto names = [&](const QStringList& list) { return list.contains(undoName) || list.contains(redoName); };
    if (names(AppUndoActionNames()))
        Q_EMIT editorRefreshRequested();
    if (names(CategoryUndoActionNames())) {
        fetchCategories();
        return;
    }
    refreshCollectionView();
}

void ViewController::managedContextDidSave(const platform::Notification&)
{
    saveDefaultCategory(currentCategory());
}
