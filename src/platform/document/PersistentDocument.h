#pragma once
// A document whose contents are an object graph (ManagedObjectContext) kept in a store file.
//
// Reading opens the file in a new context; a save writes the changes since the last save in one
// store transaction (a new file, or a file of another form, is written whole and moved into
// place once complete). A broken file is never altered.
//
// Versions: snapshots of the file kept under $XDG_STATE_HOME/<program>/versions/<key>/ (the key
// names the file by its path), as often and as many as VersionPolicy says, written off the main
// thread by VersionSnapshots (SQLite files with SQLite's online backup, so a snapshot is always a
// consistent database). Restoring a version first keeps the current state as a version, then
// puts the snapshot's contents in the file and reads it again into a new context
// (`contextReplaced`).
#include "platform/document/Document.h"
#include "platform/document/VersionPolicy.h"
#include "platform/store/PersistentStore.h"

#include <memory>

namespace platform {

class ManagedObjectContext;
class ManagedObjectModel;

class PersistentDocument : public Document {
    Q_OBJECT
public:
    explicit PersistentDocument(std::shared_ptr<const ManagedObjectModel> model, QObject* parent = nullptr);
    ~PersistentDocument() override;

    ManagedObjectContext* managedObjectContext() const { return m_context; }
    // The store form of a document type (SQLite unless a subclass says otherwise).
    virtual StoreType storeTypeForFileType(const QString& type) const;

    bool readFromURL(const QUrl& url, const QString& type, QString* error) override;
    bool writeToURL(const QUrl& url, const QString& type, SaveOperation operation, QString* error) override;

    // Saves of the file the context has (not a new file, nor another format) are written on a
    // worker of their own, one after another for every document, and keep SQLite's journal or
    // the XML file's replacement as saves on the spot do.

    // --- versions
    static int maximumVersionCount() { return VersionPolicy::maximumCount; }
    // The folder that holds the versions of every file, and the one of `filePath` (not created).
    static QString versionsRoot();
    static QString versionsFolderFor(const QString& filePath);
    QList<DocumentVersion> versions() const override;
    bool restoreVersion(const DocumentVersion& version, QString* error) override;
    void keepVersionIfChanged(VersionPolicy::Occasion occasion) override;

Q_SIGNALS:
    // The context was replaced by a new one (after a version was restored); the old one is
    // deleted after the current pass.
    void contextReplaced(platform::ManagedObjectContext* context);

protected:
    bool writeInBackground(const QUrl& url, const QString& type, SaveOperation operation,
                           std::function<void(bool ok, const QString& error)> done) override;
    void finishBackgroundWrite() override;

private:
    bool writesInPlace(const QString& path, StoreType type) const;
    // After a save reached the file: keeps a version when the policy says so.
    void keepVersionAfterWrite(const QUrl& url, const QString& path, StoreType type, SaveOperation operation);
    QString currentFilePath() const;
    static QList<DocumentVersion> versionsOf(const QString& filePath);
    std::optional<qint64> newestVersionMsecs(const QString& filePath) const;
    void keepVersionNow(const QString& filePath, StoreType type);

    std::shared_ptr<const ManagedObjectModel> m_model;
    ManagedObjectContext* m_context = nullptr;
    bool m_changedSinceVersion = false;  // the file was written since its last version
    std::optional<qint64> m_lastVersionMsecs; // the newest version this document asked for
};

} // namespace platform
