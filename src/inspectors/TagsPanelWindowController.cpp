#include "inspectors/TagsPanelWindowController.h"

#include "collection/ViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QScreen>

platform::UndoManager* TagsPanelWindowController::windowWillReturnUndoManager() const
{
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
    panel->setMovableByWindowBackground(true);
    panel->setMenuBarVisible(false);
    panel->setWindowTitle(QStringLiteral("Tags"));
    // Comes back where the user left it; the first time, beside the collection windows.
    const bool restored = panel->setFrameUsingName(QStringLiteral("TagsPanelWindow"));
    panel->setFrameAutosaveName(QStringLiteral("TagsPanelWindow"));
    panel->setLevel(platform::Window::FloatingLevel);
    if (!restored) {
        if (QWidget* front = QApplication::activeWindow()) {
            // Inside the right edge of the front window, and on its screen.
            const int width = qMax(panel->sizeHint().width(), 320);
            const QRect screen = front->screen() ? front->screen()->availableGeometry() : front->geometry();
            const int x = qMin(front->geometry().right() - 24 - width, screen.right() - width);
            panel->move(qMax(screen.left(), x), front->geometry().top() + 48);
        }
    }
}
