/*
 * Sends every address, web or video, to the desktop's default browser through
 * platform::Workspace::openURL; closing video windows does nothing.
 */
#include "shell/BrowserRoad.h"

#include "platform/desktop/UrlOpening.h"

namespace shell {

void DesktopBrowserRoad::openBrowserFor(const QUrl& url)
{
    openInBrowser(url);
}

void DesktopBrowserRoad::openVideoURL(const QUrl& url, bool, bool)
{
    openInBrowser(url);
}

void DesktopBrowserRoad::closeAutoBrowser() {}

void openInBrowser(const QUrl& url)
{
    platform::Workspace::openURL(url);
}

} // namespace shell
