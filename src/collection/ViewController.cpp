/*
 * Construction, teardown and the plain accessors of a collection window's controller. The
 * initializer list makes the four helper objects, each holding a reference to this controller,
 * before the constructor body runs. The body then routes `runningAppsUpdateRequested` to
 * `updateRunningAppsWithRefresh` and joins the storyboard. The destructor stops notifications and
 * availability checks and detaches the toasts and the grid, so nothing calls back into a
 * controller being destroyed.
 */
#include "collection/ViewController.h"

#include "collection/BatchLaunch.h"
#include "collection/CollectionSearch.h"
#include "collection/DockLayoutSwitch.h"
#include "collection/RunningAppsView.h"

#include "model/Category.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "grid/AppCollectionView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/dialog/Toasts.h"
#include <QWidget>
#include "platform/store/ManagedObjectContext.h"
#include "platform/document/UndoManager.h"


ViewController::ViewController(QObject* parent)
    : platform::ViewController(parent)
    , m_collectionSearch(std::make_unique<CollectionSearch>(*this))
    , m_dockSwitch(std::make_unique<DockLayoutSwitch>(*this))
    , m_runningAppsView(std::make_unique<RunningAppsView>(*this))
    , m_batchLaunch(std::make_unique<BatchLaunch>(*this))
{
    // Emitting the signal starts a rebuild of the running-applications list.
    connect(this, &ViewController::runningAppsUpdateRequested, this, &ViewController::updateRunningAppsWithRefresh);
    joinStoryboard();
}

ViewController::~ViewController()
{
    // Removed first, so that notifications sent during teardown no longer reach this object.
    platform::NotificationCenter::defaultCenter().removeObservers(this);
    cancelAppsAvailabilityCheckTasks();
    // Direct stores: the observers of the shown apps and category do not run on the way out.
    m_apps.reset();
    m_categories.reset();
    m_currentCategory = nullptr;
    m_document = nullptr;
    auto& toasts = platform::Toasts::shared();
    // The toasts' content view is cleared only when it is this controller's view or lies inside
    // it; another window's view is left alone.
    if (isViewLoaded() && toasts.contentView() && (toasts.contentView() == view() || view()->isAncestorOf(toasts.contentView())))
        toasts.setContentView(nullptr);
    if (m_appCollectionView) {
        // The grid, when it still exists, stops asking this controller for items and sending it
        // selection changes.
        m_appCollectionView->setDataSource(nullptr);
        m_appCollectionView->setDelegate(nullptr);
    }
}

platform::UndoManager* ViewController::undoManager() const
{
    // The guarded pointer yields null once the undo manager is destroyed.
    return m_undoManager.data();
}

void ViewController::setUndoManager(platform::UndoManager* undoManager)
{
    m_undoManager = undoManager;
}

platform::ManagedObjectContext* ViewController::managedObjectContext() const
{
    return m_managedObjectContext.data();
}

void ViewController::setManagedObjectContext(platform::ManagedObjectContext* context)
{
    m_managedObjectContext = context;
}

void ViewController::setApps(const std::optional<ShownApps>& apps)
{
    m_apps = apps;
    // The signal is sent on every assignment, even of the same list.
    Q_EMIT appsDidChange();
}

Category* ViewController::currentCategory() const
{
    return m_currentCategory.data();
}

void ViewController::setCurrentCategory(Category* category)
{
    m_currentCategory = category;
    Q_EMIT currentCategoryDidChange();
}

void ViewController::setIsRunningAppsCategory(bool on)
{
    // The view connects or drops its observers before the signal goes out.
    m_runningAppsView->setShown(on);
    Q_EMIT runningAppsCategoryDidChange(on);
}

platform::Image ViewController::httpLabelImage()
{
    if (!m_httpLabelImage)
        m_httpLabelImage = platform::Bundle::main().image(QStringLiteral("LabelWebApp"));
    return *m_httpLabelImage;
}

void ViewController::setUndoActionName(const QString& name)
{
    // Without an undo manager the name is dropped.
    if (m_undoManager)
        m_undoManager->setActionName(name);
}
