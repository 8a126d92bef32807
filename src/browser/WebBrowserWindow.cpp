/*
 * Provides a browser window and the controller that creates it and decides whether it closes.
 * WebBrowserWindow is white with its own title bar, holds a lazily made, hidden video button that
 * forwards clicks to its page's web view, and caches its aspect ratio. On a close request, the
 * controller asks shouldCloseBrowser first and then its base class. In video mode, that method can
 * go back in history or play a curtain plugin and close two seconds later. An accepted close tears
 * the page down and later asks the application delegate to show its windows. The controller keeps
 * the window's level in step with the BrowserFloatOnTop default.
 */
#include "browser/WebBrowserWindow.h"

#include "browser/PageInjection.h"
#include "browser/WebBrowserVideoButton.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWKWebView.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/menu/Menu.h"
#include "rendering/MavuPlugin.h"

#include <QCloseEvent>

namespace {

// YouTube's page for television sets, where going back makes no sense.
const QString YouTubeTVPage = QStringLiteral("youtube.com/tv");
constexpr double CurtainCloseDelay = 2.0;

// The method is looked up by signature first, so a delegate without it is skipped rather than sent
// a failing invokeMethod call.
void showCollectionWindowsIfNoBrowserLeft()
{
    platform::Application* application = platform::Application::existing();
    QObject* delegate = application ? application->delegate() : nullptr;
    if (delegate && delegate->metaObject()->indexOfMethod("showWindowsIfNoOthersBrowserExists()") >= 0)
        QMetaObject::invokeMethod(delegate, "showWindowsIfNoOthersBrowserExists", Qt::DirectConnection);
}

} // namespace

WebBrowserWindow::WebBrowserWindow(QWidget* parent)
    : platform::Window(parent)
{
    // The window is white behind its page; its title bar lies over a coloured background.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setTitle(QStringLiteral("Mavu Browser"));
    installTitleBar();
    // The size of a new browser until its frame is restored from an earlier one.
    resize(1100, 760);
}

QAbstractButton* WebBrowserWindow::videoButton()
{
    if (!m_videoButton) {
        auto* button = new WebBrowserVideoButton(this);
        button->setObjectName(QStringLiteral("VideoButton"));
        button->hide();
        // Plays the page's video in full screen: the action of the page the window shows.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (WebBrowserViewController* browser = browserViewController())
                if (WebBrowserWKWebView* view = browser->webView())
                    view->playVideoFullscreen(button);
        });
        m_videoButton = button;
    }
    return m_videoButton;
}

// The ratio is computed once and kept until setRatio. For example, a frame 1100 wide and 760 high,
// with no title bar shown, gives 1100/760 ≈ 1.447. A content height of zero or less gives 1.0.
double WebBrowserWindow::ratio()
{
    if (!m_ratio) {
        const platform::Rect f = frame();
        WebBrowserViewController* controller = browserViewController();
        // With no controller, the title bar counts as visible and its height is subtracted.
        const bool titleVisible = !controller || controller->isTitleBarVisible();
        const double height = titleVisible ? f.size.height - WebBrowserViewController::titleBarHeight : f.size.height;
        m_ratio = height > 0 ? f.size.width / height : 1.0;
    }
    return *m_ratio;
}

WebBrowserViewController* WebBrowserWindow::browserViewController() const
{
    return qobject_cast<WebBrowserViewController*>(contentViewController());
}

bool WebBrowserWindow::shouldCloseBrowser()
{
    WebBrowserViewController* controller = browserViewController();
    if (!controller)
        return true;
    WebBrowserWKWebView* view = controller->webView();
    if (controller->videoMode()) {
        const QUrl url = view->currentURL();
        // Going back is skipped on the YouTube TV page, when there is no history or URL, and for
        // automatically opened windows.
        if (view->canGoBack() && !url.isEmpty() && !url.toString().contains(YouTubeTVPage) && !m_openedAutomatically) {
            view->back();
            return false;
        }
        // The flag is cleared before scheduling, so a later close request of this window skips the
        // curtain branch.
        if (m_openedAutomatically) {
            m_openedAutomatically = false;
            MavuPlugin curtain(QStringLiteral("moviecurtain"));
            browser::injectPlugin(curtain, view->page());
            QPointer<WebBrowserWindow> window = this;
            // The QPointer guards against the window being destroyed during the delay.
            platform::Dispatch::mainAfter(CurtainCloseDelay, this, [window] {
                if (window)
                    window->performClose();
            });
            return false;
        }
    }
    // Only this browser's own developer tools go with it.
    for (QWidget* tools : controller->devToolsWindows())
        tools->hide();
    return true;
}

void WebBrowserWindow::centerWindowOnScreen(QObject*)
{
    center();
}

void WebBrowserWindow::windowWillClose()
{
    if (WebBrowserViewController* controller = browserViewController())
        controller->tearDownPage();
}

void WebBrowserWindow::closeEvent(QCloseEvent* event)
{
    platform::Window::closeEvent(event);
    // The delegate is only asked after an accepted close, and later on the main queue rather than
    // inside the close event itself.
    if (event->isAccepted())
        platform::Dispatch::mainAsync([] { showCollectionWindowsIfNoBrowserLeft(); });
}

// --- controller

WebBrowserWindowController::WebBrowserWindowController(QObject* parent)
    : platform::WindowController(nullptr, parent)
{
}

void WebBrowserWindowController::loadWindow()
{
    // Made on first use, so that windowDidLoad runs for it.
    setWindow(new WebBrowserWindow);
}

WebBrowserWindowController::~WebBrowserWindowController()
{
    platform::NotificationCenter::defaultCenter().removeObservers(this);
}

bool WebBrowserWindowController::windowShouldClose()
{
    auto* browserWindow = qobject_cast<WebBrowserWindow*>(window());
    // The browser's own check runs first. When it refuses, the base class is never asked.
    return (!browserWindow || browserWindow->shouldCloseBrowser()) && platform::WindowController::windowShouldClose();
}

void WebBrowserWindowController::windowDidLoad()
{
    platform::WindowController::windowDidLoad();
    window()->setMovableByWindowBackground(true);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, FloatOnTopValueChangedNotification(), nullptr, [this](const platform::Notification&) { floatOnTop(); });
    auto& defaults = platform::UserDefaults::standard();
    // The default is written only when the key is absent, so a stored false is kept.
    if (!defaults.contains(BrowserFloatOnTopKey()))
        defaults.set(BrowserFloatOnTopKey(), true);
    floatOnTop();
    // Reveals the main menu's "Browser" item, if the application and that item exist.
    if (platform::Application* application = platform::Application::existing())
        if (platform::Menu* menu = application->mainMenu())
            if (platform::MenuItem* item = menu->itemWithTitle(QStringLiteral("Browser")))
                item->setHidden(false);
}

void WebBrowserWindowController::floatOnTop(QObject*)
{
    // Notifications that arrive before the window is loaded do nothing; windowDidLoad applies the
    // level itself.
    if (!isWindowLoaded())
        return;
    const QVariant value = platform::UserDefaults::standard().object(BrowserFloatOnTopKey());
    // Only a real boolean true floats. A missing value or a value of another type gives the normal
    // level.
    const bool floats = value.typeId() == QMetaType::Bool && value.toBool();
    window()->setLevel(floats ? Utility::shared().floatWindowLevel() : Utility::shared().normalWindowLevel());
}
