// What a browser loads and when: the first load waits while three or more other browsers are
// still loading (1-second steps, about 10 seconds at most), then goHome loads the web app, the
// requested address or the start page.
#include "browser/WebBrowserViewController.h"

#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "browser/api/BrowserModule.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/SecurityScopeManager.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"

#include <QFileInfo>
#include <QWebEngineSettings>

namespace {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

bool WebBrowserViewController::markAsLoadingIfFewLoad()
{
    if (Utility::shared().browsersLoadingCount() >= concurrentFirstLoads)
        return false;
    m_loadingEnded = false;
    return true;
}

void WebBrowserViewController::startThrottledFirstLoad()
{
    if (markAsLoadingIfFewLoad()) {
        // At once: the page's request goes out before the new window's first paint.
        prepareMarkdownPage();
        goHome();
        return;
    }
    throttleStep(0);
}

void WebBrowserViewController::throttleStep(int waited)
{
    // The waits run on the main queue's timer: nothing blocks meanwhile.
    QPointer<WebBrowserViewController> self = this;
    platform::Dispatch::mainAfter(1.0, [self, waited] {
        if (!self)
            return;
        const int nowWaited = waited + 1;
        if (nowWaited >= firstLoadWaits || self->markAsLoadingIfFewLoad()) {
            self->goHome();
            return;
        }
        self->throttleStep(nowWaited);
    });
}

void WebBrowserViewController::openURL(const QUrl& url)
{
    m_requestedURL = url;
    goHome();
}

void WebBrowserViewController::goHome(QObject*)
{
    WebBrowserWKWebView* web = webView();
    if (m_fileType == browser::MarkdownDocumentType) {
        m_markdownConverted = false;
        web->setAlphaValue(0);
    }
    const App* app = webApp();
    const QUrl appURL = app ? QUrl(app->path()) : QUrl();
    if (app && isWebAddress(appURL)) {
        // A web app loads only from an http or https address with a host.
        web->setAllowsMagnification(false);
        grantLocalFiles(QString());
        web->load(appURL);
    } else if (!m_requestedURL.isEmpty()) {
        if (m_requestedURL.isLocalFile()) {
            const QString path = m_requestedURL.toLocalFile();
            const bool pageType = m_fileType == browser::MarkdownDocumentType || m_fileType == browser::HTMLDocumentType;
            QString granted = path;
            if (pageType && SecurityScopeManager::shared().startAccess(m_requestedURL))
                granted = QFileInfo(path).absolutePath();
            loadLocalFile(m_requestedURL, granted);
        } else if (isWebAddress(m_requestedURL)) {
            grantLocalFiles(QString());
            web->load(m_requestedURL);
        }
        // Magnification is on exactly when the requested item is not an image (the new page has
        // not committed yet, so its own address decides).
        web->setAllowsMagnification(!browser::imagesExtensions().contains(browser::pathExtension(m_requestedURL)));
    } else {
        const QString home = platform::Bundle::main().pathForResource(QStringLiteral("Web/home.html"));
        if (!home.isEmpty())
            loadLocalFile(QUrl::fromLocalFile(home), home);
    }
    updateTitleBarColorWithError(false);
}

void WebBrowserViewController::loadLocalFile(const QUrl& url, const QString& grantedPath)
{
    // Plain text is shown by the engine itself, streamed from the file: no size limit and
    // no read on this thread.
    grantLocalFiles(grantedPath);
    if (m_fileType == browser::MarkdownDocumentType) {
        // The raw text would only be loaded to be replaced while still invisible: the page is
        // made from the file at once.
        didCommitNavigation();
        convertMarkdownPage(url);
        return;
    }
    webView()->load(url);
}

void WebBrowserViewController::grantLocalFiles(const QString& path)
{
    // Web pages never read local files; a local document reads its own folder (or only itself),
    // which the page's file guard enforces for every request.
    m_policy.grantedPath = path;
    webView()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, !path.isEmpty());
}
