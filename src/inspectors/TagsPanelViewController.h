#pragma once
// The tags panel's content: the collection it lists (set by the key collection window) and the
// fetch of its tags. Its own window and table come with the inspectors.
#include "platform/window/ViewController.h"
#include "platform/window/WindowController.h"

#include <QList>
#include <QPointer>

class Tag;
class ViewController;
namespace platform {
class ManagedObjectContext;
}

class TagsPanelViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit TagsPanelViewController(QObject* parent = nullptr) : platform::ViewController(parent) {}

    platform::ManagedObjectContext* managedObjectContext() const;
    void setManagedObjectContext(platform::ManagedObjectContext* context);
    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);

    // Every tag of the context, sorted by name as a file manager sorts; a failed fetch keeps
    // the list empty and is logged.
    void fetchTags();
    const QList<Tag*>& tags() const { return m_tags; }

private:
    QPointer<platform::ManagedObjectContext> m_context;
    QPointer<QObject> m_viewcontroller;
    QList<Tag*> m_tags;
};

// The single tags panel's window controller.
class TagsPanelWindowController : public platform::WindowController {
    Q_OBJECT
public:
    explicit TagsPanelWindowController(QObject* parent = nullptr) : platform::WindowController(nullptr, parent) {}
};

// The web-app form; the collection window only tells it who it belongs to.
class WebAppEditorViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit WebAppEditorViewController(QObject* parent = nullptr) : platform::ViewController(parent) {}
    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);

private:
    QPointer<QObject> m_viewcontroller;
};
