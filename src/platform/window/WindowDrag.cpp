#include "platform/window/WindowDrag.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

WindowDrag::WindowDrag(QWidget* window)
    : m_window(window)
{
}

bool WindowDrag::begin(const QPoint& globalPos)
{
    m_state = State::Idle;
    if (!m_window)
        return false;
    QWidget* top = m_window->window();
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove())
        return true;
    m_offset = globalPos - top->pos();
    m_state = State::Moving;
    return true;
}

void WindowDrag::press(const QPoint& globalPos)
{
    m_state = m_window ? State::Pressed : State::Idle;
    m_pressPos = globalPos;
}

void WindowDrag::moveTo(const QPoint& globalPos)
{
    if (m_state == State::Pressed) {
        if ((globalPos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        // The window manager's move starts from where the pointer is now; our own follows
        // from where the button went down.
        if (!begin(m_pressPos))
            return;
    }
    if (m_state == State::Moving && m_window)
        m_window->window()->move(globalPos - m_offset);
}

} // namespace platform
