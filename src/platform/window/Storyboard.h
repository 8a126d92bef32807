#pragma once
// The program's scenes and segues, built in code: a scene identifier names a factory that makes
// a controller (a WindowController or a ViewController, with its window or view not yet
// loaded); a segue identifier names the kind of segue, its destination scene and, optionally,
// the scene it starts from and a performer of its own.
//
// Kinds:
// - Show: a WindowController destination shows its window (`showWindow`); a ViewController
//   destination is shown as the content of a new window whose controller it belongs to.
// - Embed: the destination ViewController becomes a child of the source; its view fills the
//   descendant of the source's view whose object name is the segue identifier (the container),
//   when there is one. Embed segues registered with a source scene run on their own while the
//   source's view loads, before its `viewDidLoad`.
// - Custom: only the registered performer acts (popovers, sheets).
// A registered performer replaces the kind's default.
//
// Controllers made from a scene remember their storyboard and scene identifier.
// Main thread only.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

class Storyboard;
class ViewController;

class Segue {
public:
    enum class Kind { Show, Embed, Custom };

    QString identifier() const { return m_identifier; }
    Kind kind() const { return m_kind; }
    QObject* sourceController() const { return m_source; }
    QObject* destinationController() const { return m_destination; }
    // Performs the segue (the registered performer, else the kind's default).
    void perform(QObject* sender = nullptr);

private:
    friend class Storyboard;
    QString m_identifier;
    Kind m_kind = Kind::Show;
    QPointer<QObject> m_source;
    QPointer<QObject> m_destination;
    std::function<void(Segue&, QObject*)> m_performer;
};

class Storyboard {
public:
    using SceneFactory = std::function<QObject*()>;
    using Performer = std::function<void(Segue& segue, QObject* sender)>;

    // The program's main storyboard ("Main").
    static Storyboard& main();

    void registerScene(const QString& identifier, SceneFactory factory);
    void removeScene(const QString& identifier);
    bool hasScene(const QString& identifier) const { return m_scenes.contains(identifier); }
    // A new controller of the scene, unowned; none for an unknown scene.
    QObject* instantiateController(const QString& identifier);
    // The same, of class T; none (and nothing made is kept) when the scene makes another class.
    template<typename T> T* instantiateController(const QString& identifier)
    {
        QObject* made = instantiateController(identifier);
        T* typed = qobject_cast<T*>(made);
        if (made && !typed)
            delete made;
        return typed;
    }

    void registerSegue(const QString& identifier, Segue::Kind kind, const QString& destinationScene,
                       const QString& sourceScene = QString(), Performer performer = {});
    bool hasSegue(const QString& identifier) const { return m_segues.contains(identifier); }
    // The segue from `source` with a new destination; none for an unknown identifier or when
    // the destination scene makes nothing.
    std::optional<Segue> makeSegue(const QString& identifier, QObject* source);

    // Runs the embed segues whose source scene is the controller's scene (ViewController::view).
    void performEmbedSegues(ViewController* controller);

private:
    struct SegueEntry {
        Segue::Kind kind;
        QString destinationScene;
        QString sourceScene;
        Performer performer;
        int order;
    };
    QHash<QString, SceneFactory> m_scenes;
    QHash<QString, SegueEntry> m_segues;
    int m_nextOrder = 0;
};

} // namespace platform
