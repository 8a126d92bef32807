#pragma once
// What the desktop knows of one file that stands for an application: its kind (a desktop entry
// of an application, an executable file, or something else), the entry's ID, name, comment,
// categories and command when it is a desktop entry, and the file's size and dates. Fields the
// desktop has no source for stay empty.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct FileMetadata {
    enum class Kind { Application, UnixExecutable, Unknown };
    Kind kind = Kind::Unknown;
    QString desktopId;   // the desktop-file ID; "" when not a desktop entry or outside the folders
    QString name;        // Name, localized
    QString comment;     // Comment, localized
    QStringList categories;
    QString command;     // Exec as written (never run from here)
    std::optional<qint64> size;
    QDateTime created;   // invalid when the file system keeps no birth time
    QDateTime modified;

    // None when nothing is at `path`.
    static std::optional<FileMetadata> read(const QString& path);
};

} // namespace platform
