#pragma once
// An X server of the test's own (Xvfb) with a window manager (openbox) on it, for tests of what
// a person sees on an X11 desktop: stacking, focus, placement and rendered pixels. Started
// before the application object connects to it; both servers end with the test process, also
// when it is killed.
#include <QSize>
#include <QString>

namespace testsupport {

// Starts Xvfb with one screen of `size` and openbox on it, waits until the window manager
// manages the screen, and points DISPLAY and QT_QPA_PLATFORM (xcb) at them. False, with a
// message on stderr, when either cannot start.
bool startOwnDisplay(QSize size);
// Ends the window manager and the X server (after the application object is gone).
void stopOwnDisplay();

} // namespace testsupport
