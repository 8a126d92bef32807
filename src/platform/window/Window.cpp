#include "platform/window/Window.h"

#include "platform/window/Animator.h"
#include "platform/window/BackingStorePages.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/menu/MenuBarStyle.h"
#include "platform/menu/MenuRenderer.h"
#include "platform/core/NotificationCenter.h"
#include "platform/desktop/WindowSystem.h"
#include "platform/window/TitleBar.h"
#include "platform/window/WindowDrag.h"
#include "platform/window/WindowFrameStore.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QHash>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <cmath>

namespace platform {

namespace {
// How long after full screen was asked a window may still lose it to its own settling.
constexpr double FullScreenSettleTime = 3.0;

// What the window manager puts around the client area (none while it is unknown).
QMargins decorationsOf(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect decorated = window.frameGeometry();
    return QMargins(inner.left() - decorated.left(), inner.top() - decorated.top(), decorated.right() - inner.right(),
        decorated.bottom() - inner.bottom());
}

// Only a window of the X11 platform has an X window to ask the window manager about.
bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}
} // namespace

// Autosave names in use, one window each.
static QHash<QString, Window*>& autosaveNames()
{
    static QHash<QString, Window*> names;
    return names;
}

Window::Window(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags | Qt::Window)
{
    Application* app = Application::shared();
    app->windowCreated(this);
    QMenuBar* bar = menuBar();
    bar->setStyle(menuBarStyle()); // a lone Alt press stays with the window's own widgets
    m_menuRenderer = new MenuRenderer(app->mainMenu(), bar, this, this);
}

Window::~Window()
{
    // Going away hands key status on like ordering out does.
    if (isVisible() && Application::existing()) {
        m_ordering = false;
        hide();
    }
    if (m_frameSavePending)
        saveFrameNow();
    if (!m_autosaveName.isEmpty() && autosaveNames().value(m_autosaveName) == this)
        autosaveNames().remove(m_autosaveName);
    delete m_menuRenderer;
    m_menuRenderer = nullptr;
    delete m_drag;
    m_drag = nullptr;
    if (Application* app = Application::existing())
        app->windowDestroyed(this);
}

// --- frame

Rect Window::frame() const
{
    return rectFromQt(frameGeometry());
}

void Window::setFrame(const Rect& frame, bool display)
{
    stopFrameAnimation();
    applyFrame(frame, display);
}

void Window::setFrame(const Rect& target, bool display, bool animate)
{
    if (!animate) {
        setFrame(target, display);
        return;
    }
    stopFrameAnimation();
    const Rect from = frame();
    m_frameAnimationTarget = target;
    m_frameAnimation = 1; // marks the glide as running while the animator starts
    const uint64_t id = Animator::run(
        this, animationResizeTime(target),
        [this, from, target, display](double t) {
            const auto mix = [t](double a, double b) { return a + (b - a) * t; };
            const Rect step = t >= 1 ? target
                                     : Rect(mix(from.x(), target.x()), mix(from.y(), target.y()),
                                            mix(from.width(), target.width()), mix(from.height(), target.height()));
            applyFrame(step, display && t >= 1);
        },
        [this] { m_frameAnimation = 0; });
    if (m_frameAnimation)
        m_frameAnimation = id; // 0 when it ended at once (instant animations)
}

double Window::animationResizeTime(const Rect&) const
{
    return 0.2;
}

void Window::stopFrameAnimation()
{
    if (!m_frameAnimation)
        return;
    const uint64_t id = m_frameAnimation;
    m_frameAnimation = 0;
    Animator::stop(id, false);
}

// --- content size limits

void Window::setContentMinSize(const Size& size)
{
    m_contentMinSize = size;
    m_hasContentLimits = true;
    applyContentSizeLimits(geometry().size());
}

void Window::setContentMaxSize(const Size& size)
{
    m_contentMaxSize = size;
    m_hasContentLimits = true;
    applyContentSizeLimits(geometry().size());
}

// Qt's own limits of the widget carry the content limits; the window manager reads them as its
// size hints. Qt also holds the program's own geometry to them, so they are widened to take in
// `content`, the size the program gives the content now.
void Window::applyContentSizeLimits(const QSize& content)
{
    if (!m_hasContentLimits)
        return;
    QSize minimum(0, 0);
    QSize maximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (m_contentMinSize.width > 0)
        minimum.setWidth(qMin(int(std::ceil(m_contentMinSize.width)), content.width()));
    if (m_contentMinSize.height > 0)
        minimum.setHeight(qMin(int(std::ceil(m_contentMinSize.height)), content.height()));
    if (m_contentMaxSize.width > 0)
        maximum.setWidth(std::max({minimum.width(), int(std::floor(m_contentMaxSize.width)), content.width()}));
    if (m_contentMaxSize.height > 0)
        maximum.setHeight(std::max({minimum.height(), int(std::floor(m_contentMaxSize.height)), content.height()}));
    setMinimumSize(minimum);
    setMaximumSize(maximum);
}

Rect Window::constrainFrameRect(const Rect& frame) const
{
    // The screen holding most of the frame; the primary one when it lies on none.
    std::optional<Screen> target = Screen::holdingMostOf(frame);
    if (!target)
        target = Screen::mainScreen();
    if (!target)
        return frame;
    const Rect visible = target->visibleFrame();
    return visible.isEmpty() ? frame : rectFittingInside(frame, visible);
}

void Window::applyFrame(const Rect& asked, bool display, const QMargins* knownDecorations)
{
    // Any new geometry would end full screen (Qt drops the state); the frame waits instead.
    if (windowState() & Qt::WindowFullScreen) {
        m_frameAfterFullScreen = asked;
        return;
    }
    const Rect frame = m_fullscreenFlag ? asked : constrainFrameRect(asked);
    // Qt places the client area; the decorations, once known, lie around it.
    const QRect outer = rectToQtRounded(frame);
    const QMargins decorations = decorationsOf(*this);
    QMargins margins = decorations;
    if (margins.isNull() && knownDecorations)
        margins = *knownDecorations;
    const QRect content = outer.marginsRemoved(margins);
    applyContentSizeLimits(content.size());
    setGeometry(content);
    // Until the window manager has framed the window its decorations are unknown; the frame is
    // applied again then. A window without decorations (one with our own title bar) has none to
    // wait for.
    if (decorations.isNull() && !windowFlags().testFlag(Qt::FramelessWindowHint))
        m_frameBeforeDecorations = frame;
    else
        m_frameBeforeDecorations.reset();
    if (display && isVisible())
        repaint();
    frameChanged();
}

void Window::setFrameOrigin(const Point& origin)
{
    Rect f = targetFrame();
    f.origin = origin;
    setFrame(f, false);
}

void Window::setFrameTopLeftPoint(const Point& topLeft)
{
    Rect f = targetFrame();
    f.origin = Point{topLeft.x, topLeft.y - f.height()};
    setFrame(f, false);
}

void Window::center()
{
    const std::optional<Screen> s = screen();
    if (!s)
        return;
    const Rect visible = s->visibleFrame();
    const Rect f = targetFrame();
    const double freeHeight = visible.height() - f.height();
    setFrameOrigin(Point{std::round(visible.midX() - f.width() / 2),
                         std::round(visible.minY() + freeHeight * 2 / 3)});
}

std::optional<Screen> Window::screen() const
{
    // The screen holding the larger part of the frame; else the one Qt puts the window on.
    if (std::optional<Screen> holding = Screen::holdingMostOf(frame()))
        return holding;
    if (QScreen* own = QWidget::screen())
        return Screen(own);
    return std::nullopt;
}

// --- level and ordering

void Window::setLevel(int level)
{
    if (level == m_level)
        return;
    m_level = level;
    applyLevelFlags();
    Application::shared()->windowLevelChanged(this);
}

// On X11 the window manager keeps the window above when asked on the window itself. Qt's
// stays-on-top flag, changed once the window has a native window, makes Qt replace that native
// window at its next show: the window manager takes the new one for a new window (stacked and
// focused as one), the windows transient for the old one lose it, and requests made with the
// old id (a docked strip's reserved edge, the task-bar states) reach a window that is gone.
bool Window::levelKeptByWindowManager()
{
    static const bool x11 = onX11() && WindowSystem::shared().isAvailable();
    return x11;
}

void Window::applyLevelFlags()
{
    const bool onTop = m_level > NormalLevel;
    if (levelKeptByWindowManager()) {
        applyKeptAbove();
        return;
    }
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    remap([this, onTop] { setWindowFlag(Qt::WindowStaysOnTopHint, onTop); }, true);
}

void Window::applyKeptAbove()
{
    // A window without its native window yet is told when it shows.
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    WindowSystem::shared().setKeptAbove(winId(), m_level > NormalLevel);
}

void Window::applyWindowManagerStates(bool skipsTaskbar, bool keptAbove)
{
    if (skipsTaskbar)
        applySkipsTaskbar();
    if (keptAbove && m_level > NormalLevel)
        applyKeptAbove();
}

void Window::remap(const std::function<void()>& change, bool refocus)
{
    const bool wasVisible = isVisible();
    const bool key = refocus && wasVisible && isKeyWindow();
    m_ordering = true;
    m_changingFlags = true;
    change();
    if (wasVisible)
        show();
    m_changingFlags = false;
    m_ordering = false;
    // The window system sees a new window: a key window takes the focus back.
    if (key) {
        Application::shared()->expectActivation(this);
        activateWindow();
    }
}

Window* Window::servedWindow() const
{
    if (auto* parent = qobject_cast<Window*>(m_parentWindow.data()))
        return parent;
    const QWindow* handle = windowHandle();
    const QWindow* transientParent = handle ? handle->transientParent() : nullptr;
    Application* app = Application::existing();
    if (!transientParent || !app)
        return nullptr;
    for (Window* window : app->windows())
        if (window != this && window->windowHandle() == transientParent)
            return window;
    return nullptr;
}

void Window::setParentWindow(QWidget* parent)
{
    QWidget* front = parent ? parent->window() : nullptr;
    if (front == this)
        front = nullptr;
    if (auto* ours = qobject_cast<Window*>(front))
        setLevel(ours->level());
    if (front == m_parentWindow && (!front || (windowHandle() && windowHandle()->transientParent() == front->windowHandle())))
        return;
    m_parentWindow = front;
    winId(); // the native window the relation belongs to
    if (front)
        front->winId();
    windowHandle()->setTransientParent(front ? front->windowHandle() : nullptr);
    // The window system learns the relation when the window is shown.
    if (isVisible())
        remap([this] { hide(); }, true);
}

bool Window::showForOrdering()
{
    if (isVisible())
        return false;
    m_ordering = true;
    show();
    m_ordering = false;
    return true;
}

void Window::makeKeyAndOrderFront(QObject*)
{
    const bool shown = showForOrdering();
    Application::shared()->windowOrderedFront(this, true, shown);
}

void Window::orderFront(QObject*)
{
    const bool shown = showForOrdering();
    Application::shared()->windowOrderedFront(this, false, shown);
}

void Window::orderBack(QObject*)
{
    const bool shown = showForOrdering();
    Application::shared()->windowOrderedBack(this, shown);
}

void Window::orderOut(QObject*)
{
    hide();
}

void Window::performClose(QObject*)
{
    if (windowShouldClose())
        close();
}

bool Window::windowShouldClose()
{
    return !m_shouldClose || m_shouldClose();
}

bool Window::isKeyWindow() const
{
    return Application::shared()->keyWindow() == this;
}

// --- full screen

bool Window::isFullscreen() const
{
    return m_fullscreenFlag || (windowState() & Qt::WindowFullScreen);
}

void Window::setFullscreenFlag(bool on)
{
    m_fullscreenFlag = on;
}

void Window::toggleFullScreen(QObject*)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (windowState() & Qt::WindowFullScreen) {
        m_fullScreenAskedAt.reset();
        center.post(WillExitFullScreenNotification, this);
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        center.post(DidExitFullScreenNotification, this);
    } else {
        center.post(WillEnterFullScreenNotification, this);
        m_decorationsBeforeFullScreen = decorationsOf(*this);
        setWindowState(windowState() | Qt::WindowFullScreen);
        // A window still settling may lose the state (askFullScreenAgain); later a drop is the
        // person's.
        m_fullScreenAskedAt = Clock::now();
        askFullScreenAgain();
        center.post(DidEnterFullScreenNotification, this);
    }
}

// --- frame autosave

bool Window::setFrameAutosaveName(const QString& name)
{
    if (name == m_autosaveName)
        return true;
    if (!name.isEmpty()) {
        Window* user = autosaveNames().value(name);
        if (user && user != this)
            return false;
    }
    if (!m_autosaveName.isEmpty())
        autosaveNames().remove(m_autosaveName);
    m_autosaveName = name;
    if (name.isEmpty())
        return true;
    autosaveNames().insert(name, this);
    if (!setFrameUsingName(name))
        saveFrameSoon();
    return true;
}

void Window::saveFrameUsingName(const QString& name) const
{
    // Once a window is unmapped, Qt may measure its decorations against a window the window
    // manager has let go (seen with openbox: a frame of 1 x 1 around a 1200 x 800 window), and
    // that frame would come back at the next start as a window too small to see.
    if (!name.isEmpty() && frameGeometry().contains(geometry()))
        WindowFrameStore::save(name, frame());
}

bool Window::setFrameUsingName(const QString& name)
{
    const std::optional<Rect> saved = WindowFrameStore::load(name);
    if (!saved)
        return false;
    // A frame saved on a screen that is gone is not used.
    bool onScreen = false;
    for (const Screen& s : Screen::screens())
        onScreen = onScreen || s.frame().intersects(*saved);
    if (!onScreen)
        return false;
    // Nor one smaller than the least content size the window declares: nobody can make the
    // window that small.
    if (saved->width() < m_contentMinSize.width || saved->height() < m_contentMinSize.height)
        return false;
    setFrame(*saved, true);
    return true;
}

void Window::frameChanged()
{
    if (!m_autosaveName.isEmpty())
        saveFrameSoon();
}

// Moves come in bursts while the user drags; the last position is written a moment later.
void Window::saveFrameSoon()
{
    if (m_frameSavePending)
        return;
    m_frameSavePending = true;
    Dispatch::mainAfter(0.5, this, [this] { saveFrameNow(); });
}

void Window::saveFrameNow()
{
    m_frameSavePending = false;
    // The screen a full-screen window fills is no frame to come back to.
    if (!(windowState() & Qt::WindowFullScreen))
        saveFrameUsingName(m_autosaveName);
}

// --- first responder and menu bar

QWidget* Window::firstResponder() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == this)
        return focus;
    if (QWidget* last = focusWidget())
        return last;
    return const_cast<Window*>(this);
}

bool Window::makeFirstResponder(QWidget* widget)
{
    if (!widget)
        widget = this;
    if (widget->window() != this)
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

void Window::setMenuBarVisible(bool visible)
{
    // The bar the renderer fills (menuBar() would make a new one once the bar sits below an own
    // title bar).
    if (QWidget* bar = m_menuRenderer ? m_menuRenderer->container() : nullptr)
        bar->setVisible(visible);
}

// --- task bar

void Window::setSkipsTaskbar(bool skip)
{
    if (m_skipsTaskbar == skip)
        return;
    m_skipsTaskbar = skip;
    applySkipsTaskbar();
}

void Window::applySkipsTaskbar()
{
    if (!onX11() || !testAttribute(Qt::WA_WState_Created))
        return;
    WindowSystem::shared().setSkipsTaskbarAndPager(winId(), m_skipsTaskbar);
}

// --- own title bar

TitleBar* Window::titleBar() const
{
    return static_cast<TitleBar*>(m_titleBar.data());
}

void Window::setTitleBar(TitleBar* bar)
{
    if (m_titleBar || !bar)
        return; // set once
    m_titleBar = bar;
    QWidget* menuBarWidget = m_menuRenderer ? m_menuRenderer->container() : nullptr;
    // The layout lets go of the menu bar first, so that the new menu widget does not delete it.
    layout()->setMenuBar(nullptr);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("titleBarContainer"));
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    if (menuBarWidget)
        column->addWidget(menuBarWidget);
    setMenuWidget(top);
    bar->setWindow(this);
    setContentsMargins(ResizeBorder, ResizeBorder, ResizeBorder, ResizeBorder);
    setMouseTracking(true); // the border shows resize cursors
    remap([this] { setWindowFlag(Qt::FramelessWindowHint, true); }, false);
}

// --- moving by the background

Qt::Edges Window::resizeEdgesAt(const QSize& size, const QPoint& point)
{
    Qt::Edges edges;
    if (point.x() < ResizeBorder)
        edges |= Qt::LeftEdge;
    if (point.x() >= size.width() - ResizeBorder)
        edges |= Qt::RightEdge;
    if (point.y() < ResizeBorder)
        edges |= Qt::TopEdge;
    if (point.y() >= size.height() - ResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

static Qt::CursorShape cursorForEdges(Qt::Edges edges)
{
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (edges & (Qt::LeftEdge | Qt::RightEdge))
        return Qt::SizeHorCursor;
    if (edges & (Qt::TopEdge | Qt::BottomEdge))
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

void Window::mousePressEvent(QMouseEvent* event)
{
    if (m_titleBar && event->button() == Qt::LeftButton) {
        const Qt::Edges edges = resizeEdgesAt(size(), event->position().toPoint());
        if (edges && windowHandle() && windowHandle()->startSystemResize(edges)) {
            event->accept();
            return;
        }
    }
    QMainWindow::mousePressEvent(event);
    if (!m_movableByBackground || event->button() != Qt::LeftButton)
        return;
    if (!m_drag)
        m_drag = new WindowDrag(this);
    m_drag->press(event->globalPosition().toPoint());
    event->accept();
}

void Window::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag && m_drag->isDragging()) {
        m_drag->moveTo(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (m_titleBar && !(event->buttons() & Qt::LeftButton))
        setCursor(cursorForEdges(resizeEdgesAt(size(), event->position().toPoint())));
    QMainWindow::mouseMoveEvent(event);
}

void Window::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag && m_drag->isDragging()) {
        m_drag->end();
        event->accept();
        return;
    }
    QMainWindow::mouseReleaseEvent(event);
}

// --- events

// A frame set before the window was shown counts its decorations once the window manager has
// framed the window: at the show on some platforms, at the first paint on X11 (no event says
// when the frame arrives). Undecorated windows keep it pending harmlessly.
void Window::applyFrameWithDecorations()
{
    if (frameGeometry() == geometry())
        return;
    // With its decorations the window may no longer fit the work area it was fitted to.
    if (m_fitWhenFramed && !m_frameBeforeDecorations) {
        m_fitWhenFramed = false;
        const Rect current = frame();
        if (!m_fullscreenFlag && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) && !isAnimatingFrame()
            && constrainFrameRect(current) != current)
            applyFrame(current, false);
        return;
    }
    m_fitWhenFramed = false;
    if (!m_frameBeforeDecorations)
        return;
    const Rect wanted = *m_frameBeforeDecorations;
    m_frameBeforeDecorations.reset();
    if (frame() != wanted)
        applyFrame(wanted, false); // a running glide goes on
}

bool Window::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && (m_frameBeforeDecorations || m_fitWhenFramed) && isVisible())
        Dispatch::mainAsync(this, [this] { applyFrameWithDecorations(); });
    return QMainWindow::event(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // The window manager's close button asks like ours does; the program's own close() does not.
    if (event->spontaneous() && !windowShouldClose()) {
        event->ignore();
        return;
    }
    windowWillClose();
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        m_closed = true;
        NotificationCenter::defaultCenter().post(WillCloseNotification, this);
    }
}

void Window::showEvent(QShowEvent* event)
{
    // Sent before the window system shows the window: the relation to the window it serves
    // goes with it (a new native window after a change of flags does not know it yet).
    if (m_parentWindow && windowHandle() && m_parentWindow->windowHandle()
        && windowHandle()->transientParent() != m_parentWindow->windowHandle())
        windowHandle()->setTransientParent(m_parentWindow->windowHandle());
    QMainWindow::showEvent(event);
    m_closed = false;
    // The states asked for as it shows: before the window maps, and once more after, as a window
    // manager may drop the states of a window it maps again or lets go.
    const bool skipsTaskbar = m_skipsTaskbar;
    const bool keptAbove = levelKeptByWindowManager() && m_level > NormalLevel;
    if (skipsTaskbar || keptAbove) {
        applyWindowManagerStates(skipsTaskbar, keptAbove);
        Dispatch::mainAsync(
            this, [this, skipsTaskbar, keptAbove] { applyWindowManagerStates(skipsTaskbar, keptAbove); });
    }
    applyFrameWithDecorations();
    // A window whose frame the program never set (or set before the screen changed) may not fit
    // the screen it opens on. One the program did not place is left to the window manager to
    // place; only its size is fitted.
    if (!m_fullscreenFlag && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) && !isAnimatingFrame()) {
        const Rect current = frame();
        const Rect fitted = constrainFrameRect(current);
        if (testAttribute(Qt::WA_Moved) && fitted != current)
            applyFrame(current, false);
        else if (fitted.size != current.size)
            resize(size() - QSize(int(std::ceil(current.width() - fitted.width())),
                                  int(std::ceil(current.height() - fitted.height()))));
        m_fitWhenFramed = frameGeometry() == geometry() && !windowFlags().testFlag(Qt::FramelessWindowHint);
    }
    if (!m_ordering && !event->spontaneous())
        Application::shared()->windowShownByQt(this);
}

void Window::setVisible(bool visible)
{
    if (!visible && isVisible() && m_frameSavePending)
        saveFrameNow();
    const bool showing = visible && !isVisible() && !m_showing;
    if (showing)
        m_showing = true;
    QMainWindow::setVisible(visible);
    if (showing) {
        m_showing = false;
        // Asked for: the window manager frames the window while its content is filled.
        for (const std::function<void()>& work : std::exchange(m_fillWork, {}))
            work();
    }
    if (visible && !m_backingStorePrepared && isVisible()) {
        m_backingStorePrepared = true;
        prepareBackingStorePages(this);
    }
}

void Window::fillWhileShowing(std::function<void()> work)
{
    if (m_showing)
        m_fillWork.push_back(std::move(work));
    else
        work();
}

void Window::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (event->spontaneous())
        return; // minimised or moved to another desktop: still ordered in
    if (m_frameSavePending)
        saveFrameNow();
    if (!m_ordering)
        Application::shared()->windowHidden(this);
}

void Window::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Lost while the window settles: it is asked again in a moment (askFullScreenAgain), and a
    // waiting frame waits on.
    if (event->type() == QEvent::WindowStateChange && m_fullScreenAskedAt
        && Clock::now() - *m_fullScreenAskedAt <= FullScreenSettleTime)
        return;
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowFullScreen) && m_frameAfterFullScreen)
        // The decorations come back later than the state: those it had before are laid around
        // the frame meanwhile.
        applyFrame(*std::exchange(m_frameAfterFullScreen, std::nullopt), true, &m_decorationsBeforeFullScreen);
}

// A new window is still settling (its native window may be made anew as its content first
// shows, and the window manager takes the new one in without the state): for a short while
// after full screen was asked, the window looks a few times a second and asks again when it
// has lost it.
void Window::askFullScreenAgain()
{
    constexpr double Pause = 0.25;
    if (!m_fullScreenAskedAt || Clock::now() - *m_fullScreenAskedAt > FullScreenSettleTime)
        return;
    QPointer<Window> self(this);
    Dispatch::mainAfter(Pause, this, [self] {
        if (!self || !self->m_fullScreenAskedAt)
            return;
        if (!(self->windowState() & Qt::WindowFullScreen))
            self->setWindowState(self->windowState() | Qt::WindowFullScreen);
        self->askFullScreenAgain();
    });
}

void Window::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    NotificationCenter::defaultCenter().post(DidMoveNotification, this);
    frameChanged();
}

void Window::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    NotificationCenter::defaultCenter().post(DidResizeNotification, this);
    frameChanged();
}

} // namespace platform
