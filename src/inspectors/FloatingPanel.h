#pragma once
// The set-up the inspector panels share: a floating tool window without menu bar, moved by its
// background, that comes back where the user left it (its frame kept under `autosaveName`)
// and opens the first time inside the right edge of the front window, on that window's screen.
#include <QString>

namespace platform {
class Window;
}

void setUpFloatingPanel(platform::Window* panel, const QString& autosaveName);
