#pragma once
// The app editor of a collection window's side bar. Here: the fields the collection window sets
// and the refresh calls it makes; the editor's own controls come with the inspectors.
#include "platform/window/ViewController.h"

#include <QPointer>
#include <optional>

class App;
class ViewController;
namespace platform {
class ManagedObjectContext;
}

class EditorViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit EditorViewController(QObject* parent = nullptr);

    ::ViewController* viewcontroller() const;
    void setViewcontroller(::ViewController* controller);
    platform::ManagedObjectContext* managedObjectContext() const;
    void setManagedObjectContext(platform::ManagedObjectContext* context);
    // Assigning refreshes the controls (`configureEditor`) once the view is loaded.
    App* app() const;
    void setApp(App* app);

    // Fills the controls from `app`.
    void configureEditor();
    void configureViewWithDarkTheme(bool dark);

    // What the editor last did, for the window's checks.
    int configureCount() const { return m_configureCount; }
    std::optional<bool> darkTheme() const { return m_darkTheme; }

private:
    QPointer<QObject> m_viewcontroller;
    QPointer<platform::ManagedObjectContext> m_context;
    QPointer<App> m_app;
    int m_configureCount = 0;
    std::optional<bool> m_darkTheme;
};
