#pragma once
// File names as the system has them: bytes. A Linux file name need not be UTF-8; Qt's own file
// classes turn the bytes of such a name into U+FFFD and so lose the file. Here a name keeps
// each byte that is not part of valid UTF-8 as a lone surrogate U+DC80..U+DCFF in its QString,
// and gets the very bytes back when the file is used. Names of valid UTF-8 are plain strings.
//
// Such a string opens, saves and names the file in the program (document URLs, recent files,
// the command line). To show it to a person, use `displayFileName`. File URLs carry the bytes
// percent-encoded (file:///a%FF.txt, as file managers write them): make and read them with
// `fileURLForPath` and `filePathOfURL`. The file operations below take such strings.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QUrl>
#include <functional>

class QFile;

namespace platform {

QString decodeFileName(const QByteArray& bytes);
QByteArray encodeFileName(const QString& name);
// The name with a U+FFFD in place of each byte that is not UTF-8.
QString displayFileName(const QString& name);
// True when the name holds bytes that are not UTF-8.
bool hasUndecodableBytes(const QString& name);

QUrl fileURLForPath(const QString& path);
// The path of a local file URL (empty for other URLs).
QString filePathOfURL(const QUrl& url);
// The file URL a command-line argument names: a file URL as given, a path made absolute from
// `currentFolder`; an invalid URL for an argument that is a URL of another kind.
QUrl fileURLForArgument(const QString& argument, const QString& currentFolder);
// The working folder, by its bytes.
QString currentFolderPath();

struct FileStatus {
    bool exists = false;
    bool isFile = false;
    bool isFolder = false;
    bool isReadable = false;
    bool isWritable = false;
    qint64 size = 0;
    uint permissions = 0; // the mode bits 07777

    static FileStatus of(const QString& path); // follows links
};

// Opens `file` on the named file (ReadOnly, or WriteOnly to create or truncate).
bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode);
bool removeFile(const QString& path);
bool renameFile(const QString& from, const QString& to);
// Makes an empty file beside `path` (".<name>.XXXXXX", mode 0600) and returns its name, or an
// empty string.
QString createTemporaryFileBeside(const QString& path);
bool setFilePermissions(const QString& path, uint permissions);
// Flushes the folder entry of `path` to disk, so a rename in it survives a power loss.
void syncFolderOf(const QString& path);

// Up to `limit` bytes of `device` from where it stands, in a buffer about the size of what was
// read. (QIODevice::read(limit) keeps a buffer of `limit` bytes however little it reads: 64 MB
// for a picture of a few kilobytes read with a limit of 32 MB.) Read `limit + 1` to tell a
// source over the limit.
QByteArray readAtMost(QIODevice& device, qint64 limit);

// Replaces the contents of `path` as one step: `write` fills a new file beside it, which is
// synced and moved over the old one only when complete, keeping the old file's permissions
// (0644 for a new file). A link is written where it points; a file that is not writable is
// refused. On failure the old file is left as it was and `error` says why. The new file is
// ".<name>.XXXXXX", held by its writer until it is in place (see TemporaryBeside.h).
bool replaceFileContents(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error);

} // namespace platform
