#include "inspectors/TagsPanelWindowController.h"

#include "collection/ViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "platform/window/Window.h"

platform::UndoManager* TagsPanelWindowController::windowWillReturnUndoManager() const
{
    auto* panel = qobject_cast<TagsPanelViewController*>(contentViewController());
    ::ViewController* bound = panel ? panel->viewcontroller() : nullptr;
    return bound ? bound->undoManager() : nullptr;
}

void TagsPanelWindowController::windowDidLoad()
{
    platform::WindowController::windowDidLoad();
    platform::Window* panel = window();
    if (!panel)
        return;
    panel->setMovableByWindowBackground(true);
    panel->setWindowTitle(QStringLiteral("Tags"));
    panel->setFrameAutosaveName(QStringLiteral("TagsPanelWindow"));
}
