/*
 * Answers a page's full-screen requests by taking the browser window to full screen with only the
 * page showing, and restoring it afterwards. enter saves the window's full-screen state, margins
 * and bar visibility in members before changing them, and leave gives back exactly what was saved.
 * The two must alternate, which m_active enforces. After each answer, the page is told whether it
 * is now in full screen.
 */
#include "browser/PageFullScreen.h"

#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "platform/menu/MenuRenderer.h"

#include <QWebEngineFullScreenRequest>

namespace {

// Null when the window or its menu renderer is missing; enter then records the menu bar as hidden.
QWidget* menuBarOf(platform::Window* window)
{
    platform::MenuRenderer* renderer = window ? window->menuRenderer() : nullptr;
    return renderer ? renderer->container() : nullptr;
}

} // namespace

PageFullScreen::PageFullScreen(WebBrowserViewController* controller)
    : QObject(controller)
    , m_controller(controller)
{
    WebBrowserWKWebView* view = controller->webView();
    connect(view->page(), &QWebEnginePage::fullScreenRequested, this,
        [this](QWebEngineFullScreenRequest request) { answer(request); });
}

void PageFullScreen::answer(QWebEngineFullScreenRequest& request)
{
    // A page of a browser without a window (not shown yet, or closing) stays as it is.
    if (request.toggleOn() && !m_controller->theWindow()) {
        request.reject();
        return;
    }
    request.accept();
    if (request.toggleOn())
        enter();
    else
        leave();
    // Set from m_active rather than from the request, since enter may return without changing
    // anything.
    m_controller->webView()->browserPage()->setShowsFullScreen(m_active);
}

void PageFullScreen::enter()
{
    WebBrowserWindow* window = m_controller->theWindow();
    if (m_active || !window)
        return;
    m_active = true;
    m_windowWasFullScreen = window->windowState() & Qt::WindowFullScreen;
    m_titleBarWasVisible = window->isTitleVisible();
    QWidget* menuBar = menuBarOf(window);
    m_menuBarWasVisible = menuBar && !menuBar->isHidden();
    m_touchBarStripWasVisible = m_controller->isTouchBarShown();
    m_windowMargins = window->contentsMargins();
    // The page alone, up to the screen's edges: the bars would cover the video or push it down.
    window->setContentsMargins(QMargins());
    window->setTitleVisible(false);
    window->setMenuBarVisible(false);
    if (m_touchBarStripWasVisible)
        m_controller->toggleTouchBarShown();
    if (QWidget* statusBar = m_controller->statusBar())
        statusBar->hide();
    if (!m_windowWasFullScreen)
        window->toggleFullScreen();
    window->activateWindow();
}

void PageFullScreen::leave()
{
    if (!m_active)
        return;
    // Cleared before the window check, so a browser that lost its window is not left marked
    // active; in that case its saved bars are not given back.
    m_active = false;
    WebBrowserWindow* window = m_controller->theWindow();
    if (!window)
        return;
    // The window had the screen before the page asked: it keeps it.
    if (!m_windowWasFullScreen && (window->windowState() & Qt::WindowFullScreen))
        window->toggleFullScreen();
    window->setContentsMargins(m_windowMargins);
    window->setTitleVisible(m_titleBarWasVisible);
    window->setMenuBarVisible(m_menuBarWasVisible);
    if (m_touchBarStripWasVisible && !m_controller->isTouchBarShown())
        m_controller->toggleTouchBarShown();
    if (QWidget* statusBar = m_controller->statusBar())
        statusBar->show();
}
