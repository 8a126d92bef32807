/*
 * Converts file names between the system's bytes and QStrings that keep each non-UTF-8 byte as a
 * lone surrogate, and runs the file operations here on those bytes. decodeFileName and
 * encodeFileName are the two directions, and hasUndecodableBytes lets all-UTF-8 names take Qt's
 * plain conversions. The URL, status and file functions build on that pair: names passed to the
 * system are encoded, and names the system returns are decoded. replaceFileContents writes a
 * locked temporary beside the target, syncs it, renames it over the target and then syncs the
 * folder.
 */
#include "platform/core/FileNames.h"

#include "platform/core/TemporaryBeside.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool isEscapedByte(QStringView s, qsizetype i)
{
    const char16_t c = s[i].unicode();
    // The low half of a real pair can fall in this range too (U+10080 is D800 DC80), so a unit
    // right after a high surrogate is never an escape.
    return c >= kFirstEscape && c <= kLastEscape && !(i > 0 && QChar::isHighSurrogate(s[i - 1].unicode()));
}

void appendCodePoint(QString& out, char32_t cp)
{
    if (cp > 0xFFFF) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

// The length of the valid UTF-8 sequence at `p` (with its code point), or 0.
int utf8Sequence(const unsigned char* p, qsizetype left, char32_t* cp)
{
    const unsigned char b = p[0];
    int len = 0;
    char32_t value = 0, least = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2, value = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, value = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, value = b & 0x07, least = 0x10000;
    }
    // An invalid lead byte, or a sequence cut short by the end of the name, gives 0; the caller
    // then escapes only the first byte and resumes at the next one.
    if (len == 0 || left < len)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    // Overlong forms (E0 80 80 would decode to 0, below least 0x800), values past U+10FFFF and
    // encoded surrogates are refused, so valid input never yields a unit that could pass for an
    // escape.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *cp = value;
    return len;
}

QByteArray folderOf(const QByteArray& path)
{
    // "a.txt" gives ".", "/a.txt" gives "/", "/x/y.txt" gives "/x".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString decodeFileName(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            out.append(QChar(char16_t(p[i++])));
            continue;
        }
        char32_t cp = 0;
        const int len = utf8Sequence(p + i, n - i, &cp);
        if (len > 0) {
            appendCodePoint(out, cp);
            i += len;
        } else {
            // Bytes 61 FF 62 decode to 'a', U+DCFF, 'b'.
            out.append(QChar(char16_t(0xDC00 + p[i++])));
        }
    }
    return out;
}

bool hasUndecodableBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isEscapedByte(name, i))
            return true;
    return false;
}

QByteArray encodeFileName(const QString& name)
{
    if (!hasUndecodableBytes(name))
        return name.toUtf8();
    QByteArray out;
    out.reserve(name.size() * 2);
    qsizetype run = 0; // start of the text not written yet
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isEscapedByte(name, i))
            continue;
        // Text between escapes is converted one run at a time, and each escape writes back its
        // single byte (U+DCFF less 0xDC00 is 0xFF); a run never splits a pair, since an escape is
        // never a pair's low half.
        out += QStringView(name).mid(run, i - run).toUtf8();
        out += char(name[i].unicode() - 0xDC00);
        run = i + 1;
    }
    out += QStringView(name).mid(run).toUtf8();
    return out;
}

QString displayFileName(const QString& name)
{
    QString out = name;
    // A valid pair is stepped over whole; an escape or a stray half becomes U+FFFD.
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

QUrl fileURLForPath(const QString& path)
{
    if (!hasUndecodableBytes(path))
        return QUrl::fromLocalFile(path);
    const QByteArray encoded = encodeFileName(path).toPercentEncoding("/");
    return QUrl::fromEncoded((path.startsWith(QLatin1Char('/')) ? "file://" : "file:") + encoded, QUrl::StrictMode);
}

QString filePathOfURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
        return url.toLocalFile();
    // The fully encoded path keeps %FF as text; fromPercentEncoding turns it into the raw byte,
    // and decodeFileName turns that back into U+DCFF.
    return decodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl fileURLForArgument(const QString& argument, const QString& currentFolder)
{
    if (argument.isEmpty())
        return {};
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        return url.isLocalFile() ? url : QUrl();
    }
    // A scheme followed by "//" marks a URL that is not a file; a colon without "//" (as in "a:b")
    // is taken as a relative path.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (otherScheme.match(argument).hasMatch())
        return {};
    // cleanPath folds "." and ".." segments: "../b" from "/x/y" gives "/x/b".
    const QString absolute = argument.startsWith(QLatin1Char('/')) ? argument : currentFolder + QLatin1Char('/') + argument;
    return fileURLForPath(QDir::cleanPath(absolute));
}

QByteArray readAtMost(QIODevice& device, qint64 limit)
{
    QByteArray result;
    if (limit <= 0)
        return result;
    // A file says how much is left; one byte more shows a file that grew since.
    const qint64 left = device.isSequential() ? -1 : device.size() - device.pos();
    // With 3000 bytes left and a 32 MB limit, room is 3001; the read gets 3000, the next read
    // returns 0, and the buffer shrinks to 3000. A sequential device starts at 64 KiB.
    qint64 room = std::min(limit, left >= 0 ? left + 1 : qint64(64 * 1024));
    qint64 have = 0;
    result.resize(qsizetype(room));
    for (;;) {
        const qint64 n = device.read(result.data() + have, room - have);
        if (n <= 0)
            break;
        have += n;
        if (have < room)
            continue;
        if (room >= limit)
            break;
        // A full buffer below the limit doubles, capped at the limit (64 KiB, 128 KiB, …); a read
        // of 0 or -1 ends the loop and keeps what was read.
        room = std::min(limit, room * 2);
        result.resize(qsizetype(room));
    }
    result.resize(qsizetype(have));
    return result;
}

QString currentFolderPath()
{
    // With a null buffer, getcwd allocates the result (a glibc extension), hence the free.
    if (char* cwd = ::getcwd(nullptr, 0)) {
        const QString path = decodeFileName(QByteArray(cwd));
        std::free(cwd);
        return path;
    }
    return QDir::currentPath();
}

FileStatus FileStatus::of(const QString& path)
{
    FileStatus status;
    const QByteArray bytes = encodeFileName(path);
    struct stat st;
    if (bytes.isEmpty() || ::stat(bytes.constData(), &st) != 0)
        return status;
    status.exists = true;
    status.isFile = S_ISREG(st.st_mode);
    status.isFolder = S_ISDIR(st.st_mode);
    status.isReadable = ::access(bytes.constData(), R_OK) == 0;
    status.isWritable = ::access(bytes.constData(), W_OK) == 0;
    status.size = st.st_size;
    status.permissions = st.st_mode & 07777;
    return status;
}

bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    const int flags = mode.testFlag(QIODevice::WriteOnly) ? (O_WRONLY | O_CREAT | O_TRUNC) : O_RDONLY;
    const int fd = ::open(encodeFileName(path).constData(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool removeFile(const QString& path)
{
    return ::unlink(encodeFileName(path).constData()) == 0;
}

bool renameFile(const QString& from, const QString& to)
{
    return ::rename(encodeFileName(from).constData(), encodeFileName(to).constData()) == 0;
}

QString createTemporaryFileBeside(const QString& path)
{
    QByteArray name = temporaryTemplateBeside(encodeFileName(path));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return decodeFileName(name);
}

bool setFilePermissions(const QString& path, uint permissions)
{
    return ::chmod(encodeFileName(path).constData(), mode_t(permissions & 07777)) == 0;
}

void syncFolderOf(const QString& path)
{
    const int dir = ::open(folderOf(encodeFileName(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool replaceFileContents(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
    const QByteArray target = replacementTarget(path);
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    // A file made read-only is not replaced behind its owner's back.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        if (error)
            *error = QStringLiteral("the file is not writable");
        return false;
    }
    // Mode 0600 stays 0600 after replacement; fchmod below applies it, in place of the 0600 that
    // mkostemp gives.
    const mode_t mode = exists ? (st.st_mode & 07777) : 0644;
    // The temporary is held (locked) until it is in place, so that a later open or save that
    // removes what killed saves left beside the file never takes it for one of those.
    QByteArray temporary;
    int fd = -1;
    // Up to five tries: a failing mkostemp ends the call with its errno text, while a temporary
    // that cannot be held is closed and a new name is tried.
    for (int attempt = 0; fd < 0 && attempt < 5; ++attempt) {
        temporary = temporaryTemplateBeside(target);
        // Not inherited by programs launched meanwhile, which would hold its lock for their life.
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            if (error)
                *error = errnoText();
            return false;
        }
        if (!holdTemporaryWhileWriting(fd, temporary)) {
            ::close(fd); // taken for a stale one an instant after it was made: its remover deletes it
            fd = -1;
        }
    }
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("no file beside it could be kept for the new contents");
        return false;
    }
    QString why;
    {
        QFile file;
        // DontCloseHandle keeps fd open after file is destroyed at the end of this block, because
        // fchmod, fsync, the rename and the close still use it.
        bool ok = file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && write(file) && file.flush();
        if (!ok)
            why = file.errorString().isEmpty() || file.error() == QFileDevice::NoError ? QStringLiteral("the contents could not be written")
                                                                                        : file.errorString();
        else if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            why = errnoText();
    }
    // Moved while still held: closing first would let a remover take it between the two.
    if (why.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        why = errnoText();
    // Any failure removes the temporary, leaving the target unchanged.
    if (!why.isEmpty())
        ::unlink(temporary.constData());
    ::close(fd);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Syncing the folder makes the rename durable; a failure here does not fail the call.
    const int dir = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace platform
