#pragma once
// Moves a top-level window while the user drags a part of it that is no control (an own title
// bar, a window background). The window manager moves the window when it can
// (QWindow::startSystemMove, which also snaps to edges as the desktop does); where it cannot
// (platforms without the request, offscreen tests) the window follows the pointer itself.
#include <QPoint>
#include <QPointer>

class QWidget;

namespace platform {

class WindowDrag {
public:
    explicit WindowDrag(QWidget* window);

    // Starts a drag at the pointer's global position. True when a drag is under way (by the
    // window manager or by us).
    bool begin(const QPoint& globalPos);
    // True while we move the window ourselves (the window manager's moves need nothing more).
    bool isDragging() const { return m_dragging; }
    void moveTo(const QPoint& globalPos);
    void end() { m_dragging = false; }

private:
    QPointer<QWidget> m_window;
    QPoint m_offset; // pointer position minus the window's position
    bool m_dragging = false;
};

} // namespace platform
