#include "shell/BuiltInBrowserRoad.h"

#include "browser/api/BrowserModule.h"
#include "platform/core/Application.h"
#include "platform/document/Document.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"

#include <QMetaObject>

namespace shell {

namespace {

// The browser windows opened for videos, in the window list's order (front to back for the
// visible ones, then the rest). Without the module loaded there is no browser window at all.
QList<platform::Window*> videoWindows()
{
    QList<platform::Window*> found;
    browser::BrowserModule* module = browser::loadedModule();
    if (!module)
        return found;
    auto* application = platform::Application::shared();
    QList<platform::Window*> windows = application->orderedWindows();
    for (platform::Window* window : application->windows())
        if (!windows.contains(window))
            windows.append(window);
    for (platform::Window* window : windows)
        if (module->isBrowserWindow(window) && window->property("openedAutomatically").toBool())
            found.append(window);
    return found;
}

bool showsWebApp(QObject* browser)
{
    return browser && browser->property("webApp").value<QObject*>() != nullptr;
}

} // namespace

void BuiltInBrowserRoad::openBrowserFor(const QUrl& url)
{
    m_delegate.openBrowserFor(url);
}

void BuiltInBrowserRoad::openVideoURL(const QUrl& url, bool fullscreen, bool create)
{
    platform::Window* chosen = nullptr;
    if (!create) {
        // The first video window that shows no web app loads the address in place.
        for (platform::Window* window : videoWindows()) {
            QObject* browser = window->contentViewController();
            if (!browser || showsWebApp(browser))
                continue;
            browser->setProperty("requestedURL", url);
            QMetaObject::invokeMethod(browser, "goHome", Q_ARG(QObject*, nullptr));
            chosen = window;
            break;
        }
    }
    if (!chosen) {
        auto* document = qobject_cast<platform::Document*>(m_delegate.openBrowserFor(url));
        browser::BrowserModule* module = browser::loadedModule();
        chosen = document && module ? module->browserWindow(document) : nullptr;
        if (chosen)
            chosen->setProperty("openedAutomatically", true);
    }
    if (chosen && chosen->isFullscreen() != fullscreen)
        chosen->toggleFullScreen(nullptr);
}

void BuiltInBrowserRoad::closeAutoBrowser()
{
    for (platform::Window* window : videoWindows())
        window->close();
}

} // namespace shell
