// Operations of the browser whose behaviour comes later: video mode and the title bar, the
// status bar's progress, window frames and predefined sizes, zoom, the website-actions menu,
// toasts, the touch bar, title-bar colours and user agents. They exist under their final
// names so that the rest of the browser calls them where they belong.
#include "browser/WebBrowserViewController.h"

#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"

#include <QLabel>

void WebBrowserViewController::updateWebsiteActionsMenu() {}
void WebBrowserViewController::updateToastSettings() {}

QStringList WebBrowserViewController::makeTouchBar() const
{
    return {};
}

void WebBrowserViewController::windowDidBecomeKey()
{
    updateToastSettings();
}
