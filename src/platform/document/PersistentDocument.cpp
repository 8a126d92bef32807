/*
 * A document whose contents live in a ManagedObjectContext store, read from and written to a file
 * path, with timestamped copies of that file kept as versions. A write goes in place when the
 * context already owns the same file and store type, and is a save-as otherwise. writeInBackground
 * prepares the save on the calling thread, writes it on a queue shared by all documents, and
 * finishes it on the main thread. After each write, VersionPolicy decides from m_lastVersionMsecs
 * and m_changedSinceVersion whether a version is kept. restoreVersion puts a version's copy in
 * place of the file and swaps in a fresh context opened on it.
 */
#include "platform/document/PersistentDocument.h"

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileNames.h"
#include "platform/core/Folders.h"
#include "platform/document/SaveFailure.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/document/UndoManager.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform {

// The context is created as a child of the document.
PersistentDocument::PersistentDocument(std::shared_ptr<const ManagedObjectModel> model, QObject* parent)
    : Document(parent)
    , m_model(std::move(model))
    , m_context(new ManagedObjectContext(m_model, this))
{
}

PersistentDocument::~PersistentDocument() = default;

// Every file type maps to StoreType::Sqlite here.
StoreType PersistentDocument::storeTypeForFileType(const QString&) const
{
    return StoreType::Sqlite;
}

bool PersistentDocument::readFromURL(const QUrl& url, const QString& type, QString* error)
{
    StoreError storeError;
    // The caller gets the store's message, while the detail only goes to the log.
    if (!m_context->open(filePathOfURL(url), storeTypeForFileType(type), &storeError)) {
        if (error)
            *error = storeError.message;
        if (!storeError.detail.isEmpty())
            qWarning("%s", qPrintable(storeError.detail));
        return false;
    }
    return true;
}

bool PersistentDocument::writesInPlace(const QString& path, StoreType type) const
{
    // In place only when the context already has a file at this absolute path with this store
    // type. Any other target is a save-as.
    return m_context->hasFile() && QFileInfo(m_context->filePath()).absoluteFilePath() == path
        && m_context->fileType() == type;
}

bool PersistentDocument::writeToURL(const QUrl& url, const QString& type, SaveOperation operation, QString* error)
{
    const QString path = QFileInfo(filePathOfURL(url)).absoluteFilePath();
    const StoreType storeType = storeTypeForFileType(type);
    StoreError storeError;
    bool ok;
    {
        VersionSnapshots::SavePause pause; // a snapshot being copied waits for this save
        if (writesInPlace(path, storeType))
            ok = m_context->save(&storeError);
        else
            ok = m_context->saveAs(path, storeType, &storeError);
    }
    if (!ok) {
        if (error)
            *error = describeSaveFailure(storeError);
        if (!storeError.detail.isEmpty())
            qWarning("%s", qPrintable(storeError.detail));
        return false;
    }
    // Runs after the pause above has ended, so the snapshot it may start is not held up by this
    // write.
    keepVersionAfterWrite(url, path, storeType, operation);
    return true;
}

namespace {

// One queue serves every PersistentDocument.
SerialQueue& writeQueue()
{
    static SerialQueue* queue = new SerialQueue; // used until the very end
    return *queue;
}

} // namespace

bool PersistentDocument::writeInBackground(const QUrl& url, const QString& type, SaveOperation operation,
                                           std::function<void(bool ok, const QString& error)> done)
{
    const QString path = QFileInfo(filePathOfURL(url)).absoluteFilePath();
    const StoreType storeType = storeTypeForFileType(type);
    // A false return means no write was started and `done` will not be called. Only in-place saves
    // that could be prepared go to the background.
    if (!writesInPlace(path, storeType))
        return false;
    StoreError storeError;
    const std::shared_ptr<PreparedSave> prepared = m_context->prepareSave(&storeError);
    if (!prepared)
        return false;
    QPointer<PersistentDocument> self(this);
    // `done` always hears the outcome, but a version is kept only if the document still exists.
    prepared->completion = [self, url, path, storeType, operation, done](bool ok, const StoreError& error) {
        if (self && ok)
            self->keepVersionAfterWrite(url, path, storeType, operation);
        if (!ok && !error.detail.isEmpty())
            qWarning("%s", qPrintable(error.detail));
        done(ok, ok ? QString() : describeSaveFailure(error));
    };
    // An empty prepared save is finished at once on this thread, without the worker.
    if (prepared->isEmpty()) {
        m_context->finishSave(*prepared);
        return true;
    }
    // Held as a QPointer because restoreVersion may replace and delete the context before the
    // write ends. In that case finishSave is skipped.
    QPointer<ManagedObjectContext> context(m_context);
    // Matched by endSettlingWork on the worker, after finishing has been posted to the main
    // thread.
    Clock::beginSettlingWork();
    writeQueue().async([prepared, context] {
        {
            VersionSnapshots::SavePause pause; // a snapshot being copied waits for this save
            prepared->write();
        }
        Dispatch::mainAsync([prepared, context] {
            if (context)
                context->finishSave(*prepared);
        });
        Clock::endSettlingWork();
    });
    return true;
}

void PersistentDocument::finishBackgroundWrite()
{
    // Finishes a background save still under way, at once and on this thread.
    if (const std::shared_ptr<PreparedSave> underWay = m_context->saveUnderWay())
        m_context->finishSave(*underWay);
}

void PersistentDocument::keepVersionAfterWrite(const QUrl& url, const QString& path, StoreType storeType,
                                               SaveOperation operation)
{
    // The autosave file of an untitled document keeps no versions.
    if (fileURL().isEmpty() && url == QUrl::fromLocalFile(autosavedContentsPath()))
        return;
    if (operation == SaveOperation::SaveAs)
        m_lastVersionMsecs.reset(); // the versions of another file
    m_changedSinceVersion = true;
    const auto occasion = operation == SaveOperation::Autosave ? VersionPolicy::Occasion::Autosave
        : operation == SaveOperation::SaveAs                   ? VersionPolicy::Occasion::SaveAs
                                                               : VersionPolicy::Occasion::Save;
    // The write itself is the change, so the policy is asked with changed set to true.
    if (VersionPolicy::shouldKeep(occasion, true, newestVersionMsecs(path), Clock::currentDateTime().toMSecsSinceEpoch()))
        keepVersionNow(path, storeType);
}

QString PersistentDocument::currentFilePath() const
{
    if (!fileURL().isEmpty())
        return QFileInfo(filePathOfURL(fileURL())).absoluteFilePath();
    // Untitled documents fall back to their autosave file path, which may be empty.
    return autosavedContentsPath();
}

// --- versions

QString PersistentDocument::versionsRoot()
{
    return Folders::stateHome() + QLatin1Char('/') + Folders::programIdentifier + QStringLiteral("/versions");
}

QString PersistentDocument::versionsFolderFor(const QString& filePath)
{
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    // Each absolute path gets its own folder: the base name plus the first 16 hex digits of the
    // path's SHA-256. So "/a/Notes.db" and "/b/Notes.db" never share a folder.
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return versionsRoot() + QLatin1Char('/') + QFileInfo(absolute).completeBaseName() + QLatin1Char('-')
        + QString::fromLatin1(hash);
}

std::optional<qint64> PersistentDocument::newestVersionMsecs(const QString& filePath) const
{
    std::optional<qint64> newest = m_lastVersionMsecs;
    const auto onDisk = versionsOf(filePath);
    // The newer of the stamp kept in memory and the newest version on disk, since versionsOf lists
    // newest first.
    if (!onDisk.isEmpty() && (!newest || onDisk.first().msecsSinceEpoch > *newest))
        newest = onDisk.first().msecsSinceEpoch;
    return newest;
}

void PersistentDocument::keepVersionNow(const QString& filePath, StoreType type)
{
    qint64 stamp = Clock::currentDateTime().toMSecsSinceEpoch();
    // Stamps always increase: with the last at 1000 and the clock still at 1000, this version gets
    // 1001, so two versions never share a file name.
    if (m_lastVersionMsecs && stamp <= *m_lastVersionMsecs)
        stamp = *m_lastVersionMsecs + 1;
    m_lastVersionMsecs = stamp;
    m_changedSinceVersion = false;
    VersionSnapshots::keep({filePath, type, versionsFolderFor(filePath), stamp});
}

void PersistentDocument::keepVersionIfChanged(VersionPolicy::Occasion occasion)
{
    // Only titled documents whose store already has a file keep versions here.
    if (fileURL().isEmpty() || !m_context->hasFile())
        return;
    const QString path = currentFilePath();
    if (VersionPolicy::shouldKeep(occasion, m_changedSinceVersion, newestVersionMsecs(path),
                                  Clock::currentDateTime().toMSecsSinceEpoch()))
        keepVersionNow(path, m_context->fileType());
}

QList<DocumentVersion> PersistentDocument::versions() const
{
    const QString path = currentFilePath();
    return path.isEmpty() ? QList<DocumentVersion>() : versionsOf(path);
}

QList<DocumentVersion> PersistentDocument::versionsOf(const QString& path)
{
    QList<DocumentVersion> out;
    const auto files = QDir(versionsFolderFor(path)).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        // ".part" files are copies still being written. Names whose base is not a whole number are
        // not versions either.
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
    // No snapshot copy may be running while the version is copied aside and the file later
    // replaced.
    VersionSnapshots::waitForDone();
    // Hold the snapshot aside first: keeping the current state may drop the oldest version.
    const QString held = path + QStringLiteral(".restoring");
    QString copyError;
    // Sqlite stores go through copyDatabase, and every other store type through a plain file copy.
    const bool copied = type == StoreType::Sqlite ? VersionSnapshots::copyDatabase(version.path, held, &copyError)
                                                  : VersionSnapshots::copyFile(version.path, held, &copyError);
    if (!copied) {
        if (error)
            *error = copyError.isEmpty() ? QStringLiteral("The version could not be read.") : copyError;
        return false;
    }
    // Current edits reach the file first, so the version kept next holds them.
    autosaveNow();
    // The current state becomes a version of its own (unless the newest is it already), written
    // before the file is replaced.
    if (m_changedSinceVersion || !m_lastVersionMsecs)
        keepVersionNow(path, type);
    // That version must finish before the file it copies is renamed over.
    VersionSnapshots::waitForDone();

    auto* context = new ManagedObjectContext(m_model, this);
    // The held copy takes the place of the document's file. On failure the copy is removed and the
    // document keeps its current context.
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
    // The undo manager moves to the new context with its actions cleared, and the old context is
    // detached from it.
    if (UndoManager* undo = undoManager()) {
        undo->removeAllActions();
        context->setUndoManager(undo);
    }
    old->setUndoManager(nullptr);
    // The document now matches what is on disk and its newest version, so it counts as unchanged.
    updateChangeCount(ChangeType::Cleared);
    m_changedSinceVersion = false;
    Q_EMIT contextReplaced(context);
    // The old context's deletion is deferred to the event loop instead of happening here.
    old->deleteLater();
    return true;
}

} // namespace platform
