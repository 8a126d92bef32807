#pragma once
// A controller of one view: a QObject that makes its view (a QWidget) when first asked for it
// and hears the view's life.
//
// Lifecycle:
// - `view()` loads the view on first access: `loadView()` (by default a plain QWidget; a
//   subclass builds its widgets there and hands the top one to `setView`), then the embed
//   segues of its storyboard scene run (Storyboard.h), then `viewDidLoad()`, each once.
//   `setView` from outside replaces the view without these calls.
// - Each time the view becomes visible (its window shows, or the view itself is shown):
//   `viewWillAppear()` at once, `viewDidAppear()` at the end of that event-loop pass (skipped
//   when the view was hidden again meanwhile). Each time it is hidden: `viewWillDisappear()`
//   then `viewDidDisappear()`, both when Qt reports the view hidden (Qt tells no earlier), and
//   only after an appearance.
// - The controller owns its view: a view still alive when the controller goes is deleted with
//   it. A view placed into a window is deleted with the window as usual.
//
// The controller joins the responder chain right after its view (Responder.h).
//
// Segues: `performSegue(identifier, sender)` asks `shouldPerformSegue`, makes the segue from the
// controller's storyboard (the main one for controllers made by hand), lets `prepareForSegue`
// configure the destination and performs it. A destination that nobody took over in
// `prepareForSegue` (its QObject parent still none) becomes a child of this controller, so
// nothing leaks; code that keeps a destination longer gives it another parent.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QWidget;

namespace platform {

class Segue;
class Storyboard;
class Window;

class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    void setView(QWidget* view);
    // The window holding the view, if any (does not load the view).
    Window* viewWindow() const;
    bool isViewVisible() const { return m_appearance == Appeared || m_appearance == Appearing; }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QVariant representedObject() const { return m_representedObject; }
    virtual void setRepresentedObject(const QVariant& object) { m_representedObject = object; }

    // Child controllers (owned); a child's view is placed by the parent.
    void addChildViewController(ViewController* child);
    ViewController* parentViewController() const;
    QList<ViewController*> childViewControllers() const;

    // The storyboard and scene the controller was made from (set by Storyboard).
    Storyboard* storyboard() const { return m_storyboard; }
    QString sceneIdentifier() const { return m_scene; }
    void setStoryboardScene(Storyboard* storyboard, const QString& scene);

    // False when the segue was refused, is unknown or has no destination.
    bool performSegue(const QString& identifier, QObject* sender);
    virtual bool shouldPerformSegue(const QString& identifier, QObject* sender);
    virtual void prepareForSegue(Segue& segue, QObject* sender);
    // Whether an embed segue of this controller's scene runs as its view loads (by default all
    // do). One that is not, the controller performs itself when it first needs the child.
    virtual bool embedsWithView(const QString& identifier) const;

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Appearance { Disappeared, Appearing, Appeared };
    void attach(QWidget* view);
    void appear();
    void disappear();

    QPointer<QWidget> m_view;
    bool m_loading = false;
    Appearance m_appearance = Disappeared;
    unsigned m_appearCount = 0; // tells a pending did-appear from a later appearance
    QString m_title;
    QVariant m_representedObject;
    Storyboard* m_storyboard = nullptr;
    QString m_scene;
};

} // namespace platform
