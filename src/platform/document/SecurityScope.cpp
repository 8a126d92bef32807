/*
 * Keeps folder grants on a POSIX file system and stores them in an archive file. A grant holds a
 * folder's cleaned path and the device and inode that `stat` reported when it was made. Resolving
 * compares those with a fresh `stat` to tell a stale grant from a current one. Access starts are
 * counted per cleaned path in one hash shared by the whole process. The archive is written as
 * indented JSON keyed by each folder's fully encoded address and read strictly. Any damage found
 * by `load` makes the next `save` ask SafeFile to move the old file aside first.
 */
#include "platform/document/SecurityScope.h"

#include "platform/core/FileNames.h"
#include "platform/core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Far above any real archive (a few hundred bytes per folder); a bigger file is not ours.
constexpr qint64 kMaxArchiveSize = 4 * 1024 * 1024;

const QString kPath = QStringLiteral("path");
const QString kReadOnly = QStringLiteral("readOnly");
const QString kDevice = QStringLiteral("device");
const QString kInode = QStringLiteral("inode");

// Answers only for an existing folder: a failed `stat` or any other kind of file gives none.
// `stat` follows symbolic links, so a link to a folder counts as that folder.
std::optional<struct stat> statFolder(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return st;
}

QHash<QString, int>& openStarts()
{
    static QHash<QString, int> starts;
    return starts;
}

std::optional<quint64> decimal(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    bool ok = false;
    const quint64 n = text.toULongLong(&ok, 10);
    // Plain digits only: no sign, no spaces, no leading zeros but for zero itself.
    if (!ok || text.isEmpty() || text.front() == u'+' || text.front() == u'-' || text.trimmed() != text
        || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    return n;
}

} // namespace

bool SecurityScope::isReadable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    // Listing or opening a folder's entries also needs search (execute) permission, but a plain
    // file needs only read permission.
    const int mode = statFolder(path) ? R_OK | X_OK : R_OK;
    return ::access(native.constData(), mode) == 0;
}

bool SecurityScope::folderContains(const QString& folder, const QString& path)
{
    if (!QDir::isAbsolutePath(folder) || !QDir::isAbsolutePath(path))
        return false;
    const QString f = QDir::cleanPath(folder);
    const QString p = QDir::cleanPath(path);
    // After cleaning, only the root itself ends in '/', so it is handled here as containing every
    // absolute path.
    if (f == p || f == QLatin1String("/"))
        return true;
    // `at(f.size())` stays in range because `p` starts with `f` and is not equal to it, so it is
    // longer. For "/a/b", the path "/a/bc" has 'c' at index 4 and is refused, while "/a/b/c" has
    // '/' there and is accepted.
    return p.startsWith(f) && p.at(f.size()) == u'/';
}

QString SecurityScope::localPath(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // A file address whose path is relative gives an empty text, as a non-file address does.
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

std::optional<SecurityScopeGrant> SecurityScope::makeGrant(const QUrl& folder, bool readOnly)
{
    const QString path = localPath(folder);
    if (path.isEmpty())
        return std::nullopt;
    const auto st = statFolder(path);
    if (!st)
        return std::nullopt;
    // The device and inode are widened to 64 bits so they fit the decimal text the archive stores.
    return SecurityScopeGrant{ path, readOnly, quint64(st->st_dev), quint64(st->st_ino) };
}

std::optional<SecurityScope::Resolution> SecurityScope::resolve(const SecurityScopeGrant& grant)
{
    if (!QDir::isAbsolutePath(grant.path))
        return std::nullopt;
    const auto st = statFolder(grant.path);
    if (!st)
        return std::nullopt;
    const bool same = quint64(st->st_dev) == grant.device && quint64(st->st_ino) == grant.inode;
    // A stale grant still resolves, to the folder now at the path. Only a missing folder gives
    // none.
    return Resolution{ QUrl::fromLocalFile(QDir::cleanPath(grant.path)), !same };
}

bool SecurityScope::startAccessing(const QUrl& folder)
{
    const QString path = localPath(folder);
    // A start is counted only when the folder exists and is readable now, so a failed start needs
    // no matching stop.
    if (path.isEmpty() || !statFolder(path) || !isReadable(path))
        return false;
    ++openStarts()[path];
    return true;
}

void SecurityScope::stopAccessing(const QUrl& folder)
{
    const QString path = localPath(folder);
    auto it = openStarts().find(path);
    if (it == openStarts().end())
        return;
    // Removing the entry at zero keeps the hash free of closed folders, and `isAccessing` then
    // reads the default 0.
    if (--it.value() <= 0)
        openStarts().erase(it);
}

bool SecurityScope::isAccessing(const QUrl& folder)
{
    return openStarts().value(localPath(folder)) > 0;
}

// The archive file

SecurityScopeArchive::SecurityScopeArchive(const QString& filePath)
    : m_filePath(filePath)
{
}

QByteArray SecurityScopeArchive::encode(const Grants& grants)
{
    QJsonObject root;
    for (auto it = grants.cbegin(); it != grants.cend(); ++it) {
        const SecurityScopeGrant& g = it.value();
        // The key is written fully encoded so that `decode` can parse it back in strict mode.
        root.insert(it.key().toString(QUrl::FullyEncoded),
                    QJsonObject{ { kPath, g.path },
                                 { kReadOnly, g.readOnly },
                                 { kDevice, QString::number(g.device) },
                                 { kInode, QString::number(g.inode) } });
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<SecurityScopeArchive::Grants> SecurityScopeArchive::decode(const QByteArray& bytes, QString* why)
{
    // The reason is stored only when the caller passed somewhere to put it.
    auto refuse = [why](const QString& reason) -> std::optional<Grants> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(QStringLiteral("is not valid JSON (%1)").arg(error.errorString()));
    if (!document.isObject())
        return refuse(QStringLiteral("has no object at its root"));

    Grants grants;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QUrl url(it.key(), QUrl::StrictMode);
        if (SecurityScope::localPath(url).isEmpty() || !url.host().isEmpty())
            return refuse(QStringLiteral("has a key that is not a local folder address"));
        if (!it.value().isObject())
            return refuse(QStringLiteral("has an entry that is not a grant record"));
        const QJsonObject record = it.value().toObject();
        const QStringList expected{ kDevice, kInode, kPath, kReadOnly };
        // The expected list is written in that sorted order, so this one comparison refuses both
        // missing fields and extra ones.
        if (record.keys() != expected) // QJsonObject keeps its keys sorted
            return refuse(QStringLiteral("has a grant record with missing or unknown fields"));
        const QJsonValue path = record.value(kPath);
        const QJsonValue readOnly = record.value(kReadOnly);
        const auto device = decimal(record.value(kDevice));
        const auto inode = decimal(record.value(kInode));
        if (!path.isString() || !QDir::isAbsolutePath(path.toString()) || !readOnly.isBool() || !device || !inode)
            return refuse(QStringLiteral("has a grant record with a wrong value"));
        // The stored path is cleaned, so later comparisons by path see the same form that
        // `makeGrant` makes.
        grants.insert(url, SecurityScopeGrant{ QDir::cleanPath(path.toString()), readOnly.toBool(), *device, *inode });
    }
    return grants;
}

SecurityScopeArchive::Grants SecurityScopeArchive::load()
{
    // Both flags are reset so an earlier damaged load does not carry over. A missing file counts
    // as empty, not damaged.
    m_damaged = false;
    m_keepAsideBeforeWrite = false;
    if (!QFileInfo::exists(m_filePath))
        return {};

    // A file we cannot take whole is kept as it is: it may still matter to someone, and the next
    // save moves it aside rather than overwriting it.
    auto damaged = [this](const QString& why) {
        m_damaged = true;
        m_keepAsideBeforeWrite = true;
        qWarning("The folder grants file %s %s; no folder grants are used.", qPrintable(m_filePath), qPrintable(why));
        return Grants();
    };
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("cannot be read"));
    // The size is checked before reading. The read itself also asks for at most one byte over the
    // limit, in case the file grows in between.
    if (file.size() > kMaxArchiveSize)
        return damaged(QStringLiteral("is too large"));
    QString why;
    const auto grants = decode(readAtMost(file, kMaxArchiveSize + 1), &why);
    if (!grants)
        return damaged(why);
    return *grants;
}

bool SecurityScopeArchive::save(const Grants& grants)
{
    SafeFile file(m_filePath);
    if (m_keepAsideBeforeWrite)
        file.keepAsideBeforeNextWrite();
    const bool written = file.write(encode(grants));
    // Takes back SafeFile's own state, so a keep-aside request that this write did not carry out
    // stays pending for the next save.
    m_keepAsideBeforeWrite = file.keepsAsideBeforeNextWrite();
    return written;
}

} // namespace platform
