#include "X11TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>
#include <xcb/xcb.h>

namespace testsupport {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Maps a small window and waits until the window manager lists it among its clients: a window
// manager that announced itself may still be setting up, and windows shown meanwhile would not
// be managed.
bool windowManagerManages(const QString& display, QProcess& windowManager)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), &screen);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t clientList = internAtom(connection, "_NET_CLIENT_LIST");
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root->root, 0, 0, 10, 10, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, 0, nullptr);
    xcb_map_window(connection, probe);
    xcb_flush(connection);
    const auto listed = [&] {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root->root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
        bool found = false;
        if (reply) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
            found = std::find(ids, ids + count, probe) != ids + count;
        }
        std::free(reply);
        return found;
    };
    bool managed = false;
    QElapsedTimer timer;
    timer.start();
    while (!managed && timer.elapsed() < 10000 && windowManager.state() == QProcess::Running) {
        managed = listed();
        if (!managed)
            windowManager.waitForFinished(20);
    }
    // The probe must be gone from the window manager's list before this connection ends: the
    // server hands the next client the same window numbers, and a window manager still letting
    // go of the probe would clear the states of the test's first window, which has its number.
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    timer.restart();
    while (managed && listed() && timer.elapsed() < 5000 && windowManager.state() == QProcess::Running)
        windowManager.waitForFinished(20);
    xcb_disconnect(connection);
    return managed;
}

} // namespace

X11TestServer::~X11TestServer()
{
    for (QProcess* process : { &m_windowManager, &m_server }) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
}

QString X11TestServer::start(bool withWindowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QStringLiteral("Xvfb is missing");
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (withWindowManager && openbox.isEmpty())
        return QStringLiteral("openbox is missing");

    int number = 200 + int(QCoreApplication::applicationPid() % 500);
    const auto taken = [](int n) {
        return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n));
    };
    while (taken(number))
        ++number;
    m_display = QStringLiteral(":%1").arg(number);
    m_server.start(xvfb,
        { m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x600x24"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(socket) && timer.elapsed() < 10000)
        m_server.waitForFinished(20); // 20 ms at a time; a server that failed to start ends the wait
    if (!QFileInfo::exists(socket))
        return QStringLiteral("Xvfb did not start");
    qputenv("DISPLAY", m_display.toLocal8Bit());

    if (withWindowManager) {
        // openbox with the system's configuration and themes (it will not run without a
        // theme); HOME and the user's XDG folders are the test's own already.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.start(openbox, { QStringLiteral("--sm-disable") });
        if (!m_windowManager.waitForStarted(10000) || !windowManagerManages(m_display, m_windowManager))
            return QStringLiteral("openbox did not start");
    }
    return {};
}

} // namespace testsupport
