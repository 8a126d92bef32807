#pragma once
// The content view controller of every browser window and the hub of the browser: its web
// view, what it loads first and in which order, and the answers to its page's questions.
//
// Map of the files:
//   WebBrowserViewController.cpp                 fields, lists, view set-up, first appearance,
//                                                title and address changes, find, Open With,
//                                                the developer tools
//   WebBrowserViewController_LoadOrder.cpp       the throttled first load, goHome, openURL
//   WebBrowserViewController_PageDelegates.cpp   navigation policy, commit, finish, failure,
//                                                new windows, closing pages, script panels
//   WebBrowserViewController_Markdown.cpp        converting a Markdown document and showing
//                                                its page, a long page written in two parts
//   WebBrowserViewController_StatusBar.cpp       the status bar (BrowserStatusBar, a helper it
//                                                keeps): its widgets and positions, the
//                                                loading progress, the address label, hovering
//   WebBrowserViewController_UserAgents.cpp      user agents and their menu
//   WebBrowserViewController_TitleBarColor.cpp   the title-bar colour and the colour panel
//   WebBrowserViewController_VideoMode.cpp       title-bar visibility, video mode, video button
//   WebBrowserViewController_Frames.cpp          restored and saved frames, preset sizes,
//                                                rotation, 16:9, resize ratio, image fit
//   WebBrowserViewController_Zoom.cpp            page and window zoom, their menu validation
//   WebBrowserViewController_Menus.cpp           the website-actions menu, menu validation, the
//                                                touch bar, toast settings, becoming key
//   PageFullScreen.cpp                           a page's own full screen (a helper it keeps)
#include "browser/BrowserStatusBar.h"
#include "browser/NavigationPolicy.h"
#include "browser/PageWriting.h"
#include "browser/WebBrowserWindow.h"
#include "platform/window/ViewController.h"

#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

class App;
class DevToolsWindow;
class MavuPlugin;
class PageFullScreen;
class QColorDialog;
class QLabel;
struct TitlebarColorPending;


class WebBrowserProgressIndicator;
class WebBrowserWKWebView;
namespace platform {
class LocalFileGuard;
class MenuItem;
class TouchBar;
class TouchBarStrip;
}

class WebBrowserViewController : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QObject* webApp READ webAppObject WRITE setWebAppObject)
    Q_PROPERTY(bool loadingEnded READ loadingEnded WRITE setLoadingEnded)
    Q_PROPERTY(QSize browserSize READ browserSizeValue WRITE setBrowserSizeValue)
    Q_PROPERTY(QString fileType READ fileType WRITE setFileType)
    Q_PROPERTY(QUrl requestedURL READ requestedURL WRITE setRequestedURL)
    Q_PROPERTY(bool videoMode READ videoMode)
public:
    explicit WebBrowserViewController(QObject* parent = nullptr);
    ~WebBrowserViewController() override;

    static constexpr double titleBarHeight = 22;
    // How many browsers may begin their first load together, and how long a further one waits.
    static constexpr int concurrentFirstLoads = 3;
    static constexpr int firstLoadWaits = 10;

    // --- state
    App* webApp() const;
    void setWebApp(App* app);
    QObject* webAppObject() const;
    void setWebAppObject(QObject* app);
    WebBrowserWindow* theWindow() const { return m_theWindow; }
    bool doSetup() const { return m_doSetup; }
    QUrl requestedURL() const { return m_requestedURL; }
    void setRequestedURL(const QUrl& url) { m_requestedURL = url; }
    QUrl backedRequestedURL() const { return m_backedRequestedURL; }
    bool loadingEnded() const { return m_loadingEnded; }
    void setLoadingEnded(bool ended) { m_loadingEnded = ended; }
    bool videoMode() const { return m_videoMode; }
    bool needRestoreBrowserFrame() const { return m_needRestoreBrowserFrame; }
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    std::optional<QSize> browserSize() const { return m_browserSize; }
    void setBrowserSize(std::optional<QSize> size) { m_browserSize = size; }
    QSize browserSizeValue() const { return m_browserSize.value_or(QSize()); }
    void setBrowserSizeValue(const QSize& size);
    bool markdownConverted() const { return m_markdownConverted; }
    bool downloading() const { return m_downloading; }
    WebBrowserWKWebView* webView();
    // The web view when made already; none before.
    WebBrowserWKWebView* webViewIfMade() const { return m_webView; }
    QWidget* statusBar() const { return m_browserStatusBar->bar(); }
    // The developer-tools windows this browser opened (one at most).
    QList<QWidget*> devToolsWindows() const;
    // Shows this browser's developer tools in their window (made on first use) and inspects the
    // element under the page's last context menu: the page menu's "Inspect".
    Q_INVOKABLE void inspectElement(QObject* sender = nullptr);

    // Derived from the web view's current address.
    bool isImageFile();
    bool isMarkdown();
    bool isTitleBarVisible() const;

    // --- loading
    Q_INVOKABLE void goHome(QObject* sender = nullptr);
    void openURL(const QUrl& url);
    // The throttled first load (started by the first appearance).
    void startThrottledFirstLoad();
    Q_INVOKABLE void find(QObject* sender);
    Q_INVOKABLE void handleURLWithSelectedApplication(QObject* item);
    Q_INVOKABLE void goBack(QObject* sender);
    Q_INVOKABLE void goForward(QObject* sender);
    Q_INVOKABLE void reload(QObject* sender);

    // --- page delegates (answers to the page)
    browser::NavigationDecision decidePolicyForNavigation(const browser::NavigationAction& action);
    void didCommitNavigation();
    void didFinishNavigation();
    void didFailProvisionalNavigation(const QWebEngineLoadingInfo& info);
    QWebEnginePage* createWebView(QWebEnginePage::WebWindowType type);
    void webViewDidClose(QWebEnginePage* page);
    void runJavaScriptAlertPanel(const QString& message);
    bool runJavaScriptConfirmPanel(const QString& message);
    std::optional<QString> runJavaScriptTextInputPanel(const QString& prompt, const QString& defaultText);
    // Where a new window's page goes: the request of a page's own pop-up.
    void loadPopupRequest(const QUrl& url);

    // --- closing (the window's close)
    void tearDownPage();

    // --- later parts: video mode and title bar
    Q_INVOKABLE void setTitleBarVisibilityWithHidden(bool hidden, bool updateFrame);
    Q_INVOKABLE void changeTitleBarVisibility(QObject* notification = nullptr);
    Q_INVOKABLE void checkVideoModeWithUrl(const QUrl& url);
    // status bar
    Q_INVOKABLE void updateLoadingProgression(QObject* timer = nullptr);
    Q_INVOKABLE void updateStatusBarInfos();
    // frames and sizes
    Q_INVOKABLE void makePredefinedSizeMenu();
    Q_INVOKABLE void restoreBrowserFrame();
    Q_INVOKABLE void saveBrowserFrame();
    Q_INVOKABLE void setPredefinedBrowserSize(QObject* sender);
    Q_INVOKABLE void setVideoModeBrowserFrame();
    Q_INVOKABLE void rotateBrowser(QObject* sender);
    Q_INVOKABLE void resizeBrowserFrameLikeTV(QObject* sender);
    // zoom
    Q_INVOKABLE void zoomIn(QObject* sender);
    Q_INVOKABLE void zoomOut(QObject* sender);
    Q_INVOKABLE void zoomImageToActualSize(QObject* sender);
    Q_INVOKABLE void browserWindowMagnificationBy(double magnification, double ratio);
    // menus, touch bar, toasts
    Q_INVOKABLE void updateWebsiteActionsMenu();
    Q_INVOKABLE void updateToastSettings();
    // A new touch bar of the browser's buttons (WebBrowserViewController_Menus.cpp).
    platform::TouchBar* makeTouchBar();
    // The browser's own bar, made on first use, and the strip that shows it at the bottom of
    // the window (View › Show Touch Bar).
    platform::TouchBar* touchBar();
    platform::TouchBarStrip* touchBarStrip() const;
    bool isTouchBarShown() const;
    Q_INVOKABLE void toggleTouchBarShown(QObject* sender = nullptr);
    // title-bar colour: recomputed from what the window shows; picked in this browser's colour
    // panel (each change shown at once, stored in the web app once the panel rests) or reset
    Q_INVOKABLE void pickTitlebarColor(QObject* sender);
    Q_INVOKABLE void resetTitlebarColor(QObject* sender);
    Q_INVOKABLE void updateTitleBarColorWithError(bool error);
    Q_INVOKABLE void changeColor(QObject* sender);
    QColorDialog* colorPanel() const;
    // user agents: the web app's `agent`, else "BrowserUserAgent"; a new "User-Agent" item with
    // its submenu, the current agent ticked
    Q_INVOKABLE int getCurrentUserAgent() const;
    Q_INVOKABLE void setBrowserUserAgent(bool reload);
    Q_INVOKABLE void updateStateOfUserAgentMenu();
    Q_INVOKABLE void setAppUserAgent(QObject* sender);
    Q_INVOKABLE platform::MenuItem* makeUserAgentMenu();
    Q_MOC_INCLUDE("platform/menu/Menu.h")
    // --- status bar and loading progress (WebBrowserViewController_StatusBar.cpp)
    WebBrowserProgressIndicator* progressIndicator() const { return m_browserStatusBar->progressIndicator(); }
    QLabel* urlLabel() const { return m_browserStatusBar->urlLabel(); }
    QLabel* userAgentLabel() const { return m_browserStatusBar->userAgentLabel(); }
    // The status bar's position against the bottom edge, in points (where it goes when it
    // moves): nearer 0 shows more of it, -40 none.
    double statusBarBottom() const { return m_browserStatusBar->target(); }
    bool mouseInsideStatusBar() const { return m_browserStatusBar->mouseInside(); }
    // The pointer entered or left the status bar's hover area.
    Q_INVOKABLE void mouseEntered(QObject* event = nullptr);
    Q_INVOKABLE void mouseExited(QObject* event = nullptr);
    static constexpr int statusBarHeight = 32;
    static constexpr int progressBarHeight = 3;
    // --- menus: validation of the browser's commands (WebBrowserViewController_Menus.cpp)
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);
    // The narrowest window whose page may still be zoomed out.
    static constexpr int ZoomOutMinimumWidth = 350;

    // window notifications
    void windowDidBecomeKey();
    void windowDidResize();
    void windowWillClose();

    // --- video mode, frames and zoom: helpers of their own
    // The preference "BrowserTitleBarHidden" applied, with the frame adjusted.
    void applyTitleBarPreference();
    // The title-bar video button shown on the watch pages of the video sites.
    void updateVideoButtonVisibility(const QUrl& url);
    // Fits the window to the image a finished image page shows.
    void fitWindowToImage();
    // Page zoom one step in (+1) or out (-1), or the window's zoom where the page is not magnified.
    void zoomPage(int direction);
    // Whether a zoom item is enabled (none: not a zoom item, or no page magnification).
    std::optional<bool> validateZoomItem(const platform::MenuItem* item);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void webViewTitleChanged();
    void webViewURLChanged();
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void noteCommit();
    void startLoadingDisplay();
    void endLoadingDisplay();
    void loadLocalFile(const QUrl& url, const QString& grantedPath);
    void grantLocalFiles(const QString& path);
    void convertMarkdownPage(const QUrl& url);
    void prepareMarkdownPage();
    void rewriteRestoredMarkdownPage(const QUrl& url);
    void showConvertedMarkdown(const QUrl& url, const std::optional<browser::ReadyPage>& page);
    void loadEmptyPage(const QUrl& url);
    void writePendingPage();
    // Writes the rest of a long page once its beginning is on the screen.
    void writeRestOnceShown(const QString& rest, int navigation);
    // Writes the rest in pieces, each further one once the engine has taken the one before the last.
    struct RestWriting {
        QString rest;
        qsizetype written = 0; // how much of the rest has gone to the engine
        int navigation = 0;
    };
    void writeRestPieces(const QString& rest, int navigation);
    void writeRestPiece(const std::shared_ptr<RestWriting>& writing);
    void showErrorPage(const QString& description, const QUrl& address);
    // The window the page's panels are modal to.
    QWidget* panelWindow();
    void openWithMenuFor(const QUrl& url, bool download);
    bool markAsLoadingIfFewLoad();
    void throttleStep(int waited);
    QString resourcesPath() const;
    // user agents: the main menu's "Browser" menu gets its "User-Agent" item once per run
    void insertUserAgentMenuIntoBrowserMenu();
    // title-bar colour
    std::shared_ptr<TitlebarColorPending> pendingTitlebarColor();

    QPointer<QObject> m_webApp;
    QPointer<WebBrowserWindow> m_theWindow;
    bool m_doSetup = true;
    QUrl m_requestedURL;
    QUrl m_backedRequestedURL;
    bool m_loadingEnded = true;
    std::shared_ptr<MavuPlugin> m_searchPlugin;
    bool m_pluginWebSearchStatus = false;
    bool m_videoMode = false;
    bool m_needRestoreBrowserFrame = false;
    QString m_fileType;
    std::optional<QSize> m_browserSize;
    bool m_markdownConverted = false;
    bool m_downloading = false;
    bool m_pageTornDown = false;
    bool m_awaitingCommit = false; // a navigation has started and its document has not come yet
    WebBrowserWKWebView* m_webView = nullptr;
    browser::NavigationPolicy m_policy;
    platform::LocalFileGuard* m_fileGuard = nullptr;
    QPointer<QWebEngineView> m_authOverlay;
    PageFullScreen* m_pageFullScreen = nullptr;
    // --- Markdown pages
    QString m_pendingPage; // a long converted page, written once its empty page has loaded
    enum class EmptyPage { None, Loading, Ready }; // the empty page a long page is written into
    EmptyPage m_emptyPage = EmptyPage::None;
    int m_committedNavigations = 0; // tells whether the page written in parts is still the one shown
    bool m_markdownConverting = false; // a conversion runs on a worker thread
    int m_markdownConversions = 0;     // only the latest conversion shows its page
    QPointer<DevToolsWindow> m_devTools;

    // --- touch bar
    platform::TouchBar* m_touchBar = nullptr; // a child of this controller
    platform::TouchBarStrip* m_touchBarStrip = nullptr; // a child of the view
    // Lays the web view, the touch-bar strip and the status bar out in the view.
    void layoutBrowserView();

    // --- status bar and loading progress (a child of this controller)
    BrowserStatusBar* m_browserStatusBar = nullptr;
    // title-bar colour: the panel this browser opened, and a colour chosen there not yet stored
    QPointer<QColorDialog> m_colorPanel;
    std::shared_ptr<TitlebarColorPending> m_pendingTitlebarColor;
};
