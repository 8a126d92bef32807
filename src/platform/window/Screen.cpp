/*
 * Wraps a QScreen in a guarded pointer and reports its geometries converted to the y-up screen
 * space; a screen that has gone away reads as an empty Rect. holdingMostOf compares the frame's
 * overlap area with each screen's whole geometry.
 */
#include "platform/window/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace platform {

Screen::Screen(QScreen* screen) : m_screen(screen) {}

QScreen* Screen::qScreen() const
{
    // m_screen is held as a QPointer<QObject>, so the cast restores the QScreen it was built from.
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

std::optional<Screen> Screen::holdingMostOf(const Rect& frame)
{
    std::optional<Screen> best;
    double bestArea = 0;
    for (QScreen* candidate : QGuiApplication::screens()) {
        const Rect area = rectFromQt(candidate->geometry());
        const double width = std::min(area.maxX(), frame.maxX()) - std::max(area.minX(), frame.minX());
        const double height = std::min(area.maxY(), frame.maxY()) - std::max(area.minY(), frame.minY());
        // Strict > keeps the first of equally covering screens, and a frame touching no screen
        // leaves best empty. A 100×100 frame lying 30 wide on one screen and 70 on the next picks
        // the second (7000 against 3000).
        if (width > 0 && height > 0 && width * height > bestArea) {
            bestArea = width * height;
            best = Screen(candidate);
        }
    }
    return best;
}

Rect Screen::frame() const
{
    return m_screen ? rectFromQt(qScreen()->geometry()) : Rect();
}

Rect Screen::visibleFrame() const
{
    return m_screen ? rectFromQt(qScreen()->availableGeometry()) : Rect();
}

} // namespace platform
