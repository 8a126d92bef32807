#include "platform/window/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

Screen::Screen(QScreen* screen) : m_screen(screen) {}

QScreen* Screen::qScreen() const
{
    return static_cast<QScreen*>(m_screen.data());
}

std::optional<Screen> Screen::mainScreen()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return Screen(s);
    return std::nullopt;
}

QList<Screen> Screen::screens()
{
    QList<Screen> result;
    for (QScreen* s : QGuiApplication::screens())
        result.append(Screen(s));
    return result;
}

Rect Screen::frame() const
{
    return m_screen ? rectFromQt(qScreen()->geometry()) : Rect();
}

Rect Screen::visibleFrame() const
{
    return m_screen ? rectFromQt(qScreen()->availableGeometry()) : Rect();
}

double Screen::backingScaleFactor() const
{
    return m_screen ? qScreen()->devicePixelRatio() : 1.0;
}

} // namespace platform
