#pragma once
// The application object: one per process, wrapping qApp. It holds the delegate, the document
// controller and the one main menu, keeps our windows in front-to-back order and knows the key
// window, sends actions along the responder chain (Responder.h) and announces activation and
// key-window changes on the default NotificationCenter.
//
// Key window: the one of our windows that receives keys and menu actions. It changes when the
// program makes a window key (Window::makeKeyAndOrderFront), when the key window is ordered out
// or closed (the next visible window in front-to-back order becomes key) and when the user
// activates one of our windows. When key status moves, the new key window is already current
// when the old one's resign notification is posted; then the new one's become notification
// follows. While the application is inactive there is no key window; when it is activated
// again the activated window becomes key. Popups and windows that are not ours (dialogs, menus,
// tool tips) never take key status.
//
// Main thread only.
//
// Ordering: `orderedWindows()` lists the visible windows front to back (higher levels first,
// then by recency), followed by the ordered-out ones, the most recently ordered out first;
// closed windows are left out until they are shown again.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWindow;

namespace platform {

class Menu;
class Window;

class Application : public QObject {
    Q_OBJECT
public:
    // Notifications with the window as object.
    static inline const QString WindowDidBecomeKeyNotification = QStringLiteral("WindowDidBecomeKey");
    static inline const QString WindowDidResignKeyNotification = QStringLiteral("WindowDidResignKey");
    // Notifications with the application as object.
    static inline const QString DidBecomeActiveNotification = QStringLiteral("ApplicationDidBecomeActive");
    static inline const QString DidResignActiveNotification = QStringLiteral("ApplicationDidResignActive");
    static inline const QString WillTerminateNotification = QStringLiteral("ApplicationWillTerminate");

    // The one instance (made on first use; a QApplication must exist).
    static Application* shared();
    // The instance when one exists (windows outliving the application ask this).
    static Application* existing();

    // Held weakly; both take part in the responder chain.
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate);
    QObject* documentController() const { return m_documentController; }
    void setDocumentController(QObject* controller);

    // The main menu, rendered into every window's menu bar. Its top-level items carry the
    // submenus shown in the bar ("File", "Edit", ...).
    Menu* mainMenu() const { return m_mainMenu; }

    Window* keyWindow() const { return m_keyWindow; }
    QList<Window*> orderedWindows() const;
    QList<Window*> windows() const; // every live window, in creation order
    bool isActive() const;
    // Activates the application, giving key status to the key window or the front window.
    void activate();
    // The startup id (or activation token) of a launch another process handed to this one: the
    // next window made key carries it to the window manager, so it gets the focus the launch
    // asked for and the launcher's busy cursor ends; a few seconds without such a window end
    // the busy cursor alone.
    void setLaunchActivationToken(const QByteArray& token);

    // Posts the will-terminate notification and ends the event loop.
    Q_INVOKABLE void terminate(QObject* sender);

    // Sends `action` to `target`, or along the responder chain when `target` is null. True
    // when some object handled it.
    bool sendAction(const QString& action, QObject* target, QObject* sender);
    // The object that would handle `action`: `target` when it has the action, otherwise (with
    // no target) the first responder in the chain that has it; null when none.
    QObject* targetForAction(const QString& action, QObject* target = nullptr) const;
    // The chain that an action without target travels, starting at the key window; from a panel
    // it goes on through the window the panel serves (Window::servedWindow).
    QList<QObject*> responderChain() const;

    // --- bookkeeping called by Window
    void windowCreated(Window* window);
    void windowDestroyed(Window* window);
    void windowOrderedFront(Window* window, bool makeKey, bool justShown);
    void windowOrderedBack(Window* window, bool justShown);
    void windowHidden(Window* window);
    void windowShownByQt(Window* window);
    void windowLevelChanged(Window* window);
    void expectActivation(Window* window);

private:
    explicit Application(QObject* parent);
    ~Application() override;
    static bool hasSystemFocus(const Window* window);
    void setKeyWindow(Window* window);
    void moveToFront(Window* window);
    void focusWindowChanged(QWindow* focus);
    void applicationStateChanged(Qt::ApplicationState state);
    Window* windowForQWindow(QWindow* handle) const;
    Window* nextKeyCandidate(Window* excluded) const;
    void restackAbove(Window* window);

    QPointer<QObject> m_delegate;
    QPointer<QObject> m_documentController;
    Menu* m_mainMenu = nullptr;
    QList<Window*> m_windows;  // creation order
    QList<Window*> m_order;    // front to back (hidden ones filtered when read)
    // Windows tell us when they go (windowDestroyed), so plain pointers stay valid.
    Window* m_keyWindow = nullptr;
    Window* m_keyBeforeDeactivation = nullptr;
    QList<Window*> m_expectedActivations; // our own requests, echoed by Qt later
    QList<Window*> m_hiddenOnDeactivate;
    QByteArray m_launchToken;
    bool m_active = false;
};

} // namespace platform
