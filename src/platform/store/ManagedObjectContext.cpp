/*
 * Keeps every object of a document's entities in per-entity lists indexed by slot, with tables
 * kept by slot for numbers, deleted flags and folded texts. All edits go through setAttribute,
 * link, unlink, moveRelated, insert and delete. Each of these marks the object dirty, queues an
 * ObjectsDidChange announcement and registers its inverse for undo. Saving comes in steps:
 * prepareSave copies what changed, or shares the whole-graph snapshot with stores that write
 * everything, and clears the change flags. PreparedSave then writes, possibly on another thread,
 * and finishSave announces the save or, when the write failed, restores the flags. Fetches compile
 * the predicate, test each live slot and stable-sort the matches.
 */
#include "platform/store/ManagedObjectContext.h"

#include "platform/core/Dispatch.h"
#include "platform/store/FetchEvaluator.h"
#include "platform/store/ManagedObject.h"
#include "platform/core/NotificationCenter.h"
#include "platform/store/SqliteStore.h"
#include "platform/document/UndoManager.h"
#include "platform/store/XmlStore.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>

namespace platform {

namespace {

// True only for integer and bool types. Floating-point values and strings of digits are refused
// for int and bool attributes rather than converted.
bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Brings a value to the attribute's stored form; false when it does not fit the type.
bool normalize(AttributeType type, const QVariant& in, QVariant* out)
{
    // An invalid or null-pointer input means absent for every type, and that always succeeds.
    if (!in.isValid() || in.typeId() == QMetaType::Nullptr) {
        *out = QVariant();
        return true;
    }
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32: {
        if (!isNumeric(in))
            return false;
        const qlonglong v = in.toLongLong();
        // The range is checked on the 64-bit value before narrowing. For Int16, 40000 fails
        // instead of wrapping, while -5 becomes qint32(-5). Int16 values are also held as qint32.
        const qlonglong lo = type == AttributeType::Int16 ? -32768 : std::numeric_limits<qint32>::min();
        const qlonglong hi = type == AttributeType::Int16 ? 32767 : std::numeric_limits<qint32>::max();
        if (v < lo || v > hi)
            return false;
        *out = QVariant(qint32(v));
        return true;
    }
    case AttributeType::Bool:
        if (!isNumeric(in))
            return false;
        *out = QVariant(in.toLongLong() != 0);
        return true;
    case AttributeType::String: {
        if (in.typeId() != QMetaType::QString)
            return false;
        const QString s = in.toString();
        *out = s.isNull() ? QVariant() : QVariant(s);
        return true;
    }
    case AttributeType::Date: {
        if (in.typeId() != QMetaType::QDateTime)
            return false;
        const QDateTime d = in.toDateTime();
        if (!d.isValid()) {
            *out = QVariant();
            return true;
        }
        // No store can keep a date outside these years, and a file holding one would not open.
        const qint64 ms = d.toMSecsSinceEpoch();
        if (ms < kEarliestDateMsecs || ms > kLatestDateMsecs)
            return false;
        *out = QVariant(d.toUTC());
        return true;
    }
    case AttributeType::Data: {
        if (in.typeId() != QMetaType::QByteArray)
            return false;
        const QByteArray b = in.toByteArray();
        *out = b.isNull() ? QVariant() : QVariant(b);
        return true;
    }
    }
    // Reached only for an AttributeType outside the cases handled above.
    return false;
}

// The equality used to skip writes that change nothing. Two absent values match, and dates match
// when they are the same instant whatever their time zone. Otherwise the types must match too, so
// qint32 1 and bool true differ.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime().toMSecsSinceEpoch() == b.toDateTime().toMSecsSinceEpoch();
    return a.typeId() == b.typeId() && a == b;
}

bool byEntityAndNumber(const ManagedObject* a, const ManagedObject* b)
{
    // Orders by entity index, then by number. This gives saves and announcements a fixed order
    // that does not depend on set hashing.
    const int ea = StoreAccess::entityIndex(a), eb = StoreAccess::entityIndex(b);
    return ea != eb ? ea < eb : StoreAccess::number(a) < StoreAccess::number(b);
}

QList<ManagedObject*> sortedList(const QSet<ManagedObject*>& set)
{
    QList<ManagedObject*> list(set.begin(), set.end());
    std::sort(list.begin(), list.end(), byEntityAndNumber);
    return list;
}

// Sqlite gets its factory, and every other store type gets an XmlStore.
std::unique_ptr<PersistentStore> makeStore(StoreType type, const QString& path, const ManagedObjectModel& model)
{
    if (type == StoreType::Sqlite)
        return SqliteStore::make(path, model);
    return std::make_unique<XmlStore>(path, model);
}

} // namespace

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<const ManagedObjectModel> model, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
    , m_storeUUID(QUuid::createUuid())
{
    // Registered once per process, so that QList<ManagedObject*> can travel inside the QVariants
    // of notifications.
    static const int registered = qRegisterMetaType<QList<platform::ManagedObject*>>();
    Q_UNUSED(registered);
    resetGraph();
}

ManagedObjectContext::~ManagedObjectContext()
{
    // A save under way reads the objects' numbers and writes through the store: both go now.
    if (m_saveUnderWay)
        m_saveUnderWay->waitForWrite();
    // Drops the undo actions registered for this context, which capture raw object pointers.
    if (m_undoManager)
        m_undoManager->removeAllActions(this);
    m_store.reset();
}

void ManagedObjectContext::resetGraph()
{
    // Returns the graph to the model's empty shape. Each entity gets one object list, number map,
    // last number, deleted-flag list, and fold column per attribute.
    m_owned.clear();
    const int n = m_model->entities.size();
    m_byEntity.assign(n, {});
    m_byNumber.assign(n, {});
    m_lastNumber.assign(n, 0);
    m_folded.assign(n, {});
    m_deletedFlags.assign(n, {});
    for (int e = 0; e < n; ++e)
        m_folded[e].resize(m_model->entities[e].attributes.size());
    m_dirty.clear();
    dropWholeGraph();
    m_pendingInserted.clear();
    m_pendingUpdated.clear();
    m_pendingDeleted.clear();
}

void ManagedObjectContext::setUndoManager(UndoManager* undoManager) { m_undoManager = undoManager; }
UndoManager* ManagedObjectContext::undoManager() const { return m_undoManager; }

QString ManagedObjectContext::filePath() const { return m_store ? m_store->path() : QString(); }
StoreType ManagedObjectContext::fileType() const { return m_store ? m_store->type() : StoreType::Sqlite; }

// Only dirty objects are checked, and a dirty one may have nothing left to save: an object
// inserted and then deleted before any save is neither inserted, updated nor a persisted deletion.
bool ManagedObjectContext::hasChanges() const
{
    for (ManagedObject* o : m_dirty)
        if (o->hasChanges())
            return true;
    return false;
}

// --- files

bool ManagedObjectContext::open(const QString& path, StoreType type, StoreError* error)
{
    // Opening is allowed only into an empty context; one that already has a file or objects
    // reports NotReadable.
    if (m_store || !m_owned.empty()) {
        if (error)
            *error = StoreError::make(StoreError::NotReadable, path, m_model->documentKind,
                                      QStringLiteral("the context already holds objects"));
        return false;
    }
    std::unique_ptr<PersistentStore> store = makeStore(type, path, *m_model);
    StoreError e;
    // The load may change m_storeUUID. A failed open empties the half-built graph and puts back
    // the identity held before.
    const QUuid fresh = m_storeUUID;
    if (!store->load(*this, &e)) {
        resetGraph();
        m_storeUUID = fresh;
        if (error)
            *error = e;
        return false;
    }
    for (size_t e = 0; e < m_byEntity.size(); ++e) {
        std::vector<ManagedObject*>& list = m_byEntity[e];
        // Slots should follow number order so that objectNumbered can look at slot number − 1. A
        // list already in order keeps its slots and its map.
        if (std::is_sorted(list.begin(), list.end(), byEntityAndNumber))
            continue;
        // Read out of number order: new places, and the objects off theirs.
        std::sort(list.begin(), list.end(), byEntityAndNumber);
        m_byNumber[e].clear();
        for (size_t i = 0; i < list.size(); ++i) {
            list[i]->m_slot = int(i);
            // Only numbers off slot + 1 need the map: numbers 1, 2 and 4 in slots 0–2 put only 4
            // there.
            if (list[i]->m_number != qint64(i) + 1)
                m_byNumber[e].insert(list[i]->m_number, list[i]);
        }
    }
    m_store = std::move(store);
    // Each save of such a store writes the whole graph: it is taken now, while opening, and
    // each save after brings up to date only what changed, rather than copying every object in
    // the middle of an autosave.
    if (m_store->savesWhole())
        takeWholeGraph();
    return true;
}

StoreChanges ManagedObjectContext::collectChanges() const
{
    // Sorts dirty objects into the three kinds a store writes, each list ordered by entity and
    // number. A deleted object that the file never held is left out, since there is no row to
    // remove.
    StoreChanges c;
    for (ManagedObject* o : m_dirty) {
        if (o->isInserted())
            c.inserted.append(o);
        else if (o->m_deleted && o->m_persisted)
            c.deleted.append(o);
        else if (o->isUpdated())
            c.updated.append(o);
    }
    std::sort(c.inserted.begin(), c.inserted.end(), byEntityAndNumber);
    std::sort(c.updated.begin(), c.updated.end(), byEntityAndNumber);
    std::sort(c.deleted.begin(), c.deleted.end(), byEntityAndNumber);
    return c;
}

ObjectSnapshot ManagedObjectContext::snapshotOf(const ManagedObject* o, bool everything, bool resolveFaults) const
{
    // With everything set, every attribute and relationship bit is selected, rather than only
    // those changed since the last save. With resolveFaults set, the selected lazy values are
    // loaded, so the copy does not need the store.
    ObjectSnapshot s;
    s.object = const_cast<ManagedObject*>(o);
    s.entity = o->m_entityIndex;
    s.number = o->m_number;
    // A mask of the low n bits: 3 attributes give 0b111. For 32 or more the mask is all ones,
    // which avoids a shift by the full width.
    const auto all = [](qsizetype n) { return n >= 32 ? ~uint32_t(0) : (uint32_t(1) << n) - 1; };
    s.attributes = everything ? all(o->attributeCount()) : o->m_changedAttributes;
    s.relationships = everything ? all(o->m_relations.size()) : o->m_changedRelationships;
    s.faults = o->m_faults;
    s.values = o->m_values;
    s.related = o->m_relations;
    if (resolveFaults) {
        // Stops as soon as no fault bits remain. A lazy attribute that is not selected stays a
        // fault in the copy.
        for (int i = 0; s.faults && i < o->attributeCount(); ++i) {
            const uint32_t bit = 1u << i;
            if ((s.faults & bit) && (s.attributes & bit)) {
                s.values.set(i, loadLazy(o, i));
                s.faults &= ~bit;
            }
        }
    }
    return s;
}

void ManagedObjectContext::takeWholeGraph()
{
    // Rebuilds the snapshot of every object, one list per entity indexed by slot. Deleted objects
    // leave default entries, so the positions still match the slots.
    m_readSinceWholeGraph.clear();
    m_wholeGraph = QList<QList<ObjectSnapshot>>(qsizetype(m_byEntity.size()));
    // Each object's values and relationships lie elsewhere in memory: ask for them a few objects
    // ahead, so the copies do not wait on memory one after another.
    const auto prefetchShared = [](const QList<QList<ManagedObject*>>& list) {
        __builtin_prefetch(reinterpret_cast<const char*>(list.constData()) - 16);
    };
    for (size_t e = 0; e < m_byEntity.size(); ++e) {
        const std::vector<ManagedObject*>& list = m_byEntity[e];
        const size_t n = list.size();
        QList<ObjectSnapshot>& entries = m_wholeGraph[qsizetype(e)];
        entries = QList<ObjectSnapshot>(qsizetype(n));
        for (size_t i = 0; i < n; ++i) {
            // Prefetch distances: the object itself 16 ahead, and its values and relationship
            // lists 8 ahead. By the time index i is copied, its memory has already been asked for.
            if (i + 16 < n)
                __builtin_prefetch(list[i + 16]);
            if (i + 8 < n) {
                list[i + 8]->m_values.prefetch();
                prefetchShared(list[i + 8]->m_relations);
            }
            if (!list[i]->m_deleted)
                entries[qsizetype(i)] = snapshotOf(list[i], true, false);
        }
    }
}

void ManagedObjectContext::dropWholeGraph()
{
    // The graph and the list of objects read since it was taken are cleared together; the list
    // only has meaning against that graph.
    m_wholeGraph.clear();
    m_readSinceWholeGraph.clear();
}

bool ManagedObjectContext::keepsWholeGraph() const
{
    // Only a store that writes its whole file on each save keeps the graph.
    return m_store && m_store->savesWhole();
}

void ManagedObjectContext::updateWholeGraphEntry(ManagedObject* o)
{
    QList<ObjectSnapshot>& entries = m_wholeGraph[o->m_entityIndex];
    // Objects inserted since the graph was taken have slots past its end. The list grows to the
    // entity's current size, and slots not yet filled stay as empty entries.
    if (entries.size() <= o->m_slot)
        entries.resize(qsizetype(m_byEntity[size_t(o->m_entityIndex)].size()));
    // A deleted object becomes an empty entry that holds no object.
    entries[o->m_slot] = o->m_deleted ? ObjectSnapshot() : snapshotOf(o, true, false);
}

void ManagedObjectContext::updateWholeGraph()
{
    // Every edit, insert and delete puts its objects among the dirty ones, so the entries of all
    // others are what they hold now. A failed save puts its objects back among them.
    for (ManagedObject* o : std::as_const(m_dirty))
        updateWholeGraphEntry(o);
    // Objects whose lazy values were read while an earlier save was writing were held back by
    // noteLazyValueRead. They are brought up to date now.
    for (ManagedObject* o : m_readSinceWholeGraph)
        updateWholeGraphEntry(o);
    m_readSinceWholeGraph.clear();
}

void ManagedObjectContext::noteLazyValueRead(ManagedObject* o)
{
    if (!keepsWholeGraph())
        return;
    // Read without detaching: while a save shares the graph, a write access would copy it.
    const QList<ObjectSnapshot>& entries = std::as_const(m_wholeGraph).at(o->m_entityIndex);
    // An object with no live entry is skipped. A deleted or newly inserted object is dirty, and
    // the next save copies it anyway.
    if (size_t(o->m_slot) >= size_t(entries.size()) || !entries.at(o->m_slot).object)
        return;
    // While a save writes, its writer reads the entries: changing one now would copy them all.
    if (m_saveUnderWay)
        m_readSinceWholeGraph.push_back(o);
    else
        updateWholeGraphEntry(o);
}

void ManagedObjectContext::announceSave(const StoreChanges& changes)
{
    auto toVariant = [](const QList<ManagedObject*>& l) { return QVariant::fromValue(l); };
    // Posted after a successful save with the lists that were written, once through the
    // notification center and once as the didSave signal.
    NotificationCenter::defaultCenter().post(DidSaveNotification, this,
        { { InsertedKey, toVariant(changes.inserted) },
          { UpdatedKey, toVariant(changes.updated) },
          { DeletedKey, toVariant(changes.deleted) } });
    Q_EMIT didSave();
}

bool ManagedObjectContext::save(StoreError* error)
{
    // The form that runs on this thread: prepare, write, finish. A save with nothing to write
    // skips the write, because it is already marked Written.
    const std::shared_ptr<PreparedSave> prepared = prepareSave(error);
    if (!prepared)
        return false;
    prepared->write();
    return finishSave(*prepared, error);
}

std::shared_ptr<PreparedSave> ManagedObjectContext::prepareSave(StoreError* error)
{
    // Only one save is under way at a time. An earlier one is finished first, its write awaited or
    // done here, before anything is copied.
    if (const std::shared_ptr<PreparedSave> earlier = m_saveUnderWay)
        finishSave(*earlier);
    if (!m_store) {
        if (error)
            *error = StoreError::make(StoreError::NoFile, QString(), m_model->documentKind);
        return nullptr;
    }
    // Pending announcements go out first, so observers hear of the changes before the didSave that
    // covers them.
    processPendingChanges();
    auto prepared = std::make_shared<PreparedSave>();
    prepared->m_store = m_store.get();
    StoreChanges changes = collectChanges();
    // Taken when the file opened or was saved as: only what changed since is brought up to date.
    if (keepsWholeGraph())
        updateWholeGraph();
    // Nothing to write: the result already counts as written and successful and is not kept as the
    // save under way. m_dirty is cleared, since its objects hold no changes.
    if (changes.inserted.isEmpty() && changes.updated.isEmpty() && changes.deleted.isEmpty()) {
        m_dirty.clear();
        prepared->m_state = PreparedSave::State::Written;
        prepared->m_ok = true;
        return prepared;
    }
    SaveSnapshot& snapshot = prepared->m_snapshot;
    snapshot.storeUUID = m_storeUUID;
    snapshot.lastNumbers = QList<qint64>(m_lastNumber.begin(), m_lastNumber.end());
    // Whole-file stores get the shared graph as it is. Other stores get the inserted objects in
    // full, the updated ones with only their changed bits, and the deleted ones as entity and
    // number.
    if (m_store->savesWhole()) {
        // Shared with the writer, which lets go of it once written: edits made meanwhile wait
        // among the dirty objects, and the next save brings their entries up to date in place.
        snapshot.live = m_wholeGraph;
    } else {
        snapshot.inserted.reserve(changes.inserted.size());
        for (ManagedObject* o : std::as_const(changes.inserted))
            snapshot.inserted.append(snapshotOf(o, true, true));
        snapshot.updated.reserve(changes.updated.size());
        for (ManagedObject* o : std::as_const(changes.updated))
            snapshot.updated.append(snapshotOf(o, false, true));
        for (ManagedObject* o : std::as_const(changes.deleted)) {
            ObjectSnapshot gone;
            gone.object = o;
            gone.entity = o->m_entityIndex;
            gone.number = o->m_number;
            snapshot.deleted.append(gone);
        }
    }
    // From here on the objects count as saved; edits made meanwhile are changes of the next save.
    for (const QList<ManagedObject*>* list : { &changes.inserted, &changes.updated, &changes.deleted }) {
        for (ManagedObject* o : *list) {
            // Each entry remembers the object's persisted flag and change bits, so that a failed
            // write can put them back.
            prepared->m_entries.append({ o, o->m_persisted, o->m_changedAttributes, o->m_changedRelationships });
            // A deleted object becomes unpersisted, so after this save it no longer counts as a
            // pending deletion.
            o->m_persisted = !o->m_deleted;
            o->m_changedAttributes = 0;
            o->m_changedRelationships = 0;
        }
    }
    m_dirty.clear();
    prepared->m_changes = std::move(changes);
    prepared->m_empty = false;
    // Kept so that the next save, a saveAs or the destructor waits for this write.
    m_saveUnderWay = prepared;
    return prepared;
}

bool ManagedObjectContext::finishSave(PreparedSave& save, StoreError* error)
{
    // The work runs once per save; later calls only return the stored result and error.
    if (!save.m_finished) {
        save.waitForWrite();
        save.m_finished = true;
        // Keeps the save alive while the context's reference to it is dropped, since that
        // reference may be its only owner.
        const std::shared_ptr<PreparedSave> keep = m_saveUnderWay;
        if (keep.get() == &save)
            m_saveUnderWay.reset();
        if (!save.m_empty) {
            if (save.m_ok) {
                announceSave(save.m_changes);
            } else {
                // Nothing of it reached the file: every change waits for the next save.
                for (const PreparedSave::Entry& e : std::as_const(save.m_entries)) {
                    e.object->m_persisted = e.wasPersisted;
                    // OR-ed rather than assigned, so changes made while the write ran are kept
                    // together with the restored ones.
                    e.object->m_changedAttributes |= e.attributes;
                    e.object->m_changedRelationships |= e.relationships;
                    m_dirty.insert(e.object);
                }
            }
        }
        save.m_entries.clear();
        save.m_changes = StoreChanges();
        if (save.completion) {
            // The completion is moved out and cleared before it runs, so it is called once even if
            // it starts another save.
            const auto completion = std::move(save.completion);
            save.completion = nullptr;
            completion(save.m_ok, save.m_error);
        }
    }
    if (error && !save.m_ok)
        *error = save.m_error;
    return save.m_ok;
}

bool ManagedObjectContext::saveAs(const QString& path, StoreType type, StoreError* error)
{
    if (const std::shared_ptr<PreparedSave> earlier = m_saveUnderWay)
        finishSave(*earlier);
    processPendingChanges();
    // Every live object counts as inserted for the announcement, since the new file receives the
    // whole graph.
    StoreChanges everything;
    for (const auto& list : m_byEntity)
        for (ManagedObject* o : list)
            if (!o->m_deleted)
                everything.inserted.append(o);
    // The values still in the current file are read one after another below: in one pass.
    struct LazyPass {
        // Keeps the current store's lazy-value reading open across the reads below. Its destructor
        // ends it on every return path, the early failures included.
        PersistentStore* store;
        explicit LazyPass(PersistentStore* s)
            : store(s)
        {
            if (store)
                store->beginReadingLazyValues();
        }
        ~LazyPass() { end(); }
        void end()
        {
            if (store)
                store->endReadingLazyValues();
            store = nullptr;
        }
    } pass(m_store.get());
    std::unique_ptr<PersistentStore> store;
    if (type == StoreType::Sqlite) {
        auto sqlite = std::make_unique<SqliteStore>(path, *m_model);
        // The new database is built from the context itself. If that fails, the context stays on
        // its old file.
        if (!sqlite->create(*this, error))
            return false;
        store = std::move(sqlite);
    } else {
        // The new file cannot serve values still waiting in a database: read them now.
        if (m_store && m_store->type() != StoreType::Xml) {
            for (ManagedObject* o : everything.inserted)
                for (int i = 0; i < o->attributeCount(); ++i)
                    if (!o->isAttributeLoaded(i))
                        o->attributeValue(i);
        }
        // The graph is taken afresh for this write, and it stays as the kept graph if the new file
        // is XML.
        takeWholeGraph();
        SaveSnapshot snapshot;
        snapshot.storeUUID = m_storeUUID;
        snapshot.lastNumbers = QList<qint64>(m_lastNumber.begin(), m_lastNumber.end());
        snapshot.live = m_wholeGraph;
        auto xml = std::make_unique<XmlStore>(path, *m_model);
        const bool written = xml->write(snapshot, error);
        // Let go right after the write, so the context's graph is no longer shared.
        snapshot.live.clear();
        if (!written) {
            // The graph is kept for the file this context still has, if any.
            if (!keepsWholeGraph())
                dropWholeGraph();
            return false;
        }
        store = std::move(xml);
    }
    // Ends the lazy pass on the old store before that store is replaced and destroyed.
    pass.end();
    m_store = std::move(store);
    // A new Sqlite file does not keep the graph.
    if (!keepsWholeGraph())
        dropWholeGraph();
    // Everything now matches the new file. Deleted objects stay unpersisted, and every change bit
    // is cleared.
    for (const auto& list : m_byEntity) {
        for (ManagedObject* o : list) {
            o->m_persisted = !o->m_deleted;
            o->m_changedAttributes = 0;
            o->m_changedRelationships = 0;
        }
    }
    m_dirty.clear();
    announceSave(everything);
    return true;
}

QVariant ManagedObjectContext::loadLazy(const ManagedObject* object, int index) const
{
    if (!m_store)
        return {};
    // The store also gets the value held for the attribute, which is what was set along with its
    // fault bit at load.
    return m_store->loadLazyValue(*object, index, object->m_values.at(index));
}

void ManagedObjectContext::makeStoredValuesInTheBackground()
{
    // One run at a time: a call while passes are still scheduled does nothing.
    if (m_makingStoredValues)
        return;
    m_makingStoredValues = true;
    makeStoredValuesFrom(0, 0);
}

void ManagedObjectContext::makeStoredValuesFrom(size_t entity, size_t slot)
{
    // About a millisecond and a half of work per pass: the window stays responsive meanwhile.
    constexpr size_t ObjectsPerPass = 2048;
    size_t made = 0;
    // The list sizes are read again on each pass, so objects added between passes are covered too.
    for (; entity < m_byEntity.size(); ++entity, slot = 0) {
        const std::vector<ManagedObject*>& objects = m_byEntity[entity];
        for (; slot < objects.size(); ++slot) {
            // The check comes before the object is handled, so the next pass starts at exactly
            // this slot. Only objects still backed by stored rows count toward a pass.
            if (made == ObjectsPerPass) {
                Dispatch::mainAsync(this, [this, entity, slot] { makeStoredValuesFrom(entity, slot); });
                return;
            }
            if (objects[slot]->m_values.storedRows()) {
                objects[slot]->m_values.settle();
                ++made;
            }
        }
    }
    m_makingStoredValues = false;
}

bool ManagedObjectContext::foldedText(int entity, int slot, int index, const ManagedObject* o, QStringView* out) const
{
    // Each string attribute of an entity has one column indexed by slot. It holds a state per
    // slot, where 0 means not looked at yet and 1 means looked at with no text kept. It also holds
    // a start and length into one shared character buffer.
    FoldColumn& column = m_folded[entity][index];
    const size_t at = size_t(slot);
    if (at >= column.state.size()) {
        // Grows to at least the entity's object count, so a loop over the slots resizes once
        // rather than once per object.
        const size_t n = std::max(at + 1, m_byEntity[entity].size());
        column.state.resize(n, 0);
        column.start.resize(n, 0);
        column.length.resize(n, 0);
    }
    uint8_t& state = column.state[at];
    if (state == 0) {
        // An object that still keeps its values in its file's row gives the text from the row:
        // a search typed right after opening folds thousands of titles, and making every
        // object's values for one text each would cost many times the folding.
        QString fromRow;
        const QString* text = nullptr;
        if (const StoredRows* rows = o->m_values.storedRows()) {
            // A null text from the row means the value is absent, so text stays null.
            fromRow = rows->text(o->m_values.storedRow(), index);
            if (!fromRow.isNull())
                text = &fromRow;
        } else if (const QVariant& v = o->m_values.at(index); v.isValid()) {
            // Text attributes are never lazy: read the stored value in place.
            text = static_cast<const QString*>(v.constData());
        }
        state = 1;
        if (text) {
            // Changed texts leave their old form behind: start afresh when most is stale.
            if (column.chars.size() > 1024 * 1024 && column.chars.size() > 4 * column.liveChars) {
                column.chars.clear();
                column.liveChars = 0;
                std::fill(column.state.begin(), column.state.end(), 0);
                state = 1;
            }
            column.append(at, *text);
        }
    }
    // A state of 1 means no folded text, an absent value. It stays so until setAttribute resets
    // the state.
    if (state == 1)
        return false;
    *out = QStringView(column.chars.data() + column.start[at], qsizetype(column.length[at]));
    return true;
}

bool ManagedObjectContext::foldedValue(const ManagedObject* o, int attribute, QStringView* out) const
{
    // Only String attributes of this context's objects have folded forms; anything else gives
    // false.
    if (!o || o->managedObjectContext() != this || attribute < 0)
        return false;
    const EntityDescription& entity = m_model->entities[o->m_entityIndex];
    if (attribute >= entity.attributes.size() || entity.attributes[attribute].type != AttributeType::String)
        return false;
    return foldedText(o->m_entityIndex, o->m_slot, attribute, o, out);
}

void ManagedObjectContext::setDeletedFlag(ManagedObject* o, bool deleted)
{
    // The parallel flag list lets fetch loops skip deleted objects without touching the objects
    // themselves.
    o->m_deleted = deleted;
    m_deletedFlags[o->m_entityIndex][o->m_slot] = deleted;
}

// --- objects

ManagedObject* ManagedObjectContext::makeObject(int entityIndex, qint64 number)
{
    const EntityDescription& e = m_model->entities[entityIndex];
    // The entity's factory makes the program's subclass; without a factory a plain ManagedObject
    // is made. The context holds it in m_owned from here on.
    ManagedObject* o = e.factory ? e.factory() : new ManagedObject;
    m_owned.emplace_back(o);
    o->m_context = this;
    o->m_entity = &e;
    o->m_entityIndex = entityIndex;
    o->m_number = number;
    // Made at its size: resize() would round each object's list up to the next power of two.
    o->m_relations = QList<QList<ManagedObject*>>(e.relationships.size());
    // Objects are only appended here, and deletion only sets flags, so the slot stays the object's
    // place in the lists.
    o->m_slot = int(m_byEntity[entityIndex].size());
    m_byEntity[entityIndex].push_back(o);
    m_deletedFlags[entityIndex].push_back(0);
    // A number away from its direct place goes in the map: slot 3 numbered 7 is entered, slot 0
    // numbered 1 is not.
    if (number != qint64(o->m_slot) + 1)
        m_byNumber[entityIndex].insert(number, o);
    // Keeps the highest number, which new inserts count up from.
    if (number > m_lastNumber[entityIndex])
        m_lastNumber[entityIndex] = number;
    return o;
}

ManagedObject* ManagedObjectContext::objectNumbered(int entityIndex, qint64 number) const
{
    // Numbers are mostly dense and objects are kept in number order: the direct place first.
    const std::vector<ManagedObject*>& list = m_byEntity[entityIndex];
    // For numbers 1, 2 and 4 in slots 0–2, number 2 is found at slot 1. For 4, which is past the
    // list's size, and for 3, which meets number 4 at slot 2, the map decides, and it holds only
    // 4.
    if (number >= 1 && number <= qint64(list.size()) && list[size_t(number - 1)]->m_number == number)
        return list[size_t(number - 1)];
    return m_byNumber[entityIndex].value(number);
}

ManagedObject* ManagedObjectContext::insertNewObject(const QString& entityName)
{
    const int e = m_model->entityIndex(entityName);
    if (e < 0)
        return nullptr;
    // Takes the next number after the highest one seen for the entity.
    ManagedObject* o = makeObject(e, m_lastNumber[e] + 1);
    const auto& attributes = m_model->entities[e].attributes;
    o->m_values.reserve(attributes.size());
    for (int i = 0; i < attributes.size(); ++i) {
        QVariant v;
        // Each default is normalized to the attribute's type; a default that does not fit leaves
        // the value absent.
        normalize(attributes[i].type, attributes[i].defaultValue, &v);
        o->m_values.set(i, std::move(v));
    }
    m_dirty.insert(o);
    noteInserted(o);
    // Undoing an insert deletes the object. Deletion only sets a flag, so the object stays owned
    // by the context.
    registerUndo([this, o] { deleteObject(o); });
    return o;
}

void ManagedObjectContext::deleteObject(ManagedObject* o)
{
    if (!o || o->m_context != this || o->m_deleted)
        return;
    // Undo may bring the object back after its rows are gone: keep its lazy values in memory.
    for (int i = 0; i < o->attributeCount(); ++i)
        if (!o->isAttributeLoaded(i))
            o->attributeValue(i);
    // Nullify: every membership goes, each recorded with its places so undo restores them.
    for (int r = 0; r < int(o->m_relations.size()); ++r)
        while (!o->m_relations[r].isEmpty())
            unlink(o, r, o->m_relations[r].last());
    // Memberships are removed from the last one back, and each unlink registers its own undo with
    // its place. The undelete is registered after them, so undoing runs it first. The links, which
    // refuse deleted objects, then come back in reverse: y unlinked at 1 and then x at 0 relink as
    // x at 0, then y at 1.
    setDeletedFlag(o, true);
    m_dirty.insert(o);
    noteDeleted(o);
    registerUndo([this, o] { undelete(o); });
}

void ManagedObjectContext::undelete(ManagedObject* o)
{
    // Only a deleted object is brought back, and it is announced as inserted again.
    if (!o->m_deleted)
        return;
    setDeletedFlag(o, false);
    m_dirty.insert(o);
    noteInserted(o);
    registerUndo([this, o] { deleteObject(o); });
}

bool ManagedObjectContext::setAttribute(ManagedObject* o, int index, const QVariant& value)
{
    // Edits to deleted objects are refused. A value that does not fit the type gives false and
    // changes nothing.
    if (o->m_deleted)
        return false;
    QVariant v;
    if (!normalize(o->m_entity->attributes[index].type, value, &v))
        return false;
    const QVariant old = o->attributeValue(index);
    // Writing the same value succeeds without marking anything or registering undo.
    if (sameValue(old, v))
        return true;
    o->m_values.set(index, v);
    FoldColumn& folded = m_folded[o->m_entityIndex][index];
    // The folded form of the old text is dropped. A kept one (state 2) stops counting toward the
    // live characters, so compaction sees it as stale.
    if (size_t(o->m_slot) < folded.state.size() && folded.state[o->m_slot] != 0) {
        if (folded.state[o->m_slot] == 2)
            folded.liveChars -= folded.length[o->m_slot];
        folded.state[o->m_slot] = 0;
    }
    // Attributes marked keepsFolded are folded again right away, so a search over them finds the
    // new text ready.
    if (o->m_entity->attributes[index].keepsFolded) {
        QStringView ignored;
        foldedText(o->m_entityIndex, o->m_slot, index, o, &ignored);
    }
    o->m_changedAttributes |= 1u << index;
    m_dirty.insert(o);
    noteUpdated(o);
    // Undo writes back the previous value, already normalized, through this same method, which
    // registers its own inverse in turn.
    registerUndo([this, o, index, old] { setAttribute(o, index, old); });
    return true;
}

bool ManagedObjectContext::link(ManagedObject* a, int rel, ManagedObject* b, int posA, int posB)
{
    // Both objects must be live objects of this context, and b must be of the relationship's
    // destination entity.
    if (!a || !b || a->m_context != this || b->m_context != this || a->m_deleted || b->m_deleted)
        return false;
    const RelationshipDescription& rd = a->m_entity->relationships[rel];
    if (b->m_entity->name != rd.destination)
        return false;
    const int inv = b->m_entity->relationshipIndex(rd.inverse);
    QList<ManagedObject*>& la = a->m_relations[rel];
    // Linking an existing member gives false, so each member appears once.
    if (la.contains(b))
        return false;
    QList<ManagedObject*>& lb = b->m_relations[inv];
    // Positions out of range, such as -1, append at the end.
    la.insert(posA < 0 || posA > la.size() ? la.size() : posA, b);
    lb.insert(posB < 0 || posB > lb.size() ? lb.size() : posB, a);
    a->m_changedRelationships |= 1u << rel;
    b->m_changedRelationships |= 1u << inv;
    m_dirty.insert(a);
    m_dirty.insert(b);
    noteUpdated(a);
    noteUpdated(b);
    registerUndo([this, a, rel, b] { unlink(a, rel, b); });
    return true;
}

bool ManagedObjectContext::unlink(ManagedObject* a, int rel, ManagedObject* b)
{
    if (!a || !b || a->m_context != this || b->m_context != this)
        return false;
    QList<ManagedObject*>& la = a->m_relations[rel];
    // Positions are taken before removal so that undo relinks at the same places. If b has no back
    // link, posB stays -1 and undo appends it at the end.
    const int posA = la.indexOf(b);
    if (posA < 0)
        return false;
    const int inv = b->m_entity->relationshipIndex(a->m_entity->relationships[rel].inverse);
    QList<ManagedObject*>& lb = b->m_relations[inv];
    const int posB = lb.indexOf(a);
    la.removeAt(posA);
    if (posB >= 0)
        lb.removeAt(posB);
    a->m_changedRelationships |= 1u << rel;
    b->m_changedRelationships |= 1u << inv;
    m_dirty.insert(a);
    m_dirty.insert(b);
    noteUpdated(a);
    noteUpdated(b);
    registerUndo([this, a, rel, b, posA, posB] { link(a, rel, b, posA, posB); });
    return true;
}

bool ManagedObjectContext::moveRelated(ManagedObject* a, int rel, int from, int to)
{
    if (!a || a->m_context != this || a->m_deleted)
        return false;
    QList<ManagedObject*>& list = a->m_relations[rel];
    // Both indexes must lie within the list and differ.
    if (from < 0 || from >= list.size() || to < 0 || to >= list.size() || from == to)
        return false;
    list.move(from, to);
    a->m_changedRelationships |= 1u << rel;
    m_dirty.insert(a);
    noteUpdated(a);
    // Undo moves the member back from to to from.
    registerUndo([this, a, rel, from, to] { moveRelated(a, rel, to, from); });
    return true;
}

void ManagedObjectContext::registerUndo(std::function<void()> inverse)
{
    // With no undo manager, or with registration turned off, the edit is not recorded.
    if (m_undoManager && m_undoManager->isUndoRegistrationEnabled())
        m_undoManager->registerUndo(this, std::move(inverse));
}

ObjectID ManagedObjectContext::objectIDForURIRepresentation(const QUrl& uri) const
{
    // An ID is accepted only with this context's store identity and a known entity. Whether the
    // object exists is left to existingObject.
    const ObjectID id = ObjectID::fromURIRepresentation(uri, m_model->uriScheme);
    if (id.isNull() || id.storeUUID() != m_storeUUID || m_model->entityIndex(id.entityName()) < 0)
        return {};
    return id;
}

ManagedObject* ManagedObjectContext::existingObject(const ObjectID& id) const
{
    if (id.isNull() || id.storeUUID() != m_storeUUID)
        return nullptr;
    const int e = m_model->entityIndex(id.entityName());
    if (e < 0)
        return nullptr;
    ManagedObject* o = objectNumbered(e, id.number());
    // Deleted objects keep their slots, so the lookup still finds them; they are reported as
    // missing.
    return o && !o->m_deleted ? o : nullptr;
}

// --- fetching

namespace {

// One sort descriptor resolved to an attribute index and type. The collator is made only for
// collated string sorts.
struct SortKey {
    int attribute = -1;
    AttributeType type = AttributeType::String;
    const SortDescriptor* descriptor = nullptr;
    std::unique_ptr<QCollator> collator;
};

// A match with its sort values read once, plus collation keys for collated strings, so comparisons
// during the sort never go back to the objects.
struct Row {
    ManagedObject* object;
    std::vector<QVariant> values;
    std::vector<std::optional<QCollatorSortKey>> collated;
};

int compareValues(const SortKey& k, const Row& ra, const Row& rb, size_t i)
{
    const QVariant& a = ra.values[i];
    const QVariant& b = rb.values[i];
    // A custom comparator gets the raw values, absent ones included.
    if (k.descriptor->comparator)
        return k.descriptor->comparator(a, b);
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    switch (k.type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Bool: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case AttributeType::Date: {
        const qint64 x = a.toDateTime().toMSecsSinceEpoch(), y = b.toDateTime().toMSecsSinceEpoch();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case AttributeType::Data: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : y < x ? 1 : 0;
    }
    case AttributeType::String:
        // Collation keys are made for every valid value, and both values are valid here.
        if (k.collator)
            return ra.collated[i]->compare(*rb.collated[i]);
        // Without a collator (Plain), the comparison is case-sensitive and by UTF-16 code unit.
        return QString::compare(a.toString(), b.toString());
    }
    return 0;
}

} // namespace

std::optional<QList<ManagedObject*>> ManagedObjectContext::execute(const FetchRequest& request, QString* error) const
{
    return executeOver(request, nullptr, error);
}

std::optional<QList<ManagedObject*>> ManagedObjectContext::execute(const FetchRequest& request,
                                                                   const QList<ManagedObject*>& candidates,
                                                                   QString* error) const
{
    // Keeps only the live candidates of this context and entity, in slot order with duplicates
    // removed. Each is then tested once, and ties keep insertion order.
    const int e = m_model->entityIndex(request.entityName);
    std::vector<int> slots;
    slots.reserve(size_t(candidates.size()));
    for (const ManagedObject* o : candidates)
        if (o && o->m_context == this && o->m_entityIndex == e && !o->m_deleted)
            slots.push_back(o->m_slot);
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return executeOver(request, &slots, error);
}

std::optional<QList<ManagedObject*>> ManagedObjectContext::executeOver(const FetchRequest& request,
                                                                       const std::vector<int>* slots,
                                                                       QString* error) const
{
    const int e = m_model->entityIndex(request.entityName);
    if (e < 0) {
        if (error)
            *error = QStringLiteral("unknown entity %1").arg(request.entityName);
        return std::nullopt;
    }
    const EntityDescription& entity = m_model->entities[e];
    CompiledPredicate predicate;
    if (!FetchEvaluator::compile(*m_model, entity, request.predicate, &predicate, error))
        return std::nullopt;
    // Each Any part is resolved once here, before the scan.
    FetchEvaluator::prepare(predicate, *this, e);

    std::vector<SortKey> keys(request.sortDescriptors.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const SortDescriptor& d = request.sortDescriptors[int(i)];
        keys[i].descriptor = &d;
        keys[i].attribute = entity.attributeIndex(d.key);
        // Sort keys must name attributes; a relationship or an unknown key fails the whole fetch.
        if (keys[i].attribute < 0) {
            if (error)
                *error = QStringLiteral("%1 has no attribute %2 to sort by").arg(entity.name, d.key);
            return std::nullopt;
        }
        keys[i].type = entity.attributes[keys[i].attribute].type;
    }

    QList<ManagedObject*> found;
    const std::vector<ManagedObject*>& objects = m_byEntity[e];
    const std::vector<uint8_t>& deleted = m_deletedFlags[e];
    // scanFoldedContains gets the first try and fills found when it handles the predicate.
    // Otherwise each candidate slot, or every slot, is tested in slot order.
    if (!scanFoldedContains(predicate, e, slots, &found)) {
        auto test = [&](size_t i) {
            if (!deleted[i] && FetchEvaluator::evaluate(predicate, objects[i], *this, e, int(i)))
                found.append(objects[i]);
        };
        if (slots) {
            for (int i : *slots)
                test(size_t(i));
        } else {
            for (size_t i = 0; i < objects.size(); ++i)
                test(i);
        }
    }

    // Zero or one match needs no sort, and no collator is made for it.
    if (!keys.empty() && found.size() > 1) {
        // Collators are made only for something to sort: the first loads the locale's rules.
        for (SortKey& key : keys) {
            const SortDescriptor& d = *key.descriptor;
            if (!d.comparator && key.type == AttributeType::String && d.comparison != SortDescriptor::Plain) {
                key.collator = std::make_unique<QCollator>();
                key.collator->setCaseSensitivity(Qt::CaseInsensitive);
                // LocalizedStandard also compares runs of digits as numbers, so "File 9" comes
                // before "File 10". Other non-Plain comparisons only ignore case.
                key.collator->setNumericMode(d.comparison == SortDescriptor::LocalizedStandard);
            }
        }
        std::vector<Row> rows(found.size());
        for (int r = 0; r < found.size(); ++r) {
            Row& row = rows[r];
            row.object = found[r];
            row.values.resize(keys.size());
            row.collated.resize(keys.size());
            for (size_t i = 0; i < keys.size(); ++i) {
                // A text still kept in its row is read from there: sorting thousands of search
                // results must not make each one's values for one text.
                const ManagedObject* o = found[r];
                // An object still backed by stored rows gives its text from the row. Other objects
                // read the value, loading a lazy one.
                const StoredRows* stored = keys[i].type == AttributeType::String ? o->m_values.storedRows() : nullptr;
                QVariant v;
                if (stored) {
                    if (QString text = stored->text(o->m_values.storedRow(), keys[i].attribute); !text.isNull())
                        v = std::move(text);
                } else {
                    v = o->attributeValue(keys[i].attribute);
                }
                // Absent integers and bools sort as 0, the same as they read. With a custom
                // comparator they stay absent.
                if (!v.isValid() && (keys[i].type == AttributeType::Int16 || keys[i].type == AttributeType::Int32
                                     || keys[i].type == AttributeType::Bool) && !keys[i].descriptor->comparator)
                    v = qint32(0); // absent scalars read 0
                if (keys[i].collator && v.isValid())
                    row.collated[i] = keys[i].collator->sortKey(v.toString());
                row.values[i] = std::move(v);
            }
        }
        // The sort is stable, so objects equal on every key keep their slot order. A descending
        // key negates its comparison, so absent values then come last.
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            for (size_t i = 0; i < keys.size(); ++i) {
                int c = compareValues(keys[i], a, b, i);
                if (!keys[i].descriptor->ascending)
                    c = -c;
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        for (int r = 0; r < found.size(); ++r)
            found[r] = rows[r].object;
    }
    // The limit applies after sorting, so it keeps the first N in sort order.
    if (request.fetchLimit > 0 && found.size() > request.fetchLimit)
        found.resize(request.fetchLimit);
    return found;
}

int ManagedObjectContext::count(const FetchRequest& request, QString* error) const
{
    // Sort descriptors are dropped, since order does not change a count; -1 reports an error.
    FetchRequest plain = request;
    plain.sortDescriptors.clear();
    const auto found = execute(plain, error);
    return found ? int(found->size()) : -1;
}

// --- announcements

void ManagedObjectContext::noteInserted(ManagedObject* o)
{
    ++m_changeCount;
    // An object deleted and then brought back before the announcement cancels out and appears in
    // neither list.
    if (!m_pendingDeleted.remove(o))
        m_pendingInserted.insert(o);
    schedulePendingChanges();
}

void ManagedObjectContext::noteUpdated(ManagedObject* o)
{
    ++m_changeCount;
    // A pending insert already covers later updates, and a deleted object is not reported as
    // updated.
    if (!m_pendingInserted.contains(o) && !o->m_deleted)
        m_pendingUpdated.insert(o);
    schedulePendingChanges();
}

void ManagedObjectContext::noteDeleted(ManagedObject* o)
{
    ++m_changeCount;
    m_pendingUpdated.remove(o);
    // An insert followed by a delete before the announcement cancels out: neither list gets the
    // object.
    if (!m_pendingInserted.remove(o))
        m_pendingDeleted.insert(o);
    schedulePendingChanges();
}

void ManagedObjectContext::schedulePendingChanges()
{
    // Edits made before the queued call runs share one announcement.
    if (m_pendingScheduled)
        return;
    m_pendingScheduled = true;
    Dispatch::mainAsync(this, [this] { processPendingChanges(); });
}

void ManagedObjectContext::processPendingChanges()
{
    m_pendingScheduled = false;
    if (m_pendingInserted.isEmpty() && m_pendingUpdated.isEmpty() && m_pendingDeleted.isEmpty())
        return;
    // Each list is sorted by entity and number, so observers get a fixed order.
    const QList<ManagedObject*> inserted = sortedList(m_pendingInserted);
    const QList<ManagedObject*> updated = sortedList(m_pendingUpdated);
    const QList<ManagedObject*> deleted = sortedList(m_pendingDeleted);
    m_pendingInserted.clear();
    m_pendingUpdated.clear();
    m_pendingDeleted.clear();
    NotificationCenter::defaultCenter().post(ObjectsDidChangeNotification, this,
        { { InsertedKey, QVariant::fromValue(inserted) },
          { UpdatedKey, QVariant::fromValue(updated) },
          { DeletedKey, QVariant::fromValue(deleted) } });
    Q_EMIT objectsDidChange(inserted, updated, deleted);
}

QList<ManagedObject*> ManagedObjectContext::objectsIn(const Notification& notification, const QString& key)
{
    // Reads a list posted by the notifications above; a missing key gives an empty list.
    return notification.userInfo.value(key).value<QList<ManagedObject*>>();
}

// --- store access

ManagedObject* StoreAccess::makeObject(ManagedObjectContext& c, int entityIndex, qint64 number)
{
    ManagedObject* o = c.makeObject(entityIndex, number);
    // Objects made while loading come from the file. They count as persisted and are not marked
    // dirty or announced.
    o->m_persisted = true;
    return o;
}

ManagedObject* StoreAccess::object(const ManagedObjectContext& c, int entityIndex, qint64 number)
{
    return c.objectNumbered(entityIndex, number);
}

void StoreAccess::setLastNumber(ManagedObjectContext& c, int entityIndex, qint64 n)
{
    // Only ever raises the last number, so later inserts never reuse a number the file recorded.
    c.m_lastNumber[entityIndex] = std::max(c.m_lastNumber[entityIndex], n);
}

void StoreAccess::setStoredValues(ManagedObject* o, const QExplicitlySharedDataPointer<StoredRows>& rows, uint32_t row,
                                  uint32_t lazy)
{
    o->m_values.setStored(rows, row);
    // The values come from a shared block of rows. The lazy mask replaces any fault bits held
    // before.
    o->m_faults = lazy;
}

void StoreAccess::setLoadedValue(ManagedObject* o, int index, QVariant value, bool lazy)
{
    // Moved in, not copied: a large collection's values, tens of thousands of them, are each
    // made once for their object.
    o->m_values.set(index, std::move(value));
    if (lazy)
        o->m_faults |= 1u << index;
    else
        o->m_faults &= ~(1u << index);
}

void StoreAccess::linkLoaded(ManagedObject* a, int relationship, ManagedObject* b, int inverse)
{
    // Links both sides at the end, with no change bits, dirty marking or undo, because loading is
    // not an edit.
    a->m_relations[relationship].append(b);
    b->m_relations[inverse].append(a);
}

qint64 StoreAccess::number(const ManagedObject* o) { return o->m_number; }
int StoreAccess::entityIndex(const ManagedObject* o) { return o->m_entityIndex; }

ObjectSnapshot StoreAccess::snapshot(const ManagedObject* o, bool resolveFaults)
{
    return o->m_context->snapshotOf(o, true, resolveFaults);
}

// --- saves in steps

PreparedSave::~PreparedSave() = default;

void PreparedSave::write()
{
    {
        std::lock_guard lock(m_mutex);
        // Only the caller that moves the state off Waiting writes. Another write(), or one on a
        // save already marked Written, returns at once.
        if (m_state != State::Waiting)
            return;
        m_state = State::Writing;
    }
    performWrite();
}

void PreparedSave::waitForWrite()
{
    bool mine = false;
    {
        std::lock_guard lock(m_mutex);
        // If nobody has started the write, this caller performs it itself rather than waiting for
        // a writer that would never come.
        if (m_state == State::Waiting) {
            m_state = State::Writing;
            mine = true;
        }
    }
    if (mine) {
        performWrite();
        return;
    }
    std::unique_lock lock(m_mutex);
    // Otherwise this blocks until the writing thread marks the save Written.
    m_written.wait(lock, [this] { return m_state == State::Written; });
}

void PreparedSave::performWrite()
{
    StoreError error;
    // An empty save succeeds without touching the store.
    const bool ok = m_empty || m_store->write(m_snapshot, &error);
    // The copies go: objects changed from now on need not copy their values again, and the
    // context's whole graph is its own again when the next save brings it up to date.
    m_snapshot.live = {};
    m_snapshot.inserted = m_snapshot.updated = m_snapshot.deleted = {};
    {
        std::lock_guard lock(m_mutex);
        m_ok = ok;
        m_error = error;
        m_state = State::Written;
    }
    // Notified after the lock is released, waking every waiter.
    m_written.notify_all();
}

} // namespace platform
