#pragma once
// The applications the user is running, and notifications when one starts or ends.
//
// An application is a process of the user (ProcessTable) matched to a desktop entry of the
// XDG applications folders, tried in this order:
//   1. GIO_LAUNCHED_DESKTOP_FILE in its environment (where readable), when
//      GIO_LAUNCHED_DESKTOP_FILE_PID names the process itself (children inherit the variables);
//   2. its command line against the entries' Exec and TryExec programs: a script run by an
//      interpreter ("/bin/sh /opt/app/run"), then its executable and its argv[0];
//   3. the WM_CLASS of its top-level windows against the entries' StartupWMClass (and, as
//      desktops do, against the desktop-file ID without ".desktop").
// Only the processes of this desktop session count (DesktopSession: the same display, or for a
// process without one the same login session), as a task switcher lists its own; a process
// with a top-level window on our display always does. A process whose ancestor is the same
// application (a browser's helpers) is folded into that ancestor. A process that matches no entry is listed only when it shows a top-level window.
// Activation policy: a visible entry or a top-level window is regular; a hidden entry
// (NoDisplay) without window is an accessory.
//
// `list()` builds a snapshot on the calling thread (it reads /proc and the window list; call it
// off the main thread). The shared object polls in the background, once a second and only while
// someone is connected to one of its signals, and posts the changes on the main thread.
#include <QList>
#include <QObject>
#include <memory>

#include "platform/desktop/RunningApplication.h"

namespace platform {

class Timer;

class RunningApplications : public QObject {
    Q_OBJECT
public:
    using Application = std::shared_ptr<RunningApplication>;

    static RunningApplications& shared();

    // The running applications now, by process id. Any thread.
    static QList<Application> list();

    // The poll runs (someone observes); the first poll of this observation has come back.
    bool isPolling() const;
    bool hasPolled() const { return m_havePolled; }
    // Seconds between polls (1 s); on the program's clock.
    static constexpr double pollInterval = 1.0;

Q_SIGNALS:
    // An application appeared / ended since the previous poll. Main thread.
    void didLaunchApplication(const platform::RunningApplications::Application& application);
    void didTerminateApplication(const platform::RunningApplications::Application& application);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    RunningApplications();
    void updatePolling();
    void poll();
    void apply(const QList<Application>& now);

    Timer* m_timer = nullptr;
    QList<Application> m_last;
    bool m_havePolled = false;
    bool m_pollInFlight = false;
};

} // namespace platform
