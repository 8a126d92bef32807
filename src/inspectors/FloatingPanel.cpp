#include "inspectors/FloatingPanel.h"

#include "platform/window/Window.h"

#include <QApplication>
#include <QScreen>

void setUpFloatingPanel(platform::Window* panel, const QString& autosaveName)
{
    if (!panel)
        return;
    panel->setMovableByWindowBackground(true);
    panel->setMenuBarVisible(false);
    const bool restored = panel->setFrameUsingName(autosaveName);
    panel->setFrameAutosaveName(autosaveName);
    panel->setLevel(platform::Window::FloatingLevel);
    if (restored)
        return;
    if (QWidget* front = QApplication::activeWindow()) {
        const int width = qMax(panel->sizeHint().width(), 320);
        const QRect screen = front->screen() ? front->screen()->availableGeometry() : front->geometry();
        const int x = qMin(front->geometry().right() - 24 - width, screen.right() - width);
        panel->move(qMax(screen.left(), x), front->geometry().top() + 48);
    }
}

void keepAboveOwner(platform::Window* window, QWidget* owner)
{
    if (window && owner)
        window->setParentWindow(owner);
}
