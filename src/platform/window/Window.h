#pragma once
// The base of the program's top-level windows.
//
// Frames are in the y-up screen space of Geometry.h (origin at the bottom left of the primary
// screen) and include the window manager's decorations once they are known.
//
// Levels: NormalLevel (0) stacks with other applications' windows. Any higher level keeps the
// window above normal windows (the window manager's "above" layer: on X11 its state asked for on
// the window, which stays the same X window; elsewhere Qt::WindowStaysOnTopHint);
// among our own windows a higher level stays in front of a lower one, so FloatingLevel - 1
// (used by windows that float but must stay behind panels) lies above normal windows and below
// FloatingLevel ones. The window manager knows only one "above" layer, so against other
// applications' floating windows the two higher levels look the same.
//
// Full screen: `isFullscreen()` is true in real full screen and also while the window's own
// full-screen flag is set, which the program sets for windows docked at a screen edge. A frame
// set while the window is in real full screen does not take it out of full screen: it becomes
// the window's frame when it leaves full screen.
//
// Frame autosave: with a name set, the frame is restored from the saved one (when it still
// lies on a screen) and saved whenever it changes (half a second after the last move, and at
// once when the window hides or goes), in the user defaults under "WindowFrame <name>".
//
// Every window shows the application's main menu in its own menu bar (as is usual on Linux),
// and the menu's key equivalents work in it also when the bar is hidden.
//
// Closing: `performClose` (the close button, the Close menu item) and a close asked by the
// window manager first ask `windowShouldClose()`, which consults the handler set with
// `setShouldCloseHandler` (a document's close confirmation); a plain `close()` from the program
// always closes. Subclasses hear an accepted close in `windowWillClose()`.
//
// Own title bar: `setTitleBar` makes the window undecorated (frameless) and shows the given
// bar above the menu bar (TitleBar.h), for windows that put controls into their title bar.
// Such a window keeps a thin border of its background around its contents, by which the user
// resizes it as the window manager's frame would let him.
// `setMovableByWindowBackground(true)` lets the user move the window by dragging any part of
// its background that does not take the mouse itself.
//
// Notifications, posted on the default NotificationCenter with the window as object: the key
// notifications of Application.h and the ones below.
#include "platform/window/Geometry.h"
#include "platform/window/Screen.h"

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

class MenuItem;
class MenuRenderer;
class TitleBar;
class UndoManager;
class WindowDrag;

class Window : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(bool hidesOnDeactivate READ hidesOnDeactivate WRITE setHidesOnDeactivate)
public:
    static constexpr int NormalLevel = 0;
    static constexpr int FloatingLevel = 3;

    static inline const QString WillCloseNotification = QStringLiteral("WindowWillClose");
    static inline const QString DidResizeNotification = QStringLiteral("WindowDidResize");
    static inline const QString DidMoveNotification = QStringLiteral("WindowDidMove");
    static inline const QString WillEnterFullScreenNotification = QStringLiteral("WindowWillEnterFullScreen");
    static inline const QString DidEnterFullScreenNotification = QStringLiteral("WindowDidEnterFullScreen");
    static inline const QString WillExitFullScreenNotification = QStringLiteral("WindowWillExitFullScreen");
    static inline const QString DidExitFullScreenNotification = QStringLiteral("WindowDidExitFullScreen");

    explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Window() override;

    // --- frame and screen
    Rect frame() const;
    // `display` repaints at once instead of at the next pass. Before the window manager has
    // framed the window the frame is taken as the client area and set again once the
    // decorations are known, so the outer frame ends up as asked.
    void setFrame(const Rect& frame, bool display = true);
    // As above; with `animate` the frame glides there through the platform Animator over
    // `animationResizeTime(frame)` (instant under tests). A later frame change stops a running
    // glide where it is.
    void setFrame(const Rect& frame, bool display, bool animate);
    // How long an animated frame change takes: a short fixed 0.2 s, whatever the distance (the
    // desktop's own window animations are of that order).
    double animationResizeTime(const Rect& frame) const;
    bool isAnimatingFrame() const { return m_frameAnimation != 0; }
    // Where the window is going: the end of a running glide, else the frame itself. Moves that
    // keep the size (origin, top left, centring) start from here, so they never freeze a glide
    // half way.
    Rect targetFrame() const { return isAnimatingFrame() ? m_frameAnimationTarget : frame(); }
    void setFrameOrigin(const Point& origin);
    void setFrameTopLeftPoint(const Point& topLeft);
    // Centres horizontally and somewhat above the middle (a third of the free height above the
    // window, two thirds below) on the window's screen.
    void center();
    // `frame` moved, and shrunk where it is larger, so that it lies inside the visible frame (the
    // desktop's work area) of the screen holding most of it: a window never opens, moves or grows
    // with its title bar or any other part off the screen or under the desktop's panels. Frames
    // the program sets go through it, except while the window is full screen or its full-screen
    // flag is set (a strip docked at an edge places itself).
    Rect constrainFrameRect(const Rect& frame) const;
    // The screen showing most of the window (the primary screen before it is placed).
    std::optional<Screen> screen() const;

    // --- content size limits
    // The smallest and largest size the user may give the window's content: the area inside the
    // window manager's decorations (for an undecorated window, its whole frame). An empty size
    // means no limit. They bound the user's resizing only: a frame the program sets is taken as
    // it is, and while it lies outside the limits they widen to take it in (as far as needed),
    // so that neither Qt nor the window manager pushes it back.
    Size contentMinSize() const { return m_contentMinSize; }
    void setContentMinSize(const Size& size);
    Size contentMaxSize() const { return m_contentMaxSize; }
    void setContentMaxSize(const Size& size);

    // --- level and ordering
    int level() const { return m_level; }
    void setLevel(int level);
    // A window that serves another (a panel, a form): the window manager keeps it above
    // `parent`'s window (it is transient for it) also when the person clicks into that one,
    // and it takes that window's level. The windows stay independent otherwise: neither owns,
    // hides or closes the other. None: no window it is kept above.
    void setParentWindow(QWidget* parent);
    // The window of ours this one serves: its parent window, or the window it is transient for;
    // none for a window on its own.
    Window* servedWindow() const;
    Q_INVOKABLE void makeKeyAndOrderFront(QObject* sender = nullptr);
    Q_INVOKABLE void orderFront(QObject* sender = nullptr);
    Q_INVOKABLE void orderBack(QObject* sender = nullptr);
    Q_INVOKABLE void orderOut(QObject* sender = nullptr);
    // Closing hides the window (deleted only with Qt::WA_DeleteOnClose) and posts
    // WillCloseNotification; a closed window leaves the ordered windows until shown again.
    Q_INVOKABLE void performClose(QObject* sender = nullptr);
    bool isClosed() const { return m_closed; }
    // True while a change of window flags (level, frameless) hides and shows the window again;
    // views ignore that hide and show (no disappearing and appearing).
    bool isChangingFlags() const { return m_changingFlags; }
    // Whether a close asked by the user may go ahead (true without a handler).
    bool windowShouldClose();
    void setShouldCloseHandler(std::function<bool()> handler) { m_shouldClose = std::move(handler); }
    bool isKeyWindow() const;
    virtual bool canBecomeKeyWindow() const { return true; }

    // --- full screen
    bool isFullscreen() const;
    bool isFullscreenFlagSet() const { return m_fullscreenFlag; }
    void setFullscreenFlag(bool on);
    Q_INVOKABLE void toggleFullScreen(QObject* sender = nullptr);

    // --- frame autosave
    // False (and nothing changes) when another window uses the name already. An empty name
    // stops autosaving.
    bool setFrameAutosaveName(const QString& name);
    QString frameAutosaveName() const { return m_autosaveName; }
    // Writes nothing while the frame Qt measures does not hold the window's client area: the
    // window manager is letting an unmapped window go, and the frame is not the window's.
    void saveFrameUsingName(const QString& name) const;
    // False when nothing is saved under the name, or the saved frame lies on no screen or is
    // smaller than the least content size (`contentMinSize`).
    bool setFrameUsingName(const QString& name);
    // A frame change not written yet is written before the window hides, while it is mapped.
    void setVisible(bool visible) override;
    // Runs `work` as soon as the window system has been asked to show this window, when called
    // while the window is being shown (from a show event of it or of its content), else at once;
    // either way before the window's first paint. Work that only fills the window, and changes
    // neither its frame nor its size limits, is done so while the window manager frames and maps
    // the window, rather than before the window is asked for.
    void fillWhileShowing(std::function<void()> work);

    bool hidesOnDeactivate() const { return m_hidesOnDeactivate; }
    void setHidesOnDeactivate(bool hides) { m_hidesOnDeactivate = hides; }

    // --- responder chain hooks (held weakly)
    QObject* windowController() const { return m_windowController; }
    void setWindowController(QObject* controller) { m_windowController = controller; }
    QObject* contentViewController() const { return m_contentViewController; }
    void setContentViewController(QObject* controller) { m_contentViewController = controller; }
    QObject* document() const { return m_document; }
    void setDocument(QObject* document) { m_document = document; }

    // The undo manager whose steps the Edit menu's Undo and Redo act on (the document's); held
    // weakly. The menu items take their titles from its title operations.
    UndoManager* undoManager() const;
    void setUndoManager(UndoManager* manager);
    Q_INVOKABLE void undo(QObject* sender);
    Q_INVOKABLE void redo(QObject* sender);
    Q_INVOKABLE void performMiniaturize(QObject* sender);
    Q_INVOKABLE void performZoom(QObject* sender);
    // Enables and titles the window's own menu actions; subclasses that validate other items
    // call this for the rest.
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

    QWidget* contentView() const { return centralWidget(); }
    void setContentView(QWidget* view) { setCentralWidget(view); }
    // The focused widget of this window (the window itself when nothing inside has focus).
    QWidget* firstResponder() const;
    bool makeFirstResponder(QWidget* widget);

    QString title() const { return windowTitle(); }
    void setTitle(const QString& title) { setWindowTitle(title); }
    void setMenuBarVisible(bool visible);
    // Whether task bars and pagers leave the window out (on X11; a strip along a screen edge is
    // part of the desktop rather than a window to switch to).
    bool skipsTaskbar() const { return m_skipsTaskbar; }
    void setSkipsTaskbar(bool skip);
    MenuRenderer* menuRenderer() const { return m_menuRenderer; }

    // --- own title bar (owned by the window once set; none by default)
    void setTitleBar(TitleBar* bar);
    TitleBar* titleBar() const;
    // The window edges a point of an undecorated window lies on (within the resize border).
    static Qt::Edges resizeEdgesAt(const QSize& size, const QPoint& point);
    static constexpr int ResizeBorder = 4;
    bool isMovableByWindowBackground() const { return m_movableByBackground; }
    void setMovableByWindowBackground(bool movable) { m_movableByBackground = movable; }

protected:
    // An accepted close is about to happen (before WillCloseNotification).
    virtual void windowWillClose() {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class Application;
    void applyLevelFlags();
    static bool levelKeptByWindowManager();
    void applyKeptAbove();
    // The task-bar state, and the above one while the window is still above normal windows.
    void applyWindowManagerStates(bool skipsTaskbar, bool keptAbove);
    // For what the window system learns only when a window is mapped (its flags, the window it
    // serves): runs `change`, which hides the window or needs it hidden, and shows a visible
    // window again without the program hearing it ordered out. With `refocus` a key window
    // takes the focus back.
    void remap(const std::function<void()>& change, bool refocus);
    void applySkipsTaskbar();
    bool showForOrdering(); // true when it was hidden
    void frameChanged();
    void applyFrameWithDecorations();
    void applyFrame(const Rect& frame, bool display, const QMargins* knownDecorations = nullptr);
    void applyContentSizeLimits(const QSize& content);
    void stopFrameAnimation();
    void saveFrameSoon();
    void saveFrameNow();

    QPointer<UndoManager> m_undoManager;
    int m_level = NormalLevel;
    bool m_fullscreenFlag = false;
    bool m_hidesOnDeactivate = false;
    bool m_ordering = false; // a show coming from our own ordering call
    bool m_backingStorePrepared = false; // before the first paint (BackingStorePages.h)
    bool m_showing = false; // inside setVisible(true), before the window system is asked
    std::vector<std::function<void()>> m_fillWork; // fillWhileShowing, in the order asked
    bool m_closed = false;   // closed and not shown since
    bool m_changingFlags = false;
    bool m_frameSavePending = false;
    std::optional<Rect> m_frameBeforeDecorations; // set while the decorations are unknown
    std::optional<Rect> m_frameAfterFullScreen; // set in full screen, applied when leaving it
    QMargins m_decorationsBeforeFullScreen; // the decorations full screen took away
    std::optional<double> m_fullScreenAskedAt;  // when full screen was last asked (program clock)
    void askFullScreenAgain();
    uint64_t m_frameAnimation = 0;                // the running frame glide (Animator id)
    Rect m_frameAnimationTarget;                  // where that glide ends
    Size m_contentMinSize;
    Size m_contentMaxSize;
    bool m_hasContentLimits = false; // Qt's limits are left alone until limits are set
    QString m_autosaveName;
    QPointer<QObject> m_windowController;
    QPointer<QObject> m_contentViewController;
    QPointer<QObject> m_document;
    MenuRenderer* m_menuRenderer = nullptr;
    std::function<bool()> m_shouldClose;
    QPointer<QWidget> m_titleBar; // a TitleBar
    bool m_movableByBackground = false;
    bool m_skipsTaskbar = false;
    WindowDrag* m_drag = nullptr;
    QPointer<QWidget> m_parentWindow;
    bool m_fitWhenFramed = false; // shown before its decorations were known: fitted again then
};

} // namespace platform
