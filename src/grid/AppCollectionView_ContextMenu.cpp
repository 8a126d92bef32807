// The grid's item context menu, opening a web app with another browser, sharing, and the
// selected app as the Services interface serves it.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "grid/AppCollectionViewItemMenu.h"
#include "grid/AppPasteboard.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/Launcher.h"
#include "platform/desktop/RunningApplication.h"
#include "platform/desktop/SharingService.h"
#include "platform/menu/MenuRenderer.h"
#include "shell/AppDelegate.h"

#include <QContextMenuEvent>
#include <QMenu>

using platform::Menu;
using platform::MenuItem;

namespace {

// Delay, in seconds, between a successful Open With launch and hiding the collection windows.
constexpr double hideAfterOpenWith = 0.3;
// "Open With" gets the web handlers while it holds at most this many entries.
constexpr int openWithExtendableUpTo = 5;

// A copy of `menu`'s entries (titles, actions, targets, tags, represented objects, images).
Menu* copyOfMenu(const Menu* menu, QObject* parent)
{
    // A null menu yields an empty, untitled menu.
    auto* copy = new Menu(menu ? menu->title() : QString(), parent);
    if (!menu)
        return copy;
    for (const MenuItem* item : menu->items()) {
        if (item->isSeparatorItem()) {
            copy->addSeparator();
            continue;
        }
        // Each entry is new, and entry submenus are not copied.
        MenuItem* entry = copy->addItem(item->title(), item->action(), item->keyEquivalent());
        entry->setTarget(item->target());
        entry->setTag(item->tag());
        entry->setRepresentedObject(item->representedObject());
        entry->setImage(item->image());
        entry->setState(item->state());
        entry->setEnabled(item->isEnabled());
        entry->setHidden(item->isHidden());
    }
    return copy;
}

} // namespace

// Between items this returns the grid's own menu, and over an item without a contextual menu it
// returns null. Otherwise it selects the item and adjusts the tagged entries of the item's menu.
// That menu is reused, so every opening must set each entry again.
Menu* AppCollectionView::menuForEvent(const QPoint& viewportPoint)
{
    const std::optional<int> index = indexPathForItem(viewportPoint);
    if (!index)
        return m_menu; // between items: the grid's own menu
    auto* item = qobject_cast<AppCollectionViewItem*>(itemAtIndex(*index));
    Menu* menu = item ? item->contextualMenu() : nullptr;
    if (!menu)
        return nullptr;
    // The menu actions act on the selected item, so the clicked item is selected before the menu
    // shows.
    selectItemAt(*index, platform::ScrollPosition::None);

    if (MenuItem* addTo = menu->itemWithTag(AppCollectionViewItemMenu::AddToTag))
        addTo->setSubmenu(copyOfMenu(menuAddTo(), nullptr));
    if (MenuItem* moveTo = menu->itemWithTag(AppCollectionViewItemMenu::MoveToTag))
        moveTo->setSubmenu(copyOfMenu(menuMoveTo(), nullptr));

    std::optional<QUrl> url;
    bool webApp = false;
    // These three entries are used without null checks, so the item's menu must carry these tags.
    MenuItem* runningOnly = menu->itemWithTag(AppCollectionViewItemMenu::RunningAppsOnlyTag);
    MenuItem* remove = menu->itemWithTag(AppCollectionViewItemMenu::RemoveTag);
    MenuItem* del = menu->itemWithTag(AppCollectionViewItemMenu::DeleteTag);
    // Titles and actions are restored here because an earlier opening for a running application
    // may have changed them.
    if (App* app = item->app()) {
        url = app->getURL();
        webApp = app->isWebApp();
        runningOnly->setHidden(true);
        remove->setTitle(QStringLiteral("Remove"));
        remove->setAction(QStringLiteral("removeSelectedApp"));
        del->setTitle(QStringLiteral("Delete"));
        del->setAction(QStringLiteral("deleteSelectApp"));
    } else if (const auto running = runningApplicationAt(*index); running && !running->bundlePath().isEmpty()) {
        url = QUrl::fromLocalFile(running->bundlePath());
        runningOnly->setHidden(false);
        remove->setTitle(QStringLiteral("Quit"));
        remove->setAction(QStringLiteral("quitApplication"));
        del->setTitle(QStringLiteral("Force Quit"));
        del->setAction(QStringLiteral("quitApplication"));
    }

    if (MenuItem* openWith = menu->itemWithTag(AppCollectionViewItemMenu::OpenWithTag);
        openWith && openWith->submenu()) {
        Menu* submenu = openWith->submenu();
        // The handlers are added once: the item keeps its menu, so a later opening finds them.
        const bool added = submenu->itemWithTag(AppCollectionViewItemMenu::WebHandlerTag) != nullptr;
        // webAppOpenWithMenu() must leave m_webAppOpenWithMenu set, because the loop below reads
        // that member directly.
        if (!added && submenu->numberOfItems() <= openWithExtendableUpTo && webAppOpenWithMenu()) {
            submenu->addSeparator();
            MenuItem* heading = submenu->addItem(QStringLiteral("Open With"));
            // The heading is disabled; it only labels the handler entries that follow.
            heading->setEnabled(false);
            heading->setTag(AppCollectionViewItemMenu::WebHandlerTag);
            for (const MenuItem* handler : m_webAppOpenWithMenu->items()) {
                MenuItem* entry
                    = submenu->addItem(handler->title(), QStringLiteral("handleURLWithSelectedApplication"));
                entry->setImage(handler->image());
                entry->setRepresentedObject(handler->representedObject());
                entry->setTarget(this);
                entry->setTag(AppCollectionViewItemMenu::WebHandlerTag);
            }
        }
        // The tagged heading and handlers are shown or hidden on every opening, so one menu serves
        // both web and non-web apps.
        for (MenuItem* entry : submenu->items()) {
            if (entry->tag() == AppCollectionViewItemMenu::WebHandlerTag)
                entry->setHidden(!webApp);
        }
    }

    // When there is no URL or no service, Share keeps whatever submenu it had before.
    if (url) {
        if (MenuItem* share = menu->itemWithTag(AppCollectionViewItemMenu::ShareTag)) {
            if (Menu* sharing = makeSharingMenuFor(*url))
                share->setSubmenu(sharing);
        }
    }
    return menu;
}

void AppCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    // indexPathForItem expects viewport coordinates, hence the mapping from the global position.
    Menu* menu = menuForEvent(viewport()->mapFromGlobal(event->globalPos()));
    if (!menu) {
        // Ignoring the event lets it propagate to the parent widget.
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QMenu* shown = platform::MenuRenderer::createQMenu(menu, this);
    // A new QMenu is rendered for every opening and deleted when it closes.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(event->globalPos());
    event->accept();
}

std::shared_ptr<platform::RunningApplication> AppCollectionView::runningApplicationAt(int index) const
{
    ViewController* vc = viewcontroller();
    // Running applications are listed by grid index only in the running-apps category and outside
    // search.
    if (!vc || !m_runningAppCategory || m_isSearching || !vc->runningApps())
        return nullptr;
    const auto& apps = *vc->runningApps();
    // An index outside the list gives null rather than failing.
    return index >= 0 && index < apps.size() ? apps.at(index) : nullptr;
}

void AppCollectionView::handleURLWithSelectedApplication(QObject* sender)
{
    auto* item = qobject_cast<MenuItem*>(sender);
    const QUrl application = item ? item->representedObject().toUrl() : QUrl();
    // The entry must carry a local file URL for the handling application.
    if (!application.isValid() || !application.isLocalFile())
        return;
    AppCollectionViewItem* selected = selectedItem();
    App* app = selected ? selected->app() : nullptr;
    const std::optional<QUrl> url = app ? app->getURL() : std::nullopt;
    if (!url)
        return;
    const platform::LaunchResult result
        = platform::Launcher::openFiles({ url->toString(QUrl::FullyEncoded) }, application.toLocalFile());
    if (!result)
        return; // nothing is reported
    selected->launchAnimation();
    // Application::existing() may give null, in which case nothing is hidden.
    platform::Dispatch::mainAfter(hideAfterOpenWith, this, [] {
        if (auto* application = platform::Application::existing()) {
            if (auto* delegate = qobject_cast<AppDelegate*>(application->delegate()))
                delegate->hideCollectionWindows();
        }
    });
}

Menu* AppCollectionView::makeSharingMenuFor(const QUrl& url)
{
    // Returning null when there are no services leaves the Share entry's current submenu in place.
    const QList<platform::SharingService> services = platform::SharingService::sharingServicesForItems({ url });
    if (services.isEmpty())
        return nullptr;
    auto* menu = new Menu(QStringLiteral("Sharing"));
    for (const platform::SharingService& service : services) {
        MenuItem* entry = menu->addItem(service.menuItemTitle, QStringLiteral("performSharingServiceAction"));
        entry->setImage(service.image);
        entry->setTarget(this);
        // Only the identifier is stored; performSharingServiceAction looks the service up again
        // with SharingService::named.
        entry->setRepresentedObject(service.identifier);
    }
    return menu;
}

void AppCollectionView::performSharingServiceAction(QObject* sender)
{
    auto* item = qobject_cast<MenuItem*>(sender);
    const std::optional<platform::SharingService> service
        = item ? platform::SharingService::named(item->representedObject().toString()) : std::nullopt;
    if (!service)
        return;
    AppCollectionViewItem* selected = selectedItem();
    App* app = selected ? selected->app() : nullptr;
    const std::optional<QUrl> url = app ? app->getURL() : std::nullopt;
    // The URL comes from the current selection, which menuForEvent set to the clicked item.
    if (url)
        service->performWithItems({ *url });
}

// --- Services

App* AppCollectionView::selectedServiceApp() const
{
    AppCollectionViewItem* selected = selectedItem();
    return selected ? selected->app() : nullptr;
}

bool AppCollectionView::validRequestorForSendType(const QString& type) const
{
    App* app = selectedServiceApp();
    // Whether a type is served depends only on the app's path; see AppPasteboard::servesType.
    return app && AppPasteboard::servesType(app->path(), type);
}

bool AppCollectionView::writeSelectionToPasteboard(QMimeData* data, const QStringList& types) const
{
    App* app = selectedServiceApp();
    return app && AppPasteboard::writeServices(app->path(), types, data);
}
