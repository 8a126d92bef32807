// Opening built-in browsers (new ones, help documents, the maker's pages), revealing the
// program's folders, and quitting with browsers open.
#include "shell/AppDelegate.h"

#include "browser/api/BrowserModule.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/DocController.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/UrlOpening.h"
#include "platform/dialog/Alert.h"
#include "platform/document/Document.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"
#include "model/MainWindow.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// Seconds between the quit action and the termination it schedules on the main queue.
constexpr double QuitDelay = 0.5;

// The tag of a menu item sender, or -1 for any other sender or none; no caller tests for -1, so
// those senders take each caller's default.
int menuTag(QObject* sender)
{
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    return item ? item->tag() : -1;
}

} // namespace

void AppDelegate::sizeAndFloatBrowser(QObject* document, const QSize& size)
{
    // Does nothing when `document` is not a platform document or browser::loadedModule() gives
    // none.
    auto* doc = qobject_cast<platform::Document*>(document);
    browser::BrowserModule* module = browser::loadedModule();
    if (!doc || !module)
        return;
    if (QObject* browser = module->browserViewController(doc)) {
        // The size is set first and the frame restored synchronously (DirectConnection), so the
        // frame is laid out from the new size before the window's level changes.
        browser->setProperty("browserSize", size);
        QMetaObject::invokeMethod(browser, "restoreBrowserFrame", Qt::DirectConnection);
    }
    if (platform::Window* window = module->browserWindow(doc))
        window->setLevel(Utility::shared().floatWindowLevel());
}

QObject* AppDelegate::openBrowserFor(const QUrl& url)
{
    // Raised for the whole of the making, so that showWindowsIfNoOthersBrowserExists leaves the
    // collection windows alone while no browser window is visible yet.
    m_introducingBrowser = true;
    QString error;
    platform::Document* document = nullptr;
    if (!url.isEmpty()) {
        // Web addresses always open as HTML; a local file takes the type documentTypeForFile finds
        // for it, and stays HTML when none is found.
        QString type = browser::HTMLDocumentType;
        if (url.isLocalFile()) {
            const QString found = browser::documentTypeForFile(url.toLocalFile());
            if (!found.isEmpty())
                type = found;
        }
        document = m_documentController->makeDocumentWithContentsOfURL(url, type, &error);
    } else {
        document = m_documentController->makeUntitledDocumentOfType(browser::HTMLDocumentType, &error);
    }
    // Anything the controller makes that is not a BrowserDocument is deleted and counts as a
    // failure, so callers only ever get browsers back.
    if (document && !document->inherits("BrowserDocument")) {
        delete document;
        document = nullptr;
    }
    m_introducingBrowser = false;
    if (!document)
        return nullptr;
    // Registered with the controller before its windows are made and shown.
    m_documentController->addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    return document;
}

QList<platform::Window*> AppDelegate::visibleBrowserWindows() const
{
    QList<platform::Window*> windows;
    platform::Application* application = platform::Application::existing();
    if (!application)
        return windows;
    // Empty when there is no application; otherwise in the application's window order, keeping
    // only visible WebBrowserWindow instances.
    for (platform::Window* window : application->windows())
        if (window->inherits("WebBrowserWindow") && window->isVisible())
            windows.append(window);
    return windows;
}

void AppDelegate::makeNewBrowser(QObject*)
{
    platform::Application::shared()->activate();
    // Without a browser (one that cannot start says why) the collection windows stay.
    if (openBrowserFor(QUrl()))
        hideCollectionWindows();
}

void AppDelegate::showMainHelp(QObject* sender)
{
    QString name = QStringLiteral("MavuHelp");
    if (qobject_cast<platform::MenuItem*>(sender)) {
        // Tag 1 opens Help/Import.md, tag 2 Help/Search.md; any other tag, or a sender that is not
        // a menu item, opens Help/MavuHelp.md.
        const int tag = menuTag(sender);
        if (tag == 1)
            name = QStringLiteral("Import");
        else if (tag == 2)
            name = QStringLiteral("Search");
    }
    const QString path = platform::Bundle::main().pathForResource(QStringLiteral("Help/") + name + QStringLiteral(".md"));
    if (path.isEmpty())
        return;
    if (QObject* document = openBrowserFor(QUrl::fromLocalFile(path)))
        sizeAndFloatBrowser(document, QSize(450, 800));
}

void AppDelegate::showMavuWebApps(QObject*)
{
    QUrl address = ProductPageURL();
    QString path = address.path();
    // Appends webapps/ as a folder: a product page path of /mavu becomes /mavu/webapps/, and
    // /mavu/ gives the same, never /mavuwebapps/.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    address.setPath(path + QStringLiteral("webapps/"));
    if (!address.isValid())
        return;
    if (QObject* document = openBrowserFor(address))
        sizeAndFloatBrowser(document, QSize(740, 900));
}

void AppDelegate::openBrelmotWebsite(QObject* sender)
{
    QUrl address = MakerWebAppsSiteURL();
    // Tag 1 is the product's social page, tag 2 the maker's; anything else, including a non-menu
    // sender (-1), keeps the web apps site.
    const int tag = menuTag(sender);
    if (tag == 1)
        address = ProductSocialPageURL();
    else if (tag == 2)
        address = MakerSocialPageURL();
    // An invalid address still opens a browser, an empty one.
    openBrowserFor(address.isValid() ? address : QUrl());
}

void AppDelegate::revealApplicationSupportFolder(QObject*)
{
    if (const std::optional<QUrl> folder = Utility::shared().supportFolderURL())
        platform::Workspace::openURL(*folder);
}

void AppDelegate::revealApplicationScriptsFolder(QObject*)
{
    if (const std::optional<QUrl> folder = Utility::shared().scriptsFolderURL())
        platform::Workspace::openURL(*folder);
}

void AppDelegate::quit(QObject* sender)
{
    // The collection windows come forward first, whether or not the quit goes ahead.
    for (MainWindow* window : MainWindow::orderedCollectionWindows())
        window->orderFront();
    const QList<platform::Window*> browsers = visibleBrowserWindows();
    // One browser window quits without asking; two or more need the first button (OK), and Cancel
    // leaves everything open and running.
    if (browsers.size() >= 2) {
        if (!browsers.isEmpty())
            QApplication::alert(browsers.first(), 0);
        platform::Alert alert = Utility::shared().alert(
            QStringLiteral("Multiple Mavu Browser Open"),
            QStringLiteral("You have multiple browser windows open, are you sure you want to quit?"),
            platform::AlertStyle::Critical, {QStringLiteral("OK"), QStringLiteral("Cancel")});
        if (alert.runModal() != platform::Alert::FirstButtonReturn)
            return;
        // Only after confirmation are the visible browsers closed, each as if the person closed
        // it.
        for (platform::Window* window : browsers)
            window->performClose();
    }
    Utility::shared().logPreferences();
    // Held weakly: if the sender is destroyed during the 0.5 s wait, terminate receives null
    // rather than a dangling pointer.
    QPointer<QObject> from = sender;
    platform::Dispatch::mainAfter(QuitDelay, [from] { platform::Application::shared()->terminate(from); });
}
