#pragma once
// The window system on X11: the window manager's client list (_NET_CLIENT_LIST), each window's
// WM_CLASS, _NET_WM_PID and title, and activation through a _NET_ACTIVE_WINDOW client message
// (EWMH), the task bar, pager and "above" states of a window, and the screen edges it keeps free
// (struts). Uses an xcb connection of its own, so it works from any thread and whatever Qt
// platform the program runs on.
#include "platform/desktop/WindowSystem.h"

#include <memory>
#include <mutex>

struct xcb_connection_t;

namespace platform {

class X11WindowSystem final : public WindowSystem {
public:
    // A backend for $DISPLAY, or null when there is no X display to connect to.
    static std::unique_ptr<X11WindowSystem> connect();
    ~X11WindowSystem() override;

    bool isAvailable() const override { return true; }
    QList<WindowInfo> topLevelWindows() override;
    bool activateWindow(quint64 id) override;
    bool setSkipsTaskbarAndPager(quint64 id, bool skip) override;
    bool setKeptAbove(quint64 id, bool above) override;
    bool setReservedEdge(quint64 id, const std::optional<ReservedEdge>& edge) override;

private:
    struct Atoms;
    X11WindowSystem(xcb_connection_t* connection, quint32 root);
    // Whether the window manager says it supports `atom` (_NET_SUPPORTED on the root window).
    bool supports(quint32 atom);
    // Adds or removes two _NET_WM_STATE atoms (the most one request carries): asked of the window
    // manager for a shown window, written on the window for one not shown yet.
    bool setStates(quint64 id, quint32 first, quint32 second, bool on);

    std::mutex m_mutex; // one request-reply round at a time keeps the replies in order
    xcb_connection_t* m_connection;
    quint32 m_root;
    std::unique_ptr<Atoms> m_atoms;
};

} // namespace platform
