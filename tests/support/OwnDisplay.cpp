/*
 * Runs a private Xvfb and openbox as child processes, keeping their pids in file-level variables
 * so stopOwnDisplay can end them. startOwnDisplay reads the display number Xvfb picks and exports
 * DISPLAY. It then starts openbox and polls the root window over XCB until the window manager
 * publishes a work area. Any failure stops whatever was already started.
 */
#include "OwnDisplay.h"

#include <xcb/xcb.h>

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

namespace testsupport {
namespace {

pid_t xServer = 0;
pid_t windowManager = 0;

// Starts `argv` with stdout on `stdoutFd` (or /dev/null) and stderr on /dev/null. The child gets
// SIGTERM when the test process ends, however it ends.
pid_t spawn(const std::vector<std::string>& argv, int stdoutFd, bool systemData = false)
{
    const pid_t parent = getpid();
    // The parent gets the child's pid (-1 if fork failed) and returns at once; only the child runs
    // the rest.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before the death signal was set, the child would never get SIGTERM, so it
    // exits instead.
    if (getppid() != parent)
        _exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(stdoutFd >= 0 ? stdoutFd : null, 1);
    dup2(null, 2);
    // The window manager's themes and default configuration are system data, which the test's
    // own XDG folders leave out.
    if (systemData) {
        setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
        setenv("XDG_CONFIG_DIRS", "/etc/xdg", 1);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execvp searches PATH and returns only on failure; _exit then skips the atexit handlers and
    // stdio buffers inherited from the parent.
    execvp(args.front(), args.data());
    _exit(127);
}

bool windowManagerRuns(xcb_connection_t* connection, xcb_window_t root)
{
    const char name[] = "_NET_WORKAREA";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    // _NET_WORKAREA holds four 4-byte CARDINALs (x, y, width, height), 16 bytes; an absent or
    // differently sized property counts as not managed yet.
    const bool found = property && xcb_get_property_value_length(property) == 16;
    free(property);
    free(atom);
    return found;
}

} // namespace

bool startOwnDisplay(QSize size)
{
    // Xvfb picks a free display itself and writes its number to the pipe (-displayfd).
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const std::string screen = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24";
    // spawn points fd 1 at the pipe's write end, where -displayfd 1 sends the number; -noreset
    // keeps the server up when its last client disconnects.
    xServer = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, pipeFds[1]);
    // Closing the parent's write end lets read see end of file if Xvfb exits without writing.
    close(pipeFds[1]);
    std::string number;
    pollfd waiting{pipeFds[0], POLLIN, 0};
    // The number may arrive in pieces; reading stops at a newline, at end of file, or after 10
    // seconds without data.
    while (number.find('\n') == std::string::npos && poll(&waiting, 1, 10000) > 0) {
        char buffer[16];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, size_t(got));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos) {
        std::fprintf(stderr, "Xvfb did not start (is it installed? scripts/install-deps)\n");
        stopOwnDisplay();
        return false;
    }
    // A reply of "7\n" gives DISPLAY ":7".
    const std::string display = std::string(":").append(number, 0, number.find('\n'));
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    windowManager = spawn({"openbox", "--sm-disable"}, -1, true);
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        std::fprintf(stderr, "cannot connect to the test's X server %s\n", display.c_str());
        stopOwnDisplay();
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The window manager announces itself on the root window once it manages the screen; one
    // that cannot start ends at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool managed = false;
    while (!(managed = windowManagerRuns(connection, root)) && std::chrono::steady_clock::now() < deadline
           && waitpid(windowManager, nullptr, WNOHANG) == 0)
        poll(nullptr, 0, 10);
    // Checked again, so a window manager that set the property and then died counts as a failure.
    managed = managed && waitpid(windowManager, nullptr, WNOHANG) == 0;
    xcb_disconnect(connection);
    if (!managed) {
        std::fprintf(stderr, "openbox did not start on %s (is it installed? scripts/install-deps)\n", display.c_str());
        stopOwnDisplay();
        return false;
    }
    return true;
}

void stopOwnDisplay()
{
    // The window manager stops before the X server it runs on; a pid of 0 or below is skipped, so
    // a second call does nothing.
    for (pid_t* pid : {&windowManager, &xServer}) {
        if (*pid <= 0)
            continue;
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
        *pid = 0;
    }
}

} // namespace testsupport
