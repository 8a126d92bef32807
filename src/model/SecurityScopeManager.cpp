#include "model/SecurityScopeManager.h"

#include "platform/core/Folders.h"
#include "platform/dialog/OpenPanel.h"

#include <QDir>
#include <QFileInfo>

using platform::SecurityScope::folderContains;
using platform::SecurityScope::localPath;

const QString SecurityScopeManager::archiveName = QStringLiteral("SecurityScopeBookmarks");

SecurityScopeManager& SecurityScopeManager::shared()
{
    static SecurityScopeManager manager;
    return manager;
}

SecurityScopeManager::SecurityScopeManager() = default;

SecurityScopeManager::SecurityScopeManager(std::optional<QString> archivePath)
    : m_archivePath(std::move(archivePath))
    , m_fixedArchive(true)
{
}

std::optional<QString> SecurityScopeManager::archivePath() const
{
    if (m_fixedArchive)
        return m_archivePath;
    const auto folder = platform::Folders::supportFolder();
    if (!folder)
        return std::nullopt;
    return QDir(*folder).filePath(archiveName);
}

SecurityScopeManager::Bookmarks& SecurityScopeManager::bookmarks()
{
    if (!m_bookmarks)
        m_bookmarks = loadBookmarks();
    return *m_bookmarks;
}

bool SecurityScopeManager::startAccess(const QUrl& documentURL)
{
    const QString documentPath = localPath(documentURL);
    if (documentPath.isEmpty())
        return false; // only local documents have a folder to read
    m_baseURL = QUrl::fromLocalFile(QFileInfo(documentPath).path());

    if (platform::SecurityScope::isReadable(localPath(m_baseURL)))
        return true;

    if (!restoreAccess() && !grantAccess())
        return false;

    // One access at a time: the one still open is ended first, so that it is not left behind.
    if (m_securityScopeAccessActive && m_startedScope.isValid())
        platform::SecurityScope::stopAccessing(m_startedScope);
    m_startedScope.clear();

    const bool started = m_bookmark.isValid() && platform::SecurityScope::startAccessing(m_bookmark);
    if (started)
        m_startedScope = m_bookmark;
    m_securityScopeAccessActive = started;
    return started;
}

void SecurityScopeManager::stopAccess()
{
    if (m_securityScopeAccessActive && m_startedScope.isValid())
        platform::SecurityScope::stopAccessing(m_startedScope);
    m_startedScope.clear();
    m_securityScopeAccessActive = false;
}

bool SecurityScopeManager::restoreAccess()
{
    const QString basePath = localPath(m_baseURL);
    if (basePath.isEmpty())
        return false;

    // Of the granted folders holding the document's folder, the deepest one serves: it is the
    // person's most specific choice.
    Bookmarks& grants = bookmarks();
    auto match = grants.end();
    qsizetype matchLength = -1;
    for (auto it = grants.begin(); it != grants.end(); ++it) {
        const QString folder = localPath(it.key());
        if (folderContains(folder, basePath) && folder.size() > matchLength) {
            match = it;
            matchLength = folder.size();
        }
    }
    if (match == grants.end())
        return false;

    const auto resolved = platform::SecurityScope::resolve(match.value());
    if (!resolved)
        return false;
    m_bookmark = resolved->url;

    // A stale grant still serves now. Stored for exactly this folder, it is forgotten for the
    // run, so the next access asks again; one stored above serves on.
    if (resolved->stale && localPath(match.key()) == basePath)
        grants.erase(match);
    return true;
}

bool SecurityScopeManager::grantAccess()
{
    platform::OpenPanel panel;
    panel.message = QStringLiteral("Please select the folder containing your document to allow Mavu to access other resources files.");
    panel.prompt = QStringLiteral("Allow Access");
    panel.allowsMultipleSelection = false;
    panel.canChooseDirectories = true;
    panel.canChooseFiles = false;
    panel.directoryURL = m_baseURL;

    const auto chosen = panel.runModal();
    if (!chosen)
        return false;
    // A folder that does not hold the document's folder would give the page nothing it needs.
    if (!folderContains(localPath(*chosen), localPath(m_baseURL)))
        return false;
    m_baseURL = *chosen;
    return storeBookmark(*chosen);
}

bool SecurityScopeManager::storeBookmark(const QUrl& folder)
{
    const auto grant = platform::SecurityScope::makeGrant(folder, true);
    if (!grant)
        return false;
    // Keyed by the clean address, so that choosing a folder again replaces its grant.
    bookmarks().insert(QUrl::fromLocalFile(grant->path), *grant);
    m_bookmark = folder;
    saveBookmarks();
    return true;
}

void SecurityScopeManager::saveBookmarks()
{
    const auto path = archivePath();
    if (!path)
        return;
    const Bookmarks& grants = bookmarks(); // loads first: a damaged archive is kept aside
    if (!m_archive || m_archive->filePath() != *path)
        m_archive.emplace(*path);
    if (!m_archive->save(grants))
        qWarning("The folder grants could not be written to %s; they last until the program quits.", qPrintable(*path));
}

SecurityScopeManager::Bookmarks SecurityScopeManager::loadBookmarks()
{
    const auto path = archivePath();
    if (!path)
        return {};
    m_archive.emplace(*path);
    return m_archive->load();
}
