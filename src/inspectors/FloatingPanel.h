#pragma once
// The set-up the inspector panels share: a floating tool window without menu bar, moved by its
// background, that comes back where the user left it (its frame kept under `autosaveName`)
// and opens the first time inside the right edge of the collection window it serves, on that
// window's screen.
#include <QString>

class QWidget;

namespace platform {
class Window;
}

void setUpFloatingPanel(platform::Window* panel, const QString& autosaveName);

// Keeps `window` above `owner`'s window (Window::setParentWindow), also when the person clicks
// into that one; the shared panels follow the collection window they are bound to. A panel
// without a kept frame is placed inside that window's right edge the first time, to the left of
// another panel of ours already there.
void keepAboveOwner(platform::Window* window, QWidget* owner);
