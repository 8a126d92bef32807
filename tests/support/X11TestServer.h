#pragma once
// An X server of the test's own (Xvfb on a display number nobody uses), optionally with a window
// manager (openbox), for the tests that need the real X11 road. Starting fails, and the test
// skips, where the programs are missing (scripts/install-deps installs them).
#include <QProcess>
#include <QString>

namespace testsupport {

class X11TestServer {
public:
    ~X11TestServer();

    // Starts the server, and openbox when `withWindowManager`, and sets DISPLAY to it. Empty on
    // success, otherwise why it could not start.
    QString start(bool withWindowManager);
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

} // namespace testsupport
