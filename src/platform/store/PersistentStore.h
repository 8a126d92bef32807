#pragma once
// What a file format does for a ManagedObjectContext: read every object of a file, write the
// changes of a save, and read a lazily loaded value when it is first asked for. The context
// owns its store; stores are made by the context (`ManagedObjectContext::open`/`saveAs`).
#include "platform/store/AttributeValues.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace platform {

class ManagedObject;
class ManagedObjectContext;

enum class StoreType {
    Sqlite, // a SQLite database, saved change by change
    Xml,    // an XML file, written whole on every save
};

// Why opening or saving a file failed. `message` is a complete sentence for the user that names
// the file; `detail` says what exactly was wrong (for a console line, not for the user).
struct StoreError {
    enum Kind {
        None,
        NotFound,    // no such file
        NotReadable, // no permission, a folder, an I/O error
        Foreign,     // not a file of this program
        Newer,       // written by a newer version of the program
        Damaged,     // truncated or inconsistent
        WriteFailed, // the save could not be written; the file keeps its previous state
        NoFile,      // a save was asked of a context that has no file yet
    };
    Kind kind = None;
    QString filePath;
    QString message;
    QString detail;

    bool isError() const { return kind != None; }
    static StoreError make(Kind kind, const QString& filePath, const QString& documentKind,
                           const QString& detail = QString());
};

// Objects whose rows a save has to write, sorted by entity and number. `inserted` have no row
// yet, `updated` have one and carry changed values or relationships, `deleted` have one to drop.
struct StoreChanges {
    QList<ManagedObject*> inserted;
    QList<ManagedObject*> updated;
    QList<ManagedObject*> deleted;
};

// What a save writes of one object, copied on the main thread so that the writing can run on
// another thread. The values and relationships are shared with the object until either side
// changes (copy on write), so taking a snapshot costs next to nothing; values the object still
// keeps in their file's row are made from that row by the writing thread (see AttributeValues).
// The writing thread reads related objects only for their numbers, which never change.
struct ObjectSnapshot {
    ManagedObject* object = nullptr;
    int entity = 0;
    qint64 number = 0;
    uint32_t attributes = 0;    // the attributes to write (each one for a new row)
    uint32_t relationships = 0; // the relationships to write (each one for a new row)
    uint32_t faults = 0;        // values still in the file: `values` holds their stored form
    AttributeValues values;
    QList<QList<ManagedObject*>> related;
};

// Everything one save writes.
struct SaveSnapshot {
    QUuid storeUUID;
    QList<qint64> lastNumbers; // by entity
    // The changed objects, by entity and number.
    QList<ObjectSnapshot> inserted, updated, deleted;
    // Every object by entity and number, for a store written whole (else empty); entries
    // without object (deleted ones) are not written.
    QList<QList<ObjectSnapshot>> live;
};

class PersistentStore {
public:
    virtual ~PersistentStore() = default;
    virtual StoreType type() const = 0;
    virtual QString path() const = 0;

    // Fills the (empty) context with every object of the file.
    virtual bool load(ManagedObjectContext& context, StoreError* error) = 0;
    // Whether a save writes the whole graph (`SaveSnapshot::live`) or the changed objects only.
    virtual bool savesWhole() const = 0;
    // Writes one save. All or nothing: on failure the file keeps its previous state. It may run
    // on another thread while the main thread reads lazy values; two never run at once.
    virtual bool write(const SaveSnapshot& snapshot, StoreError* error) = 0;
    // The value of a lazily loaded attribute, given what the load left in the object (`raw`).
    virtual QVariant loadLazyValue(const ManagedObject& object, int attribute, const QVariant& raw) = 0;
    // Lazy values are about to be read one after another (a copy of the whole graph), until
    // `endReadingLazyValues`: a store may read them in one pass, waiting for its file once.
    virtual void beginReadingLazyValues() { }
    virtual void endReadingLazyValues() { }
};

} // namespace platform
