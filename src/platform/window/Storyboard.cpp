/*
 * Keeps scene factories and segue entries in hashes keyed by identifier. instantiateController
 * runs a factory and tags the controller it made with this storyboard and the scene; makeSegue
 * builds a Segue around a freshly made destination; Segue::perform runs the registered performer
 * or the kind's default. performEmbedSegues uses a controller's scene tag to pick the embed segues
 * that start from it.
 */
#include "platform/window/Storyboard.h"

#include "platform/window/ViewController.h"
#include "platform/window/Window.h"
#include "platform/window/WindowController.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace platform {

Storyboard& Storyboard::main()
{
    // A function-local static, made on first use.
    static Storyboard board;
    return board;
}

void Storyboard::registerScene(const QString& identifier, SceneFactory factory)
{
    // QHash::insert replaces an earlier factory of the same identifier.
    m_scenes.insert(identifier, std::move(factory));
}

void Storyboard::removeScene(const QString& identifier)
{
    m_scenes.remove(identifier);
}

QObject* Storyboard::instantiateController(const QString& identifier)
{
    const auto it = m_scenes.constFind(identifier);
    // A scene registered with an empty factory counts as unknown.
    if (it == m_scenes.constEnd() || !*it)
        return nullptr;
    QObject* made = (*it)();
    if (auto* vc = qobject_cast<ViewController*>(made))
        vc->setStoryboardScene(this, identifier);
    else if (auto* wc = qobject_cast<WindowController*>(made))
        wc->setStoryboardScene(this, identifier);
    return made;
}

void Storyboard::registerSegue(const QString& identifier, Segue::Kind kind, const QString& destinationScene,
                               const QString& sourceScene, Performer performer)
{
    // Each registration takes the next order number, which performEmbedSegues sorts by because
    // QHash iterates in no fixed order; registering an identifier again replaces its entry and
    // gives it a later number.
    m_segues.insert(identifier, SegueEntry{ kind, destinationScene, sourceScene, std::move(performer), m_nextOrder++ });
}

std::optional<Segue> Storyboard::makeSegue(const QString& identifier, QObject* source)
{
    const auto it = m_segues.constFind(identifier);
    if (it == m_segues.constEnd())
        return std::nullopt;
    QObject* destination = instantiateController(it->destinationScene);
    if (!destination)
        return std::nullopt;
    Segue segue;
    segue.m_identifier = identifier;
    segue.m_kind = it->kind;
    segue.m_source = source;
    segue.m_destination = destination;
    segue.m_performer = it->performer;
    return segue;
}

void Storyboard::performEmbedSegues(ViewController* controller)
{
    if (!controller || controller->sceneIdentifier().isEmpty())
        return;
    QList<std::pair<int, QString>> embeds;
    for (auto it = m_segues.cbegin(); it != m_segues.cend(); ++it)
        if (it->kind == Segue::Kind::Embed && it->sourceScene == controller->sceneIdentifier())
            embeds.append({ it->order, it.key() });
    // Pairs compare by order first, and the orders are distinct.
    std::sort(embeds.begin(), embeds.end()); // in the order they were registered
    for (const auto& embed : embeds)
        if (controller->embedsWithView(embed.second))
            controller->performSegue(embed.second, nullptr);
}

// --- performing

static void showDestination(Segue& segue, QObject* sender)
{
    QObject* destination = segue.destinationController();
    if (auto* wc = qobject_cast<WindowController*>(destination)) {
        wc->showWindow(sender);
        return;
    }
    if (auto* vc = qobject_cast<ViewController*>(destination)) {
        // A window of its own, owned like the controller was.
        auto* wc = new WindowController(nullptr, vc->parent());
        wc->setContentViewController(vc);
        wc->showWindow(sender);
    }
}

static void embedDestination(Segue& segue)
{
    auto* source = qobject_cast<ViewController*>(segue.sourceController());
    auto* child = qobject_cast<ViewController*>(segue.destinationController());
    if (!source || !child)
        return;
    source->addChildViewController(child);
    // The container is sought only in a loaded view, so an unloaded source still adopts the child
    // but places nothing. findChild searches all descendants, so any widget named after the segue
    // identifier matches.
    QWidget* container = source->isViewLoaded() ? source->view()->findChild<QWidget*>(segue.identifier()) : nullptr;
    if (!container)
        return;
    QLayout* layout = container->layout();
    // A container without a layout gets a margin-less vertical one, so the child's view fills it.
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(child->view());
}

void Segue::perform(QObject* sender)
{
    if (m_performer) {
        m_performer(*this, sender);
        return;
    }
    switch (m_kind) {
    case Kind::Show:
        showDestination(*this, sender);
        break;
    case Kind::Embed:
        embedDestination(*this);
        break;
    // Without a performer a Custom segue does nothing.
    case Kind::Custom:
        break;
    }
}

} // namespace platform
