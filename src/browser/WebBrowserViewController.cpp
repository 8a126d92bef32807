/*
 * Builds and runs one browser's view: loadView makes a plain view whose resize calls
 * layoutBrowserView, and viewDidLoad places the lazily made web view in it under the status bar,
 * sets the engine's settings and routes the page's signals to this controller. The first
 * viewDidAppear does the one-time set-up: it finds the window, sets the user agent, title bar and
 * frame, starts the throttled first load and subscribes to window and title-bar notifications.
 * m_webView, m_theWindow and m_policy are shared by all these steps, and tearDownPage detaches the
 * page when the window closes.
 */
#include "browser/WebBrowserViewController.h"

#include "browser/DevToolsWindow.h"
#include "browser/PageFullScreen.h"
#include "browser/PageInjection.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "kit/Constants.h"
#include "kit/PlatformExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/Launcher.h"
#include "platform/menu/Menu.h"
#include "platform/touchbar/TouchBar.h"
#include "platform/touchbar/TouchBarStrip.h"
#include "platform/web/WebProfile.h"
#include "rendering/MavuPlugin.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace {

// The view of a browser: the web view fills it, above the touch-bar strip when that shows; the
// status bar sits at the web view's bottom edge, above it, and starts out of sight below it.
class BrowserView : public QWidget {
public:
    using QWidget::QWidget;
    // Set by loadView to layoutBrowserView; while it is empty, a resize only does the base class's
    // work.
    std::function<void()> layout;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The children are placed again after every resize so they follow the view's new size.
        if (layout)
            layout();
    }
};

} // namespace

// The status-bar helper exists from construction, but its widgets are only made in loadView.
WebBrowserViewController::WebBrowserViewController(QObject* parent)
    : platform::ViewController(parent)
    , m_browserStatusBar(new BrowserStatusBar(*this))
{
}

WebBrowserViewController::~WebBrowserViewController()
{
    // The observers added in viewDidAppear capture this, so they are removed before the controller
    // goes.
    platform::NotificationCenter::defaultCenter().removeObservers(this);
    // data() is null if the tools window was already destroyed, and deleting null does nothing.
    delete m_devTools.data();
}

App* WebBrowserViewController::webApp() const
{
    // The cast yields null both when the app object was destroyed and when it is not an App.
    return qobject_cast<App*>(m_webApp.data());
}

void WebBrowserViewController::setWebApp(App* app)
{
    m_webApp = app;
}

QObject* WebBrowserViewController::webAppObject() const
{
    return m_webApp;
}

void WebBrowserViewController::setWebAppObject(QObject* app)
{
    // Any object that is not an App is stored as null.
    m_webApp = qobject_cast<App*>(app);
}

void WebBrowserViewController::setBrowserSizeValue(const QSize& size)
{
    // An invalid size, such as the default QSize() of -1 by -1, clears the value, so
    // browserSizeValue reads an unset size back as QSize().
    m_browserSize = size.isValid() ? std::optional<QSize>(size) : std::nullopt;
}

QList<QWidget*> WebBrowserViewController::devToolsWindows() const
{
    QList<QWidget*> windows;
    if (m_devTools)
        windows.append(m_devTools);
    return windows;
}

// --- developer tools

void WebBrowserViewController::inspectElement(QObject*)
{
    // Made on first use and reused afterwards; each call shows it, brings it to the front and
    // gives it focus.
    if (!m_devTools)
        m_devTools = new DevToolsWindow(webView()->page());
    m_devTools->show();
    m_devTools->raise();
    m_devTools->activateWindow();
    m_devTools->inspectElement();
    // A floating browser keeps its tools above it.
    webView()->raiseInspectorWindows();
}

QString WebBrowserViewController::resourcesPath() const
{
    return platform::Bundle::main().resourcePath();
}

WebBrowserWKWebView* WebBrowserViewController::webView()
{
    // Made on the first call from any caller. The interceptor is installed on the page before
    // anything loads, and its lambda reads m_policy when each request arrives, so the resources
    // path set just after is in place by then. The guard is a child of the web view and is
    // destroyed with it.
    if (!m_webView) {
        m_webView = new WebBrowserWKWebView;
        // The page reaches local files only inside what it was granted.
        m_fileGuard = new platform::LocalFileGuard(
            [this](const QString& path) { return m_policy.isLocalFileAllowed(path); }, m_webView);
        m_webView->page()->setUrlRequestInterceptor(m_fileGuard);
        m_policy.resourcesPath = resourcesPath();
    }
    return m_webView;
}

bool WebBrowserViewController::isImageFile()
{
    // A web app's page never counts as an image file, whatever its address.
    if (webApp())
        return false;
    const QUrl url = webView()->currentURL();
    // An empty address is never an image; otherwise the extension from browser::pathExtension must
    // appear in the image list.
    return !url.isEmpty() && browser::imagesExtensions().contains(browser::pathExtension(url));
}

bool WebBrowserViewController::isMarkdown()
{
    const QUrl url = webView()->currentURL();
    return !url.isEmpty() && browser::markdownExtensions().contains(browser::pathExtension(url));
}

// --- view

void WebBrowserViewController::loadView()
{
    // Starting size, used until the window gives the view its own.
    auto* view = new BrowserView;
    view->resize(1024, 700);
    m_browserStatusBar->make(view);
    // The callback is set only after the status bar is made, so layoutBrowserView never runs
    // without it.
    view->layout = [this] { layoutBrowserView(); };
    setView(view);
}

void WebBrowserViewController::layoutBrowserView()
{
    QWidget* view = this->view();
    // The strip counts only when it exists and is not hidden. Its height is its size hint grown to
    // its minimum: for a 1024×700 view and a 30-point strip, the strip sits at y 670 and the web
    // view gets 1024×670.
    const bool strip = m_touchBarStrip && !m_touchBarStrip->isHidden();
    const int stripHeight = strip ? m_touchBarStrip->sizeHint().expandedTo(m_touchBarStrip->minimumSize()).height() : 0;
    if (strip)
        m_touchBarStrip->setGeometry(0, view->height() - stripHeight, view->width(), stripHeight);
    // The web view is placed only once viewDidLoad has moved it into this view.
    if (m_webView && m_webView->parentWidget() == view)
        m_webView->setGeometry(0, 0, view->width(), view->height() - stripHeight);
    m_browserStatusBar->layout();
}

void WebBrowserViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // loadView made the status bar, so it must exist here.
    Q_ASSERT(statusBar());
    // The Browser menu gets the user agents and sizes once per run.
    insertUserAgentMenuIntoBrowserMenu();
    makePredefinedSizeMenu();

    QWidget* view = this->view();
    WebBrowserWKWebView* web = webView();
    web->setParent(view);
    web->setGeometry(view->rect());
    // The web view is lowered and the status bar raised, so the bar stays drawn over the page.
    web->lower();
    statusBar()->raise();
    // The page sends its questions here from now on; tearDownPage clears this again.
    web->browserPage()->setDelegate(this);

    QWebEngineSettings* settings = web->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // Local pages cannot read file URLs; file access goes through m_fileGuard and m_policy.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    web->setAllowsMagnification(false);

    connect(web, &QWebEngineView::titleChanged, this, [this] { webViewTitleChanged(); });
    connect(web, &QWebEngineView::urlChanged, this, [this] { webViewURLChanged(); });
    connect(web->page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
    // A changed address, a changed title or any progress strictly between 0 and 100 is taken as a
    // sign that the new document has come, so noteCommit may run several times for one navigation.
    connect(web->page(), &QWebEnginePage::urlChanged, this, [this] { noteCommit(); });
    connect(web->page(), &QWebEnginePage::titleChanged, this, [this] { noteCommit(); });
    connect(web->page(), &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (progress > 0 && progress < 100)
            noteCommit();
    });
    connect(web->page(), &QWebEnginePage::windowCloseRequested, this, [this] { webViewDidClose(m_webView->page()); });
    connect(web->page(), &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { loadPopupRequest(request.requestedUrl()); });
    m_pageFullScreen = new PageFullScreen(this);
}

void WebBrowserViewController::viewDidAppear()
{
    // Runs on the first appearance only, because m_doSetup is cleared at the end; later
    // appearances only call the base class.
    if (m_doSetup) {
        if (webApp())
            webView()->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
        // The window is known only once the view sits in one; if it is not a WebBrowserWindow, it
        // stays null and the window observers are skipped.
        m_theWindow = qobject_cast<WebBrowserWindow*>(viewWindow());
        // The user agent is set before startThrottledFirstLoad, so the first request already
        // carries it.
        setBrowserUserAgent(false);
        setTitleBarVisibilityWithHidden(platform::UserDefaults::standard().boolForKey(BrowserTitleBarHiddenKey()), false);
        restoreBrowserFrame();
        startThrottledFirstLoad();
        Utility::shared().mainMenuCloseShortcut(true);
        auto& center = platform::NotificationCenter::defaultCenter();
        if (m_theWindow) {
            center.addObserver(this, platform::Application::WindowDidBecomeKeyNotification, m_theWindow,
                               [this](const platform::Notification&) { windowDidBecomeKey(); });
            center.addObserver(this, platform::Window::WillCloseNotification, m_theWindow,
                               [this](const platform::Notification&) { windowWillClose(); });
            center.addObserver(this, platform::Window::DidResizeNotification, m_theWindow,
                               [this](const platform::Notification&) { windowDidResize(); });
        }
        // A null sender means this notification is taken from any object.
        center.addObserver(this, TitleBarVisibilityValueChangedNotification(), nullptr,
                           [this](const platform::Notification&) { changeTitleBarVisibility(); });
        updateToastSettings();
        m_doSetup = false;
    }
    platform::ViewController::viewDidAppear();
}

// --- title and address

void WebBrowserViewController::webViewTitleChanged()
{
    if (!m_theWindow || !m_theWindow->isVisible() || !m_webView)
        return;
    const QString title = m_webView->title();
    // The engine names an untitled page after its address; that is no title.
    const bool untitled = title.isEmpty() || title == m_webView->url().toString()
                          || title == m_webView->url().toString(QUrl::RemoveScheme).mid(2);
    m_theWindow->setTitle(untitled ? QStringLiteral("Mavu Browser") : title);
}

void WebBrowserViewController::webViewURLChanged()
{
    if (!m_theWindow || !m_theWindow->isVisible() || !m_webView)
        return;
    const QUrl url = m_webView->currentURL();
    if (url.isEmpty())
        return;
    checkVideoModeWithUrl(url);
    updateVideoButtonVisibility(url);
    updateTitleBarColorWithError(false);
    updateWebsiteActionsMenu();
    updateStatusBarInfos();
}

// --- find

void WebBrowserViewController::find(QObject* sender)
{
    // The first call only injects the search plugin and returns; each later call sends a command
    // to it. The plugin is made once and kept.
    if (!m_pluginWebSearchStatus) {
        if (!m_searchPlugin)
            m_searchPlugin = std::make_shared<MavuPlugin>(QStringLiteral("search"));
        browser::injectPlugin(*m_searchPlugin, webView()->page());
        m_pluginWebSearchStatus = true;
        return;
    }
    const QVariant tag = sender ? sender->property("tag") : QVariant();
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    // The number is a menu item's tag or the sender's "tag" property: 2 moves to the next match, 3
    // to the previous one, and anything else, including 0 when there is no sender, toggles the
    // filter. Each script first checks that MavuFilter exists.
    const int number = item ? item->tag() : tag.toInt();
    QString script = QStringLiteral("if(MavuFilter){MavuFilter.toggle();}");
    if (number == 2)
        script = QStringLiteral("if(MavuFilter){MavuFilter.next();}");
    else if (number == 3)
        script = QStringLiteral("if(MavuFilter){MavuFilter.previous();}");
    webView()->page()->runJavaScript(script);
}

// --- Open With

void WebBrowserViewController::handleURLWithSelectedApplication(QObject* sender)
{
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (!item)
        return;
    const platform::Menu* menu = item->menu();
    const platform::MenuItem* parent = menu ? menu->parentItem() : nullptr;
    // Items under a parent tagged 11 open the current page; all others open the stored requested
    // address.
    const QUrl address = parent && parent->tag() == 11 ? webView()->currentURL() : m_backedRequestedURL;
    const QUrl application = item->representedObject().toUrl();
    // Only a local application file is accepted, and both addresses must be set.
    if (address.isEmpty() || application.isEmpty() || !application.isLocalFile())
        return;
    platform::Launcher::openFiles({address.toString(QUrl::FullyEncoded)}, application.toLocalFile());
}

// --- history

void WebBrowserViewController::goBack(QObject*)
{
    webView()->back();
}

void WebBrowserViewController::goForward(QObject*)
{
    webView()->forward();
}

void WebBrowserViewController::reload(QObject*)
{
    webView()->reload();
}

// --- closing

void WebBrowserViewController::tearDownPage()
{
    // Runs at most once, and only if the web view was made.
    if (m_pageTornDown || !m_webView)
        return;
    m_pageTornDown = true;
    // The title and address handlers are cut first, so the blank page loaded below does not
    // retitle the window. The delegate is cleared before that load, so the page no longer asks
    // this controller anything.
    disconnect(m_webView, &QWebEngineView::titleChanged, this, nullptr);
    disconnect(m_webView, &QWebEngineView::urlChanged, this, nullptr);
    m_webView->stop();
    m_webView->browserPage()->setDelegate(nullptr);
    m_webView->load(QUrl(QStringLiteral("about:blank")));
    disconnect(m_webView->page(), nullptr, this, nullptr);
}
