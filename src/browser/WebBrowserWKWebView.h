#pragma once
// The web view of a browser window and its page. The page answers the engine's questions
// (navigations, new windows, script panels) by asking its browser view controller; the view
// remembers when the person last clicked or typed in it, so that a navigation a script starts
// on its own can be told from one the person asked for.
//
// Map of the files:
//   WebBrowserWKWebView.cpp               the page, the view, its cover and fade-in
//   WebBrowserWKWebView_Input.cpp         the move pad, modifier keys, mouse buttons, Escape,
//                                         loading state and the stop command
//   WebBrowserWKWebView_ContextMenu.cpp   the page's context menu and the inspector windows
#include "browser/WebsiteActions.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

class WebBrowserPadView;
class WebBrowserViewController;
namespace platform {
class Menu;
class MenuItem;
}

class WebBrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebBrowserPage(QWebEngineProfile* profile, QObject* parent);

    // The controller whose delegate operations answer this page; none: the engine's defaults.
    void setDelegate(WebBrowserViewController* controller) { m_delegate = controller; }
    WebBrowserViewController* delegate() const { return m_delegate; }
    // The person clicked or typed in the view within the last second.
    bool hasRecentUserGesture() const;
    void noteUserGesture() { m_lastGesture.start(); }
    // The page shows in full screen (PageFullScreen.h): Escape asks it to leave.
    bool showsFullScreen() const { return m_showsFullScreen; }
    void setShowsFullScreen(bool shows) { m_showsFullScreen = shows; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;

private:
    QPointer<WebBrowserViewController> m_delegate;
    QElapsedTimer m_lastGesture;
    bool m_showsFullScreen = false;
};

class WebBrowserWKWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebBrowserWKWebView(QWidget* parent = nullptr);
    WebBrowserPage* browserPage() const { return m_page; }

    // The page's current address and title.
    QUrl currentURL() const { return m_page->url(); }
    bool canGoBack() const;

    // Magnification by gestures and keys (on for images and documents, off for web apps).
    bool allowsMagnification() const { return m_allowsMagnification; }
    void setAllowsMagnification(bool allows) { m_allowsMagnification = allows; }

    // The view's opacity as the browser sees it: 0 while a raw Markdown document waits to be
    // turned into a page; a cover hides the page meanwhile.
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);
    // Animates the alpha value to 1.
    void fadeIn();

    // --- move pad, keys and mouse (WebBrowserWKWebView_Input.cpp)
    // The move pad, made the first time it shows and kept for the view's life.
    WebBrowserPadView* padView() const { return m_padView; }
    bool isPadVisible() const;
    bool leftMousePressed() const { return m_leftMousePressed; }
    bool rightMousePressed() const { return m_rightMousePressed; }
    void setRightMousePressed(bool pressed) { m_rightMousePressed = pressed; }
    // Positions are global; the pad is centred under them.
    void showPadViewWith(const QPointF& globalPos);
    void hidePadViewWith();
    void updatePadViewPositionWith(const QPointF& globalPos);
    // The handlers of the page's input. Each answers whether the event goes on to the page.
    // `flags` are the modifiers held after the change.
    bool flagsChanged(Qt::KeyboardModifiers flags, bool capsLock, const QPointF& globalPos);
    bool mouseDown(const QMouseEvent& event);
    bool mouseUp(const QMouseEvent& event, bool capsLock);
    bool rightMouseDown(const QMouseEvent& event);
    bool rightMouseUp(const QMouseEvent& event);
    bool mouseMoved(const QMouseEvent& event);
    // An Escape the page did not use: stops a page that is loading.
    void cancelOperation();
    bool isLoading() const { return m_loading; }
    // How much of the page has loaded, 0 to 1.
    double estimatedProgress() const { return m_estimatedProgress; }
    Q_INVOKABLE void stopLoading(QObject* sender = nullptr);
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

    // --- context menu (WebBrowserWKWebView_ContextMenu.cpp)
    // Rewrites the page's context menu before it shows.
    void willOpenMenu(platform::Menu* menu);
    // Gives every window titled "Web Inspector" the level of this view's window.
    void raiseInspectorWindows();
    // The action of the entries that come from the engine's own menu.
    Q_INVOKABLE void performPageAction(QObject* sender);
    // Adds "Inspect" (the browser's developer tools) to a page menu that lacks the engine's own.
    void addInspectItem(platform::Menu* menu);

    // --- website actions (WebBrowserWKWebView_WebsiteActions.cpp)
    // The item of a site with its submenu of actions for the current page; the items act on
    // this web view. The caller owns the item.
    platform::MenuItem* makeWebsiteActionsMenu(WebBrowserWebsite site);
    // The action of every item of those submenus: the item's tag chooses the action of the
    // site it carries.
    Q_INVOKABLE void performWebsiteAction(QObject* sender);
    // Runs the action's script in the page; false when nothing ran (no page, an action of
    // another site, a video action without a video). A failing script shows a toast.
    bool runWebsiteAction(WebBrowserWebsiteActions action, WebBrowserWebsite site);
    // The title bar's video button: the player of the current page's site.
    Q_INVOKABLE void playVideoFullscreen(QObject* sender = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // --- move pad, keys and mouse
    bool filterPageInput(QObject* watched, QEvent* event);
    bool filterUnhandledKey(QEvent* event);
    // Escape while the page shows in full screen: the page leaves full screen, and the key
    // goes no further.
    bool filterFullScreenEscape(QEvent* event);
    void trackLoading();
    void setCoverOpacity(double opacity); // of the white sheet over a page not to be seen yet
    WebBrowserPadView* m_padView = nullptr;
    bool m_leftMousePressed = false;
    bool m_rightMousePressed = false;
    bool m_capsLock = false;
    bool m_escapeLeavingFullScreen = false; // its release is the page's no more
    bool m_loading = false;
    double m_estimatedProgress = 0;
    uint64_t m_padFade = 0;
    QPointer<QWidget> m_keyParent;

    WebBrowserPage* m_page = nullptr;
    QWidget* m_cover = nullptr;
    double m_alpha = 1.0;
    bool m_allowsMagnification = false;
};
