// The page's context menu: the engine's menu becomes one of the program's menus, which the
// browser rewrites (ContextMenuRewrite.h) before it shows; and two seconds later the web
// inspector windows take the browser window's level, so that a floating browser does not hide
// the inspector it opened.
#include "browser/WebBrowserWKWebView.h"

#include "browser/api/PredefinedSizes.h"

#include "browser/ContextMenuRewrite.h"
#include "browser/WebBrowserViewController.h"
#include "platform/core/Dispatch.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuRenderer.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Seconds between a menu's rewrite and the pass that gives inspector windows the browser window's
// level; willOpenMenu schedules one such pass each time a menu opens.
constexpr double InspectorLevelDelay = 2.0;
// These two strings must match the literals "performPageAction" and "pageAction" that
// validateMenuItem checks. If they differ, copied entries lose their enabled state.
const QString PageActionName = QStringLiteral("performPageAction");
const char* const PageActionProperty = "pageAction";

// Matches the engine's QAction by pointer against page->action() for each listed WebAction. All
// three open-link variants share OpenLinkInNewWindowIdentifier. An action missing from the table
// gives an empty string, so its item gets an empty object name.
QString identifierOf(QWebEnginePage* page, const QAction* action)
{
    const std::pair<QWebEnginePage::WebAction, const QString*> identifiers[] = {
        {QWebEnginePage::OpenLinkInNewWindow, &browser::OpenLinkInNewWindowIdentifier},
        {QWebEnginePage::OpenLinkInNewTab, &browser::OpenLinkInNewWindowIdentifier},
        {QWebEnginePage::OpenLinkInNewBackgroundTab, &browser::OpenLinkInNewWindowIdentifier},
        {QWebEnginePage::DownloadImageToDisk, &browser::DownloadImageIdentifier},
        {QWebEnginePage::DownloadLinkToDisk, &browser::DownloadLinkedFileIdentifier},
        {QWebEnginePage::SavePage, &browser::SavePageIdentifier},
        {QWebEnginePage::ViewSource, &browser::ViewSourceIdentifier},
        {QWebEnginePage::InspectElement, &browser::InspectElementIdentifier},
    };
    for (const auto& [webAction, identifier] : identifiers)
        if (page->action(webAction) == action)
            return *identifier;
    return QString();
}

// The engine's menu as one of ours; each entry sends `performPageAction` to the web view,
// which triggers the engine's action.
void copyMenu(const QMenu* from, platform::Menu* to, QWebEnginePage* page, QObject* target)
{
    for (QAction* action : from->actions()) {
        // Hidden engine actions are dropped, so the copy shows only what the engine would show.
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            to->addSeparator();
            continue;
        }
        QString title = action->text();
        // Removes Qt mnemonic markers while keeping literal ampersands. For example, "Save &&
        // &Close" becomes "Save \x01 &Close", then "Save \x01 Close", then "Save & Close".
        title.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        auto* item = new platform::MenuItem(title);
        item->setObjectName(identifierOf(page, action));
        item->setImage(action->icon());
        // The checked state is copied once, when the menu is built, not kept in sync afterwards.
        if (action->isCheckable())
            item->setState(action->isChecked() ? platform::MenuItem::State::On : platform::MenuItem::State::Off);
        // Submenus are copied recursively with the same page and target. Only leaf items carry a
        // page action.
        if (QMenu* submenu = action->menu()) {
            auto* sub = new platform::Menu(title);
            copyMenu(submenu, sub, page, target);
            item->setSubmenu(sub);
        } else {
            item->setAction(PageActionName);
            item->setTarget(target);
            // A QPointer, so performPageAction and validateMenuItem see null rather than a
            // dangling pointer if the engine deletes the action while the menu is up.
            item->setProperty(PageActionProperty, QVariant::fromValue(QPointer<QAction>(action)));
        }
        to->addItem(item);
    }
}

void applyLevel(QWidget* window, int level)
{
    if (auto* ours = qobject_cast<platform::Window*>(window)) {
        ours->setLevel(level);
        return;
    }
    const bool onTop = level > platform::Window::NormalLevel;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        window->show();
}

} // namespace

// The engine's menu, our copy and the rendered popup all live until the popup hides. They are then
// released together with deleteLater, because copied entries still point at the engine's actions.
void WebBrowserWKWebView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* standard = createStandardContextMenu();
    // Without an engine menu, no menu is shown at all.
    if (!standard)
        return;
    auto* menu = new platform::Menu;
    copyMenu(standard, menu, m_page, this);
    // The inspect entry is added before the rewrite, so rewriteContextMenu sees it like any other
    // item.
    addInspectItem(menu);
    willOpenMenu(menu);
    QMenu* popup = platform::MenuRenderer::createQMenu(menu, this);
    connect(popup, &QMenu::aboutToHide, menu, [menu, popup, standard] {
        popup->deleteLater();
        menu->deleteLater();
        standard->deleteLater();
    });
    popup->popup(event->globalPos());
}

void WebBrowserWKWebView::addInspectItem(platform::Menu* menu)
{
    // The engine offers its own entry only once a page has its developer tools; until then the
    // browser's entry opens them, last and after a separator.
    WebBrowserViewController* controller = m_page->delegate();
    if (!controller)
        return;
    for (const platform::MenuItem* item : menu->items())
        if (browser::menuItemIdentifier(item) == browser::InspectElementIdentifier)
            return;
    // The separator is only added when something comes before it, so an otherwise empty menu does
    // not open with one.
    if (menu->numberOfItems() > 0)
        menu->addSeparator();
    // The entry sends inspectElement to the controller, not to the view.
    auto* inspect = new platform::MenuItem(QStringLiteral("Inspect"), QStringLiteral("inspectElement"));
    inspect->setObjectName(browser::InspectElementIdentifier);
    inspect->setTarget(controller);
    menu->addItem(inspect);
}

void WebBrowserWKWebView::performPageAction(QObject* sender)
{
    // A null sender, or one without the property, gives an empty QVariant. Its QPointer value is
    // null, so nothing runs.
    const QVariant action = sender ? sender->property(PageActionProperty) : QVariant();
    QAction* pageAction = action.value<QPointer<QAction>>();
    if (!pageAction)
        return;
    // The engine inspects only into tools it has been given: the browser opens them first.
    if (pageAction == m_page->action(QWebEnginePage::InspectElement)) {
        if (WebBrowserViewController* controller = m_page->delegate()) {
            controller->inspectElement();
            return;
        }
    }
    pageAction->trigger();
}

void WebBrowserWKWebView::willOpenMenu(platform::Menu* menu)
{
    // An empty URL becomes an empty address string.
    const QString address = currentURL().isEmpty() ? QString() : currentURL().toString(QUrl::FullyEncoded);
    WebBrowserViewController* controller = m_page->delegate();
    browser::ContextMenuSubmenus submenus;
    // Submenus are passed as factories, so each one is built only if the rewrite asks for it. The
    // user-agent factory yields null when the page has no controller.
    submenus.userAgent = [controller]() -> platform::MenuItem* {
        return controller ? controller->makeUserAgentMenu() : nullptr;
    };
    submenus.browserSize = [] { return browser::makePredefinedSizeMenu(); };
    submenus.websiteActions = [this](int site) { return makeWebsiteActionsMenu(WebBrowserWebsite(site)); };
    browser::rewriteContextMenu(menu, address, controller != nullptr, submenus);
    platform::Dispatch::mainAfter(InspectorLevelDelay, this, [this] { raiseInspectorWindows(); });
}

void WebBrowserWKWebView::raiseInspectorWindows()
{
    // When the view itself is the top-level widget, there is no browser window whose level could
    // be copied.
    QWidget* own = window();
    if (!own || own == this)
        return;
    const auto* ours = qobject_cast<platform::Window*>(own);
    const int level = ours ? ours->level() : platform::Window::NormalLevel;
    // Any top-level window titled with "Web Inspector" is matched, whoever opened it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != own && window->windowTitle().contains(QLatin1String("Web Inspector")))
            applyLevel(window, level);
}
