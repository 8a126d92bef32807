/*
 * Implements the browser window's document. Reading an address only stores it, reading data and
 * every save fail with a message, and makeWindowControllers builds the window controller and its
 * browser view controller, then hands the view controller the stored address and the file type.
 * The document never counts a change and agrees to every close, and its menu check turns off the
 * commands that would save, duplicate, rename, move or revert it.
 */
#include "browser/BrowserDocument.h"

#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWindow.h"
#include "platform/menu/Menu.h"

BrowserDocument::BrowserDocument(QObject* parent)
    : platform::Document(parent)
{
}

QObject* BrowserDocument::browserObject() const
{
    return m_browser;
}

QObject* BrowserDocument::defaultWindowObject() const
{
    return m_defaultWindow;
}

// Nothing is loaded here. The address reaches the browser only when makeWindowControllers copies
// it, so an address set after that call is stored but never given to the browser.
bool BrowserDocument::readFromURL(const QUrl& url, const QString&, QString*)
{
    m_requestedURL = url;
    return true;
}

// The error pointer may be null, and then no message is written. The result is false either way.
bool BrowserDocument::readFromData(const QByteArray&, const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("The operation couldn’t be completed. (OSStatus error -4.)");
    return false;
}

// Fails for every type and operation, so no save of this document ever succeeds.
bool BrowserDocument::writeToURL(const QUrl&, const QString&, platform::SaveOperation, QString* error)
{
    if (error)
        *error = QStringLiteral("A browser page is not saved.");
    return false;
}

// The same single type, PDF, for every save operation.
QStringList BrowserDocument::writableTypesForSaveOperation(platform::SaveOperation) const
{
    return {QStringLiteral("com.adobe.pdf")};
}

// Needs no setup: an untitled document starts with an empty requested address.
bool BrowserDocument::initUntitled(QString*)
{
    return true;
}

// The window is fetched only after the content view controller is set. m_defaultWindow stays null
// if that window is not a WebBrowserWindow, and both QPointer members become null once their
// objects are destroyed. The file type and address are copied now, not kept in step afterwards.
void BrowserDocument::makeWindowControllers()
{
    auto* controller = new WebBrowserWindowController(this);
    auto* content = new WebBrowserViewController(controller);
    controller->setDocument(this);
    controller->setShouldCloseDocument(true);
    controller->setShouldCascadeWindows(true);
    controller->setContentViewController(content);
    platform::Window* window = controller->window();
    addWindow(window);
    m_defaultWindow = qobject_cast<WebBrowserWindow*>(window);
    m_browser = content;
    m_browser->setFileType(fileType());
    m_browser->setRequestedURL(m_requestedURL);
}

QString BrowserDocument::displayName() const
{
    return QStringLiteral("Mavu Browser");
}

// An empty body: no change is counted, so the document never looks edited.
void BrowserDocument::updateChangeCount(platform::ChangeType) {}

// Answers at once, before returning, and always with true.
void BrowserDocument::canCloseDocument(std::function<void(bool)> reply)
{
    reply(true);
}

bool BrowserDocument::validateMenuItem(platform::MenuItem* item)
{
    static const QStringList refused{QStringLiteral("Save…"),   QStringLiteral("Save As…"),
                                     QStringLiteral("Duplicate"), QStringLiteral("Rename…"),
                                     QStringLiteral("Move To…"), QStringLiteral("Revert to Saved")};
    // The saving commands by what they do, whatever their titles read: the File menu's "Save"
    // has no ellipsis here.
    static const QStringList refusedActions{QStringLiteral("saveDocument"), QStringLiteral("saveDocumentAs"),
                                            QStringLiteral("duplicateDocument"), QStringLiteral("renameDocument"),
                                            QStringLiteral("moveDocument"), QStringLiteral("revertDocumentToSaved")};
    // A command is refused when either its title or its action matches. Anything else, a null item
    // included, is left to the base class.
    if (item && (refused.contains(item->title()) || refusedActions.contains(item->action())))
        return false;
    return platform::Document::validateMenuItem(item);
}
