/*
 * Answers which installed applications handle a MIME type, rebuilding everything on each call.
 * installedApplications scans the applications folders into entries keyed by desktop-file ID.
 * readLists loads every mimeapps.list for the type, most important first. handlers then runs
 * handlerOrder twice: first to learn which IDs are associated at all, then to rank them with each
 * list's defaults in front. The public lookups share no state between calls; sourcesStamp only
 * keeps a process-wide counter.
 */
#include "platform/desktop/MimeApps.h"

#include "platform/desktop/ChangeStamp.h"
#include "platform/desktop/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <glib.h>

#include <algorithm>
#include <atomic>

namespace platform::MimeApps {

namespace {

// MIME types are ASCII and compare without regard to case; QByteArray lowers ASCII letters only.
QByteArray typeKey(const QString& mimeType)
{
    return mimeType.toUtf8().toLower();
}

QString xdgHome(const char* variable, const char* fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

// Unlike xdgHome, only an unset or empty variable falls back; relative members are dropped one by
// one, so a value made only of relative paths yields an empty list.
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

struct InstalledApp {
    DesktopEntry entry;
    qsizetype folder = 0; // index into Workspace::applicationFolders()
    bool listsType = false;
};

struct Installed {
    QList<InstalledApp> ordered;         // folder by folder, by ID
    QHash<QString, qsizetype> indexById; // into `ordered`

    // The installed entry of `id` when an association made from the folder at index `reach`
    // applies to it, that is when the entry lives in that folder or a less important one.
    const InstalledApp* reached(const QString& id, qsizetype reach) const
    {
        const auto it = indexById.constFind(id);
        // A larger index is a less important folder, so an entry in folder 2 is reached with reach
        // 0, 1 or 2 but not 3; reach 0 reaches every installed entry.
        if (it == indexById.constEnd() || ordered.at(*it).folder < reach)
            return nullptr;
        return &ordered.at(*it);
    }
};

Installed installedApplications(const QByteArray& type)
{
    Installed out;
    QSet<QString> seen; // IDs taken by a more important folder, installed or not
    const QStringList folders = Workspace::applicationFolders();
    for (qsizetype index = 0; index < folders.size(); ++index) {
        const QString& folder = folders.at(index);
        QList<std::pair<QString, QString>> byId;
        QDirIterator it(folder, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Subfolders count: apps/kde/foo.desktop under the folder gets the ID kde-foo.desktop,
            // with the folder prefix and its slash cut off and each further slash made a dash.
            byId.append({ path.mid(folder.size() + 1).replace(QLatin1Char('/'), QLatin1Char('-')), path });
        }
        // Sorting by ID then path lets the first path of an ID repeated within one folder win, and
        // fixes the order the final MimeType pass of handlerOrder walks.
        std::sort(byId.begin(), byId.end());
        for (const auto& [id, path] : std::as_const(byId)) {
            if (seen.contains(id))
                continue;
            // The ID is marked seen before its entry is checked, so a Hidden, broken or
            // uninstalled entry in a more important folder still hides same-ID entries further
            // down.
            seen.insert(id);
            auto entry = DesktopEntry::read(path);
            if (!entry || !entry->isApplication() || entry->hidden || !entry->isInstalled())
                continue;
            entry->id = id;
            InstalledApp app{ *entry, index, false };
            app.listsType = std::any_of(entry->mimeTypes.cbegin(), entry->mimeTypes.cend(),
                                        [&](const QString& t) { return typeKey(t) == type; });
            out.indexById.insert(id, out.ordered.size());
            out.ordered.append(std::move(app));
        }
    }
    return out;
}

// What one mimeapps.list says about the type.
struct ListedForType {
    QStringList defaults;
    QStringList added;
    QStringList removed;
    qsizetype reach = 0; // the first applications folder its additions and removals reach
};

// The desktop-file IDs listed for `type` under `group`, from every key naming the type in any case.
QStringList listed(GKeyFile* file, const char* group, const QByteArray& type)
{
    QStringList ids;
    gchar** keys = g_key_file_get_keys(file, group, nullptr, nullptr);
    if (!keys)
        return ids;
    // Keys are scanned rather than looked up, so lines for "Text/Plain" and "text/plain" both
    // count, their IDs appended in key order.
    for (gchar** key = keys; *key; ++key) {
        if (QByteArray(*key).toLower() != type)
            continue;
        gsize count = 0;
        if (gchar** values = g_key_file_get_string_list(file, group, *key, &count, nullptr)) {
            for (gsize i = 0; i < count; ++i) {
                // GKeyFile splits values on ';'; items left empty after trimming, such as after a
                // trailing separator, are dropped.
                const QString id = QString::fromUtf8(values[i]).trimmed();
                if (!id.isEmpty())
                    ids << id;
            }
            g_strfreev(values);
        }
    }
    g_strfreev(keys);
    return ids;
}

// A mimeapps.list that may be read, in the order of importance.
struct ListFile {
    QString path;
    qsizetype reach = 0;
    bool desktopSpecific = false;
};

QList<ListFile> listFiles()
{
    struct Folder {
        QString path;
        qsizetype reach;
    };
    // Config folders get reach 0, so their additions and removals apply to every installed entry;
    // the lists in applications folder i get reach i.
    QList<Folder> folders{ { xdgHome("XDG_CONFIG_HOME", ".config"), 0 } };
    for (const QString& dir : xdgDirs("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.append({ dir, 0 });
    const QStringList applicationFolders = Workspace::applicationFolders();
    for (qsizetype i = 0; i < applicationFolders.size(); ++i)
        folders.append({ applicationFolders.at(i), i });
    QStringList desktops;
    // With XDG_CURRENT_DESKTOP "KDE:GNOME", each folder yields kde-mimeapps.list,
    // gnome-mimeapps.list, then mimeapps.list, in that order.
    for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << QString::fromUtf8(d.toUtf8().toLower()); // ASCII letters only

    QList<ListFile> files;
    for (const Folder& folder : std::as_const(folders)) {
        for (const QString& desktop : std::as_const(desktops))
            files.append(
                { folder.path + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"), folder.reach, true });
        files.append({ folder.path + QStringLiteral("/mimeapps.list"), folder.reach, false });
    }
    return files;
}

QList<ListedForType> readLists(const QByteArray& type)
{
    QList<ListedForType> lists;
    auto read = [&](const QString& path, qsizetype reach, bool desktopSpecific) {
        // A missing file and one GLib cannot parse add no ListedForType, so only readable lists
        // take part, each with its own reach.
        if (!QFileInfo(path).isFile())
            return;
        GKeyFile* file = g_key_file_new();
        if (g_key_file_load_from_file(file, QFile::encodeName(path).constData(), G_KEY_FILE_NONE, nullptr)) {
            ListedForType list;
            list.reach = reach;
            list.defaults = listed(file, "Default Applications", type);
            if (!desktopSpecific) {
                list.added = listed(file, "Added Associations", type);
                list.removed = listed(file, "Removed Associations", type);
            }
            lists.append(list);
        }
        g_key_file_free(file);
    };
    for (const ListFile& file : listFiles())
        read(file.path, file.reach, file.desktopSpecific);
    return lists;
}

// The handler order: list by list, its defaults that are among `associated` (none when null)
// and its additions, each unless removed by then; then the entries listing the type themselves.
QList<const InstalledApp*> handlerOrder(const QList<ListedForType>& lists, const Installed& installed,
                                        const QSet<QString>* associated)
{
    QList<const InstalledApp*> order;
    QSet<QString> taken;
    QSet<QString> removed;
    // Null (not installed or out of reach), removed and already placed IDs are skipped, so each
    // entry appears once, at its first allowed place.
    auto add = [&](const InstalledApp* app) {
        if (app && !removed.contains(app->entry.id) && !taken.contains(app->entry.id)) {
            taken.insert(app->entry.id);
            order << app;
        }
    };
    for (const ListedForType& list : lists) {
        if (associated) {
            // Defaults use reach 0 and may name an entry in any folder, but count only when the
            // first pass found them associated.
            for (const QString& id : list.defaults)
                if (associated->contains(id))
                    add(installed.reached(id, 0));
        }
        for (const QString& id : list.added)
            add(installed.reached(id, list.reach));
        // Removals run after the same list's additions, so an ID a list both adds and removes
        // stays placed; the removal only affects later lists and the MimeType pass.
        for (const QString& id : list.removed)
            if (installed.reached(id, list.reach))
                removed.insert(id);
    }
    for (const InstalledApp& app : installed.ordered)
        if (app.listsType)
            add(&app);
    return order;
}

struct Handlers {
    QList<const InstalledApp*> order;
    const InstalledApp* defaultApp = nullptr;
};

Handlers handlers(const QList<ListedForType>& lists, const Installed& installed)
{
    QSet<QString> associated;
    for (const InstalledApp* app : handlerOrder(lists, installed, nullptr))
        associated.insert(app->entry.id);
    Handlers out;
    out.order = handlerOrder(lists, installed, &associated);
    for (const ListedForType& list : lists) {
        for (const QString& id : list.defaults) {
            // A default not associated, such as one removed by an earlier list or not installed,
            // is passed over for the next one in list order.
            if (associated.contains(id)) {
                out.defaultApp = installed.reached(id, 0);
                return out;
            }
        }
    }
    // With no usable default the first handler becomes it; with no handler at all defaultApp stays
    // null.
    if (!out.order.isEmpty())
        out.defaultApp = out.order.constFirst();
    return out;
}

} // namespace

std::optional<DesktopEntry> defaultApplicationForType(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return std::nullopt;
    const QByteArray type = typeKey(mimeType);
    const Installed installed = installedApplications(type);
    const Handlers found = handlers(readLists(type), installed);
    if (!found.defaultApp)
        return std::nullopt;
    return found.defaultApp->entry;
}

QByteArray sourcesStamp()
{
    QStringList lists;
    for (const ListFile& file : listFiles())
        lists << file.path;
    bool recent = false;
    QByteArray stamp = ChangeStamp::ofApplicationFolders(&recent) + '|' + ChangeStamp::ofPaths(lists, &recent);
    if (recent) {
        // A change within the file system's time step may follow unseen: no two such stamps
        // are equal, so the handlers are read again until the times have settled.
        static std::atomic<quint64> unsettled { 0 };
        // The atomic increment keeps the numbers distinct even when calls overlap on different
        // threads.
        stamp += "|unsettled " + QByteArray::number(++unsettled);
    }
    return stamp;
}

QList<DesktopEntry> applicationsForType(const QString& mimeType)
{
    QList<DesktopEntry> result;
    if (mimeType.isEmpty())
        return result;
    const QByteArray type = typeKey(mimeType);
    const Installed installed = installedApplications(type);
    const Handlers found = handlers(readLists(type), installed);
    if (found.defaultApp)
        result << found.defaultApp->entry;
    for (const InstalledApp* app : found.order)
        if (app != found.defaultApp)
            result << app->entry;
    return result;
}

} // namespace platform::MimeApps
