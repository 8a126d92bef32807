/*
 * Builds a byte string of path names and nanosecond modification times, one
 * "name:seconds.nanoseconds;" record per existing path, which callers compare with an earlier
 * stamp to detect changes. Both entry points go through add, which also raises the optional recent
 * flag.
 */
#include "platform/desktop/ChangeStamp.h"

#include "platform/desktop/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sys/stat.h>
#include <time.h>

namespace platform::ChangeStamp {

namespace {

// A time less than this many seconds before now makes the stamp recent.
constexpr qint64 RecentSeconds = 2;

qint64 nowInSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec);
}

void add(QByteArray& stamp, const QString& path, qint64 now, bool* recent)
{
    struct stat st { };
    const QByteArray name = QFile::encodeName(path);
    // A missing path adds nothing, so a path appearing or vanishing changes the stamp.
    if (::stat(name.constData(), &st) != 0)
        return;
    stamp += name + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ';';
    if (recent && now - qint64(st.st_mtim.tv_sec) < RecentSeconds)
        *recent = true;
}

} // namespace

QByteArray ofPaths(const QStringList& paths, bool* recent)
{
    const qint64 now = nowInSeconds();
    QByteArray stamp;
    for (const QString& path : paths)
        add(stamp, path, now, recent);
    return stamp;
}

QByteArray ofApplicationFolders(bool* recent)
{
    const qint64 now = nowInSeconds();
    QByteArray stamp;
    for (const QString& folder : Workspace::applicationFolders()) {
        add(stamp, folder, now, recent);
        // Each subfolder is stamped too, because a change inside one does not change its parent's
        // time.
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            add(stamp, it.next(), now, recent);
    }
    return stamp;
}

} // namespace platform::ChangeStamp
