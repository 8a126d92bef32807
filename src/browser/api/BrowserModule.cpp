#include "browser/api/BrowserModule.h"

#include "browser/api/EngineStart.h"
#include "kit/Utility.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Modules.h"
#include "platform/dialog/Alert.h"
#include "platform/document/Document.h"
#include "platform/document/DocumentController.h"
#include "platform/graphics/HardwareOpenGL.h"
#include "platform/graphics/SharedGLContext.h"
#include "platform/preview/PreviewPanel.h"

#include <QMimeDatabase>

// Programs that link the module directly (tests, benchmarks) define the entry point; the
// program itself does not, and loads the module instead.
#pragma weak mavu_browser_module

namespace browser {
namespace {

BrowserModule* g_module = nullptr;
bool g_loadFailed = false;
QString g_loadFailure;

// The person asked for a browser and gets none: an alert says why, one at a time however many
// requests come meanwhile, after the request has returned (it may come from inside a menu).
void tellBrowserUnavailable(const QString& info)
{
    static bool telling = false;
    if (telling)
        return;
    telling = true;
    platform::Dispatch::mainAsync([info] {
        Utility::shared()
            .alert(QStringLiteral("The Built-in Browser Cannot Start"), info, platform::AlertStyle::Warning,
                { QStringLiteral("OK") })
            .runModal();
        telling = false;
    });
}

BrowserModule* loadFromLibrary()
{
    using Entry = BrowserModule* (*)();
    // With a graphics processor the web engine shares its contexts with one made before it
    // loads; without one it draws in software and only asks that context's format.
    if (platform::hasHardwareOpenGL())
        platform::prepareSharedGLContext();
    else
        platform::prepareUncreatedSharedGLContext();
    const auto entry = reinterpret_cast<Entry>(
        platform::moduleEntry(QStringLiteral("libmavu_browser.so"), "mavu_browser_module", &g_loadFailure));
    return entry ? entry() : nullptr;
}

} // namespace

BrowserModule* module()
{
    if (g_module)
        return g_module;
    // Asked every time: the engine is loaded only once it can start.
    if (const std::optional<QString> refusal = engineStartRefusal()) {
        qWarning("%s", qPrintable(*refusal));
        tellBrowserUnavailable(*refusal);
        return nullptr;
    }
    if (!g_loadFailed) {
        g_module = mavu_browser_module ? mavu_browser_module() : loadFromLibrary();
        g_loadFailed = !g_module;
    }
    if (!g_module)
        tellBrowserUnavailable(
            QStringLiteral("The built-in browser could not be loaded: %1 Install Mavu again.")
                .arg(g_loadFailure.isEmpty() ? QStringLiteral("its module did not start.") : g_loadFailure));
    return g_module;
}

BrowserModule* loadedModule()
{
    return g_module;
}

void registerDocumentTypes(platform::DocumentController* controller)
{
    const auto make = []() -> platform::Document* {
        BrowserModule* browser = module();
        return browser ? browser->makeDocument() : nullptr;
    };
    // Images have no type of their own: a browser shows them as it shows a page.
    controller->registerDocumentType({HTMLDocumentType,
                                      {QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("xhtml"),
                                       QStringLiteral("shtml"), QStringLiteral("png"), QStringLiteral("jpg"),
                                       QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("tif"),
                                       QStringLiteral("tiff"), QStringLiteral("svg"), QStringLiteral("webp")},
                                      make});
    controller->registerDocumentType({MarkdownDocumentType, {QStringLiteral("md"), QStringLiteral("markdown")}, make});
    controller->registerDocumentType({PlainTextDocumentType, {QStringLiteral("txt"), QStringLiteral("text")}, make});
    controller->registerDocumentType({XMLDocumentType, {QStringLiteral("xml")}, make});
}

void installWebPreview()
{
    platform::PreviewPanel::setWebPreviewFactory([](const QUrl& url, QWidget* parent) -> QWidget* {
        BrowserModule* browser = module();
        return browser ? browser->makeWebPreview(url, parent) : nullptr;
    });
}

QString documentTypeForFile(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.inherits(QStringLiteral("text/markdown")))
        return MarkdownDocumentType;
    if (type.inherits(QStringLiteral("text/html")) || type.inherits(QStringLiteral("application/xhtml+xml")))
        return HTMLDocumentType;
    if (type.inherits(QStringLiteral("application/xml")) || type.inherits(QStringLiteral("text/xml")))
        return XMLDocumentType;
    if (type.inherits(QStringLiteral("text/plain")))
        return PlainTextDocumentType;
    return QString();
}

} // namespace browser
