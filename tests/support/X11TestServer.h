#pragma once
// An X server of the test's own (Xvfb, which picks a free display itself, so tests running side
// by side never share one), with the openbox window manager on it when asked, for the tests that
// need the real X11 road: stacking, focus, placement, hot keys and what a person sees. The
// servers end with this object, and with the test process however it ends. Where Xvfb or
// openbox is missing or does not start, `isRunning` is false and `problem` says why (the test
// skips; scripts/install-deps installs them).
#include <QList>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

namespace testsupport {

// A window the window manager manages, as the X server tells it.
struct ManagedWindow {
    quint32 id = 0;
    qint64 pid = 0; // _NET_WM_PID
    QString title; // _NET_WM_NAME
    bool fullscreen = false; // _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN
    bool mapped = false;
    QRect geometry; // the client area on the screen
};

class X11TestServer {
public:
    // Starts Xvfb with one screen of `screen` and, when `windowManager`, openbox on it, and waits
    // until the window manager manages the screen. Nothing in this process's environment changes:
    // pass `environment()` to programs started on it, or set DISPLAY.
    explicit X11TestServer(QSize screen = QSize(1280, 800), bool windowManager = true);
    ~X11TestServer();
    X11TestServer(const X11TestServer&) = delete;
    X11TestServer& operator=(const X11TestServer&) = delete;

    bool isRunning() const { return m_problem.isEmpty(); }
    // Why it is not running.
    QString problem() const { return m_problem; }
    QString display() const { return m_display; }
    // The environment a program needs to run on this display.
    QProcessEnvironment environment() const;
    // The managed windows (_NET_CLIENT_LIST), oldest first.
    QList<ManagedWindow> managedWindows() const;
    // The titles of the managed windows that are mapped (shown), oldest first.
    QStringList shownTitles() const;

private:
    QString start(QSize screen, bool windowManager);
    void stop();

    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    QString m_display;
    QString m_problem;
};

// For a test program that runs on the X11 road as a whole: the server and window manager started
// before the application object exists, and this process pointed at them (DISPLAY, and Qt's xcb
// platform). Null, with the problem on standard error, when they cannot start.
std::unique_ptr<X11TestServer> startOwnDesktop(QSize screen);

} // namespace testsupport
