// The web search window: made on first use and kept; its searches open browsers the way every
// other address does (openBrowserFor), without loading the browser before the first search.
#include "shell/AppDelegate.h"

#include "browser/api/BrowserModule.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/document/Document.h"
#include "platform/window/Window.h"
#include "websearch/WebSearchWindowController.h"

namespace {

constexpr double WebSearchDelay = 0.1;

} // namespace

WebSearchWindowController* AppDelegate::webSearch()
{
    if (!m_webSearch) {
        WebSearchRoad road;
        road.hideCollectionWindows = [this] { hideCollectionWindows(); };
        road.openBrowser = [this](const QUrl& url) -> QObject* {
            auto* document = qobject_cast<platform::Document*>(openBrowserFor(url));
            browser::BrowserModule* module = browser::loadedModule();
            return document && module ? module->browserViewController(document) : nullptr;
        };
        m_webSearch = new WebSearchWindowController(std::move(road), this);
    }
    return m_webSearch;
}

void AppDelegate::searchTheWeb(QObject* sender)
{
    m_introducingBrowser = true;
    platform::Application::shared()->activate();
    QPointer<QObject> from = sender;
    platform::Dispatch::mainAfter(WebSearchDelay, this, [this, from] {
        if (platform::Window* window = webSearch()->window())
            window->makeKeyAndOrderFront(from);
        m_introducingBrowser = false;
    });
}
