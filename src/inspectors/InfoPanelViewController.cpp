#include "inspectors/InfoPanelViewController.h"

#include "collection/ViewController.h"
#include "model/App.h"

::ViewController* InfoPanelViewController::viewcontroller() const
{
    return qobject_cast<::ViewController*>(m_viewcontroller.data());
}

void InfoPanelViewController::setViewcontroller(::ViewController* controller)
{
    m_viewcontroller = controller;
}

App* InfoPanelViewController::app() const
{
    return qobject_cast<App*>(m_app.data());
}

void InfoPanelViewController::setApp(App* app)
{
    m_app = app;
}
