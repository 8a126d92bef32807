// The browser's answers to its page: which navigations go ahead, what a committed, finished or
// failed load does (the Markdown conversion, the fade-in, the error page), where new windows
// go, and the script panels, which are modal to their own window only.
#include "browser/WebBrowserViewController.h"

#include "browser/ErrorPage.h"
#include "browser/WebBrowserWKWebView.h"
#include "browser/WebBrowserWindow.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/SecurityScopeManager.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/UrlOpening.h"
#include "platform/dialog/Alert.h"
#include "platform/graphics/Image.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuRenderer.h"
#include "shell/AppDelegate.h"

#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QStringDecoder>
#include <QWebEngineNewWindowRequest>

namespace {

constexpr double LoadingDisplayEndDelay = 0.9;
// The site whose pop-ups open in a browser window of their own.
const QString FacebookDomain = QStringLiteral("facebook.com");

// A page's panel is titled with its web app's title; a page of no web app with the title its
// browser window shows.
QString panelTitle(const App* app, const QWidget* window)
{
    if (app && !app->title().isEmpty())
        return app->title();
    return window ? window->windowTitle() : QString();
}

QImage panelIcon(const App* app)
{
    const platform::Image image = Utility::shared().iconForApp(app ? app->icon() : QByteArray(), false);
    return image.isNull() ? QImage() : image.toQImage(QSize(64, 64));
}

} // namespace

// --- navigation policy

browser::NavigationDecision WebBrowserViewController::decidePolicyForNavigation(const browser::NavigationAction& action)
{
    const browser::NavigationDecision decision = m_policy.decide(action);
    switch (decision) {
    case browser::NavigationDecision::OpenOwnLink:
        platform::Workspace::openURL(action.url);
        break;
    case browser::NavigationDecision::AllowMarkdown:
        webView()->setAlphaValue(0);
        m_markdownConverted = false;
        break;
    case browser::NavigationDecision::OfferDownload:
    case browser::NavigationDecision::OfferExternal:
        openWithMenuFor(action.url, decision == browser::NavigationDecision::OfferDownload);
        break;
    case browser::NavigationDecision::Allow:
    case browser::NavigationDecision::Cancel:
        break;
    }
    return decision;
}

void WebBrowserViewController::openWithMenuFor(const QUrl& url, bool download)
{
    m_downloading = true;
    m_backedRequestedURL = url;
    const QList<QUrl> applications = Utility::shared().urlSchemeHandlers(url.scheme().toLower());
    if (applications.isEmpty())
        return;
    platform::Menu* menu = Utility::shared().openWithMenu(applications, QStringLiteral("Services"),
                                                          QStringLiteral("handleURLWithSelectedApplication"), this);
    const QString header = download ? QStringLiteral("Download ") + url.path().section(u'/', -1) + QStringLiteral(" with")
                                    : QStringLiteral("Open with");
    platform::MenuItem* title = menu->insertItem(header, QString(), QString(), 0);
    title->setEnabled(false);
    menu->setParent(this);
    const QPoint where = QCursor::pos();
    QPointer<QWidget> view = this->view();
    platform::Dispatch::mainAsync(this, [menu, where, view] {
        QMenu* popup = platform::MenuRenderer::createQMenu(menu, view);
        QObject::connect(popup, &QMenu::aboutToHide, menu, [menu, popup] {
            popup->deleteLater();
            menu->deleteLater();
        });
        popup->popup(where);
    });
}

// --- loads

void WebBrowserViewController::loadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A page of the engine's own replaces the empty page a long page was to be written into.
        ++m_committedNavigations;
        if (m_emptyPage == EmptyPage::Ready)
            m_emptyPage = EmptyPage::None;
        // The loading display waits for the commit: a navigation refused or failing before it
        // shows nothing.
        m_awaitingCommit = true;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        noteCommit();
        didFinishNavigation();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // A network failure (refused, unknown host, bad certificate) comes before anything of the
        // page, although the address has already changed to the one asked for.
        if (m_awaitingCommit || browser::showsErrorPage(info.errorDomain(), info.errorCode())) {
            m_awaitingCommit = false;
            didFailProvisionalNavigation(info);
        } else {
            // A failure after the commit shows no error page over what has come.
            m_loadingEnded = true;
            SecurityScopeManager::shared().stopAccess();
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_awaitingCommit = false;
        m_loadingEnded = true;
        SecurityScopeManager::shared().stopAccess();
        break;
    }
}

void WebBrowserViewController::noteCommit()
{
    // The engine tells no commit of its own: the first sign of the new document (its address or
    // title taking over, its first progress, or its finish) stands for it.
    if (!m_awaitingCommit)
        return;
    m_awaitingCommit = false;
    didCommitNavigation();
}

void WebBrowserViewController::didCommitNavigation()
{
    updateTitleBarColorWithError(false);
    m_pluginWebSearchStatus = false;
    startLoadingDisplay();
}

void WebBrowserViewController::didFinishNavigation()
{
    m_downloading = false;
    m_loadingEnded = true;
    QPointer<WebBrowserViewController> self = this;
    platform::Dispatch::mainAfter(LoadingDisplayEndDelay, [self] {
        if (self)
            self->endLoadingDisplay();
    });
    WebBrowserWKWebView* web = webView();
    const QUrl url = web->currentURL();
    if (url.isEmpty())
        return;
    if (m_emptyPage == EmptyPage::Loading)
        m_emptyPage = EmptyPage::Ready;
    if (m_emptyPage == EmptyPage::Ready && !m_pendingPage.isEmpty())
        writePendingPage();
    if (isMarkdown() && !m_markdownConverted) {
        // A conversion under way shows its page when it ends.
        if (!m_markdownConverting)
            convertMarkdownPage(url);
    } else if (isMarkdown() && m_emptyPage == EmptyPage::None && !m_markdownConverting) {
        rewriteRestoredMarkdownPage(url);
    } else if (web->alphaValue() == 0) {
        web->fadeIn();
    }
    if (isImageFile()) {
        if (m_theWindow)
            m_theWindow->setFrameAutosaveName(QString());
        m_needRestoreBrowserFrame = true;
        fitWindowToImage();
    } else if (m_needRestoreBrowserFrame) {
        restoreBrowserFrame();
    }
    SecurityScopeManager::shared().stopAccess();
}

void WebBrowserViewController::didFailProvisionalNavigation(const QWebEngineLoadingInfo& info)
{
    m_loadingEnded = true;
    SecurityScopeManager::shared().stopAccess();
    if (m_downloading) {
        m_downloading = false;
        return;
    }
    if (!browser::showsErrorPage(info.errorDomain(), info.errorCode()))
        return;
    showErrorPage(browser::errorDescription(info.errorCode(), info.url()), info.url());
}

void WebBrowserViewController::showErrorPage(const QString& description, const QUrl& address)
{
    const QString path = platform::Bundle::main().pathForResource(QStringLiteral("Web/error.html"));
    if (path.isEmpty())
        return;
    updateTitleBarColorWithError(true);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString pageTemplate = QString::fromUtf8(file.readAll());
    webView()->page()->runJavaScript(browser::errorPageScript(pageTemplate, description, address));
}

// --- new windows

QWebEnginePage* WebBrowserViewController::createWebView(QWebEnginePage::WebWindowType)
{
    // New windows are served through the page's request (loadPopupRequest), which knows the
    // address; a page asking without one gets nothing.
    return nullptr;
}

void WebBrowserViewController::loadPopupRequest(const QUrl& url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    if (address.contains(QLatin1String("auth/"))) {
        // A sign-in pop-up: a plain web view over the page, until its page closes itself or
        // the person presses Escape.
        delete m_authOverlay.data();
        auto* overlay = new QWebEngineView(view());
        auto* page = new WebBrowserPage(webView()->page()->profile(), overlay);
        page->setDelegate(this);
        overlay->setPage(page);
        connect(page, &QWebEnginePage::windowCloseRequested, this, [this, page] { webViewDidClose(page); });
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), overlay);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this, page] { webViewDidClose(page); });
        overlay->setGeometry(view()->rect());
        overlay->show();
        overlay->raise();
        overlay->setFocus();
        m_authOverlay = overlay;
        overlay->load(url);
        return;
    }
    if (url.host().endsWith(FacebookDomain) || address.contains(FacebookDomain)) {
        platform::Application* application = platform::Application::existing();
        if (auto* delegate = application ? qobject_cast<AppDelegate*>(application->delegate()) : nullptr)
            delegate->openBrowserFor(url);
        return;
    }
    webView()->load(url);
}

void WebBrowserViewController::webViewDidClose(QWebEnginePage* page)
{
    if (m_webView && page == m_webView->page())
        return;
    if (m_authOverlay && m_authOverlay->page() == page) {
        m_authOverlay->hide();
        m_authOverlay->deleteLater();
        m_authOverlay = nullptr;
    }
}

// --- script panels

namespace {

// Runs the page's panel modal to `window` only and waits for the answer; other windows stay
// usable. The panel carries the web app's title and icon.
int runPanel(platform::Alert alert, const App* app, QWidget* window)
{
    alert.setIcon(panelIcon(app));
    alert.setWindowTitle(panelTitle(app, window));
    int answer = 0;
    bool answered = false;
    QEventLoop loop;
    alert.beginSheetModal(window, [&](int code) {
        answer = code;
        answered = true;
        loop.quit();
    });
    if (!answered)
        loop.exec();
    return answer;
}

} // namespace

QWidget* WebBrowserViewController::panelWindow()
{
    return m_theWindow ? static_cast<QWidget*>(m_theWindow) : view()->window();
}

void WebBrowserViewController::runJavaScriptAlertPanel(const QString& message)
{
    platform::Alert alert = Utility::shared().alert(message, QString(), platform::AlertStyle::Warning,
                                                    {QStringLiteral("OK")});
    runPanel(alert, webApp(), panelWindow());
}

bool WebBrowserViewController::runJavaScriptConfirmPanel(const QString& message)
{
    platform::Alert alert = Utility::shared().alert(message, QString(), platform::AlertStyle::Critical,
                                                    {QStringLiteral("OK"), QStringLiteral("Cancel")});
    return runPanel(alert, webApp(), panelWindow()) == platform::Alert::FirstButtonReturn;
}

std::optional<QString> WebBrowserViewController::runJavaScriptTextInputPanel(const QString& prompt,
                                                                              const QString& defaultText)
{
    auto* field = new QLineEdit(defaultText);
    field->setFixedSize(300, 60);
    QPointer<QLineEdit> fieldGuard = field;
    platform::Alert alert = Utility::shared().alert(prompt, QString(), platform::AlertStyle::Informational,
                                                    {QStringLiteral("OK"), QStringLiteral("Cancel")}, {}, field);
    if (runPanel(alert, webApp(), panelWindow()) != platform::Alert::FirstButtonReturn)
        return std::nullopt;
    return fieldGuard ? fieldGuard->text() : QString();
}
