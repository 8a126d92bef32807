#include "platform/core/Application.h"

#include "platform/menu/Menu.h"
#include "platform/menu/MenuBarStyle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Termination.h"
#include "platform/desktop/x11/X11StartupNotification.h"
#include "platform/window/Responder.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QWindow>
#include <utility>

namespace platform {

static Application* s_shared = nullptr;

Application* Application::shared()
{
    if (!s_shared) {
        Q_ASSERT(qApp);
        s_shared = new Application(qApp);
    }
    return s_shared;
}

Application* Application::existing()
{
    return s_shared;
}

Application::Application(QObject* parent) : QObject(parent), m_mainMenu(new Menu(QString(), this))
{
    installProgramStyle();
    m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &Application::focusWindowChanged);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &Application::applicationStateChanged);
}

Application::~Application()
{
    if (s_shared == this)
        s_shared = nullptr;
}

void Application::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

void Application::setDocumentController(QObject* controller)
{
    m_documentController = controller;
}

QList<Window*> Application::orderedWindows() const
{
    QList<Window*> visible;
    QList<Window*> hidden;
    for (Window* window : m_order) {
        if (window->isVisible())
            visible.append(window);
        else if (!window->isClosed())
            hidden.append(window);
    }
    return visible + hidden;
}

QList<Window*> Application::windows() const
{
    return m_windows;
}

bool Application::isActive() const
{
    return m_active;
}

void Application::activate()
{
    Window* window = m_keyWindow ? m_keyWindow : m_keyBeforeDeactivation;
    if (!window || !window->isVisible())
        window = nextKeyCandidate(nullptr);
    if (window)
        window->makeKeyAndOrderFront();
}

void Application::setLaunchActivationToken(const QByteArray& token)
{
    m_launchToken = token;
    if (token.isEmpty())
        return;
    constexpr double LaunchTokenLifetime = 3.0;
    Dispatch::mainAfter(LaunchTokenLifetime, this, [this, token] {
        if (m_launchToken == token)
            x11CompleteLaunch(nullptr, std::exchange(m_launchToken, QByteArray()));
    });
}

void Application::terminate(QObject*)
{
    terminateFor(TerminationReason::Quit);
}

// --- actions

QList<QObject*> Application::responderChain() const
{
    QList<QObject*> chain;
    auto add = [&chain](QObject* object) {
        if (object && !chain.contains(object))
            chain.append(object);
    };
    const auto addWindow = [&add](Window* window) {
        for (QWidget* widget = window->firstResponder(); widget && widget != window; widget = widget->parentWidget()) {
            add(widget);
            add(responder::viewController(widget));
        }
        add(window->contentViewController());
        add(window);
        add(window->windowController());
        add(window->document());
    };
    if (Window* window = m_keyWindow) {
        addWindow(window);
        // A panel with the keyboard serves a window (the one it is kept above): that window's
        // commands work from the panel, acting on that window.
        if (Window* served = window->servedWindow())
            addWindow(served);
    }
    add(const_cast<Application*>(this));
    add(m_delegate);
    add(m_documentController);
    return chain;
}

QObject* Application::targetForAction(const QString& action, QObject* target) const
{
    if (target)
        return responder::respondsTo(target, action) ? target : nullptr;
    for (QObject* object : responderChain())
        if (responder::respondsTo(object, action))
            return object;
    return nullptr;
}

bool Application::sendAction(const QString& action, QObject* target, QObject* sender)
{
    QObject* receiver = targetForAction(action, target);
    return receiver && responder::invoke(receiver, action, sender);
}

// --- window bookkeeping

void Application::windowCreated(Window* window)
{
    m_windows.append(window);
    m_order.append(window);
}

void Application::windowDestroyed(Window* window)
{
    m_windows.removeAll(window);
    m_order.removeAll(window);
    m_hiddenOnDeactivate.removeAll(window);
    m_expectedActivations.removeAll(window);
    if (m_keyBeforeDeactivation == window)
        m_keyBeforeDeactivation = nullptr;
    if (m_keyWindow == window) {
        m_keyWindow = nullptr;
        if (Window* next = nextKeyCandidate(window))
            next->makeKeyAndOrderFront();
    }
}

Window* Application::nextKeyCandidate(Window* excluded) const
{
    for (Window* window : orderedWindows())
        if (window != excluded && window->isVisible() && window->canBecomeKeyWindow())
            return window;
    return nullptr;
}

// Platforms without stacking (offscreen, minimal) only complain about raise and lower.
static bool platformStacksWindows()
{
    static const bool stacks = QGuiApplication::platformName() != u"offscreen"
        && QGuiApplication::platformName() != u"minimal";
    return stacks;
}

// In front of every visible window of its level or lower.
void Application::moveToFront(Window* window)
{
    m_order.removeAll(window);
    int index = 0;
    while (index < m_order.size()
           && !(m_order.at(index)->isVisible() && m_order.at(index)->level() <= window->level()))
        ++index;
    m_order.insert(index, window);
}

void Application::windowOrderedFront(Window* window, bool makeKey, bool justShown)
{
    moveToFront(window);
    restackAbove(window);
    if (makeKey && window->canBecomeKeyWindow()) {
        setKeyWindow(window);
        // A window with the focus already needs no request: each one waits for the X server's
        // answer, and the first activation after the start comes while it takes the first paint.
        if (!hasSystemFocus(window)) {
            expectActivation(window);
            window->activateWindow();
        }
        if (!m_launchToken.isEmpty())
            x11CompleteLaunch(window, std::exchange(m_launchToken, QByteArray()));
    } else if (justShown && m_keyWindow && m_keyWindow != window) {
        // Showing may activate the window on some platforms; the key window stays key.
        expectActivation(window);
    }
}

void Application::windowOrderedBack(Window* window, bool justShown)
{
    m_order.removeAll(window);
    int index = int(m_order.size());
    while (index > 0
           && !(m_order.at(index - 1)->isVisible() && m_order.at(index - 1)->level() >= window->level()))
        --index;
    m_order.insert(index, window);
    if (platformStacksWindows()) {
        window->lower();
        // Our lower-level windows stay behind it: lower them, front-most first.
        for (Window* other : orderedWindows())
            if (other->isVisible() && other->level() < window->level())
                other->lower();
    }
    if (justShown && m_keyWindow && m_keyWindow != window)
        expectActivation(window);
}

// Qt raises within the window manager's layer; our higher-level windows go back on top.
void Application::restackAbove(Window* window)
{
    if (!platformStacksWindows())
        return;
    window->raise();
    const QList<Window*> ordered = orderedWindows();
    for (auto it = ordered.crbegin(); it != ordered.crend(); ++it)
        if ((*it)->isVisible() && (*it)->level() > window->level())
            (*it)->raise();
}

void Application::windowHidden(Window* window)
{
    // Ordered out: first of the hidden part of the order.
    m_order.removeAll(window);
    m_order.prepend(window);
    if (m_keyWindow == window) {
        Window* next = nextKeyCandidate(window);
        setKeyWindow(next);
        if (next) {
            expectActivation(next);
            next->activateWindow();
        }
    }
}

void Application::windowShownByQt(Window* window)
{
    moveToFront(window);
    if (m_keyWindow && m_keyWindow != window)
        expectActivation(window);
}

void Application::windowLevelChanged(Window* window)
{
    if (!window->isVisible())
        return;
    // At the front of its new level: a window manager moving it between its layers may put it
    // anywhere in the new one (openbox: behind the other windows of the program's).
    moveToFront(window);
    restackAbove(window);
}

void Application::setKeyWindow(Window* window)
{
    if (m_keyWindow == window)
        return;
    QPointer<Window> old = m_keyWindow;
    m_keyWindow = window;
    if (window)
        m_keyBeforeDeactivation = nullptr;
    if (old)
        NotificationCenter::defaultCenter().post(WindowDidResignKeyNotification, old);
    // An observer may have moved key status on already; it posted its own notifications.
    if (window && m_keyWindow == window)
        NotificationCenter::defaultCenter().post(WindowDidBecomeKeyNotification, window);
}

// --- activation reported by Qt

bool Application::hasSystemFocus(const Window* window)
{
    return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
}

// Qt reports an activation we asked for later, as if the user had made it; we note what we
// asked for so the report is not taken for the user's. A window that has the focus already
// gets no report.
void Application::expectActivation(Window* window)
{
    if (hasSystemFocus(window))
        return;
    m_expectedActivations.append(window);
}

Window* Application::windowForQWindow(QWindow* handle) const
{
    if (!handle)
        return nullptr;
    for (Window* window : m_windows)
        if (window->windowHandle() == handle)
            return window;
    return nullptr;
}

void Application::focusWindowChanged(QWindow* focus)
{
    if (focus) {
        const Qt::WindowType type = focus->type();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            return;
    }
    Window* window = windowForQWindow(focus);
    if (focus && !window)
        return; // a dialog or another top level of ours that is not a Window

    // Echoes of our own requests (activations and shows) confirm what we decided already.
    const int expected = window ? int(m_expectedActivations.indexOf(window)) : -1;
    if (expected >= 0) {
        m_expectedActivations.remove(0, expected + 1);
        if (m_keyWindow && m_keyWindow != window && m_keyWindow->isVisible() && m_expectedActivations.isEmpty()) {
            expectActivation(m_keyWindow);
            m_keyWindow->activateWindow();
        }
        return;
    }
    if (!window) {
        if (!m_expectedActivations.isEmpty())
            return; // between two of our own activations
        m_keyBeforeDeactivation = m_keyWindow;
        setKeyWindow(nullptr);
        return;
    }
    // The user's own choice; requests of ours still waiting are overtaken by it.
    m_expectedActivations.clear();
    if (!window->isVisible() || !window->canBecomeKeyWindow())
        return;
    moveToFront(window);
    setKeyWindow(window);
}

void Application::applicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        // No window of an inactive application is key, whatever focus reports are pending.
        m_expectedActivations.clear();
        if (m_keyWindow) {
            m_keyBeforeDeactivation = m_keyWindow;
            setKeyWindow(nullptr);
        }
        for (Window* window : orderedWindows()) {
            if (window->isVisible() && window->hidesOnDeactivate()) {
                m_hiddenOnDeactivate.append(window);
                window->hide();
            }
        }
        NotificationCenter::defaultCenter().post(DidResignActiveNotification, this);
    } else {
        const QList<Window*> hidden = m_hiddenOnDeactivate;
        m_hiddenOnDeactivate.clear();
        for (Window* window : hidden) {
            window->m_ordering = true;
            window->show();
            window->m_ordering = false;
        }
        NotificationCenter::defaultCenter().post(DidBecomeActiveNotification, this);
    }
}

} // namespace platform
