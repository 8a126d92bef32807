#include "ProgramSession.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace testsupport {

namespace {

QProcessEnvironment environmentWith(const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : extra.keys()) {
        if (extra.value(name).isEmpty())
            env.remove(name);
        else
            env.insert(name, extra.value(name));
    }
    return env;
}

// How long the X server and the window manager may take to start on a busy machine.
constexpr int StartTimeout = 30000;

} // namespace

XSession::XSession(QSize screen, bool windowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || (windowManager && openbox.isEmpty())) {
        m_problem = QStringLiteral("Xvfb and openbox are needed (scripts/install-deps installs them).");
        return;
    }
    // The server picks a free display itself and writes its number once it takes connections:
    // tests running side by side never share one.
    m_server.start(xvfb,
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
            QStringLiteral("tcp") });
    QElapsedTimer timer;
    timer.start();
    QByteArray number;
    while (!number.endsWith('\n') && timer.elapsed() < StartTimeout && m_server.state() != QProcess::NotRunning)
        if (m_server.waitForReadyRead(100))
            number += m_server.readAllStandardOutput();
    if (!number.endsWith('\n') || m_server.state() != QProcess::Running) {
        m_problem = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_display = QStringLiteral(":%1").arg(QString::fromLatin1(number.trimmed()));
    if (windowManager) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        // Its theme and default settings are system data, not the test's (empty) folders.
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.start(openbox, {});
        m_windowManager.waitForStarted(StartTimeout); // "Starting" until then, which the loop below takes for ended
        // openbox manages the screen once it has set its check window on the root.
        bool managing = false;
        timer.restart();
        while (!managing && timer.elapsed() < StartTimeout && m_windowManager.state() == QProcess::Running) {
            m_windowManager.waitForFinished(50);
            managing = rootHasProperty("_NET_SUPPORTING_WM_CHECK");
        }
        if (!managing) {
            m_problem = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(m_windowManager.readAllStandardError());
            return;
        }
    }
    m_running = true;
}

XSession::~XSession()
{
    for (QProcess* process : { &m_windowManager, &m_server }) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
}

bool XSession::rootHasProperty(const char* name) const
{
    xcb_connection_t* c = xcb_connect(m_display.toLocal8Bit().constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return false;
    }
    bool found = false;
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_property_reply_t* value
            = xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_ANY, 0, 1), nullptr);
        found = value && value->type != XCB_ATOM_NONE;
        std::free(value);
    }
    std::free(atom);
    xcb_disconnect(c);
    return found;
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    return env;
}

QList<ManagedWindow> XSession::managedWindows() const
{
    QList<ManagedWindow> windows;
    xcb_connection_t* c = xcb_connect(m_display.toLocal8Bit().constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return windows;
    }
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    const auto property = [c](xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        xcb_get_property_reply_t* reply
            = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(
                static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t fullscreen = atom("_NET_WM_STATE_FULLSCREEN");
    const QByteArray list = property(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (qsizetype at = 0; at + 4 <= list.size(); at += 4) {
        ManagedWindow window;
        std::memcpy(&window.id, list.constData() + at, 4);
        const QByteArray pid = property(window.id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        if (pid.size() >= 4) {
            quint32 value = 0;
            std::memcpy(&value, pid.constData(), 4);
            window.pid = value;
        }
        window.title = QString::fromUtf8(property(window.id, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
        const QByteArray states = property(window.id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        for (qsizetype i = 0; i + 4 <= states.size(); i += 4) {
            xcb_atom_t state = 0;
            std::memcpy(&state, states.constData() + i, 4);
            window.fullscreen = window.fullscreen || state == fullscreen;
        }
        if (xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window.id), nullptr)) {
            window.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
        }
        if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window.id), nullptr)) {
            if (xcb_translate_coordinates_reply_t* at
                = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window.id, root, 0, 0), nullptr)) {
                window.geometry = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
                std::free(at);
            }
            std::free(geometry);
        }
        windows << window;
    }
    xcb_disconnect(c);
    return windows;
}

ProgramRun::ProgramRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra)
{
    m_process.setProcessEnvironment(environmentWith(extra));
    m_process.start(program, arguments);
    m_process.waitForStarted();
}

ProgramRun::~ProgramRun()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

bool ProgramRun::waitForError(const QByteArray& text, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!m_error.contains(text)) {
        if (m_process.state() == QProcess::NotRunning || timer.elapsed() > ms) {
            m_error += m_process.readAllStandardError();
            return m_error.contains(text);
        }
        m_process.waitForReadyRead(50);
        m_error += m_process.readAllStandardError();
    }
    return true;
}

QByteArray ProgramRun::standardError()
{
    m_error += m_process.readAllStandardError();
    return m_error;
}

int runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra, QByteArray* out,
    QByteArray* err, int ms)
{
    QProcess process;
    process.setProcessEnvironment(environmentWith(extra));
    process.start(program, arguments);
    if (!process.waitForFinished(ms)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace testsupport
