#pragma once
// What the X server and its window manager say about the screen, read over a connection of the
// test's own (EWMH properties, geometry), and input sent through the X server (xdotool), as a
// person's mouse and keyboard would send it, also while another program has the focus.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "X11Connection.h"

struct xcb_connection_t;

class X11Desktop {
public:
    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // Managed client windows, bottom to top (_NET_CLIENT_LIST_STACKING).
    QList<quint32> stacking();
    // The active window (_NET_ACTIVE_WINDOW); 0 for none.
    quint32 activeWindow();
    // The work area of the first desktop (_NET_WORKAREA), in root coordinates.
    QRect workArea();
    // The window with its decorations, in root coordinates.
    QRect frameRect(quint32 window);
    // The strip along the top or bottom screen edge the window keeps free for itself
    // (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT), in root coordinates; empty for none.
    QRect reservedStrip(quint32 window);
    QString title(quint32 window);
    // The largest picture of the window's icon (_NET_WM_ICON); null without one.
    QImage icon(quint32 window);
    quint32 transientFor(quint32 window);
    // Whether the window manager lists the window's state atom (for example "_NET_WM_STATE_ABOVE").
    bool hasState(quint32 window, const char* state);
    // Waits for the server and the window manager to settle: stacking and focus unchanged over
    // a few round trips, at most `timeoutMs`.
    void settle(int timeoutMs = 2000);

    // Asks the window manager to close the window, as its close button or a task bar does.
    void closeWindow(quint32 window);

    // A desktop panel along the top edge (a dock window reserving its strip), as desktops have:
    // the work area begins below it.
    void showDesktopPanel(int height);
    // Where the desktop panel lies, in root coordinates (empty without one).
    QRect desktopPanel();

    // Another program's window (a client of its own), shown and given the focus.
    quint32 showOtherProgram(const QRect& rect, const QString& title);
    void closeOtherProgram();

    // Input through the X server.
    static bool click(const QPoint& rootPoint);
    static bool key(const QString& keys); // xdotool key names, e.g. "ctrl+i"
    static bool typeText(const QString& text);
    // Turns the mouse wheel over `rootPoint` by `clicks` notches: down for positive, up for
    // negative.
    static bool wheel(const QPoint& rootPoint, int clicks);

private:
    testsupport::X11Connection m_x;
    xcb_connection_t* m_other = nullptr; // the other program's own connection
    xcb_connection_t* m_panelConnection = nullptr;
    quint32 m_otherWindow = 0;
    quint32 m_panel = 0;
};
