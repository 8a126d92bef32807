#pragma once
// The object graph of one document, on the main thread: inserts, deletes and edits objects,
// keeps both sides of every relationship, registers the inverse of every change with its undo
// manager, answers fetch requests from memory (unsaved inserts included, unsaved deletes
// hidden), and reads and writes the document's file through a PersistentStore.
//
// Announcements (on the default NotificationCenter, object = the context, and as signals):
//  - ObjectsDidChangeNotification once per event-loop pass after changes (or when
//    `processPendingChanges` is called), user info InsertedKey / UpdatedKey / DeletedKey;
//  - DidSaveNotification after a save has succeeded, with the objects it wrote.
// User info values are QList<platform::ManagedObject*>; read them with `objectsIn`.
//
// Files: ManagedObjectContext.cpp (files, objects, edits, fetches),
// ManagedObjectContext_Folding.cpp (folded texts kept current, the substring scan of fetches).
#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectID.h"
#include "platform/store/ObjectModel.h"
#include "platform/store/PersistentStore.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class ManagedObject;
class UndoManager;
struct CompiledPredicate;
struct Notification;

// One save of a context, in three steps so that its writing can run on another thread:
// `ManagedObjectContext::prepareSave` (main thread) copies what the file needs, `write` writes
// it (any thread, once), and `ManagedObjectContext::finishSave` (main thread) records the
// outcome. Edits made meanwhile go into the next save.
class PreparedSave {
public:
    ~PreparedSave();
    // Writes the save unless it is written or being written already; any thread.
    void write();
    // Nothing to write: the file has every change already.
    bool isEmpty() const { return m_empty; }
    bool isFinished() const { return m_finished; }
    // Called by `finishSave` with the outcome, on the main thread.
    std::function<void(bool ok, const StoreError& error)> completion;

private:
    friend class ManagedObjectContext;
    // Waits until the write is done, writing it here when nobody has begun it.
    void waitForWrite();
    void performWrite();

    struct Entry {
        ManagedObject* object;
        bool wasPersisted;
        uint32_t attributes;
        uint32_t relationships;
    };
    PersistentStore* m_store = nullptr;
    SaveSnapshot m_snapshot;
    QList<Entry> m_entries; // the changed objects, as they were before the save
    StoreChanges m_changes;
    bool m_empty = true;
    bool m_finished = false;
    std::mutex m_mutex;
    std::condition_variable m_written;
    enum class State { Waiting, Writing, Written } m_state = State::Waiting;
    bool m_ok = false;
    StoreError m_error;
};

class ManagedObjectContext : public QObject {
    Q_OBJECT
public:
    static inline const QString ObjectsDidChangeNotification = QStringLiteral("ManagedObjectContextObjectsDidChange");
    static inline const QString DidSaveNotification = QStringLiteral("ManagedObjectContextDidSave");
    static inline const QString InsertedKey = QStringLiteral("inserted");
    static inline const QString UpdatedKey = QStringLiteral("updated");
    static inline const QString DeletedKey = QStringLiteral("deleted");

    explicit ManagedObjectContext(std::shared_ptr<const ManagedObjectModel> model, QObject* parent = nullptr);
    ~ManagedObjectContext() override;

    const ManagedObjectModel& model() const { return *m_model; }
    // The identity of this graph's store, part of every object URI. A new context gets a fresh
    // one; opening a file takes the file's.
    QUuid storeUUID() const { return m_storeUUID; }

    // Not owned. Registration follows the manager's own switch.
    void setUndoManager(UndoManager* undoManager);
    UndoManager* undoManager() const;

    // --- files
    // Reads every object of the file into this context, which must be empty and fileless.
    // Lazy values (data attributes) stay in the file until asked for.
    bool open(const QString& path, StoreType type, StoreError* error = nullptr);
    // Writes the changes since the last save to the file, in one step, on this thread.
    bool save(StoreError* error = nullptr);
    // A save in steps (see PreparedSave): none, with the reason, when the context has no file.
    // The objects count as saved from here on; a failed write puts their changes back. A save
    // prepared earlier and not finished yet is finished first: one save at a time.
    std::shared_ptr<PreparedSave> prepareSave(StoreError* error = nullptr);
    // Records the outcome of a written save (writing it first when nobody has): a good one is
    // announced (DidSaveNotification), a failed one leaves every change for the next save. Then
    // its completion runs. Finishing again answers the same outcome and does nothing else.
    bool finishSave(PreparedSave& save, StoreError* error = nullptr);
    // The save prepared and not finished yet, if any.
    std::shared_ptr<PreparedSave> saveUnderWay() const { return m_saveUnderWay; }
    // Writes the whole graph to `path` (replacing what is there only once it is complete) and
    // continues with that file. The store UUID stays, so URIs keep resolving.
    bool saveAs(const QString& path, StoreType type, StoreError* error = nullptr);
    bool hasFile() const { return m_store != nullptr; }
    QString filePath() const;
    StoreType fileType() const;
    bool hasChanges() const;

    // --- objects
    // A new object of the entity, inserted (nullptr for an unknown entity).
    ManagedObject* insertNewObject(const QString& entityName);
    template <class T> T* insertNew() { return static_cast<T*>(insertNewObject(T::entityName())); }
    // Takes the object out of every relationship and marks it deleted; fetches no longer see it.
    // The object stays in memory (undo can bring it back) until the context goes.
    void deleteObject(ManagedObject* object);

    // A null ID when the URI is malformed, names another store or an unknown entity.
    ObjectID objectIDForURIRepresentation(const QUrl& uri) const;
    QUrl uriRepresentation(const ObjectID& id) const { return id.uriRepresentation(m_model->uriScheme); }
    // The live object with that ID; nullptr when there is none or it is deleted.
    ManagedObject* existingObject(const ObjectID& id) const;

    // Fails (no value, with a reason) for an unknown entity or key.
    std::optional<QList<ManagedObject*>> execute(const FetchRequest& request, QString* error = nullptr) const;
    template <class T> std::optional<QList<T*>> fetch(const FetchRequest& request, QString* error = nullptr) const
    {
        const auto found = execute(request, error);
        if (!found)
            return std::nullopt;
        QList<T*> out;
        out.reserve(found->size());
        for (ManagedObject* o : *found)
            out.append(static_cast<T*>(o));
        return out;
    }
    // The same fetch over `candidates` only (objects of this context; deleted ones and those of
    // another entity are left out): what it finds, in the order the whole fetch would give.
    std::optional<QList<ManagedObject*>> execute(const FetchRequest& request, const QList<ManagedObject*>& candidates,
                                                 QString* error = nullptr) const;
    template <class T>
    std::optional<QList<T*>> fetch(const FetchRequest& request, const QList<T*>& candidates, QString* error = nullptr) const
    {
        QList<ManagedObject*> within;
        within.reserve(candidates.size());
        for (T* o : candidates)
            within.append(o);
        const auto found = execute(request, within, error);
        if (!found)
            return std::nullopt;
        QList<T*> out;
        out.reserve(found->size());
        for (ManagedObject* o : *found)
            out.append(static_cast<T*>(o));
        return out;
    }
    // Grows with every insert, delete and edit: results fetched at one count still hold while
    // it stays the same.
    quint64 changeCount() const { return m_changeCount; }
    // -1 when the request fails.
    int count(const FetchRequest& request, QString* error = nullptr) const;
    // The case- and diacritic-folded form of a text attribute of one of this context's objects,
    // the form the fetches compare (kept, folded once per value); false when absent. The view
    // lasts until the next fetch or edit.
    bool foldedValue(const ManagedObject* object, int attribute, QStringView* out) const;

    // Folds the texts searched as the user types (AttributeDescription::keepsFolded) on a worker
    // thread and keeps them, so the first search after a file was opened finds them ready. A
    // file is read without folding them, so its first window shows sooner; the collection
    // window asks for this once it has shown. A search that needs the texts while this runs
    // waits for it and takes its result; the result is dropped when the graph changed meanwhile
    // or a search has folded a text first (a search folds what it needs itself).
    void prepareTextSearchInBackground();
    // Makes the values of the objects that still keep them in their file's rows (see
    // StoredRows), a slice of objects per pass of the event loop: opening a file makes only
    // the values its first window reads, and a later search or sort over thousands of apps
    // should not make theirs at one keystroke. The collection window asks for this once it has
    // shown; asking again while it runs does nothing.
    void makeStoredValuesInTheBackground();

    // Announces the changes made since the last announcement now, instead of at the end of the
    // pass.
    void processPendingChanges();

    static QList<ManagedObject*> objectsIn(const Notification& notification, const QString& key);

Q_SIGNALS:
    void objectsDidChange(const QList<platform::ManagedObject*>& inserted,
                          const QList<platform::ManagedObject*>& updated,
                          const QList<platform::ManagedObject*>& deleted);
    void didSave();
    // The work of `prepareTextSearchInBackground` is over, its result kept or dropped.
    void textSearchPrepared();

private:
    friend class ManagedObject;
    friend class MutableSet;
    friend class MutableOrderedSet;
    friend struct StoreAccess;
    friend class FetchEvaluator;

    // Edits; each records its inverse.
    bool setAttribute(ManagedObject* object, int index, const QVariant& value);
    bool link(ManagedObject* a, int relationship, ManagedObject* b, int positionInA, int positionInB);
    bool unlink(ManagedObject* a, int relationship, ManagedObject* b);
    bool moveRelated(ManagedObject* a, int relationship, int from, int to);
    void undelete(ManagedObject* object);
    void registerUndo(std::function<void()> inverse);

    QVariant loadLazy(const ManagedObject* object, int index) const;
    // Case- and diacritic-folded text of a string attribute (false when absent), kept by
    // attribute in one buffer per entity so that a fetch over many objects reads memory in
    // order. `object` is only read when the text is not known yet.
    bool foldedText(int entity, int slot, int index, const ManagedObject* object, QStringView* out) const;
    bool isDeletedAt(int entity, int slot) const { return m_deletedFlags[entity][slot]; }
    // Folds every text of the attribute not folded yet.
    void foldColumn(int entity, int index) const;
    // A fetch whose predicate is a folded "contains" of text attributes, or-ed with
    // relationships already resolved (FetchEvaluator::prepare), reads the folded texts in
    // order instead of evaluating the predicate per object. False when the predicate has
    // another shape; `found` is then untouched.
    bool scanFoldedContains(const CompiledPredicate& predicate, int entity, const std::vector<int>* slots,
                            QList<ManagedObject*>* found) const;
    // A fetch over the given slots of the entity (in increasing order), or over all of them.
    std::optional<QList<ManagedObject*>> executeOver(const FetchRequest& request, const std::vector<int>* slots,
                                                     QString* error) const;
    void setDeletedFlag(ManagedObject* o, bool deleted);
    ManagedObject* makeObject(int entityIndex, qint64 number);
    ManagedObject* objectNumbered(int entityIndex, qint64 number) const; // deleted ones too
    void noteInserted(ManagedObject* o);
    void noteUpdated(ManagedObject* o);
    void noteDeleted(ManagedObject* o);
    void schedulePendingChanges();
    StoreChanges collectChanges() const;
    ObjectSnapshot snapshotOf(const ManagedObject* o, bool everything, bool resolveFaults) const;
    void announceSave(const StoreChanges& changes);
    void resetGraph();

    std::shared_ptr<const ManagedObjectModel> m_model;
    QUuid m_storeUUID;
    QPointer<UndoManager> m_undoManager;
    std::unique_ptr<PersistentStore> m_store;
    std::shared_ptr<PreparedSave> m_saveUnderWay;

    // For a store written whole: what its next save writes of each object, by entity and slot
    // (an entry without object for one deleted or not saved yet). A save shares it with its
    // writer and first brings up to date only the entries of the objects changed since the last
    // one, so the window does not wait while every object of a large collection is copied. The
    // values are shared with the objects until either side changes.
    QList<QList<ObjectSnapshot>> m_wholeGraph;
    // Whether the graph is kept: from opening or saving as such a file on, not for any other.
    bool keepsWholeGraph() const;
    // Objects whose lazy values were read while a save was writing: their entries still hold
    // the stored form (the same content), brought up to date at the next save.
    std::vector<ManagedObject*> m_readSinceWholeGraph;
    void takeWholeGraph();
    void dropWholeGraph();
    void updateWholeGraphEntry(ManagedObject* o);
    void updateWholeGraph();
    // An object's lazy value was read: its entry lets go of the stored form.
    void noteLazyValueRead(ManagedObject* o);

    std::vector<std::unique_ptr<ManagedObject>> m_owned;
    std::vector<std::vector<ManagedObject*>> m_byEntity;      // every object, in number order
    // The objects whose number is not their place in m_byEntity plus one; the others (all of
    // them in a file that never lost an object) are found at that place.
    std::vector<QHash<qint64, ManagedObject*>> m_byNumber;
    std::vector<qint64> m_lastNumber;                        // never reused, even after deletes
    QSet<ManagedObject*> m_dirty;                            // objects with something to save

    struct FoldColumn {
        std::vector<char16_t> chars;
        std::vector<uint32_t> start, length;
        std::vector<uint8_t> state; // 0 unknown, 1 absent, 2 known
        size_t liveChars = 0;

        // Appends the folded form of `text` as the entry at `at` (which must exist).
        void append(size_t at, const QString& text);
        bool isEmpty() const;
    };
    std::vector<std::vector<uint8_t>> m_deletedFlags;      // by entity and slot
    mutable std::vector<std::vector<FoldColumn>> m_folded; // [entity][attribute]
    // The folding of `prepareTextSearchInBackground` while it runs on its worker.
    struct TextSearchPreparation;
    mutable std::shared_ptr<TextSearchPreparation> m_textSearchPreparation;
    // Takes the folded texts of a preparation that has finished; with `wait`, waits for one
    // still running first, so that a search typed meanwhile does not fold the texts again.
    void takeTextSearchPreparation(bool wait) const;
    bool m_makingStoredValues = false;
    void makeStoredValuesFrom(size_t entity, size_t slot);

    QSet<ManagedObject*> m_pendingInserted, m_pendingUpdated, m_pendingDeleted;
    bool m_pendingScheduled = false;
    quint64 m_changeCount = 0;
};

// Used by the stores to fill a context and read what a save has to write.
struct StoreAccess {
    static ManagedObject* makeObject(ManagedObjectContext& c, int entityIndex, qint64 number);
    static void setStoreUUID(ManagedObjectContext& c, const QUuid& uuid) { c.m_storeUUID = uuid; }
    static void setLastNumber(ManagedObjectContext& c, int entityIndex, qint64 n);
    static qint64 lastNumber(const ManagedObjectContext& c, int entityIndex) { return c.m_lastNumber[entityIndex]; }
    static const std::vector<ManagedObject*>& objects(const ManagedObjectContext& c, int entityIndex)
    {
        return c.m_byEntity[entityIndex];
    }
    static ManagedObject* object(const ManagedObjectContext& c, int entityIndex, qint64 number);
    static void setLoadedValue(ManagedObject* o, int index, QVariant value, bool lazy);
    // A loaded object whose values are those of `row` of `rows`, made when first read;
    // `lazy`: the attributes still in the file (read on first use, see loadLazyValue).
    static void setStoredValues(ManagedObject* o, const QExplicitlySharedDataPointer<StoredRows>& rows, uint32_t row,
                                uint32_t lazy);
    // Appends `b` to a.relationship and `a` to b.inverse. The caller makes sure `b` is of the
    // destination entity and the pair is not linked yet.
    static void linkLoaded(ManagedObject* a, int relationship, ManagedObject* b, int inverse);
    static qint64 number(const ManagedObject* o);
    static int entityIndex(const ManagedObject* o);
    // Everything of the object, as a new row writes it; `resolveFaults` reads values still in
    // the file (without keeping them), else their stored form stays.
    static ObjectSnapshot snapshot(const ManagedObject* o, bool resolveFaults);
};

} // namespace platform

Q_DECLARE_METATYPE(QList<platform::ManagedObject*>)
