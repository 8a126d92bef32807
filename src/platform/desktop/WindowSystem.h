#pragma once
// What the program needs of the display server about other programs' windows: the list of
// top-level windows with the process and class that own them, and bringing one to the front.
// One interface, a backend per display server: X11 (EWMH over xcb) in desktop/x11/; where no
// backend fits, a null one that lists nothing and activates nothing.
//
// Backends keep a connection of their own, so the functions may be called from any thread.
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace platform {

struct WindowInfo {
    quint64 id = 0;
    qint64 pid = 0;           // _NET_WM_PID; 0 when the window does not say
    QString resourceName;     // WM_CLASS instance ("org.example.app")
    QString resourceClass;    // WM_CLASS class ("Org.example.App")
    QString title;
};

// A strip along the top or bottom edge of the screen that the window manager keeps free for a
// window (a dock or panel): `area` is the window's frame in the root window's pixels; the strip
// reaches from the screen's edge to the window's far side, across the window's width.
struct ReservedEdge {
    enum class Edge { Top, Bottom };
    Edge edge = Edge::Top;
    QRect area;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The backend for the display the program runs on, made on first use.
    static WindowSystem& shared();

    // Whether this backend can see other programs' windows at all.
    virtual bool isAvailable() const = 0;
    // The managed top-level windows, oldest first (the window manager's client list).
    virtual QList<WindowInfo> topLevelWindows() = 0;
    // Asks the window manager to raise and focus the window (un-minimizing it); false when the
    // request could not be sent.
    virtual bool activateWindow(quint64 id) = 0;
    // Asks that task bars and pagers leave the window out (_NET_WM_STATE_SKIP_TASKBAR and
    // _NET_WM_STATE_SKIP_PAGER), or list it again; for a window not shown yet the request waits
    // on the window until it is. False when it could not be sent.
    virtual bool setSkipsTaskbarAndPager(quint64 id, bool skip) = 0;
    // Asks that the window be kept above normal windows (_NET_WM_STATE_ABOVE), or no longer;
    // for a window not shown yet the request waits on the window until it is. The window stays
    // the one the window manager manages: changing Qt's stays-on-top flag instead makes a new
    // native window, which the window manager takes for a new one. False when it could not be
    // sent.
    virtual bool setKeptAbove(quint64 id, bool above) = 0;
    // Asks that maximised windows and the desktop's work area leave the strip free
    // (_NET_WM_STRUT_PARTIAL and _NET_WM_STRUT), or, with none, gives it back. False when the
    // window manager keeps no strips free or the request could not be sent.
    virtual bool setReservedEdge(quint64 id, const std::optional<ReservedEdge>& edge) = 0;
};

} // namespace platform
