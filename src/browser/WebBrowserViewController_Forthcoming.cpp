// Operations of the browser whose behaviour comes later: video mode and the title bar, the
// status bar's progress, window frames and predefined sizes, zoom, the website-actions menu,
// toasts, the touch bar, title-bar colours and user agents. They exist under their final
// names so that the rest of the browser calls them where they belong.
#include "browser/WebBrowserViewController.h"

#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"

#include <QLabel>

void WebBrowserViewController::setTitleBarVisibilityWithHidden(bool, bool) {}
void WebBrowserViewController::changeTitleBarVisibility(QObject*) {}
void WebBrowserViewController::checkVideoModeWithUrl(const QUrl&) {}

void WebBrowserViewController::updateLoadingProgression(QObject*) {}

void WebBrowserViewController::updateStatusBarInfos()
{
    if (m_urlLabel && m_webView)
        m_urlLabel->setText(m_webView->currentURL().toDisplayString());
}

void WebBrowserViewController::makePredefinedSizeMenu() {}

void WebBrowserViewController::restoreBrowserFrame()
{
    m_needRestoreBrowserFrame = false;
    // Until window frames are remembered, an opener's size is applied and the window centred.
    if (m_browserSize && m_theWindow) {
        m_theWindow->resize(*m_browserSize);
        m_theWindow->center();
    }
}

void WebBrowserViewController::saveBrowserFrame() {}
void WebBrowserViewController::setPredefinedBrowserSize(QObject*) {}
void WebBrowserViewController::setVideoModeBrowserFrame() {}
void WebBrowserViewController::rotateBrowser(QObject*) {}
void WebBrowserViewController::resizeBrowserFrameLikeTV(QObject*) {}

void WebBrowserViewController::zoomIn(QObject*) {}
void WebBrowserViewController::zoomOut(QObject*) {}
void WebBrowserViewController::zoomImageToActualSize(QObject*) {}
void WebBrowserViewController::browserWindowMagnificationBy(double, double) {}

void WebBrowserViewController::pickTitlebarColor(QObject*) {}
void WebBrowserViewController::resetTitlebarColor(QObject*) {}
void WebBrowserViewController::updateTitleBarColorWithError(bool) {}

QString WebBrowserViewController::getCurrentUserAgent() const
{
    return QString();
}

void WebBrowserViewController::setBrowserUserAgent(bool) {}
void WebBrowserViewController::updateStateOfUserAgentMenu() {}
void WebBrowserViewController::setAppUserAgent(QObject*) {}
void WebBrowserViewController::makeUserAgentMenu() {}

void WebBrowserViewController::windowDidResize() {}
void WebBrowserViewController::windowWillClose() {}
