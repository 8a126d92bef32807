// What a collection window does to its selected app: take it out of the current category,
// delete it from the collection (after a confirmation that can be silenced), add it to another
// category or move it there, and show its file in the file manager. Besides, a cancellable
// background check keeps the shown apps' availability (is the file still there?) up to date.
#include "collection/ViewController.h"

#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/FileManager.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int CategoryTagBase = 600;

// The fallback texts of an app without title and a category without name.
QString titleOf(const App* app, const QString& fallback)
{
    return app->title().isEmpty() ? fallback : app->title();
}

QString nameOf(const Category* category, const QString& fallback)
{
    return !category || category->name().isEmpty() ? fallback : category->name();
}

QImage toastPicture(const platform::Image& image)
{
    const QSize pixels = image.largestPixelSize();
    return image.toQImage(pixels.isEmpty() ? QSize(256, 256) : pixels);
}

// What the availability check needs of one shown app, read on the main thread.
struct ShownAppState {
    QPointer<App> app;
    bool native = false;
    QString path;
    bool available = false;
};

} // namespace

// --- removing and deleting

void ViewController::removeSelectedApp(QObject* sender)
{
    removeOrDeleteSelectedApp(sender, false);
}

void ViewController::deleteSelectApp(QObject* sender)
{
    removeOrDeleteSelectedApp(sender, true);
}

void ViewController::removeOrDeleteSelectedApp(QObject* sender, bool deleting)
{
    cancelAppsAvailabilityCheckTasks();
    AppCollectionView* grid = m_appCollectionView;
    // The delete button of an item acts on its own item.
    if (grid)
        grid->selectItemBy(sender);

    App* app = selectedApp();
    Category* category = currentCategory();
    if (!app || !category)
        return;
    const QString title = titleOf(app, QStringLiteral("App"));
    auto& toasts = platform::Toasts::shared();

    // In search mode, and while Alt and Shift are held, removing deletes from the collection.
    if (deleting || (grid && (grid->isSearching() || grid->completelyRemove()))) {
        if (m_displayDeleteAlertDialog) {
            platform::Alert alert = Utility::shared().alert(
                QStringLiteral("Delete \"%1\" App from the collection?").arg(title),
                QStringLiteral("The app will be deleted from your collection and its information will be lost."),
                platform::AlertStyle::Critical, {QStringLiteral("Delete \"%1\"").arg(title), QStringLiteral("Cancel")});
            alert.setShowsSuppressionButton(true);
            alert.setSuppressionButtonTitle(
                QStringLiteral("Do not show this message again until the end of the session."));
            const int answer = alert.runModal();
            // A ticked box counts even when the person cancels.
            m_displayDeleteAlertDialog = !alert.suppressionButtonState();
            if (answer != platform::Alert::FirstButtonReturn)
                return;
        }
        deleteWithApp(app);
        toasts.send(QStringLiteral("%1 deleted from the collection.").arg(title), QStringLiteral("Application Deleted"),
                    platform::ToastIcon(platform::ToastIcon::Failure));
    } else {
        const QString name = nameOf(category, QStringLiteral("this category"));
        remove(app, category);
        toasts.send(QStringLiteral("%1 removed from %2.").arg(title, name), QStringLiteral("Application Removed"),
                    platform::ToastIcon(platform::ToastIcon::Completed));
    }

    if (grid && !grid->selectionIndexPaths().isEmpty())
        grid->deleteItems({grid->selectionIndexPaths().first()});
    else
        Q_EMIT collectionViewReloadRequested();
    refreshTouchBarCollectionScrubber();
}

// --- adding to and moving to a category

Category* ViewController::categoryForMenuItem(QObject* sender) const
{
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (!item || !m_categories)
        return nullptr;
    const int index = std::max(0, item->tag() - CategoryTagBase);
    if (index >= m_categories->size())
        return nullptr;
    Category* category = m_categories->at(index);
    // A stale menu (the categories changed since it was built) does nothing.
    if (!category || category->name() != item->title())
        return nullptr;
    return category;
}

void ViewController::addToCategory(QObject* sender)
{
    Category* category = categoryForMenuItem(sender);
    if (!category)
        return;
    // In the running-applications view the collection's app of the running application's file
    // is added (made when the collection has none).
    App* app = selectedApp();
    if (!app && isRunningAppsCategory()) {
        if (const std::optional<QUrl> url = selectedAppURL())
            app = newAppAt(*url, false);
    }
    if (!app)
        return;
    if (!addApp(app, category))
        return;
    const QString name = nameOf(category, QStringLiteral("category"));
    platform::Toasts::shared().send(QStringLiteral("%1 added to %2").arg(titleOf(app, QStringLiteral("App")), name),
                                    QStringLiteral("Add to %1").arg(name),
                                    platform::ToastIcon(platform::ToastIcon::Completed));
}

void ViewController::moveToCategory(QObject* sender)
{
    App* app = selectedApp();
    if (!app)
        return;
    cancelAppsAvailabilityCheckTasks();
    Category* target = categoryForMenuItem(sender);
    if (!target)
        return;
    Category* from = currentCategory();
    // Moving an app to the category it is in changes nothing.
    if (target == from)
        return;
    const QImage picture = toastPicture(Utility::shared().iconForApp(app->icon(), false));
    auto& toasts = platform::Toasts::shared();
    if (!from) {
        toasts.send(QStringLiteral("Cannot move the app, the current category is not know."), QString(),
                    platform::ToastIcon(platform::ToastIcon::Failure));
        return;
    }
    addApp(app, target); // an app already there stays once, after the duplicate toast
    remove(app, from);
    setUndoActionName(QStringLiteral("AppMoved"));
    toasts.send(QStringLiteral("%1 moved to %2.")
                    .arg(titleOf(app, QStringLiteral("App")), nameOf(target, QStringLiteral("another category"))),
                QStringLiteral("Move App"), platform::ToastIcon(picture));
    AppCollectionView* grid = m_appCollectionView;
    if (grid && !grid->selectionIndexPaths().isEmpty())
        grid->deleteItems({grid->selectionIndexPaths().first()});
}

// --- showing the file

void ViewController::revealAppInFinder(QObject*)
{
    // An app's file, or the file of a running application.
    const std::optional<QUrl> url = selectedAppURL();
    if (!url)
        return;
    if (url->isLocalFile() && QFileInfo::exists(url->toLocalFile())) {
        platform::FileManager::revealFiles({url->toLocalFile()});
        return;
    }
    QString name = QStringLiteral("this app");
    if (m_appCollectionView && !m_appCollectionView->selectionIndexPaths().isEmpty()) {
        const int index = m_appCollectionView->selectionIndexPaths().first();
        if (auto* item = qobject_cast<AppCollectionViewItem*>(m_appCollectionView->itemAtIndex(index)))
            name = item->shownTitle();
    }
    platform::Toasts::shared().send(QStringLiteral("File for %1 not found!").arg(name), QStringLiteral("File Not Found"),
                                    platform::ToastIcon(platform::ToastIcon::Failure));
}

// --- availability

void ViewController::cancelAppsAvailabilityCheckTasks()
{
    for (const auto& task : std::as_const(m_checkAppAvailabilityTasks))
        task->cancel();
    m_checkAppAvailabilityTasks.clear();
}

void ViewController::checkAppsAvailability()
{
    cancelAppsAvailabilityCheckTasks();
    if (!m_apps)
        return;
    // Filled on the main thread when the check starts: the list shown then is the one shown now
    // (a change of it schedules a new check), and a window that opens or switches category does
    // not copy thousands of paths before it has painted.
    auto snapshot = std::make_shared<QList<ShownAppState>>();

    // Main-thread steps of the check: they act on the app and redraw it where it is shown now.
    QPointer<ViewController> self(this);
    const auto mark = [self](QPointer<App> app, bool available) {
        platform::Dispatch::mainAsync([self, app, available] {
            if (!self || !app)
                return;
            self->setAvailability(available, app);
            const int index = self->m_apps ? self->m_apps->indexOf(app) : -1;
            if (index >= 0 && self->m_appCollectionView)
                self->m_appCollectionView->reloadItems({index});
        });
    };
    // The controller cancels its checks when it goes, so a live item has a live controller.
    auto item = std::make_shared<platform::WorkItem>([snapshot, mark](platform::WorkItem& work) {
        for (const ShownAppState& shown : std::as_const(*snapshot)) {
            if (work.isCancelled())
                return;
            if (!shown.native || shown.path.isEmpty())
                continue;
            const bool present = QFileInfo::exists(shown.path);
            if (present != shown.available)
                mark(shown.app, present);
            platform::Clock::sleepOnWorker(0.010, [&work] { return work.isCancelled(); });
        }
    });
    m_checkAppAvailabilityTasks.append(item);
    std::weak_ptr<platform::WorkItem> weak = item;
    platform::Dispatch::mainAfter(1.0, [weak, self, snapshot] {
        auto pending = weak.lock();
        if (!pending || pending->isCancelled() || !self || !self->m_apps)
            return;
        const QList<App*> shown = self->m_apps->toList();
        snapshot->reserve(shown.size());
        for (App* app : shown) {
            if (app)
                snapshot->append({app, app->isNativeApp(), app->path(), app->available()});
        }
        platform::Dispatch::globalAsync(pending);
    });
}
