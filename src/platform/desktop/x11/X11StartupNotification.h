#pragma once
// The end of a launch that another process of ours received (EWMH startup notification and
// focus): the window that answers the launch carries the launch's startup id and user time, is
// activated with that time (so a window manager that prevents focus stealing gives it the focus
// the person asked for), and the launch's "remove" message ends the launcher's busy cursor.
// Uses Qt's own X connection; does nothing on another platform.
#include <QByteArray>

class QWidget;

namespace platform {

// `window` may be null: then only the busy cursor ends.
void x11CompleteLaunch(QWidget* window, const QByteArray& startupId);

// The X server time a startup id carries ("..._TIME<time>"), 0 when it carries none.
quint32 startupIdTime(const QByteArray& startupId);

} // namespace platform
