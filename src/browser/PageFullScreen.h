#pragma once
// A page's own full screen (a video player's full-screen button, `requestFullscreen()`): the
// browser window goes full screen with the page alone in it (no title bar, menu bar, status bar
// or touch-bar strip), and comes back to its frame and its bars when the page leaves full
// screen, by itself or because the person pressed Escape (the web view asks the page to leave).
//
// Made by the browser view controller for its web view; a child of the controller.
#include <QMargins>
#include <QObject>

class QWebEngineFullScreenRequest;
class WebBrowserViewController;

class PageFullScreen : public QObject {
    Q_OBJECT
public:
    explicit PageFullScreen(WebBrowserViewController* controller);

    // The page shows in full screen now.
    bool isActive() const { return m_active; }

private:
    void answer(QWebEngineFullScreenRequest& request);
    void enter();
    void leave();

    WebBrowserViewController* m_controller;
    bool m_active = false;
    // What the window showed before, to give it back as it was.
    bool m_windowWasFullScreen = false;
    bool m_titleBarWasVisible = true;
    bool m_menuBarWasVisible = true;
    bool m_touchBarStripWasVisible = false;
    QMargins m_windowMargins; // the border by which an undecorated window is resized
};
