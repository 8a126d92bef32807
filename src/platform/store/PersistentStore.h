#pragma once
// What a file format does for a ManagedObjectContext: read every object of a file, write the
// changes of a save, and read a lazily loaded value when it is first asked for. The context
// owns its store; stores are made by the context (`ManagedObjectContext::open`/`saveAs`).
#include <QList>
#include <QString>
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

class PersistentStore {
public:
    virtual ~PersistentStore() = default;
    virtual StoreType type() const = 0;
    virtual QString path() const = 0;

    // Fills the (empty) context with every object of the file.
    virtual bool load(ManagedObjectContext& context, StoreError* error) = 0;
    // Writes one save. All or nothing: on failure the file keeps its previous state.
    virtual bool save(ManagedObjectContext& context, const StoreChanges& changes, StoreError* error) = 0;
    // The value of a lazily loaded attribute, given what the load left in the object (`raw`).
    virtual QVariant loadLazyValue(const ManagedObject& object, int attribute, const QVariant& raw) = 0;
};

} // namespace platform
