#include "platform/document/PersistentDocument.h"

#include "platform/core/FileNames.h"
#include "platform/core/Folders.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/document/UndoManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace platform {

PersistentDocument::PersistentDocument(std::shared_ptr<const ManagedObjectModel> model, QObject* parent)
    : Document(parent)
    , m_model(std::move(model))
    , m_context(new ManagedObjectContext(m_model, this))
{
}

PersistentDocument::~PersistentDocument() = default;

StoreType PersistentDocument::storeTypeForFileType(const QString&) const
{
    return StoreType::Sqlite;
}

bool PersistentDocument::readFromURL(const QUrl& url, const QString& type, QString* error)
{
    StoreError storeError;
    if (!m_context->open(filePathOfURL(url), storeTypeForFileType(type), &storeError)) {
        if (error)
            *error = storeError.message;
        if (!storeError.detail.isEmpty())
            qWarning("%s", qPrintable(storeError.detail));
        return false;
    }
    return true;
}

bool PersistentDocument::writeToURL(const QUrl& url, const QString& type, SaveOperation, QString* error)
{
    const QString path = QFileInfo(filePathOfURL(url)).absoluteFilePath();
    const StoreType storeType = storeTypeForFileType(type);
    StoreError storeError;
    bool ok;
    if (m_context->hasFile() && QFileInfo(m_context->filePath()).absoluteFilePath() == path
        && m_context->fileType() == storeType)
        ok = m_context->save(&storeError);
    else
        ok = m_context->saveAs(path, storeType, &storeError);
    if (!ok) {
        if (error)
            *error = storeError.message;
        return false;
    }
    if (!fileURL().isEmpty() || url != QUrl::fromLocalFile(autosavedContentsPath()))
        keepVersion(path, storeType);
    return true;
}

QString PersistentDocument::currentFilePath() const
{
    if (!fileURL().isEmpty())
        return QFileInfo(filePathOfURL(fileURL())).absoluteFilePath();
    return autosavedContentsPath();
}

// --- versions

QString PersistentDocument::versionsFolderFor(const QString& filePath)
{
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return Folders::stateHome() + QLatin1Char('/') + Folders::programIdentifier + QStringLiteral("/versions/")
        + QFileInfo(absolute).completeBaseName() + QLatin1Char('-') + QString::fromLatin1(hash);
}

bool PersistentDocument::backupDatabase(const QString& source, const QString& target, QString* error)
{
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool ok = sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_open_v2(temporary.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup)
            ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(to ? to : from));
    sqlite3_close(from);
    sqlite3_close(to);
    if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        if (error)
            *error = QStringLiteral("The copy could not be moved into place.");
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

static bool copyWhole(const QString& source, const QString& target)
{
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

void PersistentDocument::keepVersion(const QString& filePath, StoreType type)
{
    const QString folder = versionsFolderFor(filePath);
    if (!Folders::ensureFolder(folder))
        return;
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    const QString suffix = QFileInfo(filePath).suffix();
    QString target;
    do {
        target = folder + QLatin1Char('/') + QString::number(stamp) + QLatin1Char('.') + suffix;
        ++stamp;
    } while (QFileInfo::exists(target));
    QString error;
    const bool ok = type == StoreType::Sqlite ? backupDatabase(filePath, target, &error) : copyWhole(filePath, target);
    if (!ok) {
        qWarning("No version kept of %s: %s", qPrintable(filePath), qPrintable(error));
        return;
    }
    const auto kept = versions();
    for (int i = maximumVersionCount(); i < kept.size(); ++i)
        QFile::remove(kept.at(i).path);
}

QList<DocumentVersion> PersistentDocument::versions() const
{
    const QString path = currentFilePath();
    if (path.isEmpty())
        return {};
    QList<DocumentVersion> out;
    const auto files = QDir(versionsFolderFor(path)).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.fileName().endsWith(QStringLiteral(".part")))
            continue;
        bool numeric = false;
        const qint64 stamp = file.completeBaseName().toLongLong(&numeric);
        if (numeric)
            out.append({file.absoluteFilePath(), stamp});
    }
    std::sort(out.begin(), out.end(),
              [](const DocumentVersion& a, const DocumentVersion& b) { return a.msecsSinceEpoch > b.msecsSinceEpoch; });
    return out;
}

bool PersistentDocument::restoreVersion(const DocumentVersion& version, QString* error)
{
    const QString path = currentFilePath();
    if (path.isEmpty() || !m_context->hasFile()) {
        if (error)
            *error = QStringLiteral("The document has no file yet.");
        return false;
    }
    const StoreType type = m_context->fileType();
    // Hold the snapshot aside first: keeping the current state may drop the oldest version.
    const QString held = path + QStringLiteral(".restoring");
    QString copyError;
    const bool copied = type == StoreType::Sqlite ? backupDatabase(version.path, held, &copyError)
                                                  : copyWhole(version.path, held);
    if (!copied) {
        if (error)
            *error = copyError.isEmpty() ? QStringLiteral("The version could not be read.") : copyError;
        return false;
    }
    autosaveNow();
    keepVersion(path, type);

    auto* context = new ManagedObjectContext(m_model, this);
    if (std::rename(QFile::encodeName(held).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(held);
        delete context;
        if (error)
            *error = QStringLiteral("The version could not be put in place.");
        return false;
    }
    StoreError storeError;
    if (!context->open(path, type, &storeError)) {
        delete context;
        if (error)
            *error = storeError.message;
        return false;
    }
    ManagedObjectContext* old = m_context;
    m_context = context;
    if (UndoManager* undo = undoManager()) {
        undo->removeAllActions();
        context->setUndoManager(undo);
    }
    old->setUndoManager(nullptr);
    updateChangeCount(ChangeType::Cleared);
    Q_EMIT contextReplaced(context);
    old->deleteLater();
    return true;
}

} // namespace platform
