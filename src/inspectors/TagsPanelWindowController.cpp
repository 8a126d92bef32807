/*
 * Builds the tags panel's window as a tool window with a fixed dark look and a saved floating
 * frame. It also hands out the undo manager of whichever collection window the panel's content is
 * bound to, so undo and redo in the panel act on that collection.
 */
#include "inspectors/TagsPanelWindowController.h"

#include "collection/ViewController.h"
#include "inspectors/FloatingPanel.h"
#include "inspectors/TagsPanelViewController.h"
#include "platform/window/Appearance.h"
#include "platform/window/Window.h"


platform::UndoManager* TagsPanelWindowController::windowWillReturnUndoManager() const
{
    // The content may be another controller or none yet, and the panel may be bound to no
    // collection; in each case no undo manager comes back.
    auto* panel = qobject_cast<TagsPanelViewController*>(contentViewController());
    ::ViewController* bound = panel ? panel->viewcontroller() : nullptr;
    return bound ? bound->undoManager() : nullptr;
}

void TagsPanelWindowController::loadWindow()
{
    setWindow(new platform::Window(nullptr, Qt::Tool));
}

void TagsPanelWindowController::windowDidLoad()
{
    platform::WindowController::windowDidLoad();
    platform::Window* panel = window();
    if (!panel)
        return;
    panel->setWindowTitle(QStringLiteral("Tags"));
    // A dark panel, whatever the theme: its list darkens it further and shows white names.
    platform::setAppearance(panel, platform::Appearance::Dark, TagsPanelViewController::PanelColor);
    setUpFloatingPanel(panel, QStringLiteral("TagsPanelWindow"));
}
