#include "inspectors/TagsPanelWindowController.h"

#include "collection/ViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "platform/window/Window.h"

#include <QApplication>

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
    // Comes back where the user left it; the first time, beside the collection windows.
    const bool restored = panel->setFrameUsingName(QStringLiteral("TagsPanelWindow"));
    panel->setFrameAutosaveName(QStringLiteral("TagsPanelWindow"));
    panel->setLevel(platform::Window::FloatingLevel);
    if (!restored) {
        if (QWidget* front = QApplication::activeWindow())
            panel->move(front->geometry().topRight() - QPoint(panel->width() + 24, -48));
    }
}
