#pragma once
// The SQLite form of a store (file layout in docs/collection-formats.md).
//
// Opening is defensive: the header must carry the model's application id and a format version
// we know; the connection runs with SQLITE_DBCONFIG_DEFENSIVE, trusted_schema off, triggers
// and views disabled; the schema must be exactly the one this program writes (any trigger,
// view or unknown table is refused) and every value must have its column's type and range.
// Nothing is written while a file is being checked. Every statement binds its values.
//
// Saves run in one transaction and write only the rows of changed objects (and, for a changed
// relationship, that relationship's rows of the owning object). The database keeps SQLite's
// rollback journal with full syncs, so a crash or power loss during a save leaves either the
// old or the new state, and the document stays one self-contained file between saves. A save
// meeting a file locked by another connection waits `busyTimeoutMsecs()` before it fails.
// Data attributes live in tables of their own and are read when first asked for.
//
// Two connections: one reads (opening, lazy values; main thread), one writes the saves, so a
// save can run on another thread while the main thread reads. A failed save closes its
// connection and the next one opens it again: a file that could not be written when it was
// first saved (a read-only volume remounted, a file made writable) is then written to.
//
// A copy of the whole graph (Save As, the changes kept aside when the program ends) reads the
// data still in the file in one pass and one read transaction, so another program holding the
// file locked costs one wait, not one per picture; when the lock outlasts that wait the values
// are read from the file as it lies on disk (see beginReadingLazyValues).
#include "platform/store/PersistentStore.h"

#include <QHash>
#include <QStringList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class ManagedObjectModel;
template <typename Batch>
class BatchHandOff;

class SqliteStore : public PersistentStore {
public:
    SqliteStore(const QString& path, const ManagedObjectModel& model);
    ~SqliteStore() override;

    StoreType type() const override { return StoreType::Sqlite; }
    QString path() const override { return m_path; }
    bool load(ManagedObjectContext& context, StoreError* error) override;
    bool savesWhole() const override { return false; }
    bool write(const SaveSnapshot& snapshot, StoreError* error) override;
    QVariant loadLazyValue(const ManagedObject& object, int attribute, const QVariant& raw) override;
    // One read transaction for the values read until `endReadingLazyValues`. When another
    // program still holds the file locked after `busyTimeoutMsecs()`, and no journal or WAL
    // file beside it says it has begun changing it, the values are read from the file as it
    // lies on disk, without a lock, for as long as the file stays untouched (same inode, size
    // and modification time, still no journal); otherwise they are not waited for again.
    void beginReadingLazyValues() override;
    void endReadingLazyValues() override;

    // Writes every live object of the context to a new database at `path` (built beside it and
    // moved into place once complete) and keeps that database open as this store.
    bool create(ManagedObjectContext& context, StoreError* error);


    // How long opening and saving wait for a file another connection holds locked.
    static int busyTimeoutMsecs() { return 1000; }

    // When a save of the database at `path` was cut short (its journal is still there), puts
    // the database back in its state before that save. Nothing happens to other files.
    static void rollBackInterruptedSave(const QString& path);

    // Starts reading the collection at `path` ahead of its opening, on a thread of its own
    // (which checks the file first): the program's start reads the collection its first window
    // shows while it builds its menus and fonts. The next store `make` gives for that path
    // takes the reading over, as long as the file is the one whose reading began (same file,
    // size and modification time; a changed file is read afresh). `cancelReadAhead` drops a
    // reading nobody took, ending its read transaction. Files of less than a megabyte (read
    // faster than a thread starts) and files with a journal beside them (a save was cut short:
    // the load repairs them) are left to the load; files that are not this model's databases
    // are checked again by the load, which reports what is wrong with them.
    static void readAhead(const QString& path, const ManagedObjectModel& model);
    static void cancelReadAhead();
    // A store for the database at `path`: the one reading it ahead, or a new one.
    static std::unique_ptr<SqliteStore> make(const QString& path, const ManagedObjectModel& model);

private:
    struct Layout;
    // One connection to a database, with its prepared statements.
    struct Connection {
        sqlite3* db = nullptr;
        QHash<QString, sqlite3_stmt*> statements;
        ~Connection() { close(); }
        bool open(const QString& path, bool create, QString* detail);
        // Read-only, taking no lock and reading no journal (SQLite's immutable files).
        bool openUnlocked(const QString& path, QString* detail);
        bool configure(QString* detail);
        void close();
        sqlite3_stmt* statement(const QString& sql);
        bool exec(const QString& sql);
        QString lastError() const;
    };
    struct Metadata;
    struct RowBatch;
    struct RowReading;
    struct UnlockedReading;
    static QVariant readData(Connection& c, const QString& table, qint64 key);
    bool beginReading(RowReading& rows, StoreError* error);
    bool checkSchema(StoreError* error);
    bool readMetadata(Metadata* meta, StoreError* error);
    void startRows(RowReading& rows);
    bool readObjects(ManagedObjectContext& context, RowReading& rows, StoreError* error);
    void readRows(BatchHandOff<RowBatch>& out); // on the reading thread
    bool writeChanges(Connection& c, const SaveSnapshot& snapshot);
    bool writeRow(Connection& c, const ObjectSnapshot& o, bool insert);
    bool writeMetadata(Connection& c, const QUuid& storeUUID, const QList<qint64>& lastNumbers);
    StoreError fail(StoreError::Kind kind, const QString& detail) const;

    QString m_path;
    const ManagedObjectModel& m_model;
    std::unique_ptr<Layout> m_layout;
    Connection m_reader;
    Connection m_writer; // opened by the first save after none or a failed one, on the thread that writes
    bool m_readingLazyValues = false;
    std::unique_ptr<UnlockedReading> m_unlocked; // while a pass reads a file another program holds
    // A reading begun by `readAhead`; declared after the connection, so that its thread stops
    // before the connection closes.
    std::unique_ptr<RowReading> m_ahead;
};

} // namespace platform
