#include "inspectors/FloatingPanel.h"

#include "platform/window/Window.h"

#include <QScreen>

namespace {
// Set on a panel whose first place is still to be chosen.
const char* const NeedsPlacing = "mavuPanelNeedsPlacing";
} // namespace

void setUpFloatingPanel(platform::Window* panel, const QString& autosaveName)
{
    if (!panel)
        return;
    panel->setMovableByWindowBackground(true);
    panel->setMenuBarVisible(false);
    const bool restored = panel->setFrameUsingName(autosaveName);
    panel->setFrameAutosaveName(autosaveName);
    panel->setLevel(platform::Window::FloatingLevel);
    // Placed beside its collection window once it knows it (keepAboveOwner).
    panel->setProperty(NeedsPlacing, !restored);
}

void keepAboveOwner(platform::Window* window, QWidget* owner)
{
    if (!window || !owner)
        return;
    window->setParentWindow(owner);
    if (!window->property(NeedsPlacing).toBool())
        return;
    window->setProperty(NeedsPlacing, false);
    const QWidget* front = owner->window();
    const int width = qMax(window->sizeHint().width(), 320);
    const QRect screen = front->screen() ? front->screen()->availableGeometry() : front->geometry();
    const int x = qMin(front->geometry().right() - 24 - width, screen.right() - width);
    window->move(qMax(screen.left(), x), qMax(screen.top(), front->geometry().top() + 48));
}
