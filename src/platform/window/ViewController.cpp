/*
 * Makes and tracks one view for a controller. view() loads it lazily through loadView, runs the
 * storyboard's embed segues and then calls viewDidLoad. An event filter on the view turns Show and
 * Hide into the appear and disappear calls, with did-appear queued to the main loop and checked
 * against a counter. performSegue builds segues from the storyboard and parents destinations that
 * have no owner yet. m_view is a QPointer, so a view deleted elsewhere reads as not loaded.
 */
#include "platform/window/ViewController.h"

#include "platform/core/Dispatch.h"
#include "platform/window/Responder.h"
#include "platform/window/Storyboard.h"
#include "platform/window/Window.h"

#include <QEvent>
#include <QWidget>

namespace platform {

ViewController::ViewController(QObject* parent) : QObject(parent) {}

// The filter is removed before deleting, so the view's teardown sends no events into this
// controller.
ViewController::~ViewController()
{
    if (m_view) {
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
}

QWidget* ViewController::view()
{
    // If loadView or an embed segue calls view() again, m_loading makes it return the current
    // view, possibly null, instead of loading twice.
    if (m_view || m_loading)
        return m_view;
    m_loading = true;
    loadView();
    // A loadView override that never calls setView still ends up with a plain widget.
    if (!m_view)
        setView(new QWidget);
    if (m_storyboard)
        m_storyboard->performEmbedSegues(this);
    m_loading = false;
    // m_loading is already cleared here, so view() called inside viewDidLoad returns the loaded
    // view.
    viewDidLoad();
    return m_view;
}

void ViewController::loadView()
{
    setView(new QWidget);
}

void ViewController::setView(QWidget* view)
{
    if (view == m_view)
        return;
    if (m_view) {
        m_view->removeEventFilter(this);
        responder::setViewController(m_view, nullptr);
    }
    m_view = view;
    // The appearance is reset so attach can report the new view as appearing. The old view is
    // detached but not deleted.
    m_appearance = Disappeared;
    if (view)
        attach(view);
}

void ViewController::attach(QWidget* view)
{
    view->installEventFilter(this);
    responder::setViewController(view, this);
    // A view that is already visible sends no further Show event, so it appears at once.
    if (view->isVisible())
        appear();
}

Window* ViewController::viewWindow() const
{
    return m_view ? qobject_cast<Window*>(m_view->window()) : nullptr;
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        const Window* window = viewWindow();
        if (window && window->isChangingFlags())
            return QObject::eventFilter(watched, event); // the window stays on screen
        if (event->type() == QEvent::Show)
            appear();
        else if (event->type() == QEvent::Hide)
            disappear();
    }
    return QObject::eventFilter(watched, event);
}

void ViewController::appear()
{
    if (m_appearance != Disappeared)
        return;
    m_appearance = Appearing;
    // The counter drops stale callbacks. Show (count 1), hide, then show again (count 2) before
    // the queued call runs: the first callback sees 1 != 2 and returns, so viewDidAppear runs
    // once.
    const unsigned count = ++m_appearCount;
    viewWillAppear();
    Dispatch::mainAsync(this, [this, count] {
        if (m_appearance != Appearing || count != m_appearCount)
            return;
        m_appearance = Appeared;
        viewDidAppear();
    });
}

void ViewController::disappear()
{
    // A hide before the queued did-appear still runs both disappear calls, and the pending
    // callback then finds Disappeared and does nothing.
    if (m_appearance == Disappeared)
        return;
    m_appearance = Disappeared;
    viewWillDisappear();
    viewDidDisappear();
}

// --- children

void ViewController::addChildViewController(ViewController* child)
{
    // The QObject parent makes the child owned and listed by childViewControllers; null and self
    // are ignored.
    if (child && child != this)
        child->setParent(this);
}

ViewController* ViewController::parentViewController() const
{
    return qobject_cast<ViewController*>(parent());
}

QList<ViewController*> ViewController::childViewControllers() const
{
    return findChildren<ViewController*>(QString(), Qt::FindDirectChildrenOnly);
}

// --- segues

void ViewController::setStoryboardScene(Storyboard* storyboard, const QString& scene)
{
    m_storyboard = storyboard;
    m_scene = scene;
}

bool ViewController::shouldPerformSegue(const QString&, QObject*)
{
    return true;
}

bool ViewController::embedsWithView(const QString&) const
{
    return true;
}

void ViewController::prepareForSegue(Segue&, QObject*) {}

bool ViewController::performSegue(const QString& identifier, QObject* sender)
{
    if (!shouldPerformSegue(identifier, sender))
        return false;
    Storyboard* board = m_storyboard ? m_storyboard : &Storyboard::main();
    std::optional<Segue> segue = board->makeSegue(identifier, this);
    if (!segue)
        return false;
    prepareForSegue(*segue, sender);
    if (QObject* destination = segue->destinationController(); destination && !destination->parent())
        destination->setParent(this);
    segue->perform(sender);
    return true;
}

} // namespace platform
