/*
 * Builds lookup tables from the installed desktop entries so that a running process can be matched
 * to its application. current compares a ChangeStamp of the applications folders with the one
 * saved at the last build, and it calls build again only when the two differ, under a mutex that
 * guards the cached snapshot. build walks the folders and parses each entry with read. It files
 * each entry under its path, the canonical program of its Exec and TryExec (found by
 * programOfExec), its lower-case StartupWMClass and its lower-case ID stem. Snapshots are shared
 * as const, so a caller holding an old one keeps it unchanged after a rebuild.
 */
#include "platform/desktop/ApplicationIndex.h"

#include "platform/desktop/ChangeStamp.h"
#include "platform/desktop/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cstring>
#include <mutex>

#include <glib.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Every key is read from this group only; keys in action groups are never looked at.
const char* const Group = "Desktop Entry";

QString keyString(GKeyFile* file, const char* key, bool localized = false)
{
    // The localized read picks the value for the current locale when the file has one and falls
    // back to the plain key; a missing key gives null and so an empty string.
    gchar* value = localized ? g_key_file_get_locale_string(file, Group, key, nullptr, nullptr)
                             : g_key_file_get_string(file, Group, key, nullptr);
    QString s = value ? QString::fromUtf8(value) : QString();
    g_free(value);
    return s;
}

bool keyBool(GKeyFile* file, const char* key)
{
    return g_key_file_get_boolean(file, Group, key, nullptr);
}

struct EntryData {
    std::shared_ptr<IndexedEntry> entry;
    QString exec;
    QString tryExec;
};

std::optional<EntryData> read(const QString& path)
{
    QFile file(path);
    // Files over 1 MiB are not read, and neither is one that cannot be opened; both yield none.
    if (file.size() > (1 << 20) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    GKeyFile* keys = g_key_file_new();
    std::optional<EntryData> result;
    if (g_key_file_load_from_data(keys, data.constData(), gsize(data.size()), G_KEY_FILE_NONE, nullptr)
        && keyString(keys, "Type") == QLatin1String("Application") && !keyBool(keys, "Hidden")) {
        auto entry = std::make_shared<IndexedEntry>();
        entry->path = path;
        entry->id = Workspace::desktopIdForPath(path);
        // desktopIdForPath gives no ID for a path outside the folders, which is how an entry read
        // through readEntry from elsewhere is marked.
        entry->inApplicationsFolder = !entry->id.isEmpty();
        entry->name = keyString(keys, "Name", true);
        entry->icon = keyString(keys, "Icon");
        entry->startupWMClass = keyString(keys, "StartupWMClass");
        entry->noDisplay = keyBool(keys, "NoDisplay");
        result = EntryData{ entry, keyString(keys, "Exec"), keyString(keys, "TryExec") };
    }
    g_key_file_free(keys);
    return result;
}

std::shared_ptr<const ApplicationIndex::Snapshot> build()
{
    auto snapshot = std::make_shared<ApplicationIndex::Snapshot>();
    QSet<QString> seenIds;
    for (const QString& folder : Workspace::applicationFolders()) {
        QDirIterator it(folder, { QStringLiteral("*.desktop") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = Workspace::desktopIdForPath(path);
            // The folders come in priority order, so the first file with an ID wins. The ID is
            // marked seen before read, so when that file is no application, the same ID in a later
            // folder stays hidden too.
            if (id.isEmpty() || seenIds.contains(id))
                continue; // a more important folder's entry of that ID hides this one
            seenIds.insert(id);
            const auto data = read(path);
            if (!data)
                continue;
            const std::shared_ptr<const IndexedEntry> entry = data->entry;
            snapshot->byPath.insert(path, entry);
            for (const QString& exec : { data->exec, data->tryExec }) {
                const QString program = ApplicationIndex::programOfExec(exec);
                // The first entry wins for a program, and Exec is tried before TryExec, so a later
                // entry starting the same program does not take its place.
                if (!program.isEmpty() && !snapshot->byProgram.contains(program))
                    snapshot->byProgram.insert(program, entry);
            }
            // Stored in lower case, as the Snapshot field states; the first entry for each class
            // wins.
            if (!entry->startupWMClass.isEmpty() && !snapshot->byWMClass.contains(entry->startupWMClass.toLower()))
                snapshot->byWMClass.insert(entry->startupWMClass.toLower(), entry);
            QString stem = id.toLower();
            // Drops the suffix, so the ID "org.example.Editor.desktop" gives the stem
            // "org.example.editor".
            stem.chop(int(qstrlen(".desktop")));
            snapshot->byIdStem.insert(stem, entry);
        }
    }
    return snapshot;
}

} // namespace

std::shared_ptr<const ApplicationIndex::Snapshot> ApplicationIndex::current()
{
    static std::mutex mutex;
    static QByteArray stamp;
    static std::shared_ptr<const Snapshot> cached;
    std::lock_guard lock(mutex);
    // The stamp is taken on every call; only a stamp that differs, or having no cache yet, costs a
    // rebuild.
    QByteArray now = ChangeStamp::ofApplicationFolders();
    if (!cached || now != stamp) {
        cached = build();
        stamp = std::move(now);
    }
    return cached;
}

std::shared_ptr<const IndexedEntry> ApplicationIndex::readEntry(const QString& path)
{
    const auto data = read(path);
    return data ? data->entry : nullptr;
}

QString ApplicationIndex::programOfExec(const QString& exec)
{
    if (exec.trimmed().isEmpty())
        return {};
    gchar** argv = nullptr;
    gint argc = 0;
    if (!g_shell_parse_argv(exec.toUtf8().constData(), &argc, &argv, nullptr)) // parses, runs nothing
        return {};
    gint i = 0;
    // env, its options and its NAME=value words are skipped: for "env LANG=C editor %u", i ends at
    // 2, so editor is the program.
    if (argc > 0 && QFileInfo(QString::fromUtf8(argv[0])).fileName() == QLatin1String("env")) {
        // "env [-u NAME] NAME=value ... program" starts program
        for (i = 1; i < argc; ++i) {
            const char* word = argv[i];
            if (word[0] == '-')
                continue;
            // A word holding '=' is an assignment unless it starts with '/', which marks it as the
            // path of the program.
            if (std::strchr(word, '=') && word[0] != '/')
                continue;
            break;
        }
    }
    const QString program = i < argc ? QString::fromUtf8(argv[i]) : QString();
    g_strfreev(argv);
    if (program.isEmpty())
        return {};
    // A bare name is looked up in PATH.
    const QString found = QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return {};
    // Symlinks are resolved so that a process's executable path and an entry's program compare
    // equal; canonicalFilePath is empty when the file does not exist.
    return QFileInfo(found).canonicalFilePath();
}

} // namespace platform
