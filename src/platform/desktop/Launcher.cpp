/*
 * Checks that a path may be launched and then starts it. Desktop entries go through GIO's
 * desktop-app launcher with the files passed as URIs, a fresh startup-notification id, and the
 * home folder as working folder when the entry names none. Other executables start detached with
 * QProcess and take plain paths as arguments. openFiles is the single entry point, and
 * launchApplication calls it without files. Each path returns a LaunchResult holding either the
 * new process id or an error with a message for the user.
 */
#include "platform/desktop/Launcher.h"

#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/Gio.h"
#include "platform/desktop/Workspace.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::Launcher {

namespace {

LaunchResult failure(LaunchError error, const QString& reason)
{
    LaunchResult r;
    r.error = error;
    r.reason = reason;
    return r;
}

bool isDesktopFile(const QString& path)
{
    return path.endsWith(QLatin1String(".desktop"));
}

bool isInsideApplicationFolders(const QString& path)
{
    // The cleaned absolute path and the symlink-resolved path are both tried against each folder,
    // both as listed and in its resolved form, so links on either side still match.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QString& folder : Workspace::applicationFolders()) {
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        for (const QString& f : { folder, canonicalFolder }) {
            if (f.isEmpty())
                continue;
            // The trailing slash keeps "/usr/share/applications-old/x.desktop" from matching the
            // folder "/usr/share/applications".
            const QString prefix = f + QLatin1Char('/');
            if (clean.startsWith(prefix) || (!canonical.isEmpty() && canonical.startsWith(prefix)))
                return true;
        }
    }
    return false;
}

bool ownerMayExecute(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // stat follows symlinks, so a link is judged by its target; only a regular file with the
    // owner's execute bit passes.
    return S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// A startup-notification id as the specification spells it; "_TIME0" asks the window
// manager not to focus the program's first window.
QByteArray startupId(bool background)
{
    static QAtomicInteger<quint64> sequence;
    // The atomic counter keeps the ids of launches from one process distinct, e.g. "mavu-4242-1"
    // and then "mavu-4242-2", before the host name is added.
    QByteArray id = "mavu-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(++sequence);
    char host[256] = {};
    // One byte is held back so the name stays NUL-terminated even when gethostname truncates it.
    if (::gethostname(host, sizeof host - 1) == 0 && host[0])
        id += '-' + QByteArray(host);
    if (background)
        id += "_TIME0";
    return id;
}

struct GObjectDeleter {
    void operator()(gpointer p) const
    {
        if (p)
            gio()->objectUnref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

// Runs in the new process between fork and exec: only async-signal-safe calls.
void enterFolder(gpointer folder)
{
    // Falls back to the root folder when the home folder cannot be entered.
    if (::chdir(static_cast<const char*>(folder)) != 0)
        (void)::chdir("/");
}

// GIO reports the child's pid through this callback, and the qint64 passed as user data receives
// it.
void recordPid(GDesktopAppInfo*, GPid pid, gpointer data)
{
    *static_cast<qint64*>(data) = qint64(pid);
}

LaunchResult launchDesktopEntry(const QString& path, const QStringList& files, const LaunchOptions& options)
{
    const GioFunctions* g = gio();
    if (!g)
        return failure(LaunchError::Failed, QStringLiteral("The desktop's launcher (GIO) is not available."));
    GPtr<GDesktopAppInfo> info(g->desktopAppInfoNewFromFilename(QFile::encodeName(path).constData()));
    if (!info) {
        // GIO refuses an entry whose TryExec or Exec program is missing, or that is hidden or not
        // an application; tell those apart for the user.
        const auto entry = DesktopEntry::read(path);
        // An unreadable or non-application entry is reported as not an application. Anything else
        // counts as not installed, with the line from launchProblem when there is one.
        if (!entry || !entry->isApplication())
            return failure(LaunchError::NotAnApplication,
                           QStringLiteral("\"%1\" is not an application.").arg(QFileInfo(path).fileName()));
        const QString problem = entry->launchProblem();
        return failure(LaunchError::NotInstalled,
                       problem.isEmpty() ? QStringLiteral("\"%1\" cannot be launched.").arg(entry->name) : problem);
    }

    GPtr<GAppLaunchContext> context(g->appLaunchContextNew());
    // Our own start-up ids and activation tokens are not the launched program's.
    g->appLaunchContextUnsetenv(context.get(), "DESKTOP_STARTUP_ID");
    g->appLaunchContextUnsetenv(context.get(), "XDG_ACTIVATION_TOKEN");
    // A new id for each launch, ending in _TIME0 for launches in the background.
    g->appLaunchContextSetenv(context.get(), "DESKTOP_STARTUP_ID", startupId(options.background).constData());

    GList* uris = nullptr;
    for (const QString& file : files) {
        const QUrl url(file);
        QByteArray uri;
        // Strings that already carry a scheme pass through as URIs; absolute paths and other paths
        // are turned into file URIs by GIO.
        if (!QDir::isAbsolutePath(file) && url.isValid() && !url.scheme().isEmpty()) {
            uri = url.toEncoded();
        } else {
            GFile* gfile = g->fileNewForPath(QFile::encodeName(file).constData());
            char* s = g->fileGetUri(gfile);
            uri = s;
            g_free(s);
            g->objectUnref(gfile);
        }
        uris = g_list_append(uris, g_strdup(uri.constData()));
    }

    // The program starts in the entry's Path, else in the home folder (not in ours).
    gchar* entryFolder = g->desktopAppInfoGetString(info.get(), "Path");
    // Only whether Path is set is kept. When it is set, no child setup is passed and the working
    // folder is left to GIO.
    const bool hasFolder = entryFolder && entryFolder[0];
    g_free(entryFolder);
    const QByteArray home = QFile::encodeName(QDir::homePath());
    qint64 pid = 0;
    GError* error = nullptr;
    const gboolean ok = g->desktopAppInfoLaunchUrisAsManager(
        info.get(), uris, context.get(), G_SPAWN_SEARCH_PATH, hasFolder ? nullptr : enterFolder,
        hasFolder ? nullptr : const_cast<char*>(home.constData()), recordPid, &pid, &error);
    // The URI strings and the list are freed whether or not the launch succeeded.
    g_list_free_full(uris, g_free);
    if (!ok) {
        const QString message = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        return failure(LaunchError::Failed, message.isEmpty() ? QStringLiteral("The program could not be started.")
                                                              : message);
    }
    LaunchResult r;
    r.pid = pid;
    return r;
}

LaunchResult launchExecutable(const QString& path, const QStringList& files)
{
    qint64 pid = 0;
    QProcess process;
    process.setProgram(QFileInfo(path).absoluteFilePath());
    process.setArguments(files);
    // Without a home folder that exists as a folder, no working folder is set.
    if (const QString home = QDir::homePath(); QFileInfo(home).isDir())
        process.setWorkingDirectory(home);
    // All three standard streams go to the null device, so the detached program does not read from
    // or write to this program's streams.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached(&pid))
        return failure(LaunchError::Failed, QStringLiteral("\"%1\" could not be started.").arg(QFileInfo(path).fileName()));
    LaunchResult r;
    r.pid = pid;
    return r;
}

} // namespace

std::optional<LaunchResult> refusal(const QString& path)
{
    const QFileInfo info(path);
    // The checks run in order: existence, being a regular file, then the folder-or-executable rule
    // for desktop entries or execute permission for everything else. The first check that fails is
    // returned.
    if (path.isEmpty() || !info.exists())
        return failure(LaunchError::NotFound, QStringLiteral("\"%1\" does not exist.").arg(path));
    if (!info.isFile())
        return failure(LaunchError::NotAnApplication, QStringLiteral("\"%1\" is not an application.").arg(info.fileName()));
    if (isDesktopFile(path)) {
        // A desktop entry outside the application folders is launched only when its owner has
        // marked it executable.
        if (!isInsideApplicationFolders(path) && !ownerMayExecute(path))
            return failure(LaunchError::Untrusted,
                           QStringLiteral("\"%1\" is not in an applications folder and is not marked as executable, "
                                          "so it is not trusted to run.")
                               .arg(info.fileName()));
        return std::nullopt;
    }
    // access checks execute permission for the real user of this process.
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), X_OK) != 0)
        return failure(LaunchError::NotAnApplication,
                       QStringLiteral("\"%1\" is not an application or an executable file.").arg(info.fileName()));
    return std::nullopt;
}

LaunchResult launchApplication(const QString& path, const LaunchOptions& options)
{
    return openFiles({}, path, options);
}

LaunchResult openFiles(const QStringList& files, const QString& applicationPath, const LaunchOptions& options)
{
    if (auto refused = refusal(applicationPath))
        return *refused;
    if (isDesktopFile(applicationPath))
        return launchDesktopEntry(applicationPath, files, options);
    QStringList arguments;
    for (const QString& file : files) {
        const QUrl url(file);
        arguments << (url.isLocalFile() ? url.toLocalFile() : file);
    }
    return launchExecutable(applicationPath, arguments);
}

} // namespace platform::Launcher
