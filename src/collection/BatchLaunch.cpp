#include "collection/BatchLaunch.h"

#include "collection/LaunchStopKey.h"
#include "collection/ViewController.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/core/Dispatch.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>
#include <memory>

namespace {

constexpr int CategoryTagBase = 600;
// The pause before a whole category starts, and between two of its apps.
constexpr double CategoryLaunchDelay = 3.0;
constexpr double CategoryLaunchPause = 0.6;

// One run of a whole-category launch. The apps are kept by object ID, so an app deleted
// meanwhile is skipped instead of launched from a stale pointer.
struct CategoryLaunch {
    QPointer<BatchLaunch> batch;
    QPointer<platform::ManagedObjectContext> context;
    QList<platform::ObjectID> apps;
    int next = 0;
    int launched = 0;
};

void finishCategoryLaunch(const std::shared_ptr<CategoryLaunch>& run, bool stopped)
{
    launchstopkey::release();
    if (stopped) {
        // Told also when the window has gone meanwhile.
        platform::Alert alert = Utility::shared().alert(QStringLiteral("Launching process of all apps aborted!"),
            QStringLiteral("Mavu have launched %1 out of %2 Apps before being stopped...")
                .arg(run->launched)
                .arg(run->apps.size()),
            platform::AlertStyle::Warning, { QStringLiteral("OK") });
        alert.runModal();
    }
    if (BatchLaunch* batch = run->batch) {
        batch->setInProgress(false);
        batch->setAbortRequested(false);
    }
}

void launchNextOfCategory(const std::shared_ptr<CategoryLaunch>& run)
{
    BatchLaunch* batch = run->batch;
    if (!batch || batch->abortRequested()) {
        finishCategoryLaunch(run, true);
        return;
    }
    const int n = int(run->apps.size());
    while (run->next < n) {
        const int index = run->next++;
        App* app = run->context ? qobject_cast<App*>(run->context->existingObject(run->apps.at(index))) : nullptr;
        if (!app)
            continue; // deleted since the sequence began
        // Only the last app may hide the collection windows. A failure shows its own toast.
        batch->controller().launchApp(app, {}, index == n - 1, true);
        ++run->launched;
        break;
    }
    const bool done = run->next >= n;
    platform::Dispatch::mainAfter(CategoryLaunchPause, [run, done] {
        if (done)
            finishCategoryLaunch(run, false);
        else
            launchNextOfCategory(run);
    });
}

} // namespace

BatchLaunch::BatchLaunch(ViewController& controller)
    : m_controller(controller)
{
}

void BatchLaunch::launchAllAppsInCategory(QObject* sender)
{
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (!item)
        return;
    Category* category = nullptr;
    if (item->tag() < CategoryTagBase) {
        category = m_controller.currentCategory();
    } else {
        const int index = item->tag() - CategoryTagBase;
        const std::optional<QList<Category*>>& categories = m_controller.categories();
        if (!categories || index >= categories->size())
            return;
        category = categories->at(index);
    }
    if (m_inProgress || !category)
        return;
    auto run = std::make_shared<CategoryLaunch>();
    run->batch = this;
    run->context = m_controller.managedObjectContext();
    for (App* app : category->apps().toList())
        run->apps.append(app->objectID());
    if (run->apps.isEmpty())
        return;

    m_inProgress = true;
    m_abortRequested = false;
    launchstopkey::hold();
    platform::Toasts::shared().send(
        QStringLiteral("Launch all Apps in category %1!\nPress Ctrl+Shift+K to Stop \u270B.").arg(category->name()),
        QStringLiteral("Launch All Apps"), platform::ToastIcon(platform::ToastIcon::Completed));
    // The sequence outlives the window: it tells how far it came when stopped either way.
    platform::Dispatch::mainAfter(CategoryLaunchDelay, [run] { launchNextOfCategory(run); });
}
