#pragma once
// The single tags panel's window controller: a dark panel, movable by its background, whose
// frame is kept under "TagsPanelWindow". The panel's edits go to the bound collection's undo
// manager (`undoManager`).
#include "platform/window/WindowController.h"

namespace platform {
class UndoManager;
}

class TagsPanelWindowController : public platform::WindowController {
    Q_OBJECT
public:
    // Placed where the person left it or beside its collection window, never cascaded.
    explicit TagsPanelWindowController(QObject* parent = nullptr) : platform::WindowController(nullptr, parent)
    {
        setShouldCascadeWindows(false);
    }

    // The bound collection window's undo manager; none when the panel is bound to none.
    platform::UndoManager* windowWillReturnUndoManager() const;

protected:
    void loadWindow() override;
    void windowDidLoad() override;
};
