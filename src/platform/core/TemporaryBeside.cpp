/*
 * Makes and clears the dot-named temporaries that replace a file: the name pattern, the path a
 * replacement really writes, the writer's lock on its temporary, and a sweep that unlinks unheld
 * leftovers. Writer and remover meet only through the lock and the check that a name still names
 * the locked file.
 */
#include "platform/core/TemporaryBeside.h"

#include "platform/core/FileNames.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kRandomPart = 6; // mkstemp's XXXXXX

// For the prefix ".notes.txt.", the name ".notes.txt.a1B2c3" passes, while ".notes.txt.a1B2c3.bak"
// fails because a seventh character follows.
bool isRandomPart(const char* p)
{
    for (qsizetype i = 0; i < kRandomPart; ++i) {
        const char c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return p[kRandomPart] == '\0';
}

bool lockWholeFile(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // to the end, however far the file grows
    // F_OFD_SETLK never waits: a conflicting lock fails at once, so neither a writer nor a remover
    // blocks.
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool locksUnsupported(int error)
{
    return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

// `name` (in `folder`) is still the file open as `fd`.
bool nameIsFile(int folder, const char* name, int fd)
{
    struct stat byName, byFd;
    return ::fstatat(folder, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0
        && byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

} // namespace

QByteArray temporaryTemplateBeside(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    // "/a/notes.txt" gives "/a/.notes.txt.XXXXXX"; with no slash, lastIndexOf gives -1, left(0) is
    // empty, and "notes.txt" gives ".notes.txt.XXXXXX".
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + ".XXXXXX";
}

QByteArray replacementTarget(const QString& path)
{
    QByteArray target = encodeFileName(path);
    struct stat st;
    // Only a link is resolved, and realpath follows the whole chain; when it fails, the link's own
    // path is kept.
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(target.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    return target;
}

bool holdTemporaryWhileWriting(int fd, const QByteArray& temporary)
{
    // A lock refused because a remover holds it answers false; an error that only says locks are
    // unsupported lets the writer go on.
    if (!lockWholeFile(fd, F_WRLCK))
        return locksUnsupported(errno);
    // Locked, but the name no longer names this file: a remover unlinked it between mkstemp and
    // the lock.
    return nameIsFile(AT_FDCWD, temporary.constData(), fd);
}

int removeStaleTemporariesBeside(const QString& path)
{
    const QByteArray target = replacementTarget(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArrayLiteral(".")
        : slash == 0                        ? QByteArrayLiteral("/")
                                            : target.left(slash);
    const QByteArray prefix = '.' + target.mid(slash + 1) + '.';
    DIR* folder = ::opendir(folderPath.constData());
    if (!folder)
        return 0;
    const int folderFd = ::dirfd(folder);
    const uid_t user = ::geteuid();
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0 || !isRandomPart(name + prefix.size()))
            continue;
        // Read-only, since a read lock needs read access; O_NONBLOCK keeps a FIFO from stalling
        // the open before the regular-file check rejects it.
        const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st;
        // Only this user's plain files; held by nobody (the read lock is refused while a writer
        // holds its write lock); and still the file of that name while we hold the lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == user && lockWholeFile(fd, F_RDLCK)
            && nameIsFile(folderFd, name, fd) && ::unlinkat(folderFd, name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(folder);
    return removed;
}

} // namespace platform
