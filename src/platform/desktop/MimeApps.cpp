#include "platform/desktop/MimeApps.h"

#include "platform/desktop/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>

#include <glib.h>

#include <algorithm>

namespace platform::MimeApps {

namespace {

QString xdgHome(const char* variable, const char* fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

QStringList xdgDirs(const char* variable, const char* fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = QLatin1String(fallback);
    QStringList dirs;
    for (const QString& dir : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    return dirs;
}

QStringList mimeappsLists()
{
    QStringList folders{ xdgHome("XDG_CONFIG_HOME", ".config") };
    folders += xdgDirs("XDG_CONFIG_DIRS", "/etc/xdg");
    folders += Workspace::applicationFolders();
    QStringList desktops;
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower();
    QStringList files;
    for (const QString& folder : std::as_const(folders)) {
        for (const QString& desktop : std::as_const(desktops))
            files << folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        files << folder + QStringLiteral("/mimeapps.list");
    }
    return files;
}

// The desktop-file IDs listed for `type` under `group` of a mimeapps.list key file.
QStringList listed(GKeyFile* file, const char* group, const QByteArray& type)
{
    QStringList ids;
    gsize count = 0;
    if (gchar** values = g_key_file_get_string_list(file, group, type.constData(), &count, nullptr)) {
        for (gsize i = 0; i < count; ++i) {
            const QString id = QString::fromUtf8(values[i]).trimmed();
            if (!id.isEmpty())
                ids << id;
        }
        g_strfreev(values);
    }
    return ids;
}

struct Installed {
    QList<DesktopEntry> ordered;           // installed entries, folder by folder, by ID
    QHash<QString, qsizetype> indexById;   // into `ordered`
};

Installed installedApplications()
{
    Installed out;
    QSet<QString> seen; // IDs taken by a more important folder, installed or not
    for (const QString& folder : Workspace::applicationFolders()) {
        QStringList paths;
        QDirIterator it(folder, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        QList<std::pair<QString, QString>> byId;
        for (const QString& path : std::as_const(paths)) {
            const QString id = path.mid(folder.size() + 1).replace(QLatin1Char('/'), QLatin1Char('-'));
            byId.append({ id, path });
        }
        std::sort(byId.begin(), byId.end());
        for (const auto& [id, path] : std::as_const(byId)) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
            auto entry = DesktopEntry::read(path);
            if (!entry || !entry->isApplication() || entry->hidden || !entry->isInstalled())
                continue;
            entry->id = id;
            out.indexById.insert(id, out.ordered.size());
            out.ordered.append(*entry);
        }
    }
    return out;
}

struct Lists {
    QStringList defaults;
    QStringList added;
    QSet<QString> removed;
};

Lists readLists(const QString& mimeType)
{
    Lists lists;
    const QByteArray type = mimeType.toUtf8();
    for (const QString& path : mimeappsLists()) {
        if (!QFile::exists(path))
            continue;
        GKeyFile* file = g_key_file_new();
        if (g_key_file_load_from_file(file, QFile::encodeName(path).constData(), G_KEY_FILE_NONE, nullptr)) {
            lists.defaults += listed(file, "Default Applications", type);
            for (const QString& id : listed(file, "Added Associations", type))
                if (!lists.removed.contains(id) && !lists.added.contains(id))
                    lists.added << id;
            for (const QString& id : listed(file, "Removed Associations", type))
                lists.removed.insert(id);
        }
        g_key_file_free(file);
    }
    return lists;
}

std::optional<DesktopEntry> firstInstalled(const QStringList& ids, const Installed& installed)
{
    for (const QString& id : ids) {
        const auto it = installed.indexById.constFind(id);
        if (it != installed.indexById.constEnd())
            return installed.ordered.at(*it);
    }
    return std::nullopt;
}

} // namespace

std::optional<DesktopEntry> defaultApplicationForType(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return std::nullopt;
    return firstInstalled(readLists(mimeType).defaults, installedApplications());
}

QList<DesktopEntry> applicationsForType(const QString& mimeType)
{
    QList<DesktopEntry> result;
    if (mimeType.isEmpty())
        return result;
    const Lists lists = readLists(mimeType);
    const Installed installed = installedApplications();
    QSet<QString> taken;
    auto add = [&](const DesktopEntry& e) {
        if (!taken.contains(e.id)) {
            taken.insert(e.id);
            result << e;
        }
    };
    if (const auto def = firstInstalled(lists.defaults, installed))
        add(*def);
    for (const QString& id : lists.added)
        if (const auto e = firstInstalled({ id }, installed))
            add(*e);
    for (const DesktopEntry& e : installed.ordered)
        if (e.mimeTypes.contains(mimeType) && !lists.removed.contains(e.id))
            add(e);
    return result;
}

} // namespace platform::MimeApps
