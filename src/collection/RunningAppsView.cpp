/*
 * Keeps the running-applications list a collection window's grid shows and carries out what is
 * done to a listed application. `rebuildRunningApps` reads the platform list on a background
 * queue, filters it with `keptRunningApps` back on the main thread, and hands it to a callback
 * only while this object still exists. `m_apps` is the list the grid's indexes point into.
 * Quitting and relaunching set the controller's `reloadInProgress` flag, so the launch and end
 * observers, connected only while shown, do not reload in the middle of them.
 */
#include "collection/RunningAppsView.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/Launcher.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/desktop/Workspace.h"
#include "platform/menu/Menu.h"
#include "shell/AppDelegate.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace {

// Delays in seconds, passed to `mainAfter`.
constexpr double HideAfterActivation = 0.3;
constexpr double GridFollowsQuit = 0.5;
constexpr double RelaunchDelay = 2.0;
constexpr double ReloadAfterRelaunch = 1.0;
constexpr double DimmedAlpha = 0.2;

using RunningApps = RunningAppsView::RunningApps;

// Background utilities of other makers that have no regular window, listed all the same.
const QStringList BackgroundUtilities = {
    QStringLiteral("org.kde.kdeconnect.daemon.desktop"),
    QStringLiteral("nm-applet.desktop"),
};

AppDelegate* appDelegate()
{
    platform::Application* application = platform::Application::existing();
    return application ? qobject_cast<AppDelegate*>(application->delegate()) : nullptr;
}

// Equal only when both lists have the same length and every pair is non-null with the same
// identity; a null entry on either side makes the lists differ.
bool sameProcesses(const RunningApps& a, const RunningApps& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const auto& x, const auto& y) { return x && y && x->identity == y->identity; });
}

// The first position holding the identity, or -1 when none does.
int indexOfProcess(const RunningApps& apps, const platform::ProcessIdentity& identity)
{
    for (int i = 0; i < apps.size(); ++i)
        if (apps.at(i) && apps.at(i)->identity == identity)
            return i;
    return -1;
}

} // namespace

RunningAppsView::RunningAppsView(ViewController& controller)
    : m_controller(controller)
{
}

void RunningAppsView::setShown(bool on)
{
    m_shown = on;
    observeRunningApps(on);
}

RunningApps RunningAppsView::keptRunningApps(const RunningApps& all, const QStringList& folders)
{
    RunningApps kept;
    for (const auto& app : all) {
        if (!app)
            continue;
        const QString bundle = app->bundlePath();
        // The bundle's parent directory must equal one of the folders exactly: a subfolder does
        // not match, and an empty path never does.
        const bool inFolder = !bundle.isEmpty() && folders.contains(QFileInfo(bundle).absolutePath());
        if (BackgroundUtilities.contains(app->bundleIdentifier()) || inFolder
            || app->activationPolicy == platform::ActivationPolicy::Regular)
            kept << app;
    }
    // The sort orders by the policy's enum value; a stable sort keeps the platform's order inside
    // each policy.
    std::stable_sort(kept.begin(), kept.end(),
        [](const auto& a, const auto& b) { return a->activationPolicy < b->activationPolicy; });
    return kept;
}

void RunningAppsView::rebuildRunningApps(std::function<void(RunningApps)> done)
{
    // The guard lets the callback be dropped when this object is destroyed before the main-thread
    // hop; `done` then never runs.
    QPointer<RunningAppsView> self = this;
    platform::Dispatch::globalAsync([self, done = std::move(done)] {
        RunningApps all = platform::RunningApplications::list();
        platform::Dispatch::mainAsync([self, done, all = std::move(all)] {
            if (self)
                done(keptRunningApps(all, platform::Workspace::applicationFolders()));
        });
    });
}

void RunningAppsView::updateRunningAppsWithRefresh(bool refresh)
{
    rebuildRunningApps([this, refresh](RunningApps now) {
        // The first list ever received counts as changed.
        const bool changed = !m_apps || !sameProcesses(*m_apps, now);
        m_apps = std::move(now);
        // `refresh` reloads unconditionally; otherwise only a changed list reloads, and only while
        // shown.
        if (refresh || (changed && m_shown))
            Q_EMIT m_controller.collectionViewReloadRequested();
        if (refresh)
            Q_EMIT m_controller.touchBarScrubberReloadRequested();
    });
}

void RunningAppsView::observeRunningApps(bool on)
{
    // Old connections are dropped first, so calling `setShown(true)` twice does not connect the
    // observers twice.
    for (const auto& connection : std::as_const(m_observers))
        disconnect(connection);
    m_observers.clear();
    if (!on)
        return;
    auto& shared = platform::RunningApplications::shared();
    const auto follow = [this] {
        // A quit or relaunch started here brings the grid in line itself.
        if (!m_controller.reloadInProgress() && m_shown)
            updateRunningAppsWithRefresh(true);
    };
    m_observers << connect(&shared, &platform::RunningApplications::didLaunchApplication, this, follow)
                << connect(&shared, &platform::RunningApplications::didTerminateApplication, this, follow);
}

bool RunningAppsView::activateRunningApp()
{
    const auto app = m_controller.selectedRunningApp();
    // Without a bundle path the application can neither be activated nor relaunched here.
    if (!app || app->bundlePath().isEmpty())
        return false;
    // An ended application is relaunched from its path, a live one is activated; the windows hide
    // either way, whatever `done` is.
    const bool done
        = app->isTerminated() ? bool(platform::Launcher::launchApplication(app->bundlePath())) : app->activate();
    platform::Dispatch::mainAfter(HideAfterActivation, this, [] {
        if (AppDelegate* delegate = appDelegate())
            delegate->hideCollectionWindows();
    });
    return done;
}

// The item a menu item or button names, else the grid's selection.
std::optional<int> RunningAppsView::chosenIndex(AppCollectionView& grid, QObject* sender)
{
    std::optional<int> index = grid.selectItemBy(sender);
    return index ? index : grid.selectedAppIndexPath();
}

void RunningAppsView::quitApplication(QObject* sender)
{
    AppCollectionView* grid = m_controller.appCollectionView();
    if (!grid)
        return;
    const std::optional<int> index = chosenIndex(*grid, sender);
    if (!index || *index < 0 || *index >= grid->numberOfItems())
        return;
    // With the grid's delete modifier held, the quit becomes a relaunch.
    if (grid->completelyRemove()) {
        reloadApplication(sender);
        return;
    }
    // The index must also fit `m_apps`, whose length can differ from the grid's item count.
    if (!m_shown || grid->isSearching() || !m_apps || *index >= m_apps->size() || !m_apps->at(*index))
        return;
    const auto app = m_apps->at(*index);

    // Set before terminating so that `follow` skips the end notification; it is cleared in the
    // callback below.
    m_controller.setReloadInProgress(true);
    const auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (item && item->title() == QLatin1String("Force Quit"))
        app->forceTerminate();
    else
        app->terminate();

    // The identity is kept instead of the index because the list may change during the 0.5 s wait.
    const platform::ProcessIdentity quit = app->identity;
    platform::Dispatch::mainAfter(GridFollowsQuit, this, [this, quit] {
        rebuildRunningApps([this, quit](RunningApps now) {
            // The grid shows the list as it is now, which may have changed since the quit
            // began. Only when the new list is exactly that one less the app is its item
            // removed; otherwise (it is still running, others came or went) the grid reloads.
            const RunningApps before = m_apps.value_or(RunningApps());
            const int shown = indexOfProcess(before, quit);
            RunningApps expected = before;
            if (shown >= 0)
                expected.removeAt(shown);
            m_apps = std::move(now);
            AppCollectionView* grid = m_controller.appCollectionView();
            // For example, with [A, B, C] shown and B quit, `expected` is [A, C]. If the new list
            // is [A, C] and the grid still has 3 items, item 1 is deleted. A new list of [A, B, C]
            // reloads instead.
            if (shown >= 0 && sameProcesses(expected, *m_apps) && grid && grid->numberOfItems() == before.size())
                grid->deleteItems({ shown });
            else
                Q_EMIT m_controller.collectionViewReloadRequested();
            m_controller.setReloadInProgress(false);
        });
    });
}

void RunningAppsView::reloadApplication(QObject* sender)
{
    AppCollectionView* grid = m_controller.appCollectionView();
    if (!grid)
        return;
    const std::optional<int> index = chosenIndex(*grid, sender);
    if (!index)
        return;
    auto* item = qobject_cast<AppCollectionViewItem*>(grid->itemAtIndex(*index));
    if (!item)
        return;
    // The selection is cleared before the checks, so it goes even when the relaunch is refused.
    grid->deselectAll();
    if (!m_shown || !m_apps || *index < 0 || *index >= m_apps->size())
        return;
    const auto app = m_apps->at(*index);
    if (!app || app->bundleIdentifier().isEmpty() || app->bundlePath().isEmpty())
        return;

    m_controller.setReloadInProgress(true);
    // The app is ended by its bundle identifier, and its item is dimmed to 0.2 until the grid
    // rebuilds.
    Utility::shared().terminateApp(app->bundleIdentifier());
    item->setContentAlpha(DimmedAlpha);

    // Only the path is carried into the delayed launch.
    const QString bundle = app->bundlePath();
    platform::Dispatch::mainAfter(RelaunchDelay, this, [this, bundle] {
        // The launch runs on a background queue; the rebuild 1 s later clears the flag, so it
        // stays set about 3 s in all.
        platform::Dispatch::globalAsync([bundle] { platform::Launcher::launchApplication(bundle); });
        platform::Dispatch::mainAfter(ReloadAfterRelaunch, this, [this] {
            updateRunningAppsWithRefresh(true);
            m_controller.setReloadInProgress(false);
        });
    });
}
