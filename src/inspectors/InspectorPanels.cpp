/*
 * Builds and shows a collection window's inspectors. The tags and information panels sit in
 * collectionpanels slots, read through references, so storing a new controller there keeps it for
 * the next call. The tags panel is made once and rebound on later calls; the information panel is
 * remade on every call. Kept window controllers are deleted on quit, while the web-app form's
 * window deletes itself when it closes.
 */
#include "inspectors/InspectorPanels.h"

#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/FloatingPanel.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/WebAppEditorViewController.h"
#include "inspectors/WebAppFormWindowController.h"
#include "kit/Utility.h"
#include "platform/window/Appearance.h"
#include "platform/window/Window.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>

namespace {

// A kept panel goes before the application object does: widgets cannot outlive it.
template<typename Controller> Controller* makeKept()
{
    auto* controller = new Controller;
    // The guard matters for a controller deleted earlier, such as a replaced information panel's:
    // the quit handler then deletes null, which does nothing.
    QPointer<Controller> kept = controller;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [kept] { delete kept.data(); });
    return controller;
}

} // namespace

void InspectorPanels::showTagsPanel(ViewController* owner)
{
    auto& windowRef = collectionpanels::tagsPanelWindowController();
    auto& panelRef = collectionpanels::tagsPanelViewController();
    // If either slot is empty, a fresh pair is made; otherwise the existing panel is only rebound
    // to this owner.
    if (!windowRef || !panelRef) {
        auto* controller = makeKept<TagsPanelWindowController>();
        auto* panel = new TagsPanelViewController;
        controller->setContentViewController(panel);
        windowRef = controller;
        panelRef = panel;
    }
    // The context is set before the owner and before fetchTags, since the fetch reads it and a
    // different context drops the old list.
    panelRef->setManagedObjectContext(owner->managedObjectContext());
    windowRef->window()->setWindowTitle(QStringLiteral("Tags")); // loaded first: binding reaches the window too
    panelRef->setViewcontroller(owner);
    keepAboveOwner(windowRef->window(), owner->view());
    windowRef->showWindow(owner);
    panelRef->fetchTags();
}

void InspectorPanels::showInfoPanel(ViewController* owner)
{
    auto& windowRef = collectionpanels::infoPanelWindowController();
    auto& panelRef = collectionpanels::infoPanelViewController();
    // The previous panel's window controller goes after the current event, and a new one is made
    // for the new selection.
    if (windowRef)
        windowRef->deleteLater();
    auto* controller = makeKept<InfoPanelWindowController>();
    auto* panel = new InfoPanelViewController;
    controller->setContentViewController(panel);
    windowRef = controller;
    panelRef = panel;
    panel->setViewcontroller(owner);
    // Path and app are set before updateAppInfos, which reads both.
    panel->setFilePath(owner->selectedAppPath());
    panel->setApp(owner->selectedApp());
    panel->updateAppInfos();
    keepAboveOwner(controller->window(), owner->view());
    platform::followAppearanceOf(controller->window(), owner->view());
    controller->showWindow(owner);
}

void InspectorPanels::presentWebAppForm(ViewController* owner, WebAppEditorViewController* form)
{
    if (!owner || !form)
        return;
    auto* controller = new WebAppFormWindowController(owner);
    // The form becomes the dialog controller's child, so it is deleted along with the closed
    // dialog.
    form->setParent(controller);
    controller->setContentViewController(form);
    if (owner->view())
        controller->setOwnerWindow(owner->view()->window());
    platform::followAppearanceOf(controller->window(), owner->view());
    // Made for one use: gone once closed.
    QObject::connect(controller, &platform::WindowController::windowWillClose, controller, &QObject::deleteLater);
    controller->showWindow(owner);
}

void InspectorPanels::embedEditor(ViewController* owner, QWidget* container)
{
    if (!container)
        return;
    auto* editor = new EditorViewController(owner);
    editor->setViewcontroller(owner);
    // Without a layout, the editor is made but is neither placed nor handed to the owner.
    if (!container->layout())
        return;
    container->layout()->addWidget(editor->view());
    owner->setEditorController(editor);
    editor->configureViewWithDarkTheme(Utility::shared().isDarkTheme());
}
