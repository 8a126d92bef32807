// Where a browser window keeps its frame: ordinary browsers share the frame saved under
// "WebBrowser", video mode uses "WebBrowserVideo", a web app with a stored frame reopens with it
// and stores it again on close (a book-keeping write: no undo step), and fixed pages ask for a
// size. On top of that: the preset sizes, rotation, the 16:9 shape, the fit to an image shown
// alone and the ratio recorded on every resize for the window zoom.
#include "browser/WebBrowserViewController.h"

#include "browser/BrowserDocument.h"
#include "browser/BrowserFrames.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "model/Bookkeeping.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/document/DocumentController.h"
#include "platform/menu/Menu.h"
#include "platform/window/TitleBar.h"

namespace {

// Names under which the window saves and restores its frame: one shared by ordinary browsers, one
// for video mode.
const QString BrowserFrameName = QStringLiteral("WebBrowser");
const QString VideoFrameName = QStringLiteral("WebBrowserVideo");
// Delay handed to Dispatch::mainAfter before the video frame is applied.
constexpr double VideoFrameDelay = 0.1;

// The script darkens the page and answers with the first image's size as a single "width|height"
// string, which browser::imageSizeFromAnswer parses.
const QString ImageFitScript = QStringLiteral(
    "document.body.style.backgroundColor='#111'; img = document.getElementsByTagName('img')[0]; "
    "result = img.width+\"|\"+img.height");

platform::Rect availableArea(const platform::Window* window)
{
    const std::optional<platform::Screen> screen = window->screen();
    // A window with no screen gets an empty area.
    return screen ? screen->visibleFrame() : platform::Rect();
}

bool titleBarHiddenPreference()
{
    const QVariant value = platform::UserDefaults::standard().object(BrowserTitleBarHiddenKey());
    // Only a stored Bool of true counts; a missing key or a value of any other type reads as
    // false.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The frame of the front-most other browser window on screen.
std::optional<platform::Rect> frontOtherBrowserFrame(const WebBrowserWindow* window)
{
    // The first visible browser window in the application's order, other than this one, is the
    // answer.
    for (platform::Window* other : platform::Application::shared()->orderedWindows())
        if (other != window && other->isVisible() && qobject_cast<WebBrowserWindow*>(other))
            return other->frame();
    return std::nullopt;
}

int openBrowserDocuments()
{
    auto* controller = platform::DocumentController::shared();
    if (!controller)
        return 0;
    int count = 0;
    // Only browser documents are counted; with no document controller the count is 0.
    for (platform::Document* document : controller->documents())
        if (qobject_cast<BrowserDocument*>(document))
            ++count;
    return count;
}

} // namespace

void WebBrowserViewController::restoreBrowserFrame()
{
    WebBrowserWindow* window = m_theWindow;
    if (!window)
        return;
    // The autosave name is cleared first, and only the video and shared branches set a new one.
    // The web-app and size branches leave it empty, and that empty name is what lets
    // saveBrowserFrame store the frame.
    window->setFrameAutosaveName(QString());
    // Order of precedence: video mode, then the web app's stored frame, then the shared frame when
    // no size was given, and last the given size.
    if (m_videoMode) {
        window->setFrameUsingName(VideoFrameName);
        window->setFrameAutosaveName(VideoFrameName);
        updateTitleBarColorWithError(false);
        m_needRestoreBrowserFrame = false;
        return;
    }
    const App* app = webApp();
    if (app && !app->frame().isEmpty()) {
        // Whatever the stored text holds, the window stays usable and on screen.
        window->setFrame(browser::frameKeptOnScreen(browser::rectFromString(app->frame()), availableArea(window)), true);
        m_needRestoreBrowserFrame = false;
        return;
    }
    if (!m_browserSize) {
        window->setFrameUsingName(BrowserFrameName);
        window->setFrameAutosaveName(BrowserFrameName);
        // Beside the browser in front, not on it.
        if (openBrowserDocuments() > 1)
            if (const std::optional<platform::Rect> front = frontOtherBrowserFrame(window))
                window->setFrame(browser::cascadedFrame(*front, window->frame().size, availableArea(window)), true);
        m_needRestoreBrowserFrame = false;
        return;
    }
    // The given size is applied at the origin and then centred, so an 800×600 size ends up centred
    // on the screen.
    window->setFrame(platform::Rect(0, 0, m_browserSize->width(), m_browserSize->height()), false);
    window->center();
    m_needRestoreBrowserFrame = false;
}

void WebBrowserViewController::saveBrowserFrame()
{
    WebBrowserWindow* window = m_theWindow;
    App* app = webApp();
    // Stores only for a web app whose window has no autosave name, is not full screen and is not
    // in video mode.
    if (!window || !window->frameAutosaveName().isEmpty() || window->isFullscreen() || m_videoMode || !app)
        return;
    const QString frame = browser::stringFromRect(window->frame());
    writeBookkeeping(app, [&] { app->setFrame(frame); });
}

void WebBrowserViewController::setVideoModeBrowserFrame()
{
    QPointer<WebBrowserViewController> self = this;
    // Applied after the delay; nothing happens if the controller or its window has gone by then.
    platform::Dispatch::mainAfter(VideoFrameDelay, [self] {
        if (!self || !self->m_theWindow)
            return;
        self->m_theWindow->setFrameUsingName(VideoFrameName);
        self->m_theWindow->setFrameAutosaveName(VideoFrameName);
    });
}

void WebBrowserViewController::makePredefinedSizeMenu()
{
    // The main menu's Browser menu carries the sizes from the start; a menu built without them
    // gets them here.
    platform::Application* application = platform::Application::existing();
    platform::Menu* mainMenu = application ? application->mainMenu() : nullptr;
    platform::MenuItem* browserItem = mainMenu ? mainMenu->itemWithTitle(QStringLiteral("Browser")) : nullptr;
    platform::Menu* browserMenu = browserItem ? browserItem->submenu() : nullptr;
    if (browserMenu && !browserMenu->itemWithTitle(QStringLiteral("Browser Size")))
        browserMenu->addItem(browser::makePredefinedSizeMenu());
}

void WebBrowserViewController::setPredefinedBrowserSize(QObject* sender)
{
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    // The item's tag is turned into a size; an unknown tag, or a sender that is not a menu item,
    // does nothing.
    const std::optional<PredefinedSizes> size = item ? browser::predefinedSizeFromRaw(item->tag()) : std::nullopt;
    if (!size || !m_theWindow)
        return;
    m_theWindow->setFrame(browser::predefinedSizeFrame(m_theWindow->frame(), *size, titleBarHiddenPreference()), true,
                          false);
}

void WebBrowserViewController::rotateBrowser(QObject*)
{
    if (m_theWindow)
        m_theWindow->setFrame(browser::rotatedFrame(m_theWindow->targetFrame()), true, true);
}

void WebBrowserViewController::resizeBrowserFrameLikeTV(QObject*)
{
    if (m_theWindow)
        m_theWindow->setFrame(browser::videoShapedFrame(m_theWindow->targetFrame(), isTitleBarVisible()), true, true);
}

void WebBrowserViewController::windowDidResize()
{
    WebBrowserWindow* window = m_theWindow;
    // Skipped in video mode and for image pages, whose ratio fitWindowToImage sets.
    if (!window || m_videoMode || isImageFile())
        return;
    const platform::TitleBar* bar = window->titleBar();
    // The title bar's height is taken into account only while it is visible; otherwise it counts
    // as 0.
    const double titleBar = isTitleBarVisible() && bar ? bar->height() : 0;
    const platform::Rect frame = window->frame();
    window->setRatio(browser::recordedRatio(frame.width(), frame.height(), titleBar));
}

void WebBrowserViewController::windowWillClose()
{
    // Closing is the moment a web app's frame gets stored.
    saveBrowserFrame();
}

void WebBrowserViewController::fitWindowToImage()
{
    QPointer<WebBrowserViewController> self = this;
    webView()->page()->runJavaScript(ImageFitScript, [self](const QVariant& answer) {
        const std::optional<platform::Size> image = browser::imageSizeFromAnswer(answer);
        // Nothing happens if the controller has gone, the answer gives no size or there is no
        // window.
        if (!self || !image || !self->m_theWindow)
            return;
        WebBrowserWindow* window = self->m_theWindow;
        // A positive height is required before dividing: a 1600×900 image gives a ratio of about
        // 1.78.
        if (image->height > 0)
            window->setRatio(image->width / image->height);
        window->setFrame(
            browser::imageFitFrame(window->frame(), *image, self->isTitleBarVisible(), availableArea(window)), true,
            false);
    });
}
