#pragma once
// Moves a top-level window while the user drags a part of it that is no control (an own title
// bar, a window background). The window manager moves the window when it can
// (QWindow::startSystemMove, which also snaps to edges as the desktop does); where it cannot
// (platforms without the request, offscreen tests) the window follows the pointer itself.
//
// A press on a bar or a background is often only a click (to take the focus, or the first of a
// double click): `press` waits until the pointer has gone the desktop's drag distance before it
// asks for the move, because the window manager's move takes the pointer and the keyboard from
// the window until the button is released. `begin` starts at once, for a handle that is there
// to be dragged.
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
    // A press at the pointer's global position that becomes a drag once the pointer moves far
    // enough (in `moveTo`).
    void press(const QPoint& globalPos);
    // True from a press until its release, and while we move the window ourselves (the window
    // manager's moves need nothing more).
    bool isDragging() const { return m_state != State::Idle; }
    void moveTo(const QPoint& globalPos);
    void end() { m_state = State::Idle; }

private:
    enum class State { Idle, Pressed, Moving };

    QPointer<QWidget> m_window;
    QPoint m_pressPos;
    QPoint m_offset; // pointer position minus the window's position
    State m_state = State::Idle;
};

} // namespace platform
