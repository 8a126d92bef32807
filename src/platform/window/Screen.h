#pragma once
// A display as the program sees it: its whole frame and its visible frame (without panels and
// docks of the desktop) in the y-up screen space of Geometry.h.
#include "platform/window/Geometry.h"

#include <QList>
#include <QPointer>
#include <optional>

class QScreen;

namespace platform {

class Screen {
public:
    explicit Screen(QScreen* screen);

    // The primary screen, when there is one.
    static std::optional<Screen> mainScreen();
    static QList<Screen> screens();
    // The screen holding the larger part of `frame`; none when it lies on no screen.
    static std::optional<Screen> holdingMostOf(const Rect& frame);

    Rect frame() const;
    Rect visibleFrame() const; // the desktop's work area
    QScreen* qScreen() const;
    bool isValid() const { return !m_screen.isNull(); }
    friend bool operator==(const Screen& a, const Screen& b) { return a.m_screen == b.m_screen; }

private:
    QPointer<QObject> m_screen; // a QScreen
};

} // namespace platform
