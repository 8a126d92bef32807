// The zoom commands. A page that allows magnification is magnified in steps of 0.1 (from 0.25
// to 5.0); an image shown alone, a web app, the start page and video mode grow or shrink the
// window itself around its centre, at its own ratio or, in video mode, at 16:9.
#include "browser/WebBrowserViewController.h"

#include "browser/BrowserFrames.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "platform/menu/Menu.h"

namespace {

platform::Rect availableArea(const platform::Window* window)
{
    const std::optional<platform::Screen> screen = window->screen();
    return screen ? screen->visibleFrame() : platform::Rect();
}

} // namespace

void WebBrowserViewController::browserWindowMagnificationBy(double magnification, double ratio)
{
    WebBrowserWindow* window = m_theWindow;
    if (!window)
        return;
    if (ratio <= 0)
        ratio = window->ratio();
    // From where a running glide ends, so quick repeats add up.
    const platform::Rect frame = window->targetFrame();
    window->setFrame(browser::magnifiedFrame(frame, magnification, ratio, isTitleBarVisible(), availableArea(window)),
                     true, true);
}

void WebBrowserViewController::zoomPage(int direction)
{
    if (m_videoMode) {
        browserWindowMagnificationBy(direction * browser::VideoWindowZoomStep, browser::VideoRatio);
    } else if (webView()->allowsMagnification()) {
        webView()->setZoomFactor(browser::steppedPageZoom(webView()->zoomFactor(), direction));
    } else {
        browserWindowMagnificationBy(direction * browser::WindowZoomStep, 0);
    }
}

void WebBrowserViewController::zoomIn(QObject*)
{
    zoomPage(+1);
}

void WebBrowserViewController::zoomOut(QObject*)
{
    zoomPage(-1);
}

void WebBrowserViewController::zoomImageToActualSize(QObject*)
{
    if (m_videoMode) {
        if (WebBrowserWindow* window = m_theWindow) {
            const double title = isTitleBarVisible() ? browser::TitleBarHeight : 0;
            const platform::Rect frame = window->targetFrame();
            window->setFrame(platform::Rect(frame.origin, platform::Size{ browser::VideoActualSize.width,
                                                                          browser::VideoActualSize.height + title }),
                             false, false);
        }
    } else if (webView()->allowsMagnification()) {
        webView()->setZoomFactor(1.0);
    }
}

std::optional<bool> WebBrowserViewController::validateZoomItem(const platform::MenuItem* item)
{
    // Page magnification stops at its bounds; so do the menu items.
    if (!item || m_videoMode || !m_webView || !m_webView->allowsMagnification())
        return std::nullopt;
    if (item->action() == QLatin1String("zoomIn"))
        return browser::canZoomPageIn(m_webView->zoomFactor());
    if (item->action() == QLatin1String("zoomOut"))
        return browser::canZoomPageOut(m_webView->zoomFactor());
    return std::nullopt;
}

