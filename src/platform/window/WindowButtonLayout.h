#pragma once
// Where the desktop puts the close, minimise and maximise buttons of a window's title bar, so
// that our own title bars put them in the same places.
//
// Read, in this order: KDE's button layout (kwinrc, [org.kde.kdecoration2] ButtonsOnLeft and
// ButtonsOnRight) on a KDE desktop; the window manager's "button-layout" setting of GNOME,
// Cinnamon or MATE on those desktops; GTK's "gtk-decoration-layout" (settings.ini of GTK 4 or
// 3) anywhere. Without any of them, or when none names a button: minimise, maximise and close
// on the right, as most desktops have them. Buttons other than these three are left out.
#include <QList>
#include <QString>
#include <optional>

namespace platform {

enum class WindowButton { Close, Miniaturize, Zoom };

struct WindowButtonLayout {
    QList<WindowButton> left;  // from left to right
    QList<WindowButton> right; // from left to right
    bool operator==(const WindowButtonLayout&) const = default;
};

// GTK's form: the buttons left of the colon and right of it, comma-separated, by name
// ("appmenu:minimize,maximize,close"). None when the text names no button.
std::optional<WindowButtonLayout> gtkButtonLayout(const QString& text);
// KDE's form: one letter a button (X close, I minimise, A maximise) for each side.
std::optional<WindowButtonLayout> kdeButtonLayout(const QString& left, const QString& right);
// The layout of minimise, maximise and close on the right.
WindowButtonLayout defaultButtonLayout();

// The running desktop's layout (see above), read once per run.
WindowButtonLayout desktopButtonLayout();
// Reads the desktop's settings again (tests).
void resetDesktopButtonLayout();

} // namespace platform
