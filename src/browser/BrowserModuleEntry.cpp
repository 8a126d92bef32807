// The module's entry point: the one object through which the program reaches its browsers.
#include "browser/BrowserDocument.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/document/DocumentController.h"
#include "platform/web/WebProfile.h"

namespace {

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
};

} // namespace

extern "C" __attribute__((visibility("default"))) browser::BrowserModule* mavu_browser_module()
{
    static BrowserModuleImpl module;
    return &module;
}
