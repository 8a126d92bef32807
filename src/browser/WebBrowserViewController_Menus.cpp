// What a browser takes over while its window is key: the main menu's website-actions item, the
// toasts, the user-agent menu and the File menu's close shortcuts; the validation of its own
// commands; its touch bar, drawn as a strip along the bottom of the window when the person
// shows it.
#include "browser/WebBrowserViewController.h"

#include "browser/WebBrowserWKWebView.h"
#include "browser/WebsiteActions.h"
#include "browser/api/BrowserModule.h"
#include "collection/BrowserTouchBarItems.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/core/Application.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/touchbar/TouchBar.h"
#include "platform/touchbar/TouchBarStrip.h"
#include "platform/window/Window.h"
#include "shell/MainMenu.h"

#include <memory>

namespace {

constexpr double ToastDelay = 3.0;
constexpr int ToastStyle = 1;
constexpr double ToastTopOffset = 10;

} // namespace

void WebBrowserViewController::updateWebsiteActionsMenu()
{
    platform::Application* application = platform::Application::existing();
    platform::Menu* mainMenu = application ? application->mainMenu() : nullptr;
    platform::MenuItem* item = mainMenu ? mainMenu->itemWithTag(shell::WebsiteActionsMenuTag) : nullptr;
    if (!item)
        return;
    // The item follows the key browser only: a page changing in a browser behind it leaves it.
    if (!m_theWindow || application->keyWindow() != m_theWindow)
        return;
    const QUrl address = m_webView ? m_webView->currentURL() : QUrl();
    const std::optional<WebBrowserWebsite> site =
        address.isEmpty() ? std::nullopt : browser::mainMenuWebsiteForHost(address.host());
    if (!site) {
        item->setHidden(true);
        return;
    }
    // The made item's submenu moves under the main-menu item (which takes it as its child),
    // and the made item goes.
    std::unique_ptr<platform::MenuItem> made(m_webView->makeWebsiteActionsMenu(*site));
    platform::Menu* submenu = made->submenu();
    const QString title = browser::websiteName(*site);
    submenu->setTitle(title);
    item->setSubmenu(submenu);
    item->setTitle(title);
    item->setHidden(false);
}

void WebBrowserViewController::updateToastSettings()
{
    platform::Toasts& toasts = platform::Toasts::shared();
    toasts.setContentView(view());
    toasts.setDelay(ToastDelay);
    toasts.setStyle(ToastStyle);
    toasts.setTopOffset(ToastTopOffset);
}

platform::TouchBar* WebBrowserViewController::makeTouchBar()
{
    auto* bar = new platform::TouchBar(this);
    bar->setDelegate(new BrowserTouchBarItems(bar));
    bar->setDefaultItemIdentifiers(BrowserTouchBarItems::defaultItemIdentifiers());
    return bar;
}

platform::TouchBar* WebBrowserViewController::touchBar()
{
    if (!m_touchBar)
        m_touchBar = makeTouchBar();
    return m_touchBar;
}

platform::TouchBarStrip* WebBrowserViewController::touchBarStrip() const
{
    return m_touchBarStrip;
}

bool WebBrowserViewController::isTouchBarShown() const
{
    return m_touchBarStrip && !m_touchBarStrip->isHidden();
}

void WebBrowserViewController::toggleTouchBarShown(QObject*)
{
    if (!m_touchBarStrip) {
        m_touchBarStrip = new platform::TouchBarStrip(view());
        m_touchBarStrip->setTouchBar(touchBar());
        m_touchBarStrip->hide();
    }
    m_touchBarStrip->setVisible(m_touchBarStrip->isHidden());
    layoutBrowserView();
}

void WebBrowserViewController::windowDidBecomeKey()
{
    updateToastSettings();
    updateStateOfUserAgentMenu();
    updateWebsiteActionsMenu();
    Utility::shared().mainMenuCloseShortcut(true);
}

bool WebBrowserViewController::validateMenuItem(platform::MenuItem* item)
{
    const QString action = item->action();
    if (action == QLatin1String("toggleTouchBarShown")) {
        item->setTitle(isTouchBarShown() ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar"));
        return true;
    }
    if (action == QLatin1String("pickTitlebarColor"))
        return webApp() != nullptr;
    if (action == QLatin1String("resetTitlebarColor"))
        return webApp() && !webApp()->color().isEmpty();
    if (action == QLatin1String("zoomOut")) {
        const platform::Window* window = viewWindow();
        if (window && window->frame().size.width < ZoomOutMinimumWidth)
            return false;
    }
    // The page's zoom stops at its bounds.
    if (const std::optional<bool> zoom = validateZoomItem(item))
        return *zoom;
    if (action == QLatin1String("find")) {
        static const QStringList findable = {browser::HTMLDocumentType, browser::MarkdownDocumentType,
                                             browser::PlainTextDocumentType, browser::XMLDocumentType};
        return m_fileType.isEmpty() || findable.contains(m_fileType);
    }
    return true;
}
