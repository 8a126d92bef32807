// Site commands of the web view: the submenus of a site's actions, running an action's script
// in the page, the failure toast, and the title bar's video button.
#include "browser/WebBrowserWKWebView.h"

#include "browser/WebBrowserViewController.h"

#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"

#include <QPointer>

namespace {

// For a site named N, the toast reads "N action failed to run!" under the title "N Action", with
// the failure icon.
void showFailureToast(WebBrowserWebsite site)
{
    const QString name = browser::websiteName(site);
    platform::Toasts::shared().send(name + QStringLiteral(" action failed to run!"), name + QStringLiteral(" Action"),
                                    platform::ToastIcon(platform::ToastIcon::Failure));
}

} // namespace

// The item takes the submenu's title. The submenu receives the page address, which is empty when
// no URL is loaded.
platform::MenuItem* WebBrowserWKWebView::makeWebsiteActionsMenu(WebBrowserWebsite site)
{
    const QUrl address = currentURL();
    const QString text = address.isEmpty() ? QString() : address.toString(QUrl::FullyEncoded);
    platform::Menu* submenu = browser::makeWebsiteActionsSubmenu(site, text, this);
    auto* item = new platform::MenuItem(submenu->title());
    item->setSubmenu(submenu);
    return item;
}

// The sender must be a MenuItem whose represented object is a WebBrowserWebsite and whose tag maps
// to an action. Anything else is ignored silently.
void WebBrowserWKWebView::performWebsiteAction(QObject* sender)
{
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (!item)
        return;
    const QVariant represented = item->representedObject();
    if (represented.metaType() != QMetaType::fromType<WebBrowserWebsite>())
        return;
    const std::optional<WebBrowserWebsiteActions> action = browser::actionForMenuTag(item->tag());
    if (!action)
        return;
    runWebsiteAction(*action, represented.value<WebBrowserWebsite>());
}

// Returns false when there is no address or the action belongs to another site. A window action
// counts as run even when no controller exists to open it.
bool WebBrowserWKWebView::runWebsiteAction(WebBrowserWebsiteActions action, WebBrowserWebsite site)
{
    const QUrl address = currentURL();
    if (address.isEmpty() || browser::websiteOfAction(action) != site)
        return false;
    // A new window goes the road of a page's own new-window request.
    if (const std::optional<QUrl> window = browser::websiteActionWindowAddress(action)) {
        if (WebBrowserViewController* controller = m_page->delegate())
            controller->loadPopupRequest(*window);
        return true;
    }
    const std::optional<QString> script = browser::websiteActionScript(action, address);
    if (!script)
        return false;
    page()->runJavaScript(browser::scriptReportingFailure(*script), [site](const QVariant& result) {
        // A page that went away before answering reports nothing.
        if (result.toString() == QLatin1String("failed"))
            showFailureToast(site);
    });
    return true;
}

void WebBrowserWKWebView::playVideoFullscreen(QObject*)
{
    const QUrl address = currentURL();
    if (address.isEmpty() || address.host().isEmpty())
        return;
    // The player action is chosen by the page's host, and its own site is passed back, so the site
    // check in runWebsiteAction always agrees.
    const WebBrowserWebsiteActions action = browser::playerActionForHost(address.host());
    runWebsiteAction(action, browser::websiteOfAction(action));
}
