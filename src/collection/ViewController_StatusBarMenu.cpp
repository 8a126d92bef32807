// The status-bar menu: the program's single item in the desktop's status area, built from the
// collection window that asked last. It offers the browser and web search, a few collection
// commands, showing or hiding the collection windows, the running applications and the apps
// the window shows.
#include "collection/ViewController.h"

#include "collection/CollectionPanels.h"
#include "grid/AppCollectionView.h"
#include "kit/Constants.h"
#include "kit/ImageExtensions.h"
#include "kit/PlatformExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/RunningApplications.h"
#include "platform/menu/Menu.h"
#include "platform/menu/StatusItem.h"

#include <QPointer>

using collectionpanels::statusBarItem;
using collectionpanels::statusBarMenu;
using platform::Menu;
using platform::MenuItem;

namespace {

// The controller that made the status item watches applications start and end; it keeps
// watching when a collection closes and the item goes (the next rebuild needs it again).
QPointer<ViewController>& workspaceObserver()
{
    // The QPointer clears itself when the observing controller is destroyed, so a later rebuild
    // from another controller can take the observer role.
    static QPointer<ViewController> observer;
    return observer;
}

// Holds both the launch and termination connections, so they can be cut together when the item is
// removed.
QList<QMetaObject::Connection>& workspaceObservations()
{
    static QList<QMetaObject::Connection> connections;
    return connections;
}

bool statusBarMenuWanted()
{
    // Only an explicit stored bool true enables the menu. A missing value or one of another type
    // counts as off.
    const QVariant value = platform::UserDefaults::standard().object(AppStatusBarMenuKey());
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

constexpr int StatusBarMenuMinimumWidth = 220;

// Every menu icon is scaled to 52 by 52. The flag is passed through as the aspect option.
QIcon menuIcon(const platform::Image& image, bool aspect)
{
    return kit::resizeImageWithWidth(image, 52, 52, aspect).toIcon();
}

// The View menu's browser items are copied (with their key equivalents) when they are there.
void addCopyOrFallback(Menu* menu, Menu* view, int index, const QString& title, const QString& action)
{
    // The copy is made only when the View item at that position has the expected action. Otherwise
    // a plain item with no key equivalent is added.
    MenuItem* source = view ? view->itemAt(index) : nullptr;
    if (source && source->action() == action) {
        auto* copy = new MenuItem(source->title(), source->action(), source->keyEquivalent());
        copy->setKeyEquivalentModifierMask(source->keyEquivalentModifierMask());
        copy->setTarget(source->target());
        copy->setTag(source->tag());
        copy->setImage(source->image());
        menu->addItem(copy);
        return;
    }
    menu->addItem(title, action);
}

} // namespace

// Each call empties and refills the one shared menu from this controller's state, so the last
// controller to call decides its content. It returns false when the preference is off or no menu
// exists, and true after a rebuild.
bool ViewController::configureStatusBarItemMenu()
{
    if (!statusBarMenuWanted()) {
        if (statusBarItem()) {
            collectionpanels::removeStatusBarItem();
            // A call from a controller that is not the observer removes the item but leaves the
            // observer's connections alive.
            if (workspaceObserver() == this) {
                for (const auto& connection : std::as_const(workspaceObservations()))
                    disconnect(connection);
                workspaceObservations().clear();
                workspaceObserver() = nullptr;
            }
        }
        return false;
    }
    if (Menu* menu = statusBarMenu()) {
        menu->removeAllItems();
    } else {
        // The menu is created once and survives item removal. Later rebuilds only clear it.
        statusBarMenu() = new Menu(QStringLiteral("Mavu"));
        statusBarMenu()->setAutoenablesItems(true);
        statusBarMenu()->setMinimumWidth(StatusBarMenuMinimumWidth);
    }
    if (!statusBarItem()) {
        // The warning is printed once per process, and the item is still added so it can appear
        // when a status area does.
        if (!platform::StatusBar::isAvailable()) {
            static bool told = false;
            if (!told) {
                told = true;
                qWarning(
                    "The desktop shows no status area (system tray) yet: the status-bar menu shows when one appears.");
            }
        }
        platform::StatusItem* item = platform::StatusBar::system().addStatusItem();
        // A shape in the tray's own colour, so it reads on light and dark panels.
        item->setTemplateImage(platform::Bundle::main().image(QStringLiteral("StatusBarIcon")));
        item->setToolTip(QStringLiteral("Mavu"));
        item->setMenu(statusBarMenu());
        statusBarItem() = item;
        // Only the first controller to create the item becomes the observer. Recreating the item
        // later does not add a second set of connections while that observer lives.
        if (!workspaceObserver()) {
            workspaceObserver() = this;
            auto& running = platform::RunningApplications::shared();
            // The connections use this controller as context, so they end when it is destroyed,
            // matching the QPointer going null.
            workspaceObservations() << connect(&running, &platform::RunningApplications::didLaunchApplication, this,
                                               [this] { workspaceRunningAppsDidChange(); })
                                    << connect(&running, &platform::RunningApplications::didTerminateApplication, this,
                                               [this] { workspaceRunningAppsDidChange(); });
        }
    }
    Menu* menu = statusBarMenu();
    if (!menu)
        return false;

    // The View submenu is found by its title. Without an application, main menu or View item, the
    // fallback items are used.
    Menu* mainMenu = platform::Application::existing() ? platform::Application::existing()->mainMenu() : nullptr;
    MenuItem* viewItem = mainMenu ? mainMenu->itemWithTitle(QStringLiteral("View")) : nullptr;
    Menu* view = viewItem ? viewItem->submenu() : nullptr;
    addCopyOrFallback(menu, view, 0, QStringLiteral("New Browser"), QStringLiteral("makeNewBrowser"));
    addCopyOrFallback(menu, view, 1, QStringLiteral("Search the Web"), QStringLiteral("searchTheWeb"));
    MenuItem* more = menu->addItem(QStringLiteral("More"));
    more->setImage(platform::Bundle::main().image(QStringLiteral("MenuItemMore")).toIcon());
    auto* moreMenu = new Menu(QStringLiteral("More"), menu);
    moreMenu->addItem(QStringLiteral("Dock"), QStringLiteral("scrollingDockUpdated"));
    moreMenu->addItem(QStringLiteral("Category Switcher"), QStringLiteral("openCategorySelector"));
    moreMenu->addItem(QStringLiteral("Show Tags"), QStringLiteral("openTagsPanel"));
    moreMenu->addSeparator();
    moreMenu->addItem(QStringLiteral("Help"), QStringLiteral("showMainHelp"))->setTag(0);
    moreMenu->addSeparator();
    moreMenu->addItem(QStringLiteral("Quit"), QStringLiteral("quit"));
    more->setSubmenu(moreMenu);
    menu->addSeparator();
    menu->addItem(QStringLiteral("Show Mavu"), QStringLiteral("toggleCollectionWindowsVisibility"));
    menu->addSeparator();

    // The running list is updated without a refresh before it is read.
    updateRunningAppsWithRefresh(false);
    kit::addTitleItem(menu, QStringLiteral("Running Applications"));
    if (runningApps()) {
        for (const auto& running : *runningApps()) {
            // Null entries and applications without the Regular activation policy are skipped.
            if (!running || running->activationPolicy != platform::ActivationPolicy::Regular)
                continue;
            const RunningAppLook look = runningAppLook(*running);
            const QString name = look.name.isEmpty() ? QStringLiteral("Unknow") : look.name;
            MenuItem* item = menu->addItem(name, QStringLiteral("statusBarRunningAppsActivator"));
            item->setTarget(this);
            if (!look.icon.isNull())
                item->setImage(menuIcon(look.icon, false));
            // The shared pointer travels with the item, so the activator can check whether that
            // process has since ended.
            item->setRepresentedObject(QVariant::fromValue(running));
        }
    }

    const QList<App*> shown = m_apps ? m_apps->toList() : QList<App*>();
    if (!shown.isEmpty()) {
        menu->addSeparator();
        Category* category = currentCategory();
        if (category && !category->name().isEmpty())
            kit::addTitleItem(menu, category->name());
        for (int index = 0; index < shown.size(); ++index) {
            App* app = shown.at(index);
            const QString title = app->title().isEmpty() ? QStringLiteral("Unknow") : app->title();
            MenuItem* item = menu->addItem(title, QStringLiteral("statusBarLauncher"));
            item->setTarget(this);
            // The tag records the position at build time only. Launching relies on the represented
            // app instead.
            item->setTag(index);
            // The app itself travels with the item: a grid that changed meanwhile never
            // launches another one.
            item->setRepresentedObject(QVariant::fromValue(QPointer<App>(app)));
            platform::Image icon = platform::Image::fromData(app->icon());
            const bool fallback = icon.isNull();
            if (fallback)
                icon = platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));
            item->setImage(menuIcon(icon, fallback));
        }
        // Launch All is offered only for special categories.
        if (category && category->isSpecial()) {
            // Tray menus cannot swap an item while Alt is held, so "Launch All" is an item of
            // its own.
            menu->addSeparator();
            menu->addItem(QStringLiteral("Launch All"), QStringLiteral("launchAllAppsInCurrentCategory"))->setTag(0);
        }
    }
    return true;
}

void ViewController::workspaceRunningAppsDidChange()
{
    // The status menu is rebuilt on every launch and termination, before any of the grid checks
    // below.
    const bool hasMenu = configureStatusBarItemMenu();
    if (m_reloadInProgress || !isRunningAppsCategory())
        return;
    if (AppCollectionView* grid = appCollectionView(); grid && grid->isSearching())
        return;
    // With no status menu the collection is reloaded directly. Otherwise a reload is requested
    // through the signal.
    if (!hasMenu) {
        reloadCollection();
        return;
    }
    Q_EMIT collectionViewReloadRequested();
}

void ViewController::statusBarLauncher(QObject* sender)
{
    auto* item = qobject_cast<MenuItem*>(sender);
    if (!item)
        return;
    // The QPointer reads null if the app object is gone. isDeleted also covers an app that still
    // exists but is marked deleted.
    const QPointer<App> app = item->representedObject().value<QPointer<App>>();
    if (!app || app->isDeleted())
        return;
    // The position is looked up fresh among the currently shown apps. It is -1 if the app is no
    // longer shown.
    const int index = m_apps ? m_apps->indexOf(app) : -1;
    MainWindow* window = theWindow();
    AppCollectionView* grid = appCollectionView();
    // When the window is visible and the app is in the grid, it is selected and opened through the
    // grid, with its animation and running-app handling. Otherwise it is launched directly.
    if (window && window->isVisible() && grid && index >= 0) {
        grid->selectItemAt(index, Utility::shared().isDockMode() ? platform::ScrollPosition::CenteredHorizontally
                                                                 : platform::ScrollPosition::CenteredVertically);
        grid->openApp(nullptr);
        return;
    }
    launchApp(app, {}, true, false);
}

void ViewController::statusBarRunningAppsActivator(QObject* sender)
{
    auto* item = qobject_cast<MenuItem*>(sender);
    if (!item)
        return;
    const auto running = item->representedObject().value<std::shared_ptr<platform::RunningApplication>>();
    if (!running)
        return;
    // An ended process's item is removed from the menu, so it cannot be chosen again before the
    // next rebuild.
    if (running->isTerminated()) {
        if (Menu* menu = item->menu())
            menu->removeItem(item);
        return;
    }
    running->activate();
}
