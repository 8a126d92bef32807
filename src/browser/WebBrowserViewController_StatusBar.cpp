// The status bar along the bottom edge of a browser is BrowserStatusBar's; the browser forwards
// its loading display, hovering and address label to it.
#include "browser/WebBrowserViewController.h"

void WebBrowserViewController::startLoadingDisplay()
{
    m_browserStatusBar->startLoadingDisplay();
}

void WebBrowserViewController::endLoadingDisplay()
{
    m_browserStatusBar->endLoadingDisplay();
}

void WebBrowserViewController::updateLoadingProgression(QObject* timer)
{
    m_browserStatusBar->updateLoadingProgression(timer);
}

void WebBrowserViewController::mouseEntered(QObject*)
{
    m_browserStatusBar->mouseEntered();
}

void WebBrowserViewController::mouseExited(QObject*)
{
    m_browserStatusBar->mouseExited();
}

void WebBrowserViewController::updateStatusBarInfos()
{
    m_browserStatusBar->updateStatusBarInfos();
}
