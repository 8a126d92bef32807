/*
 * Connects the engine's web page and view to the browser's controller. The page asks its delegate
 * controller about navigations, new windows and script alerts, confirms and prompts; with no
 * delegate it falls back to the engine's default or refuses. The view installs itself as an event
 * filter on each child widget the engine adds, and records clicks, keys and touches on the page,
 * so every navigation request carries whether the person acted within the last second. A white
 * cover above the page hides it while the alpha value is below 1, and fadeIn fades the cover away
 * and then hides it.
 */
#include "browser/WebBrowserWKWebView.h"

#include "browser/WebBrowserViewController.h"
#include "platform/web/WebProfile.h"
#include "platform/window/Animator.h"

#include <QChildEvent>
#include <QEvent>

namespace {

browser::NavigationKind kindOf(QWebEnginePage::NavigationType type)
{
    // Each engine type maps to its own kind; NavigationTypeOther falls through to Other.
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return browser::NavigationKind::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return browser::NavigationKind::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return browser::NavigationKind::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return browser::NavigationKind::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return browser::NavigationKind::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return browser::NavigationKind::Redirect;
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return browser::NavigationKind::Other;
}

} // namespace

WebBrowserPage::WebBrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool WebBrowserPage::hasRecentUserGesture() const
{
    // A timer never started is invalid, so a page with no gesture yet reads false; after that a
    // gesture counts for 1000 ms.
    return m_lastGesture.isValid() && m_lastGesture.elapsed() < 1000;
}

bool WebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!m_delegate)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    const browser::NavigationAction action{url, kindOf(type), isMainFrame, hasRecentUserGesture()};
    const browser::NavigationDecision decision = m_delegate->decidePolicyForNavigation(action);
    // Only Allow and AllowMarkdown let the engine go on; any other decision cancels the
    // navigation.
    return decision == browser::NavigationDecision::Allow || decision == browser::NavigationDecision::AllowMarkdown;
}

QWebEnginePage* WebBrowserPage::createWindow(WebWindowType type)
{
    // Null refuses the new window.
    return m_delegate ? m_delegate->createWebView(type) : nullptr;
}

void WebBrowserPage::javaScriptAlert(const QUrl&, const QString& msg)
{
    if (m_delegate)
        m_delegate->runJavaScriptAlertPanel(msg);
}

bool WebBrowserPage::javaScriptConfirm(const QUrl&, const QString& msg)
{
    // Without a delegate the confirm reads as cancelled.
    return m_delegate && m_delegate->runJavaScriptConfirmPanel(msg);
}

bool WebBrowserPage::javaScriptPrompt(const QUrl&, const QString& msg, const QString& defaultValue, QString* result)
{
    // Answers whether the prompt was accepted; no delegate reads as dismissed.
    if (!m_delegate)
        return false;
    const std::optional<QString> answer = m_delegate->runJavaScriptTextInputPanel(msg, defaultValue);
    // The text is written only for an answer and a non-null result pointer.
    if (answer && result)
        *result = *answer;
    return answer.has_value();
}

WebBrowserWKWebView::WebBrowserWKWebView(QWidget* parent)
    : QWebEngineView(parent)
    , m_page(new WebBrowserPage(platform::sharedWebProfile(), this))
{
    // The page lives on the shared profile and is owned by this view.
    setPage(m_page);
    // A plain white sheet over the page while it must not be seen.
    m_cover = new QWidget(this);
    m_cover->setAutoFillBackground(true);
    // The cover starts opaque but hidden, so the page shows until setAlphaValue drops below 1.
    setCoverOpacity(1.0);
    m_cover->hide();
    trackLoading();
}

bool WebBrowserWKWebView::canGoBack() const
{
    return m_page->action(QWebEnginePage::Back)->isEnabled();
}

void WebBrowserWKWebView::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    // The cover's opacity is the complement of alpha: 0 gives an opaque sheet, 0.25 gives 0.75.
    setCoverOpacity(1.0 - alpha);
    m_cover->setGeometry(rect());
    m_cover->setVisible(alpha < 1.0);
    // Raised so it stays above the engine's render widget.
    m_cover->raise();
}

void WebBrowserWKWebView::setCoverOpacity(double opacity)
{
    // The sheet's own colour fades, rather than the sheet through an opacity effect: an effect
    // draws the sheet apart and blends it over the page on every frame the engine paints.
    QPalette palette = m_cover->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, float(opacity)));
    m_cover->setPalette(palette);
}

void WebBrowserWKWebView::fadeIn()
{
    if (m_alpha >= 1.0)
        return;
    // Starts from the cover's present opacity, alpha 0.3 fading from 0.7; m_alpha is set to 1 at
    // once, so a second call returns early and alphaValue reads 1 during the fade.
    const double from = 1.0 - m_alpha;
    m_alpha = 1.0;
    platform::Animator::animate(
        m_cover, platform::Animator::defaultDuration, from, 0.0,
        [this](const QVariant& opacity) { setCoverOpacity(opacity.toDouble()); }, [this] { m_cover->hide(); },
        QEasingCurve::Linear);
}

void WebBrowserWKWebView::childEvent(QChildEvent* event)
{
    QWebEngineView::childEvent(event);
    // The engine's render widget takes the input; watch it for the person's clicks and keys.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool WebBrowserWKWebView::eventFilter(QObject* watched, QEvent* event)
{
    // For the key parent, a full-screen Escape is checked first, then unhandled keys, then the
    // base filter.
    if (watched == m_keyParent)
        return filterFullScreenEscape(event) || filterUnhandledKey(event)
            || QWebEngineView::eventFilter(watched, event);
    if (watched == focusProxy() && filterFullScreenEscape(event))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        // Recorded before filterPageInput runs, so input the filter keeps from the page still
        // counts as a gesture.
        m_page->noteUserGesture();
        break;
    default:
        break;
    }
    if (filterPageInput(watched, event))
        return true;
    return QWebEngineView::eventFilter(watched, event);
}

void WebBrowserWKWebView::resizeEvent(QResizeEvent* event)
{
    QWebEngineView::resizeEvent(event);
    // The cover follows the view's size.
    m_cover->setGeometry(rect());
}
