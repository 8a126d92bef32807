/*
 * Drives one window's life from its controller. `window()` loads it lazily between the load hooks,
 * and `attachWindow` ties a new window in: back-pointer, document, close handler, will-close
 * observer, autosave name, content and title. `placeContent` puts the content view controller's
 * view in the window. `cascade` places first-shown windows from a window remembered across all
 * controllers. The title and closing go through the document's display name and its invokable
 * `close()`.
 */
#include "platform/window/WindowController.h"

#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/window/Responder.h"
#include "platform/window/ViewController.h"
#include "platform/window/Window.h"

#include <QMetaMethod>
#include <QWidget>

namespace platform {

// The window that the next cascaded window is placed from.
static QPointer<Window>& lastCascaded()
{
    // A QPointer, so a deleted window reads as null and stops being the anchor.
    static QPointer<Window> window;
    return window;
}

WindowController::WindowController(Window* window, QObject* parent) : QObject(parent)
{
    if (window)
        setWindow(window);
}

WindowController::~WindowController()
{
    // Observers go first and `m_window` is cleared before the delete, so nothing reached during
    // the window's destruction finds this controller still holding it.
    if (m_window) {
        NotificationCenter::defaultCenter().removeObservers(this);
        Window* window = m_window;
        m_window = nullptr;
        delete window;
    }
}

Window* WindowController::window()
{
    // `m_loading` guards reentry: a `window()` call from a load hook returns the current, possibly
    // null, window instead of loading again.
    if (m_window || m_loading)
        return m_window;
    m_loading = true;
    windowWillLoad();
    loadWindow();
    // A `loadWindow` override that sets no window still leaves a plain Window.
    if (!m_window)
        setWindow(new Window);
    m_loading = false;
    windowDidLoad();
    return m_window;
}

void WindowController::loadWindow()
{
    setWindow(new Window);
}

void WindowController::setWindow(Window* window)
{
    if (window == m_window)
        return;
    if (m_window) {
        NotificationCenter::defaultCenter().removeObservers(this);
        // The old window is detached but not deleted here: its back-pointer and close handler are
        // cleared so it no longer calls into this controller.
        m_window->setWindowController(nullptr);
        m_window->setShouldCloseHandler({});
    }
    m_window = window;
    if (window)
        attachWindow();
}

void WindowController::attachWindow()
{
    Window* window = m_window;
    window->setWindowController(this);
    window->setDocument(m_document);
    window->setShouldCloseHandler([this] { return windowShouldClose(); });
    // The observer is tied to this window as sender, so other windows closing do not reach
    // `windowClosing`.
    NotificationCenter::defaultCenter().addObserver(this, Window::WillCloseNotification, window,
                                                    [this](const Notification&) { windowClosing(); });
    if (!m_autosaveName.isEmpty())
        window->setFrameAutosaveName(m_autosaveName);
    placeContent();
    synchronizeWindowTitleWithDocumentName();
}

void WindowController::setDocument(QObject* document)
{
    m_document = document;
    if (m_window) {
        m_window->setDocument(document);
        synchronizeWindowTitleWithDocumentName();
    }
}

ViewController* WindowController::contentViewController() const
{
    return m_contentViewController;
}

void WindowController::setContentViewController(ViewController* controller)
{
    if (controller == m_contentViewController)
        return;
    m_contentViewController = controller;
    if (m_window)
        placeContent();
}

void WindowController::placeContent()
{
    Window* window = m_window;
    ViewController* controller = m_contentViewController;
    // Without a controller the window forgets its content controller but keeps its current view.
    if (!controller) {
        window->setContentViewController(nullptr);
        return;
    }
    // A controller that already has a parent is left with it; an orphan becomes the window's child
    // so it lives as long as the window.
    if (!controller->parent())
        controller->setParent(window);
    QWidget* view = controller->view();
    if (window->contentView() != view) {
        // The former content stays with its own controller.
        if (QWidget* former = window->takeCentralWidget()) {
            former->hide();
            former->setParent(nullptr);
            if (!responder::viewController(former))
                former->deleteLater();
        }
        window->setContentView(view);
    }
    window->setContentViewController(controller);
}

void WindowController::setWindowFrameAutosaveName(const QString& name)
{
    m_autosaveName = name;
    if (m_window)
        m_window->setFrameAutosaveName(name);
}

void WindowController::showWindow(QObject*)
{
    Window* w = window();
    // Cascading happens at most once per controller, and only when the window is not already
    // visible.
    if (!m_shownOnce && !w->isVisible()) {
        m_shownOnce = true;
        if (m_shouldCascade)
            cascade();
    }
    w->makeKeyAndOrderFront();
}

void WindowController::cascade()
{
    Window* w = m_window;
    // The previous anchor is read before this window replaces it, so this window becomes the next
    // anchor even when it is not moved itself.
    Window* previous = lastCascaded();
    lastCascaded() = w;
    // With no anchor, itself as anchor, or a hidden anchor, the frame stays where it is.
    if (!previous || previous == w || !previous->isVisible())
        return;
    const std::optional<Screen> screen = previous->screen();
    w->setFrameTopLeftPoint(
        cascadedTopLeft(previous->frame(), w->frame().size, screen ? screen->visibleFrame() : Rect(), CascadeStep));
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

QString WindowController::windowTitleForDocumentDisplayName(const QString& displayName)
{
    return displayName;
}

// The display name a document offers, as a property or an invokable.
static std::optional<QString> displayNameOf(QObject* document)
{
    if (!document)
        return std::nullopt;
    // A property wins over the method. An absent dynamic property gives an invalid QVariant and
    // falls through.
    const QVariant property = document->property("displayName");
    if (property.isValid())
        return property.toString();
    const QMetaObject* meta = document->metaObject();
    const int index = meta->indexOfMethod("displayName()");
    if (index < 0)
        return std::nullopt;
    QString name;
    // A failed invocation, such as a `displayName()` that does not return a QString, gives none.
    if (!meta->method(index).invoke(document, Qt::DirectConnection, Q_RETURN_ARG(QString, name)))
        return std::nullopt;
    return name;
}

void WindowController::synchronizeWindowTitleWithDocumentName()
{
    if (!m_window)
        return;
    // Without a display name, the window keeps its title.
    if (const std::optional<QString> name = displayNameOf(m_document))
        m_window->setTitle(windowTitleForDocumentDisplayName(*name));
}

bool WindowController::windowShouldClose()
{
    // With no handler, closing is always allowed.
    return !m_shouldCloseHandler || m_shouldCloseHandler();
}

void WindowController::setStoryboardScene(Storyboard* storyboard, const QString& scene)
{
    m_storyboard = storyboard;
    m_scene = scene;
}

void WindowController::windowClosing()
{
    Q_EMIT windowWillClose();
    // The document's `close()` is called only when asked for and when the document still exists; a
    // document with no such method is left as it is.
    if (m_shouldCloseDocument && m_document) {
        const int index = m_document->metaObject()->indexOfMethod("close()");
        if (index >= 0)
            m_document->metaObject()->method(index).invoke(m_document, Qt::DirectConnection);
    }
}

} // namespace platform
