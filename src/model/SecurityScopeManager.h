#pragma once
// The single keeper of the folders a person allowed the browser to read around a local document.
//
// A Markdown or HTML page may refer to images and style sheets next to it, so the browser asks
// for read access to the document's folder before it loads the page (`startAccess`) and gives it
// back when the load has ended (`stopAccess`). A folder that can be read needs nothing more;
// otherwise a folder granted earlier serves it (a grant serves its folder and every folder below
// it, by whole path components), or the person is asked to pick the folder in an open panel. The
// grants live in the archive "SecurityScopeBookmarks" of the support folder (see
// platform/SecurityScope.h for its form) and survive restarts.
//
// Rules worth knowing:
//   - A picked folder that does not hold the document's folder grants nothing: the access fails
//     and nothing is stored, so a mistaken pick is never remembered as a success.
//   - One access is open at a time: an open one is ended before the next one starts, so starts
//     and stops always pair up.
//   - When several granted folders hold the document's folder, the deepest one serves.
//   - A grant whose folder was replaced (stale) still serves this time; when it was stored for
//     exactly the document's folder it is forgotten for the rest of the run (so the next access
//     asks again), and leaves the archive with the next grant that is stored.
//
// Main thread only.
#include "platform/document/SecurityScope.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

class SecurityScopeManager {
public:
    using Bookmarks = QMap<QUrl, platform::SecurityScopeGrant>;

    // The program's keeper, made on first use, with its archive in the support folder.
    static SecurityScopeManager& shared();
    static const QString archiveName; // "SecurityScopeBookmarks"

    // A keeper with its archive in the support folder (looked up when first needed).
    SecurityScopeManager();
    // A keeper with its archive at `archivePath`; none keeps grants for this run only.
    explicit SecurityScopeManager(std::optional<QString> archivePath);
    SecurityScopeManager(const SecurityScopeManager&) = delete;
    SecurityScopeManager& operator=(const SecurityScopeManager&) = delete;

    // True when the folder of the document at `documentURL` (a file address) can be read: at once
    // when it is readable, otherwise once a stored grant was restored or the person granted a
    // folder holding it, and access through that grant has started.
    bool startAccess(const QUrl& documentURL);
    // Ends the access `startAccess` started, when one is open; clears the flag in every case.
    void stopAccess();

    // Asks the person for the folder; true when they picked one that holds the document's folder
    // and its grant was stored.
    bool grantAccess();
    // True when a stored grant holding `baseURL()` was resolved into `bookmark()`.
    bool restoreAccess();
    // Stores a grant for `folder`, makes it the current `bookmark()` and writes the archive;
    // false (nothing changes) when `folder` is not an existing local folder.
    bool storeBookmark(const QUrl& folder);
    // Writes every grant to the archive; a failed write leaves the file as it was.
    void saveBookmarks();
    // The grants in the archive (empty when there is none or it is damaged).
    Bookmarks loadBookmarks();

    // The folder of the document being opened, or the folder the person picked.
    QUrl baseURL() const { return m_baseURL; }
    // The folder whose access is started and stopped.
    QUrl bookmark() const { return m_bookmark; }
    // The grants, loaded from the archive on first use.
    Bookmarks& bookmarks();

    bool securityScopeAccessActive() const { return m_securityScopeAccessActive; }
    void setSecurityScopeAccessActive(bool active) { m_securityScopeAccessActive = active; }

private:
    std::optional<QString> archivePath() const;

    std::optional<QString> m_archivePath; // set: fixed archive; unset: the support folder's
    bool m_fixedArchive = false;
    QUrl m_baseURL;
    QUrl m_bookmark;
    std::optional<Bookmarks> m_bookmarks;
    bool m_securityScopeAccessActive = false;
    QUrl m_startedScope; // the folder whose access is open, so the right one is ended
    std::optional<platform::SecurityScopeArchive> m_archive;
};
