/*
 * Builds the session of this program, or of another process, from the display and session
 * variables plus the kernel audit session read through ProcessTable, and decides whether another
 * session falls within this one. X display names are normalized on both sides, so differently
 * written names of one display compare equal.
 */
#include "platform/desktop/DesktopSession.h"

#include "platform/desktop/ProcessTable.h"

#include <unistd.h>

namespace platform {

QByteArray DesktopSession::normalizedDisplay(const QByteArray& display)
{
    QByteArray name = display.trimmed();
    // Only "unix" goes and the colon stays: "unix:0.0" becomes ":0.0", which the next steps turn
    // into ":0".
    if (name.startsWith("unix:"))
        name.remove(0, 4);
    const qsizetype colon = name.lastIndexOf(':');
    // A dot is looked for only after the last colon, so a host name's dots stay:
    // "host.example:1.2" gives "host.example:1".
    const qsizetype dot = name.indexOf('.', colon < 0 ? 0 : colon);
    if (colon >= 0 && dot > colon)
        name.truncate(dot);
    return name;
}

DesktopSession DesktopSession::ofThisProgram()
{
    DesktopSession session;
    session.display = normalizedDisplay(qgetenv("DISPLAY"));
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.loginSession = qgetenv("XDG_SESSION_ID");
    session.auditSession = ProcessTable::auditSession(::getpid());
    return session;
}

DesktopSession DesktopSession::ofProcess(qint64 pid, const QByteArray& environment)
{
    DesktopSession session;
    session.display = normalizedDisplay(ProcessTable::valueInEnvironment(environment, "DISPLAY").value_or(QByteArray()));
    session.waylandDisplay = ProcessTable::valueInEnvironment(environment, "WAYLAND_DISPLAY").value_or(QByteArray());
    session.loginSession = ProcessTable::valueInEnvironment(environment, "XDG_SESSION_ID").value_or(QByteArray());
    session.auditSession = ProcessTable::auditSession(pid);
    return session;
}

bool DesktopSession::includes(const DesktopSession& other) const
{
    if (display.isEmpty() && waylandDisplay.isEmpty() && loginSession.isEmpty() && !auditSession)
        return true; // nothing to tell sessions apart by
    // Once the other process names any display, its login and audit sessions no longer count: it
    // belongs only if one of the displays matches.
    if (!other.display.isEmpty() || !other.waylandDisplay.isEmpty())
        return (!display.isEmpty() && other.display == display)
            || (!waylandDisplay.isEmpty() && other.waylandDisplay == waylandDisplay);
    if (!loginSession.isEmpty() && !other.loginSession.isEmpty())
        return other.loginSession == loginSession;
    return auditSession && other.auditSession && *other.auditSession == *auditSession;
}

} // namespace platform
