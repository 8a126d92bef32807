/*
 * Builds the web search window around a new WebSearchViewController that receives the road, then
 * fixes the window to the view's 560×64 size; cascading is off, so the window is not offset.
 */
#include "websearch/WebSearchWindowController.h"

#include "websearch/WebSearchWindow.h"

#include <QWidget>

WebSearchWindowController::WebSearchWindowController(WebSearchRoad road, QObject* parent)
    : platform::WindowController(new WebSearchWindow, parent)
{
    setShouldCascadeWindows(false);
    m_viewController = new WebSearchViewController(std::move(road));
    setContentViewController(m_viewController);
    // The window is as large as its field's plate.
    if (platform::Window* searchWindow = window())
        searchWindow->setFixedSize(m_viewController->view()->size());
}
