// The running applications shown in place of a category's apps: how each looks (also in the
// tray menu); which of them are listed, the list and what a person does with a listed one are
// RunningAppsView's, which the window forwards to. And the window's quick menu.
#include "collection/ViewController.h"

#include "collection/RunningAppsView.h"
#include "grid/AppCollectionView.h"
#include "kit/PlatformExtensions.h"
#include "platform/core/Bundle.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/menu/Menu.h"

#include <QCoreApplication>

// The program's own process, matched either by its process ID or by its bundle identifier, always
// shows the fixed name and the icon from the main bundle. Any other application shows its own
// localized name and icon.
ViewController::RunningAppLook ViewController::runningAppLook(const platform::RunningApplication& app)
{
    const bool isMavu = app.processIdentifier() == QCoreApplication::applicationPid()
        || app.bundleIdentifier() == QLatin1String("io.brelmot.mavu.desktop");
    if (isMavu)
        return { QStringLiteral("Mavu"), platform::Bundle::main().image(QStringLiteral("MavuIcon")) };
    return { app.localizedName, app.icon() };
}

bool ViewController::isRunningAppsCategory() const
{
    // Each of these members forwards to m_runningAppsView without a null check, so that view must
    // exist before any of them is called.
    return m_runningAppsView->isShown();
}

const std::optional<ViewController::RunningApps>& ViewController::runningApps() const
{
    return m_runningAppsView->apps();
}

void ViewController::setRunningApps(const std::optional<RunningApps>& apps)
{
    m_runningAppsView->setApps(apps);
}

void ViewController::updateRunningAppsWithRefresh(bool refresh)
{
    m_runningAppsView->updateRunningAppsWithRefresh(refresh);
}

bool ViewController::activateRunningApp()
{
    return m_runningAppsView->activateRunningApp();
}

void ViewController::quitApplication(QObject* sender)
{
    m_runningAppsView->quitApplication(sender);
}

void ViewController::reloadApplication(QObject* sender)
{
    m_runningAppsView->reloadApplication(sender);
}

// Only the menu titled "SpeedMenu" is changed. Items that are missing are skipped.
void ViewController::menuWillOpen(platform::Menu* menu)
{
    if (!menu || menu->title() != QLatin1String("SpeedMenu"))
        return;
    // Tag 6 is visible only while the grid is searching. Tag 66 below copies its hidden state and
    // is hidden when tag 6 is absent.
    platform::MenuItem* searchItem = menu->itemWithTag(6);
    if (searchItem)
        searchItem->setHidden(!m_appCollectionView || !m_appCollectionView->isSearching());
    if (platform::MenuItem* info = menu->itemWithTag(7)) {
        // This count is 0 before categories are fetched. With 12 apps in 3 categories, the second
        // line reads "12 Apps  |  3 Categories". The item is then disabled, so it shows
        // information but cannot be chosen.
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
