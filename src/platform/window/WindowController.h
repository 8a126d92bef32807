#pragma once
// The controller of one window: it owns the window, loads it when first asked, places a
// content view controller in it, ties it to a document and shows and closes it.
//
// - `window()` loads the window on first access: `windowWillLoad()`, `loadWindow()` (by default
//   a plain Window; subclasses make their own class there and hand it to `setWindow`), then the
//   frame autosave name and a content view controller set earlier are applied, the title is
//   taken from the document, and `windowDidLoad()` runs; each once.
// - The controller owns its window (deleted with the controller); the window holds the
//   controller, its content view controller and its document weakly for the responder chain.
//   The content view controller becomes a child of the window, its view the window's content.
// - Document (held weakly): the window title follows the document's display name through
//   `windowTitleForDocumentDisplayName` when `synchronizeWindowTitleWithDocumentName` runs (on
//   setting the document, on loading the window, and whenever the document asks). The display
//   name is the document's Qt property "displayName", or the result of its invokable
//   `displayName()`.
// - Closing: the window's close button and the window manager's close ask
//   `windowShouldClose()`, which consults the handler given to `setWindowShouldCloseHandler`
//   (a document's close confirmation); when the window then closes, `windowWillClose` is
//   emitted and, with `shouldCloseDocument`, the document's invokable `close()` is called.
// - Cascading: with `shouldCascadeWindows` (the default), a window shown for the first time
//   is placed 22 points right and below the top-left corner of the last cascaded window still
//   on screen, or where its frame puts it when there is none; a window that would leave its
//   screen's visible frame starts again at the visible frame's top-left corner.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform {

class Storyboard;
class ViewController;
class Window;

class WindowController : public QObject {
    Q_OBJECT
public:
    // The controller takes ownership of `window` (may be none: loaded on first access).
    explicit WindowController(Window* window = nullptr, QObject* parent = nullptr);
    ~WindowController() override;

    Window* window();
    bool isWindowLoaded() const { return !m_window.isNull(); }
    void setWindow(Window* window);

    QObject* document() const { return m_document; }
    void setDocument(QObject* document);

    ViewController* contentViewController() const;
    void setContentViewController(ViewController* controller);

    bool shouldCascadeWindows() const { return m_shouldCascade; }
    void setShouldCascadeWindows(bool cascade) { m_shouldCascade = cascade; }
    bool shouldCloseDocument() const { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool close) { m_shouldCloseDocument = close; }

    void setWindowFrameAutosaveName(const QString& name);

    // Makes the window key and orders it front (loading it first).
    Q_INVOKABLE void showWindow(QObject* sender);
    // Closes the window without asking.
    void close();

    virtual QString windowTitleForDocumentDisplayName(const QString& displayName);
    void synchronizeWindowTitleWithDocumentName();

    virtual bool windowShouldClose();
    void setWindowShouldCloseHandler(std::function<bool()> handler) { m_shouldCloseHandler = std::move(handler); }

    Storyboard* storyboard() const { return m_storyboard; }
    QString sceneIdentifier() const { return m_scene; }
    void setStoryboardScene(Storyboard* storyboard, const QString& scene);

Q_SIGNALS:
    void windowWillClose();

protected:
    virtual void windowWillLoad() {}
    virtual void loadWindow();
    virtual void windowDidLoad() {}

private:
    void attachWindow();
    void placeContent();
    void cascade();
    void windowClosing();

    QPointer<Window> m_window;
    QPointer<QObject> m_document;
    QPointer<ViewController> m_contentViewController;
    QString m_autosaveName;
    std::function<bool()> m_shouldCloseHandler;
    Storyboard* m_storyboard = nullptr;
    QString m_scene;
    bool m_loading = false;
    bool m_shouldCascade = true;
    bool m_shouldCloseDocument = false;
    bool m_shownOnce = false;
};

} // namespace platform
