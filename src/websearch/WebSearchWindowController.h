#pragma once
// The controller of the web search window: it makes the window with its search view controller
// and has no behaviour of its own. The application delegate makes it on first use and keeps it.
#include "platform/window/WindowController.h"
#include "websearch/WebSearchViewController.h"

class WebSearchWindowController : public platform::WindowController {
    Q_OBJECT
public:
    explicit WebSearchWindowController(WebSearchRoad road, QObject* parent = nullptr);
    WebSearchViewController* searchViewController() const { return m_viewController; }

private:
    QPointer<WebSearchViewController> m_viewController;
};
