#pragma once
// Folder grants: the folders a person allowed the program to read, remembered by path.
//
// Linux has no per-application sandbox, so a grant gives no rights of its own. What it keeps is
// the person's choice: a folder they picked once serves itself and every folder below it, also
// after a restart. A grant records the folder's path and its identity on disk (device and inode)
// at the time of the choice:
//   - resolving a grant answers the folder's address when a folder is still at that path; when it
//     is another folder now (moved away and replaced, or made anew) the grant is stale: it still
//     resolves, and the keeper may renew it; when nothing is there it does not resolve;
//   - starting access to a folder succeeds when the folder can be read now (entries listed and
//     opened); starts and stops are counted per folder, and a folder stays "being accessed" until
//     each start has been matched by a stop.
//
// Grants are kept in an archive file, a strict JSON document whose root object maps the file
// address of each granted folder to its grant record:
//   { "file:///home/ann/Notes": { "path": "/home/ann/Notes", "readOnly": true,
//                                 "device": "2049", "inode": "1835012" } }
// (device and inode as decimal text, so that 64-bit values stay exact). A file that is not exactly
// this is refused as a whole with a warning: the archive then counts as empty, and the damaged
// file is moved aside to "<file>.broken" before the first write replaces it, never overwritten
// silently. Writes are atomic (QSaveFile): a crash leaves the old archive or the new one.
//
// Main thread only.
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {

struct SecurityScopeGrant {
    QString path;          // absolute, clean path of the granted folder
    bool readOnly = true;  // read access only: the program never writes through a grant
    quint64 device = 0;    // identity of the folder when it was granted
    quint64 inode = 0;

    friend bool operator==(const SecurityScopeGrant&, const SecurityScopeGrant&) = default;
};

namespace SecurityScope {

// Whether the process can read `path` now; a folder must also be searchable (its entries opened).
bool isReadable(const QString& path);

// Whether `folder` is `path` or one of its ancestors, by whole path components:
// "/a/b" contains "/a/b" and "/a/b/c" but not "/a/bc". Both are cleaned first; relative paths
// contain nothing and are contained in nothing.
bool folderContains(const QString& folder, const QString& path);

// The local, absolute, clean path of a file address, or an empty text for anything else.
QString localPath(const QUrl& url);

// A grant for an existing local folder, or none (not a file address, not a folder).
std::optional<SecurityScopeGrant> makeGrant(const QUrl& folder, bool readOnly = true);

struct Resolution {
    QUrl url;           // the folder's file address
    bool stale = false; // another folder is at the granted path now
};
// The folder a grant stands for, or none when no folder is at its path any more.
std::optional<Resolution> resolve(const SecurityScopeGrant& grant);

// Starts access to a folder: true when it is a readable local folder now (the start is counted).
bool startAccessing(const QUrl& folder);
// Ends one counted start of `folder`; nothing when none is open.
void stopAccessing(const QUrl& folder);
// Whether a start of `folder` is still open.
bool isAccessing(const QUrl& folder);

} // namespace SecurityScope

// The archive file of grants, keyed by the folder's file address.
class SecurityScopeArchive {
public:
    using Grants = QMap<QUrl, SecurityScopeGrant>;

    explicit SecurityScopeArchive(const QString& filePath);

    QString filePath() const { return m_filePath; }

    // The stored grants; empty when the file is missing, and empty with a warning when it is
    // damaged (then `loadedDamagedFile()` is true and the file is kept aside at the next save).
    Grants load();
    bool loadedDamagedFile() const { return m_damaged; }

    // Writes all of `grants` atomically (the folder is made when missing); false when it failed,
    // and the file is then as it was.
    bool save(const Grants& grants);

    // The file's text for `grants`, and its strict reading (none, with the reason, when refused).
    static QByteArray encode(const Grants& grants);
    static std::optional<Grants> decode(const QByteArray& bytes, QString* why = nullptr);

private:
    QString m_filePath;
    bool m_damaged = false;
    bool m_keepAsideBeforeWrite = false;
};

} // namespace platform
