/*
 * Finds the desktop entries that Flatpak and Snap export. The constructor fixes the folder list.
 * start hands a copy of that list to a background task through Dispatch::globalAsync, and the task
 * posts the found paths back with Dispatch::mainAsync. A generation counter shared by start and
 * stop marks which run is current. A reply is stored, and didFinishGathering emitted, only while
 * the object still exists, no stop came in between, and the query is still started.
 */
#include "platform/desktop/MetadataQuery.h"

#include "platform/core/Dispatch.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>

namespace platform {

MetadataQuery::MetadataQuery(QObject* parent)
    : QObject(parent)
    , m_searchScopes(storeApplicationFolders())
{
}

QStringList MetadataQuery::storeApplicationFolders()
{
    QStringList folders;
    // The suffix begins with a slash, so "/usr/share/" gives
    // "/usr/share//flatpak/exports/share/applications" before cleanPath folds the double slash.
    const QString flatpakExports = QStringLiteral("/flatpak/exports/share/applications");
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    folders << QDir::cleanPath(dataHome + flatpakExports);
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << QDir::cleanPath(dir + flatpakExports);
    folders << QStringLiteral("/var/lib/snapd/desktop/applications");
    folders.removeDuplicates();
    return folders;
}

QStringList MetadataQuery::desktopEntriesIn(const QStringList& folders)
{
    QStringList found;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        const QStringList names =
            dir.entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& name : names)
            found << dir.filePath(name);
    }
    return found;
}

bool MetadataQuery::start()
{
    if (m_started)
        return false;
    m_started = true;
    const quint64 generation = ++m_generation;
    // The folders are copied by value, so the background task never reads m_searchScopes while
    // setSearchScopes changes it on the main thread.
    const QStringList folders = m_searchScopes;
    QPointer<MetadataQuery> self = this;
    Dispatch::globalAsync([self, generation, folders] {
        QStringList found = desktopEntriesIn(folders);
        Dispatch::mainAsync([self, generation, found = std::move(found)] {
            if (!self || self->m_generation != generation || !self->m_started)
                return;
            self->m_results = found;
            Q_EMIT self->didFinishGathering();
        });
    });
    return true;
}

void MetadataQuery::stop()
{
    if (!m_started)
        return;
    m_started = false;
    ++m_generation;
}

} // namespace platform
