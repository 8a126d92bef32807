#pragma once
// What the rest of the program knows of the built-in browser. The browser and everything else
// that links the web engine live in a module of their own (libmavu_browser.so), loaded when the
// first browser opens, so that a session which never opens one never loads the web engine.
// The program reaches the module only through this interface; the browser's documents,
// windows and view controllers are ordinary platform objects (platform::Document,
// platform::Window, platform::ViewController) whose properties ("webApp", "browserSize",
// "loadingEnded", ...) the callers may read and write by name.
#include <QList>
#include <QSize>
#include <QUrl>

class QWidget;

class App;
namespace platform {
class Document;
class DocumentController;
class Window;
}

namespace browser {

// The document type names of browser documents.
inline const QString HTMLDocumentType = QStringLiteral("HTML document");
inline const QString MarkdownDocumentType = QStringLiteral("Markdown document");
inline const QString PlainTextDocumentType = QStringLiteral("Plain text document");
inline const QString XMLDocumentType = QStringLiteral("XML document");

class BrowserModule {
public:
    virtual ~BrowserModule() = default;

    // A new, empty browser document (its window controllers not made yet).
    virtual platform::Document* makeDocument() = 0;
    // The browser window of `document` and its content view controller, or none.
    virtual platform::Window* browserWindow(platform::Document* document) const = 0;
    virtual QObject* browserViewController(platform::Document* document) const = 0;
    // True for a browser window.
    virtual bool isBrowserWindow(const QWidget* window) const = 0;
    // Closes a browser window the way its close button does (which a page in video mode or an
    // attached inspector may refuse); true when it closed.
    virtual bool closeBrowserWindow(platform::Window* window) = 0;
    // A web view of `url` for the preview panel: it follows links on the web only and opens
    // no windows.
    virtual QWidget* makeWebPreview(const QUrl& url, QWidget* parent) = 0;
};

// The module, loaded on first use; none when it cannot be loaded or its web engine cannot start
// in this process (running as root with the engine's sandbox on). Then an alert tells the
// person why, and the program goes on without a browser.
BrowserModule* module();
// The module when it has been loaded already, else none; never loads it.
BrowserModule* loadedModule();

// Registers the browser's document types with the document controller: their documents are
// made by the module, which is loaded only when the first one is made.
void registerDocumentTypes(platform::DocumentController* controller);

// Lets the preview panel show web addresses in a web view of the module, which it loads then.
void installWebPreview();

// The type name of a browser document for a local file by its content type: "Markdown
// document", "Plain text document", "HTML document" or "XML document"; empty for any other
// file (which a browser opens as an "HTML document").
QString documentTypeForFile(const QString& path);

} // namespace browser

// The module's one exported entry point.
extern "C" browser::BrowserModule* mavu_browser_module();
