/*
 * Parses one desktop entry file into a DesktopEntry and judges whether it can be launched. read
 * checks that the path is a regular file within a size limit and passes its bytes to fromData.
 * fromData parses them with GLib's key-file reader, requires the desktop group to come first with
 * a Type and a Name, and fills in the remaining fields. launchProblem then reports, as text for
 * the user, a missing TryExec program or an Exec line whose first word cannot be parsed or is not
 * an installed program; an empty result means no problem was found.
 */
#include "platform/desktop/DesktopEntry.h"

#include "platform/core/FileNames.h"
#include "platform/desktop/Workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <glib.h>

#include <unistd.h>

namespace platform {

namespace {

// Takes ownership of the GLib string and frees it; null gives an empty QString.
QString takeString(gchar* value)
{
    if (!value)
        return {};
    QString s = QString::fromUtf8(value);
    g_free(value);
    return s;
}

bool programExists(const QString& name)
{
    const QString program = QFileInfo(name).isAbsolute() ? name : QStandardPaths::findExecutable(name);
    // The program must be a regular file that this process may execute; a folder of that name, or
    // a file without the execute bit, counts as not installed.
    return !program.isEmpty() && QFileInfo(program).isFile()
        && ::access(QFile::encodeName(program).constData(), X_OK) == 0;
}

} // namespace

QString DesktopEntry::launchProblem() const
{
    // TryExec is checked first, so its message is the one given when both programs are missing.
    if (!tryExec.isEmpty() && !programExists(tryExec))
        return QStringLiteral("Its program \"%1\" is not installed.").arg(tryExec);
    // An entry without an Exec line reports no problem here.
    if (exec.trimmed().isEmpty())
        return {};
    // The program of the Exec line: its first word, unquoted the way the Desktop Entry
    // specification quotes (GLib's argument-vector parser, which runs nothing).
    gint argc = 0;
    gchar** argv = nullptr;
    GError* error = nullptr;
    if (!g_shell_parse_argv(exec.toUtf8().constData(), &argc, &argv, &error)) {
        // The GLib message is copied before the error is freed.
        const QString why = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        return QStringLiteral("Its command line (Exec) cannot be read: %1").arg(why);
    }
    const QString program = argc > 0 ? QString::fromUtf8(argv[0]) : QString();
    g_strfreev(argv);
    if (!programExists(program))
        return QStringLiteral("Its program \"%1\" is not installed.").arg(program);
    return {};
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path)
{
    // Entries are small; a huge file or a device is not one.
    constexpr qint64 maxSize = 1 << 20;
    // Refuses folders, devices and missing paths before opening.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte more than the limit makes an oversized file show up as data longer than
    // maxSize.
    const QByteArray data = readAtMost(f, maxSize + 1);
    if (data.size() > maxSize)
        return std::nullopt;
    return fromData(data, path);
}

std::optional<DesktopEntry> DesktopEntry::fromData(const QByteArray& data, const QString& path)
{
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    if (!g_key_file_load_from_data(file, data.constData(), gsize(data.size()), G_KEY_FILE_NONE, &error)) {
        g_clear_error(&error);
        g_key_file_free(file);
        return std::nullopt;
    }
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    // The entry's own group comes first; a file that opens with another group (an action's, say)
    // is not a desktop entry.
    gchar* startGroup = g_key_file_get_start_group(file);
    // A file with no groups has a null start group and is refused too.
    const bool entryGroupFirst = startGroup && qstrcmp(startGroup, group) == 0;
    g_free(startGroup);
    if (!entryGroupFirst) {
        g_key_file_free(file);
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.path = path;
    entry.type = takeString(g_key_file_get_string(file, group, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
    entry.name = takeString(g_key_file_get_locale_string(file, group, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
    // Type and Name are the only fields whose absence refuses the entry; Exec, Icon and the rest
    // may be empty.
    if (entry.type.isEmpty() || entry.name.isEmpty()) {
        g_key_file_free(file);
        return std::nullopt;
    }
    entry.icon = takeString(g_key_file_get_locale_string(file, group, G_KEY_FILE_DESKTOP_KEY_ICON, nullptr, nullptr));
    entry.exec = takeString(g_key_file_get_string(file, group, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr));
    entry.tryExec = takeString(g_key_file_get_string(file, group, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC, nullptr));
    gsize count = 0;
    if (gchar** types = g_key_file_get_string_list(file, group, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, &count, nullptr)) {
        for (gsize i = 0; i < count; ++i)
            if (types[i][0])
                entry.mimeTypes << QString::fromUtf8(types[i]);
        g_strfreev(types);
    }
    entry.hidden = g_key_file_get_boolean(file, group, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr);
    entry.noDisplay = g_key_file_get_boolean(file, group, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY, nullptr);
    g_key_file_free(file);
    // Data parsed without a path gets no ID.
    entry.id = path.isEmpty() ? QString() : Workspace::desktopIdForPath(path);
    return entry;
}

} // namespace platform
