/*
 * Fills a FileMetadata from the file system and, for a .desktop file holding an application entry,
 * from that entry as well. DesktopEntry::read supplies the ID, name and Exec, and a second parse
 * with GLib's key-file parser adds Comment and Categories.
 */
#include "platform/desktop/FileMetadata.h"

#include "platform/desktop/DesktopEntry.h"

#include <QFile>
#include <QFileInfo>

#include <glib.h>

namespace platform {

namespace {

QString localeString(GKeyFile* file, const char* key)
{
    // A null locale makes GLib pick the value for the current locale.
    gchar* value = g_key_file_get_locale_string(file, "Desktop Entry", key, nullptr, nullptr);
    const QString text = value ? QString::fromUtf8(value) : QString();
    g_free(value);
    return text;
}

// Comment and Categories, which the entry reader does not keep.
void readEntryDetails(const QString& path, FileMetadata& out)
{
    GKeyFile* file = g_key_file_new();
    if (g_key_file_load_from_file(file, QFile::encodeName(path).constData(), G_KEY_FILE_NONE, nullptr)) {
        out.comment = localeString(file, "Comment");
        gchar* categories = g_key_file_get_string(file, "Desktop Entry", "Categories", nullptr);
        if (categories)
            out.categories = QString::fromUtf8(categories).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        g_free(categories);
    }
    g_key_file_free(file);
}

} // namespace

std::optional<FileMetadata> FileMetadata::read(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    FileMetadata out;
    if (info.isFile())
        out.size = info.size();
    out.created = info.birthTime();
    out.modified = info.lastModified();
    if (path.endsWith(QLatin1String(".desktop"))) {
        // A .desktop file that does not read as an application entry falls through and is judged
        // as a plain file.
        if (const auto entry = DesktopEntry::read(path); entry && entry->isApplication()) {
            out.kind = Kind::Application;
            out.desktopId = entry->id;
            out.name = entry->name;
            out.command = entry->exec;
            readEntryDetails(path, out);
            return out;
        }
    }
    // Kind stays Unknown for folders and for files without execute permission.
    if (info.isFile() && info.isExecutable())
        out.kind = Kind::UnixExecutable;
    return out;
}

} // namespace platform
