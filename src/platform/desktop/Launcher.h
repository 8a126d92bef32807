#pragma once
// Starts applications: desktop entries through GIO, plain executables with an argument vector.
// Never through a shell.
//
// - A desktop entry (a ".desktop" file) is made into a GDesktopAppInfo from its own file and
//   launched with GIO, which splits Exec, expands its field codes (%f %F %u %U ...) as the
//   Desktop Entry specification says, honours Path=, Terminal= and DBusActivatable= and
//   starts the program without a shell. Files reach it as file URIs, so each file is one
//   argument with its spaces and quotes intact.
// - Any other path must be a regular file the user may execute; it starts detached with
//   QProcess::startDetached and the files as its arguments.
//
// A program starts in the user's home folder, as from a desktop's launcher, unless its entry
// names another folder with Path=; never in this program's working folder.
//
// The trust rule of Linux desktops: a desktop entry outside the XDG applications folders
// (Workspace::applicationFolders) is launched only when its owner may execute it (chmod u+x);
// a downloaded entry is plain data until the user marks it so. Otherwise the launch is refused
// with LaunchError::Untrusted.
//
// The launch context hands the program a startup-notification id (DESKTOP_STARTUP_ID), so
// the desktop can show the launch. A background launch gives an id whose timestamp is 0, which
// tells the window manager not to focus the program's first window (EWMH _NET_WM_USER_TIME);
// the program then starts behind the caller's windows.
//
// Use:
//     const LaunchResult r = Launcher::launchApplication(path, { .background = true });
//     if (!r) showToast(r.reason);         // r.error says which failure, r.reason a line why
//     Launcher::openFiles({ "/tmp/a b.txt" }, entryPath);
//
// Functions may be called from any thread; they return once the program has been spawned (or
// its D-Bus activation sent), not when it has started up.
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

enum class LaunchError {
    NotFound,         // nothing at the path
    NotAnApplication, // neither a desktop entry of Type=Application nor an executable file
    NotInstalled,     // a desktop entry whose TryExec or Exec program is missing, or GIO refused it
    Untrusted,        // a desktop entry outside the applications folders, not executable by its owner
    Failed,           // the program could not be started (GIO's or the system's error in `reason`)
};

struct LaunchOptions {
    bool background = false; // start without taking the focus from the caller
};

struct LaunchResult {
    std::optional<LaunchError> error; // none: the program was started
    QString reason;                   // one line saying why it failed, for the user
    qint64 pid = 0;                   // the started process, when known (0 for D-Bus activation)

    bool ok() const { return !error.has_value(); }
    explicit operator bool() const { return ok(); }
};

namespace Launcher {

// Starts the application at `path` (a desktop entry or an executable) without files.
LaunchResult launchApplication(const QString& path, const LaunchOptions& options = {});

// Opens `files` (absolute paths; URLs with a scheme are passed on as they are) with the
// application at `applicationPath`. An empty list is the same as launchApplication.
LaunchResult openFiles(const QStringList& files, const QString& applicationPath, const LaunchOptions& options = {});

// Why the application at `path` may not be launched under the trust rule, or none when it may.
// (Also checks it exists and is an application; used before launching and by callers that
// want to ask first.)
std::optional<LaunchResult> refusal(const QString& path);

} // namespace Launcher
} // namespace platform
