// The web view's own handling of the person's input: the move pad shown while Alt alone is
// held (or the right button is pressed with the left one down), the mouse buttons around it,
// Escape for a loading page, and the loading state behind the stop command.
#include "browser/WebBrowserWKWebView.h"

#include "browser/ModifierFlags.h"
#include "browser/WebBrowserPadView.h"
#include "browser/WebBrowserViewController.h"
#include "platform/menu/Menu.h"
#include "platform/window/Animator.h"

#include <QAction>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

namespace {

// Set in the page, apart from its own scripts, to whether the last Escape press went unused.
const QString EscapeUnusedFlag = QStringLiteral("mavuEscapeUnused");

// Watches Escape presses from before any of the page's own listeners; the press counts as
// unused when nothing prevented its default once it has gone through the whole page.
QWebEngineScript escapeWatchScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("mavu-escape-watch"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () { var last = null;"
                                        " Object.defineProperty(window, '%1', { get: function () {"
                                        "   return last !== null && !last.defaultPrevented; } });"
                                        " window.addEventListener('keydown', function (e) {"
                                        "   if (e.key === 'Escape') last = e; }, true);"
                                        "})();")
                             .arg(EscapeUnusedFlag));
    return script;
}

} // namespace

// --- loading

void WebBrowserWKWebView::trackLoading()
{
    m_page->scripts().insert(escapeWatchScript());
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        m_estimatedProgress = 0;
    });
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int percent) { m_estimatedProgress = qBound(0, percent, 100) / 100.0; });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { m_loading = false; });
}

void WebBrowserWKWebView::stopLoading(QObject*)
{
    stop();
}

bool WebBrowserWKWebView::validateMenuItem(platform::MenuItem* item)
{
    if (!item)
        return true;
    // A website action keeps the state its menu gave it.
    const char* represented = item->representedObject().metaType().name();
    if (represented && QByteArray(represented).contains("WebBrowserWebsite"))
        return item->isEnabled();
    if (item->action() == QLatin1String("stopLoading"))
        return isLoading();
    // An entry of the engine's own menu is as available as the engine's action.
    if (item->action() == QLatin1String("performPageAction")) {
        const QAction* action = item->property("pageAction").value<QPointer<QAction>>();
        return action && action->isEnabled();
    }
    return true;
}

void WebBrowserWKWebView::cancelOperation()
{
    if (isLoading())
        stopLoading();
}

// --- the pad

bool WebBrowserWKWebView::isPadVisible() const
{
    return m_padView && m_padView->isPadVisible();
}

void WebBrowserWKWebView::showPadViewWith(const QPointF& globalPos)
{
    if (!m_padView) {
        m_padView = new WebBrowserPadView(parentWidget());
        m_padView->setGeometry(10, 10, WebBrowserPadView::padSize, WebBrowserPadView::padSize);
        m_padView->setImage(WebBrowserPadView::movePadImage());
        platform::setAlphaValue(m_padView, 0);
        // Without a superview the pad is kept but shown nowhere.
        if (!parentWidget())
            m_padView->hide();
    }
    // A show during a fade-out keeps the pad: the fade's end must not hide it.
    platform::Animator::stop(m_padFade, false);
    m_padFade = 0;
    if (m_padView->parentWidget()) {
        m_padView->show();
        m_padView->raise();
    }
    platform::Animator::animateAlpha(m_padView, 1.0, platform::Animator::defaultDuration);
    updatePadViewPositionWith(globalPos);
}

void WebBrowserWKWebView::hidePadViewWith()
{
    if (!m_padView)
        return;
    QPointer<WebBrowserPadView> pad = m_padView;
    platform::Animator::stop(m_padFade, false);
    m_padFade = platform::Animator::animateAlpha(m_padView, 0.0, platform::Animator::defaultDuration, [this, pad] {
        m_padFade = 0;
        if (pad)
            pad->hide();
    });
}

void WebBrowserWKWebView::updatePadViewPositionWith(const QPointF& globalPos)
{
    if (m_padView)
        m_padView->followPointer(globalPos);
}

// --- handlers

bool WebBrowserWKWebView::flagsChanged(Qt::KeyboardModifiers flags, bool capsLock, const QPointF& globalPos)
{
    if (browser::isOptionAlone(flags, capsLock))
        showPadViewWith(globalPos);
    else
        hidePadViewWith();
    return false;
}

bool WebBrowserWKWebView::mouseDown(const QMouseEvent&)
{
    m_leftMousePressed = true;
    return true;
}

bool WebBrowserWKWebView::mouseUp(const QMouseEvent& event, bool capsLock)
{
    m_leftMousePressed = false;
    if (browser::isOptionAlone(event.modifiers(), capsLock))
        return false;
    if (isPadVisible()) {
        hidePadViewWith();
        return false;
    }
    return true;
}

bool WebBrowserWKWebView::rightMouseDown(const QMouseEvent& event)
{
    if (!m_leftMousePressed)
        return true;
    if (!isPadVisible()) {
        showPadViewWith(event.globalPosition());
        m_padView->mouseDownAt(event.globalPosition());
    }
    return false;
}

bool WebBrowserWKWebView::rightMouseUp(const QMouseEvent&)
{
    return !m_leftMousePressed && m_padView && !isPadVisible();
}

bool WebBrowserWKWebView::mouseMoved(const QMouseEvent& event)
{
    if (!isPadVisible())
        return true;
    updatePadViewPositionWith(event.globalPosition());
    return false;
}

// --- event routing

bool WebBrowserWKWebView::filterPageInput(QObject* watched, QEvent* event)
{
    if (watched != focusProxy())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        m_capsLock = browser::capsLockAfter(*key, m_capsLock);
        if (!browser::isModifierKeyEvent(*key))
            return false;
        if (key->isAutoRepeat())
            return true;
        return !flagsChanged(browser::modifiersAfter(*key), m_capsLock, QCursor::pos());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            return !mouseDown(*mouse);
        if (mouse->button() == Qt::RightButton)
            return !rightMouseDown(*mouse);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            return !mouseUp(*mouse, m_capsLock);
        if (mouse->button() == Qt::RightButton)
            return !rightMouseUp(*mouse);
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->buttons() == Qt::NoButton && !mouseMoved(*mouse);
    }
    case QEvent::FocusOut:
        // Without the keyboard the view never hears Alt let go.
        if (isPadVisible())
            hidePadViewWith();
        return false;
    default:
        return false;
    }
}

bool WebBrowserWKWebView::event(QEvent* event)
{

    if (event->type() == QEvent::ParentChange) {
        // The engine hands the keys the page did not use to the view's parent.
        if (m_keyParent)
            m_keyParent->removeEventFilter(this);
        m_keyParent = parentWidget();
        if (m_keyParent)
            m_keyParent->installEventFilter(this);
        if (m_padView && m_padView->parentWidget() != parentWidget())
            m_padView->setParent(parentWidget());
    }
    return QWebEngineView::event(event);
}

bool WebBrowserWKWebView::filterFullScreenEscape(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape)
        return false;
    if (type == QEvent::KeyRelease) {
        const bool swallowed = std::exchange(m_escapeLeavingFullScreen, false);
        if (swallowed)
            key->accept();
        return swallowed;
    }
    if (!m_page->showsFullScreen() && !(type == QEvent::KeyPress && m_escapeLeavingFullScreen))
        return false;
    key->accept();
    if (type == QEvent::KeyPress && !key->isAutoRepeat() && m_page->showsFullScreen()) {
        // As in any browser, the page cannot keep the key from ending its full screen.
        m_escapeLeavingFullScreen = true;
        m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    }
    return true;
}

bool WebBrowserWKWebView::filterUnhandledKey(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !focusProxy()
        || !focusProxy()->hasFocus())
        return false;
    // Escape is the page's first (no window shortcut takes it), and never goes on to the window.
    key->accept();
    // The engine hands back the release of a key the page let pass; whether the page used the
    // press is asked of the page itself.
    if (type == QEvent::KeyRelease) {
        QPointer<WebBrowserWKWebView> self = this;
        m_page->runJavaScript(QStringLiteral("window.%1 === true").arg(EscapeUnusedFlag), QWebEngineScript::ApplicationWorld,
                              [self](const QVariant& unused) {
                                  if (self && unused.toBool())
                                      self->cancelOperation();
                              });
    }
    return true;
}
