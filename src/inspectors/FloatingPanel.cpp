/*
 * Sets up the floating inspector panels and chooses where each one first opens beside its
 * collection window. setUpFloatingPanel restores a kept frame under the autosave name and marks
 * the panel with a property when none was kept. keepAboveOwner always parents the panel to its
 * owner. Only while that mark is set does it clear it and compute a first position, so later calls
 * just reparent.
 */
#include "inspectors/FloatingPanel.h"

#include "platform/window/Window.h"

#include <QApplication>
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
    // The panel sits 24 px inside the owner's right edge and 48 px below its top, clamped to the
    // screen. With the owner's right at 1400 and a width of 320, x is 1056 unless the screen's
    // right edge forces it further left.
    QPoint place(qMax(screen.left(), qMin(front->geometry().right() - 24 - width, screen.right() - width)),
                 qMax(screen.top(), front->geometry().top() + 48));
    // Another panel of ours open there already: this one opens to its left.
    const QSize size(width, window->sizeHint().height());
    const auto panelAt = [window, front, &size](QPoint at) -> QWidget* {
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != window && other != front && other->isVisible() && qobject_cast<platform::Window*>(other)
                && other->frameGeometry().intersects(QRect(at, size)))
                return other;
        return nullptr;
    };
    // Moves left at most four times, each time 12 px left of the panel it overlaps, never past the
    // screen's left edge.
    for (int step = 0; step < 4; ++step) {
        QWidget* other = panelAt(place);
        if (!other)
            break;
        place.setX(qMax(screen.left(), other->frameGeometry().left() - 12 - width));
    }
    window->move(place);
}
