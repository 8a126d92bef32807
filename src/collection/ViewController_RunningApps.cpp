// The running applications shown in place of a category's apps: the list (made off the main
// thread), bringing one to the front or starting it again, quitting, force-quitting and
// relaunching one, and keeping the grid in step with the list afterwards.
#include "collection/ViewController.h"

#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "kit/PlatformExtensions.h"
#include "kit/Utility.h"
#include "platform/core/Bundle.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/Launcher.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/desktop/Workspace.h"
#include "platform/menu/Menu.h"
#include "shell/AppDelegate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {

// Background utilities of other makers that have no regular window, listed all the same.
const QStringList BackgroundUtilities = {
    QStringLiteral("org.kde.kdeconnect.daemon.desktop"),
    QStringLiteral("nm-applet.desktop"),
};

constexpr double HideAfterActivation = 0.3;
constexpr double GridFollowsQuit = 0.5;
constexpr double RelaunchDelay = 2.0;
constexpr double ReloadAfterRelaunch = 1.0;
constexpr double DimmedAlpha = 0.2;

AppDelegate* appDelegate()
{
    platform::Application* application = platform::Application::existing();
    return application ? qobject_cast<AppDelegate*>(application->delegate()) : nullptr;
}

bool sameProcesses(const ViewController::RunningApps& a, const ViewController::RunningApps& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x && y && x->identity == y->identity; });
}

int indexOfProcess(const ViewController::RunningApps& apps, const platform::ProcessIdentity& identity)
{
    for (int i = 0; i < apps.size(); ++i)
        if (apps.at(i) && apps.at(i)->identity == identity)
            return i;
    return -1;
}

} // namespace

ViewController::RunningApps ViewController::keptRunningApps(const RunningApps& all, const QStringList& folders)
{
    RunningApps kept;
    for (const auto& app : all) {
        if (!app)
            continue;
        const QString bundle = app->bundlePath();
        const bool inFolder = !bundle.isEmpty() && folders.contains(QFileInfo(bundle).absolutePath());
        if (BackgroundUtilities.contains(app->bundleIdentifier()) || inFolder
            || app->activationPolicy == platform::ActivationPolicy::Regular)
            kept << app;
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a->activationPolicy < b->activationPolicy; });
    return kept;
}

ViewController::RunningAppLook ViewController::runningAppLook(const platform::RunningApplication& app)
{
    const bool isMavu = app.processIdentifier() == QCoreApplication::applicationPid()
        || app.bundleIdentifier() == QLatin1String("io.brelmot.mavu.desktop");
    if (isMavu)
        return { QStringLiteral("Mavu"), platform::Bundle::main().image(QStringLiteral("MavuIcon")) };
    return { app.localizedName, app.icon() };
}

void ViewController::rebuildRunningApps(std::function<void(RunningApps)> done)
{
    QPointer<ViewController> self = this;
    platform::Dispatch::globalAsync([self, done = std::move(done)] {
        RunningApps all = platform::RunningApplications::list();
        platform::Dispatch::mainAsync([self, done, all = std::move(all)] {
            if (self)
                done(keptRunningApps(all, platform::Workspace::applicationFolders()));
        });
    });
}

void ViewController::updateRunningAppsWithRefresh(bool refresh)
{
    rebuildRunningApps([this, refresh](RunningApps now) {
        const bool changed = !m_runningApps || !sameProcesses(*m_runningApps, now);
        m_runningApps = std::move(now);
        if (refresh || (changed && m_isRunningAppsCategory))
            Q_EMIT collectionViewReloadRequested();
        if (refresh)
            Q_EMIT touchBarScrubberReloadRequested();
    });
}

void ViewController::observeRunningApps(bool on)
{
    for (const auto& connection : std::as_const(m_runningAppsObservers))
        disconnect(connection);
    m_runningAppsObservers.clear();
    if (!on)
        return;
    auto& shared = platform::RunningApplications::shared();
    const auto follow = [this] {
        // A quit or relaunch started here brings the grid in line itself.
        if (!m_reloadInProgress && m_isRunningAppsCategory)
            updateRunningAppsWithRefresh(true);
    };
    m_runningAppsObservers << connect(&shared, &platform::RunningApplications::didLaunchApplication, this, follow)
                           << connect(&shared, &platform::RunningApplications::didTerminateApplication, this, follow);
}

bool ViewController::activateRunningApp()
{
    const auto app = selectedRunningApp();
    if (!app || app->bundlePath().isEmpty())
        return false;
    const bool done = app->isTerminated() ? bool(platform::Launcher::launchApplication(app->bundlePath()))
                                          : app->activate();
    platform::Dispatch::mainAfter(HideAfterActivation, this, [] {
        if (AppDelegate* delegate = appDelegate())
            delegate->hideCollectionWindows();
    });
    return done;
}

void ViewController::quitApplication(QObject* sender)
{
    if (!m_appCollectionView)
        return;
    std::optional<int> index = m_appCollectionView->selectItemBy(sender);
    if (!index)
        index = m_appCollectionView->selectedAppIndexPath();
    if (!index || *index < 0 || *index >= m_appCollectionView->numberOfItems())
        return;
    if (m_appCollectionView->completelyRemove()) {
        reloadApplication(sender);
        return;
    }
    if (!m_isRunningAppsCategory || m_appCollectionView->isSearching() || !m_runningApps
        || *index >= m_runningApps->size() || !m_runningApps->at(*index))
        return;
    const auto app = m_runningApps->at(*index);

    m_reloadInProgress = true;
    const auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (item && item->title() == QLatin1String("Force Quit"))
        app->forceTerminate();
    else
        app->terminate();

    const platform::ProcessIdentity quit = app->identity;
    platform::Dispatch::mainAfter(GridFollowsQuit, this, [this, quit] {
        rebuildRunningApps([this, quit](RunningApps now) {
            // The grid shows the list as it is now, which may have changed since the quit
            // began. Only when the new list is exactly that one less the app is its item
            // removed; otherwise (it is still running, others came or went) the grid reloads.
            const RunningApps before = m_runningApps.value_or(RunningApps());
            const int shown = indexOfProcess(before, quit);
            RunningApps expected = before;
            if (shown >= 0)
                expected.removeAt(shown);
            m_runningApps = std::move(now);
            if (shown >= 0 && sameProcesses(expected, *m_runningApps) && m_appCollectionView
                && m_appCollectionView->numberOfItems() == before.size())
                m_appCollectionView->deleteItems({ shown });
            else
                Q_EMIT collectionViewReloadRequested();
            m_reloadInProgress = false;
        });
    });
}

void ViewController::reloadApplication(QObject* sender)
{
    if (!m_appCollectionView)
        return;
    std::optional<int> index = m_appCollectionView->selectItemBy(sender);
    if (!index)
        index = m_appCollectionView->selectedAppIndexPath();
    if (!index)
        return;
    auto* item = qobject_cast<AppCollectionViewItem*>(m_appCollectionView->itemAtIndex(*index));
    if (!item)
        return;
    m_appCollectionView->deselectAll();
    if (!m_isRunningAppsCategory || !m_runningApps || *index < 0 || *index >= m_runningApps->size())
        return;
    const auto app = m_runningApps->at(*index);
    if (!app || app->bundleIdentifier().isEmpty() || app->bundlePath().isEmpty())
        return;

    m_reloadInProgress = true;
    Utility::shared().terminateApp(app->bundleIdentifier());
    item->setContentAlpha(DimmedAlpha);

    const QString bundle = app->bundlePath();
    platform::Dispatch::mainAfter(RelaunchDelay, this, [this, bundle] {
        platform::Dispatch::globalAsync([bundle] { platform::Launcher::launchApplication(bundle); });
        platform::Dispatch::mainAfter(ReloadAfterRelaunch, this, [this] {
            updateRunningAppsWithRefresh(true);
            m_reloadInProgress = false;
        });
    });
}

void ViewController::menuWillOpen(platform::Menu* menu)
{
    if (!menu || menu->title() != QLatin1String("SpeedMenu"))
        return;
    platform::MenuItem* searchItem = menu->itemWithTag(6);
    if (searchItem)
        searchItem->setHidden(!m_appCollectionView || !m_appCollectionView->isSearching());
    if (platform::MenuItem* info = menu->itemWithTag(7)) {
        const int categories = m_categories ? int(m_categories->size()) : 0;
        info->setTitle(QStringLiteral("Mavu version %1\n%2 Apps  |  %3 Categories")
                           .arg(kit::shortVersion(platform::Bundle::main()))
                           .arg(totalAppsCount())
                           .arg(categories));
        info->setEnabled(false);
    }
    if (platform::MenuItem* other = menu->itemWithTag(66))
        other->setHidden(searchItem ? searchItem->isHidden() : true);
}
