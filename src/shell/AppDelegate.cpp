#include "shell/AppDelegate.h"

#include "collection/CollectionPanels.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/MimeApps.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"
#include "shell/CollectionWindowsVisibility.h"
#include "shell/MainMenu.h"
#include "shell/PreferencesViewController.h"

#include <QApplication>
#include <QFileInfo>

using platform::NotificationCenter;
using platform::Window;

namespace {

// What the first collection window does not need comes once it is on screen (it paints within
// a tenth of a second): the global hot key, whose grab waits for the X server's answer, and the
// program's icon in the sizes window managers draw, which takes the processor some 10 ms.
constexpr double AfterFirstWindowDelay = 0.5;

// Collections are known by their file's extension, whatever else the path holds.
bool isCollectionURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString suffix = QFileInfo(url.path()).suffix();
    return suffix == QLatin1String("mavulibrary") || suffix == QLatin1String("mavuxmllibrary");
}

bool fileExists(const QUrl& url)
{
    return platform::FileStatus::of(platform::filePathOfURL(url)).exists;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , m_documentController(new DocController(this))
    , m_launchTime(platform::Clock::currentDateTime())
    , m_launchUptime(platform::Clock::now())
{
    m_visibility = new CollectionWindowsVisibility([this] { return collectionWindows(); },
                                                   [] { return Utility::shared().browsingVersions(); }, this);
    PreferencesViewController::registerScene();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        platform::Application* app = platform::Application::shared();
        app->setDelegate(this);
        auto& center = NotificationCenter::defaultCenter();
        center.addObserver(this, platform::Application::DidBecomeActiveNotification, app,
                           [this](const platform::Notification&) { applicationDidBecomeActive(); });
        center.addObserver(this, platform::Application::WillTerminateNotification, app,
                           [this](const platform::Notification&) { applicationWillTerminate(); });
    }
}

AppDelegate::~AppDelegate()
{
    NotificationCenter::defaultCenter().removeObservers(this);
}

AppDelegate* AppDelegate::shared()
{
    platform::Application* app = platform::Application::existing();
    return app ? qobject_cast<AppDelegate*>(app->delegate()) : nullptr;
}

bool AppDelegate::justLaunched() const
{
    return platform::Clock::now() - m_launchUptime < 10.0;
}

// --- launching

void AppDelegate::applicationWillFinishLaunching()
{
    // Names show unless the person turned them off; a value of any kind is theirs.
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.contains(QStringLiteral("ShowNames")))
        defaults.set(QStringLiteral("ShowNames"), true);
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_setUpQueued)
        return;
    m_setUpQueued = true;
    platform::Dispatch::mainAsync(this, [this] { hookMainMenu(); });
    platform::Dispatch::mainAfter(AfterFirstWindowDelay, this, [this] {
        setUpMainHotKey();
        drawWindowIcon();
    });
}

// Every window of the program, and the task bar and window switcher through them, shows it. On
// X11 each window carries every size of it in a property: the sizes window managers and
// switchers draw, not the drawing's own 256 and 512 pixels. They are drawn off the main thread.
void AppDelegate::drawWindowIcon()
{
    const platform::Image icon = platform::Bundle::main().image(QStringLiteral("MavuIcon"));
    if (icon.isNull())
        return;
    platform::Dispatch::globalAsync([icon, delegate = QPointer<AppDelegate>(this)] {
        QList<QImage> sizes;
        for (const int side : {16, 24, 32, 48, 64, 128})
            sizes << icon.toQImage(QSize(side, side));
        platform::Dispatch::mainAsync([sizes, delegate] {
            if (!delegate)
                return;
            QIcon sized;
            for (const QImage& image : sizes)
                sized.addPixmap(QPixmap::fromImage(image));
            QApplication::setWindowIcon(sized);
        });
    });
}

void AppDelegate::setUpMainHotKey()
{
    registerMainHotkey();
    tellHotKeyProblem();
}

void AppDelegate::hookMainMenu()
{
    platform::Menu* mainMenu = platform::Application::existing() ? platform::Application::existing()->mainMenu() : nullptr;
    if (!mainMenu)
        return;
    platform::MenuItem* view = mainMenu->itemWithTitle(QStringLiteral("View"));
    platform::MenuItem* zoom = view && view->submenu() ? view->submenu()->itemWithTitle(QStringLiteral("Zoom")) : nullptr;
    if (zoom && zoom->submenu() && m_zoomMenu != zoom->submenu()) {
        m_zoomMenu = zoom->submenu();
        connect(m_zoomMenu, &platform::Menu::menuWillOpen, this, &AppDelegate::menuWillOpen);
        connect(m_zoomMenu, &platform::Menu::menuDidClose, this, &AppDelegate::menuDidClose);
    }
    setUpBrowserOpenWithMenu(mainMenu);
}

void AppDelegate::setUpBrowserOpenWithMenu(platform::Menu* mainMenu)
{
    platform::MenuItem* browser = mainMenu->itemWithTitle(QStringLiteral("Browser"));
    platform::Menu* browserMenu = browser ? browser->submenu() : nullptr;
    if (!browserMenu || browserMenu == m_browserMenu)
        return;
    m_browserMenu = browserMenu;
    m_browserOpenWithStamp.reset();
    // Filled when the Browser menu first opens (reading every desktop entry and the handlers'
    // icons at start would hold the first window back), and again at an opening after the
    // handlers changed.
    connect(browserMenu, &platform::Menu::menuWillOpen, this, &AppDelegate::fillBrowserOpenWithMenu);
}

void AppDelegate::fillBrowserOpenWithMenu(platform::Menu* browserMenu)
{
    platform::MenuItem* openWith = browserMenu->itemWithTag(shell::BrowserOpenWithMenuTag);
    if (!openWith)
        return;
    // Read again only when an entry or a mimeapps.list changed since the last opening (a few
    // stat calls), so a browser installed or removed while Mavu runs shows at once.
    QByteArray stamp = platform::MimeApps::sourcesStamp();
    if (m_browserOpenWithStamp && *m_browserOpenWithStamp == stamp)
        return;
    m_browserOpenWithStamp = std::move(stamp);
    // The key browser window handles the choice (the responder chain, no target); without any
    // application that opens web addresses the item is hidden.
    const QList<QUrl> handlers = Utility::shared().urlSchemeHandlers(QStringLiteral("http"));
    openWith->setHidden(handlers.isEmpty());
    openWith->setSubmenu(handlers.isEmpty() ? nullptr
                                            : Utility::shared().openWithMenu(handlers, QStringLiteral("Open With"),
                                                QStringLiteral("handleURLWithSelectedApplication"), nullptr));
}

bool AppDelegate::applicationShouldOpenUntitledFile()
{
    if (!collectionWindows().isEmpty()) {
        showCollectionWindows();
        return false;
    }
    auto open = [this](const QUrl& url) {
        bool opened = false;
        m_documentController->openDocumentWithContentsOfURL(
            url, true, [&opened](platform::Document* d, bool, const QString&) { opened = d != nullptr; });
        return opened;
    };
    // The most recent collection still on disk; other documents and vanished files are passed
    // over. Whether it opens or not (the document controller tells why), nothing else opens.
    for (const QUrl& url : m_documentController->recentDocumentURLs()) {
        if (!isCollectionURL(url) || !fileExists(url))
            continue;
        open(url);
        return false;
    }
    const QUrl current = platform::UserDefaults::standard().urlForKey(CollectionCurrentKey());
    if (current.isEmpty())
        return true;
    return !(isCollectionURL(current) && fileExists(current) && open(current));
}

void AppDelegate::openAtLaunch()
{
    if (!collectionWindows().isEmpty()) {
        showCollectionWindows();
        return;
    }
    // Changes the last run could not save come back whatever else opens.
    const int keptChanges = m_documentController->reopenAutosavedDocuments(true, true);
    if (!applicationShouldOpenUntitledFile())
        return;
    if (m_documentController->reopenAutosavedDocuments(true) > 0 || keptChanges > 0)
        return;
    QString error;
    m_documentController->openUntitledDocumentAndDisplay(true, &error);
}

bool AppDelegate::isBrowserDocumentURL(const QUrl& url) const
{
    const QString type = m_documentController->typeForURL(url);
    return !type.isEmpty() && type != Document::LibraryType && type != Document::XmlLibraryType;
}

void AppDelegate::openLaunchURLs(const QList<QUrl>& urls)
{
    // Not inside a dialog the person is answering: the request waits until it is closed.
    if (QApplication::activeModalWidget()) {
        platform::Dispatch::mainAfter(0.25, this, [this, urls] { openLaunchURLs(urls); });
        return;
    }
    bool opened = false;
    for (const QUrl& url : urls) {
        // Collections by their extension; other local files only as documents the browser shows
        // (Markdown, HTML, text, images); anything else is left alone.
        if (!isCollectionURL(url) && !(url.isLocalFile() && isBrowserDocumentURL(url)))
            continue;
        m_documentController->openDocumentWithContentsOfURL(
            url, true, [&opened](platform::Document* d, bool, const QString&) { opened = opened || d; });
    }
    if (!opened)
        openAtLaunch();
    platform::Application::shared()->activate();
}

void AppDelegate::performLaunchAction(const QString& name)
{
    if (name == QLatin1String("toggle"))
        toggleCollectionWindowsVisibility();
}

void AppDelegate::applicationDidBecomeActive()
{
    showWindowsIfNoOthersBrowserExists();
}

void AppDelegate::applicationWillTerminate()
{
    platform::HotKeyCenter::shared().unregisterAllHotKeys();
}

void AppDelegate::removeStatusItem()
{
    collectionpanels::removeStatusBarItem();
}

