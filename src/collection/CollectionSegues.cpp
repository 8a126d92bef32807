/*
 * Registers the collection window's scenes and segues in a storyboard, each only when the
 * storyboard has nothing under that name yet. The panel scenes and the category selector are built
 * by a factory that creates the window controller and gives it a new content view controller made
 * with the window controller as its argument. The editor and web-app editor scenes are bare view
 * controllers. Each segue names its destination scene; the embed segue also names the collection
 * scene as its source, and the web-app segue carries its own performer.
 */
#include "collection/CollectionSegues.h"

#include "collection/CategorySelectorViewController.h"
#include "collection/CategorySelectorWindow.h"
#include "collection/ViewController.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/InfoPanelWindowController.h"
#include "inspectors/InspectorPanels.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/TagsPanelWindowController.h"
#include "inspectors/WebAppEditorViewController.h"
#include "platform/window/Storyboard.h"

namespace collectionsegues {

namespace {

// Generic over the window controller type and its content type, so one factory body serves the
// info, tags and category selector scenes.
template<typename WindowControllerT, typename ContentT> QObject* panelScene()
{
    auto* controller = new WindowControllerT;
    controller->setContentViewController(new ContentT(controller));
    return controller;
}

// The check-then-register order is what keeps a scene registered earlier under the same name in
// place.
void sceneOnce(platform::Storyboard& storyboard, const QString& scene, platform::Storyboard::SceneFactory factory)
{
    if (!storyboard.hasScene(scene))
        storyboard.registerScene(scene, std::move(factory));
}

// Source and performer are empty by default: only the embed segue names a source, and only the
// web-app segue passes a performer.
void segueOnce(platform::Storyboard& storyboard, const QString& identifier, platform::Segue::Kind kind,
    const QString& destination, const QString& source = QString(), platform::Storyboard::Performer performer = {})
{
    if (!storyboard.hasSegue(identifier))
        storyboard.registerSegue(identifier, kind, destination, source, std::move(performer));
}

// The web-app form opens as a dialog over the collection window that asked for it.
void presentWebAppForm(platform::Segue& segue, QObject*)
{
    // Each qobject_cast gives null when the controller is not of the expected type, and that null
    // is passed on as it is.
    InspectorPanels::presentWebAppForm(qobject_cast<ViewController*>(segue.sourceController()),
        qobject_cast<WebAppEditorViewController*>(segue.destinationController()));
}

} // namespace

void registerScenesAndSegues(platform::Storyboard& storyboard)
{
    using Kind = platform::Segue::Kind;
    sceneOnce(storyboard, EditorScene, [] { return new EditorViewController; });
    sceneOnce(storyboard, InfoPanelScene, [] { return panelScene<InfoPanelWindowController, InfoPanelViewController>(); });
    sceneOnce(storyboard, TagsPanelScene, [] { return panelScene<TagsPanelWindowController, TagsPanelViewController>(); });
    sceneOnce(storyboard, WebAppEditorScene, [] { return new WebAppEditorViewController; });
    sceneOnce(storyboard, CategorySelectorScene, [] {
        return panelScene<CategorySelectorWindowController, CategorySelectorViewController>();
    });
    // The preferences popover's scene belongs to the application shell.

    segueOnce(storyboard, EditorContainerSegue, Kind::Embed, EditorScene, CollectionViewControllerScene);
    segueOnce(storyboard, InfoPanelSegue, Kind::Show, InfoPanelScene);
    segueOnce(storyboard, TagsPanelSegue, Kind::Show, TagsPanelScene);
    // This segue names a destination scene that no call in this function registers.
    segueOnce(storyboard, PreferencesPopoverSegue, Kind::Custom, PreferencesPopoverScene);
    segueOnce(storyboard, WebAppEditorSegue, Kind::Custom, WebAppEditorScene, QString(), presentWebAppForm);
    segueOnce(storyboard, CategorySelectorSegue, Kind::Show, CategorySelectorScene);
}

} // namespace collectionsegues
