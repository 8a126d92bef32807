#include "platform/window/WindowDrag.h"

#include <QWidget>
#include <QWindow>

namespace platform {

WindowDrag::WindowDrag(QWidget* window) : m_window(window) {}

bool WindowDrag::begin(const QPoint& globalPos)
{
    m_dragging = false;
    if (!m_window)
        return false;
    QWidget* top = m_window->window();
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove())
        return true;
    m_offset = globalPos - top->pos();
    m_dragging = true;
    return true;
}

void WindowDrag::moveTo(const QPoint& globalPos)
{
    if (m_dragging && m_window)
        m_window->window()->move(globalPos - m_offset);
}

} // namespace platform
