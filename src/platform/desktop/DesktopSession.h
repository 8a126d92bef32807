#pragma once
// The desktop session a process belongs to, as a task switcher tells its own applications from
// the rest of the user's processes: the display it shows its windows on, else the login session
// it was started in.
//
// - A process that names a display (DISPLAY, or WAYLAND_DISPLAY, in its environment) belongs to
//   the session of that display: a program of another X server or another seat is not ours,
//   even when it was started from our login.
// - A process that names none (a daemon, a program of a terminal without a display) belongs to
//   its login session: XDG_SESSION_ID in its environment, else the kernel's audit session
//   (/proc/<pid>/sessionid), which every process of one login inherits.
// When this program itself knows none of these (no display and no session), it cannot tell,
// and every process counts as of its session.
#include <QByteArray>
#include <optional>

namespace platform {

struct DesktopSession {
    QByteArray display;        // the X display, without its screen (":0" for ":0.0" and "unix:0")
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray loginSession;   // XDG_SESSION_ID
    std::optional<quint32> auditSession;

    // This program's session, from its environment now.
    static DesktopSession ofThisProgram();
    // The session of process `pid` whose environment block ("NAME=value" entries, each ending
    // in NUL) is `environment` (empty when unreadable).
    static DesktopSession ofProcess(qint64 pid, const QByteArray& environment);

    // An X display name without its screen number, "unix:" written as the local host.
    static QByteArray normalizedDisplay(const QByteArray& display);

    // Whether a process of session `other` belongs to this one (see above).
    bool includes(const DesktopSession& other) const;
};

} // namespace platform
