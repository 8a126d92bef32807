#pragma once
// For tests that run the program itself, as a person starts it: an X display of the test's own
// (Xvfb, with the openbox window manager), and the program started on it (or offscreen) with the
// test's HOME and XDG folders, whose standard error the test can wait on.
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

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

// Xvfb on a display number nobody uses, and openbox on it when asked. `isRunning` is false
// when either is missing or did not start (the caller skips).
class XSession {
public:
    // The managed windows (_NET_CLIENT_LIST), oldest first.
    QList<ManagedWindow> managedWindows() const;
    // The environment a program needs to run on this display.
    QProcessEnvironment environment() const;

    explicit XSession(QSize screen = QSize(1280, 800), bool windowManager = true);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool isRunning() const { return m_running; }
    QString display() const { return m_display; }
    // Why it is not running.
    QString problem() const { return m_problem; }

private:
    bool rootHasProperty(const char* name) const;

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_problem;
    bool m_running = false;
};

// A program started with the test's environment plus `extra` (a value of "" removes the name).
class ProgramRun {
public:
    ProgramRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra);
    ~ProgramRun(); // ends the program (terminate, then kill)
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Waits (real time, at most `ms`) until the standard error holds `text`; false when the
    // program ended or the time ran out first.
    bool waitForError(const QByteArray& text, int ms = 60000);
    QByteArray standardError();
    QProcess& process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_error;
};

// Runs a program to its end (at most `ms`); answers its exit status (-1 when it did not end
// normally) and fills `out` and `err` when given.
int runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
    QByteArray* out = nullptr, QByteArray* err = nullptr, int ms = 60000);

} // namespace testsupport
