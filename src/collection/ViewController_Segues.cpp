// The segues of a collection window: which may run while a collection's versions are browsed,
// and what each destination is handed before it shows (this controller, and for some the
// selected app and the collection's context). The information panel and the tags panel are one
// for the whole program: each segue to them replaces the shared references.
#include "collection/ViewController.h"

#include "collection/CategorySelectorViewController.h"
#include "collection/CategorySelectorWindow.h"
#include "collection/CollectionPanels.h"
#include "collection/CollectionSegues.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/WebAppEditorViewController.h"
#include "kit/Utility.h"
#include "platform/window/Appearance.h"
#include "platform/window/Storyboard.h"

using namespace collectionsegues;

void ViewController::joinStoryboard()
{
    auto& storyboard = platform::Storyboard::main();
    registerScenesAndSegues(storyboard);
    // The side bar's editor is embedded from the scene when first needed (loadEditor).
    setStoryboardScene(&storyboard, CollectionViewControllerScene);
}

bool ViewController::embedsWithView(const QString& identifier) const
{
    // The side bar's editor is made when first needed (loadEditor).
    return identifier != EditorContainerSegue;
}

bool ViewController::shouldPerformSegue(const QString& identifier, QObject*)
{
    // A version browser puts the collection in a read-only state: no settings, no new web app.
    if (Utility::shared().browsingVersions())
        return identifier != PreferencesPopoverSegue && identifier != WebAppEditorSegue;
    return true;
}

void ViewController::prepareForSegue(platform::Segue& segue, QObject* sender)
{
    const QString identifier = segue.identifier();
    QObject* destination = segue.destinationController();
    if (identifier == InfoPanelSegue) {
        auto& window = collectionpanels::infoPanelWindowController();
        auto& panel = collectionpanels::infoPanelViewController();
        window = qobject_cast<InfoPanelWindowController*>(destination);
        panel = window ? qobject_cast<InfoPanelViewController*>(window->contentViewController()) : nullptr;
        if (panel) {
            panel->setViewcontroller(this);
            panel->setFilePath(selectedAppPath());
            panel->setApp(selectedApp());
            panel->updateAppInfos();
        }
    } else if (identifier == EditorContainerSegue) {
        m_editorController = qobject_cast<EditorViewController*>(destination);
        if (m_editorController)
            m_editorController->setViewcontroller(this);
    } else if (identifier == TagsPanelSegue) {
        auto& window = collectionpanels::tagsPanelWindowController();
        auto& panel = collectionpanels::tagsPanelViewController();
        window = qobject_cast<TagsPanelWindowController*>(destination);
        panel = window ? qobject_cast<TagsPanelViewController*>(window->contentViewController()) : nullptr;
        if (panel) {
            panel->setManagedObjectContext(managedObjectContext());
            panel->setViewcontroller(this);
            panel->fetchTags();
        }
    } else if (identifier == PreferencesPopoverSegue) {
        rotatePrefsButton();
    } else if (identifier == WebAppEditorSegue) {
        // Its window, above this one, is made where the form is presented (InspectorPanels).
        if (auto* form = qobject_cast<WebAppEditorViewController*>(destination))
            form->setViewcontroller(this);
    } else if (identifier == CategorySelectorSegue) {
        auto* selector = qobject_cast<CategorySelectorWindowController*>(destination);
        // The popup closed before (it may open only then): its successor takes its place.
        if (m_categorySelectorWindowController && m_categorySelectorWindowController != selector)
            m_categorySelectorWindowController->deleteLater();
        m_categorySelectorWindowController = selector;
        if (selector) {
            platform::followAppearanceOf(selector->window(), view());
            if (auto* content = qobject_cast<CategorySelectorViewController*>(selector->contentViewController()))
                content->setVc(this);
        }
    }
    platform::ViewController::prepareForSegue(segue, sender);
}

bool ViewController::categorySelectorCanOpen() const
{
    if (!m_categorySelectorWindowController)
        return true;
    CategorySelectorWindow* window = m_categorySelectorWindowController->selectorWindow();
    return !window || window->canOpen();
}

CategorySelectorWindowController* ViewController::categorySelectorWindowController() const
{
    return m_categorySelectorWindowController.data();
}
