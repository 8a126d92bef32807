#include "inspectors/EditorViewController.h"

#include "collection/ViewController.h"
#include "model/App.h"
#include "platform/store/ManagedObjectContext.h"

EditorViewController::EditorViewController(QObject* parent)
    : platform::ViewController(parent)
{
}

::ViewController* EditorViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void EditorViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}

platform::ManagedObjectContext* EditorViewController::managedObjectContext() const
{
    return m_context.data();
}

void EditorViewController::setManagedObjectContext(platform::ManagedObjectContext* context)
{
    m_context = context;
}

App* EditorViewController::app() const
{
    return m_app.data();
}

void EditorViewController::setApp(App* app)
{
    m_app = app;
    if (isViewLoaded())
        configureEditor();
}

void EditorViewController::configureEditor()
{
    ++m_configureCount;
}

void EditorViewController::configureViewWithDarkTheme(bool dark)
{
    m_darkTheme = dark;
}
