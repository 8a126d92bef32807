// The module's entry point: the one object through which the program reaches its browsers.
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/document/DocumentController.h"
#include "platform/web/WebProfile.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The preview panel's page: it stays on the web (a link to a local file or another scheme is
// not followed) and opens no windows (the engine's default for a page that makes none).
class WebPreviewPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        const QString scheme = url.scheme().toLower();
        return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    }
};

class BrowserModuleImpl final : public browser::BrowserModule {
public:
    BrowserModuleImpl()
    {
        platform::sharedWebProfile();
        // The loading browsers, front to back, for the first-load throttle.
        Utility::shared().setBrowsersLoadingHook([] {
            QList<QObject*> loading;
            auto* controller = platform::DocumentController::shared();
            if (!controller)
                return loading;
            for (platform::Document* document : controller->orderedDocuments()) {
                auto* browserDocument = qobject_cast<BrowserDocument*>(document);
                WebBrowserViewController* browser = browserDocument ? browserDocument->browser() : nullptr;
                if (browser && !browser->loadingEnded())
                    loading.append(browserDocument);
            }
            return loading;
        });
    }

    platform::Document* makeDocument() override { return new BrowserDocument; }

    platform::Window* browserWindow(platform::Document* document) const override
    {
        auto* browserDocument = qobject_cast<BrowserDocument*>(document);
        return browserDocument ? browserDocument->defaultWindow() : nullptr;
    }

    QObject* browserViewController(platform::Document* document) const override
    {
        auto* browserDocument = qobject_cast<BrowserDocument*>(document);
        return browserDocument ? browserDocument->browser() : nullptr;
    }

    bool isBrowserWindow(const QWidget* window) const override
    {
        return qobject_cast<const WebBrowserWindow*>(window) != nullptr;
    }

    bool closeBrowserWindow(platform::Window* window) override
    {
        auto* browserWindow = qobject_cast<WebBrowserWindow*>(window);
        if (!browserWindow)
            return false;
        browserWindow->performClose();
        return browserWindow->isClosed();
    }

    QWidget* makeWebPreview(const QUrl& url, QWidget* parent) override
    {
        auto* view = new QWebEngineView(parent);
        auto* page = new WebPreviewPage(platform::sharedWebProfile(), view);
        view->setPage(page);
        // The engine wants its pages gone before its profile, which goes with the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, page, [page] { delete page; });
        view->load(url);
        return view;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) browser::BrowserModule* mavu_browser_module()
{
    static BrowserModuleImpl module;
    return &module;
}
