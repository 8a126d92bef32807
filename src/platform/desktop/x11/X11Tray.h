#pragma once
// What the X11 system tray (the freedesktop system tray protocol) tells its icons: the colour
// it wants them drawn in, which follows the panel's light or dark look. Uses a connection of its
// own to $DISPLAY for the one question.
#include <QColor>
#include <optional>

namespace platform {

// The foreground colour of _NET_SYSTEM_TRAY_COLORS on the tray manager of the default screen;
// none without a display, without a tray, or when the tray announces no colours.
std::optional<QColor> x11TrayForegroundColor();

} // namespace platform
