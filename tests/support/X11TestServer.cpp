#include "X11TestServer.h"

#include "X11Connection.h"

#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace testsupport {

namespace {

// How long the X server and the window manager may take to start on a busy machine.
constexpr auto StartTimeout = std::chrono::seconds(30);

// Starts `program` with `arguments` and `environment`, its standard output on `stdoutFd` (or
// /dev/null) and its standard error on /dev/null. The child gets SIGTERM when the test process
// ends, however it ends. Everything the child needs is made before the fork: the test process
// has threads, and the child may only call what is safe after a fork.
pid_t startServerProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                         int stdoutFd)
{
    std::vector<std::string> argumentTexts{program.toStdString()};
    for (const QString& argument : arguments)
        argumentTexts.push_back(argument.toStdString());
    std::vector<std::string> environmentTexts;
    for (const QString& entry : environment.toStringList())
        environmentTexts.push_back(entry.toStdString());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(stdoutFd >= 0 ? stdoutFd : null, 1);
    dup2(null, 2);
    execve(argv.front(), argv.data(), envp.data());
    _exit(127);
}

bool stillRuns(pid_t pid)
{
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

void pause20ms()
{
    poll(nullptr, 0, 20);
}

// The display number Xvfb writes to `fd` once it takes connections; empty when it does not.
QString displayWrittenTo(int fd)
{
    std::string number;
    pollfd waiting{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline
           && poll(&waiting, 1, 1000) >= 0) {
        if (!(waiting.revents & (POLLIN | POLLHUP)))
            continue;
        char buffer[16];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, size_t(got));
    }
    if (number.find('\n') == std::string::npos)
        return {};
    return QStringLiteral(":") + QString::fromStdString(number.substr(0, number.find('\n')));
}

// Maps a small window and waits until the window manager lists it among its clients: a window
// manager that announced itself may still be setting up, and windows shown meanwhile would not
// be managed.
bool windowManagerManages(const QString& display, pid_t windowManager)
{
    X11Connection x(display);
    if (!x.isConnected())
        return false;
    xcb_connection_t* connection = x.handle();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, x.root(), 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, probe);
    xcb_flush(connection);
    const auto listed = [&x, probe] { return x.values(x.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).contains(probe); };
    bool managed = false;
    auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!(managed = listed()) && std::chrono::steady_clock::now() < deadline && stillRuns(windowManager))
        pause20ms();
    // The probe must be gone from the window manager's list before this connection ends: the
    // server hands the next client the same window numbers, and a window manager still letting
    // go of the probe would clear the states of the test's first window, which has its number.
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (managed && listed() && std::chrono::steady_clock::now() < deadline && stillRuns(windowManager))
        pause20ms();
    return managed && stillRuns(windowManager);
}

} // namespace

X11TestServer::X11TestServer(QSize screen, bool windowManager)
{
    m_problem = start(screen, windowManager);
    if (!m_problem.isEmpty())
        stop();
}

X11TestServer::~X11TestServer()
{
    stop();
}

QString X11TestServer::start(QSize screen, bool windowManager)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || (windowManager && openbox.isEmpty()))
        return QStringLiteral("Xvfb and openbox are needed (scripts/install-deps installs them).");

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return QStringLiteral("no pipe to learn the X server's display: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    m_server = startServerProcess(xvfb,
                                  { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                    QStringLiteral("0"),
                                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset") },
                                  QProcessEnvironment::systemEnvironment(), pipeFds[1]);
    close(pipeFds[1]);
    m_display = displayWrittenTo(pipeFds[0]);
    close(pipeFds[0]);
    if (m_display.isEmpty())
        return QStringLiteral("Xvfb did not start");
    if (!windowManager)
        return {};

    // openbox with the system's configuration and themes (it will not run without a theme),
    // which the test's own XDG folders leave out.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    m_windowManager = startServerProcess(openbox, { QStringLiteral("--sm-disable") }, env, -1);
    if (!windowManagerManages(m_display, m_windowManager))
        return QStringLiteral("openbox did not start on %1").arg(m_display);
    return {};
}

void X11TestServer::stop()
{
    for (pid_t* pid : { &m_windowManager, &m_server }) {
        if (*pid <= 0)
            continue;
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
        *pid = 0;
    }
}

QProcessEnvironment X11TestServer::environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    return env;
}

QList<ManagedWindow> X11TestServer::managedWindows() const
{
    QList<ManagedWindow> windows;
    X11Connection x(m_display);
    if (!x.isConnected())
        return windows;
    const quint32 fullscreen = x.atom("_NET_WM_STATE_FULLSCREEN");
    for (const quint32 id : x.values(x.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
        ManagedWindow window;
        window.id = id;
        window.pid = x.values(id, "_NET_WM_PID", XCB_ATOM_CARDINAL).value(0);
        window.title = x.text(id, "_NET_WM_NAME");
        window.fullscreen = x.values(id, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(fullscreen);
        if (xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                x.handle(), xcb_get_window_attributes(x.handle(), id), nullptr)) {
            window.mapped = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
        }
        window.geometry = x.geometry(id);
        windows << window;
    }
    return windows;
}

std::unique_ptr<X11TestServer> startOwnDesktop(QSize screen)
{
    auto server = std::make_unique<X11TestServer>(screen, true);
    if (!server->isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(server->problem()));
        return nullptr;
    }
    qputenv("DISPLAY", server->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return server;
}

QStringList X11TestServer::shownTitles() const
{
    QStringList titles;
    for (const ManagedWindow& window : managedWindows())
        if (window.mapped)
            titles << window.title;
    return titles;
}

} // namespace testsupport
