#include "platform/store/SqliteStore.h"

#include "platform/core/FileNames.h"
#include "platform/store/BatchHandOff.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectModel.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>
#include <sqlite3.h>

#include <future>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace platform {

namespace {

QString quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString columnType(AttributeType t)
{
    switch (t) {
    case AttributeType::String: return QStringLiteral("TEXT");
    case AttributeType::Data: return QStringLiteral("BLOB");
    default: return QStringLiteral("INTEGER");
    }
}

quint32 bigEndian32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Smaller files are read on the opening thread: a thread of their own and the hand-over cost
// about a millisecond, more than the reading of a small collection takes.
constexpr qint64 RowThreadFromFileSize = 1 << 20;

// Resets a cached statement when the scope ends.
struct Reset {
    sqlite3_stmt* s;
    ~Reset()
    {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

QString textColumn(sqlite3_stmt* s, int col)
{
    const int n = sqlite3_column_bytes(s, col);
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    if (!p || n == 0)
        return QStringLiteral("");
    return QString::fromUtf8(p, n);
}

} // namespace

// Where each part of the model lives in the database.
struct SqliteStore::Layout {
    struct Entity {
        QString table;
        QList<int> columns;    // attributes stored in the entity's table, in order
        QList<int> data;       // data attributes, one table each
        QList<QString> dataTables;
    };
    struct Join {
        int entity;      // owning side (the ordered one, when there is one)
        int relationship;
        int destination;
        int inverse;     // relationship index on the destination
        bool ordered;
        QString table;
    };
    QList<Entity> entities;
    QList<Join> joins;
    QStringList schema;

    const Join* joinOwnedBy(int entity, int relationship) const
    {
        for (const Join& j : joins)
            if (j.entity == entity && j.relationship == relationship)
                return &j;
        return nullptr;
    }

    explicit Layout(const ManagedObjectModel& model)
    {
        schema << QStringLiteral("CREATE TABLE \"metadata\" (\"key\" TEXT PRIMARY KEY NOT NULL, \"value\" TEXT NOT NULL) WITHOUT ROWID");
        for (int e = 0; e < model.entities.size(); ++e) {
            const EntityDescription& ed = model.entities[e];
            Entity ent;
            ent.table = ed.name;
            QStringList cols { QStringLiteral("\"pk\" INTEGER PRIMARY KEY") };
            for (int a = 0; a < ed.attributes.size(); ++a) {
                const AttributeDescription& ad = ed.attributes[a];
                if (ad.type == AttributeType::Data) {
                    ent.data << a;
                    ent.dataTables << ed.name + QLatin1Char('_') + ad.name;
                } else {
                    ent.columns << a;
                    cols << quoted(ad.name) + QLatin1Char(' ') + columnType(ad.type);
                }
            }
            schema << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(ent.table), cols.join(QStringLiteral(", ")));
            for (const QString& t : ent.dataTables)
                schema << QStringLiteral("CREATE TABLE %1 (\"pk\" INTEGER PRIMARY KEY, \"value\" BLOB NOT NULL)").arg(quoted(t));
            entities << ent;
        }
        for (int e = 0; e < model.entities.size(); ++e) {
            const EntityDescription& ed = model.entities[e];
            for (int r = 0; r < ed.relationships.size(); ++r) {
                const RelationshipDescription& rd = ed.relationships[r];
                const EntityDescription* dest = model.entity(rd.destination);
                const RelationshipDescription& back = dest->relationships[dest->relationshipIndex(rd.inverse)];
                const bool owner = rd.ordered
                    || (!back.ordered && ed.name + QLatin1Char('.') + rd.name < dest->name + QLatin1Char('.') + back.name);
                if (!owner)
                    continue;
                Join j { e, r, model.entityIndex(rd.destination), dest->relationshipIndex(rd.inverse), rd.ordered,
                         ed.name + QLatin1Char('_') + rd.name };
                schema << QStringLiteral("CREATE TABLE %1 (\"owner\" INTEGER NOT NULL, \"member\" INTEGER NOT NULL, "
                                         "\"position\" INTEGER NOT NULL, PRIMARY KEY (\"owner\", \"member\")) WITHOUT ROWID")
                              .arg(quoted(j.table));
                schema << QStringLiteral("CREATE INDEX %1 ON %2 (\"member\")").arg(quoted(j.table + QStringLiteral("_member")), quoted(j.table));
                joins << j;
            }
        }
    }
};

SqliteStore::SqliteStore(const QString& path, const ManagedObjectModel& model)
    : m_path(path), m_model(model), m_layout(std::make_unique<Layout>(model))
{
}



StoreError SqliteStore::fail(StoreError::Kind kind, const QString& detail) const
{
    return StoreError::make(kind, m_path, m_model.documentKind, detail);
}

QString SqliteStore::Connection::lastError() const
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database");
}

void SqliteStore::Connection::close()
{
    for (sqlite3_stmt* s : std::as_const(statements))
        sqlite3_finalize(s);
    statements.clear();
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

sqlite3_stmt* SqliteStore::Connection::statement(const QString& sql)
{
    auto it = statements.constFind(sql);
    if (it != statements.constEnd())
        return *it;
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    statements.insert(sql, s);
    return s;
}

bool SqliteStore::Connection::exec(const QString& sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteStore::Connection::open(const QString& path, bool create, QString* detail)
{
    close();
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    flags |= (create || FileStatus::of(path).isWritable) ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(encodeFileName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        *detail = lastError();
        close();
        return false;
    }
    return configure(detail);
}

bool SqliteStore::Connection::openUnlocked(const QString& path, QString* detail)
{
    close();
    const QByteArray uri = "file:" + encodeFileName(path).toPercentEncoding("/") + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr)
        != SQLITE_OK) {
        *detail = lastError();
        close();
        return false;
    }
    return configure(detail);
}

bool SqliteStore::Connection::configure(QString* detail)
{
    // Treat the file as hostile until it has been checked.
    int ignored = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &ignored);
    sqlite3_extended_result_codes(db, 1);
    // Another program holding the file a moment (a backup, a copy) makes us wait, not fail.
    sqlite3_busy_timeout(db, busyTimeoutMsecs());
    if (!exec(QStringLiteral("PRAGMA trusted_schema = OFF")) || !exec(QStringLiteral("PRAGMA cell_size_check = ON"))
        || !exec(QStringLiteral("PRAGMA mmap_size = 0"))) {
        *detail = lastError();
        close();
        return false;
    }
    return true;
}

void SqliteStore::rollBackInterruptedSave(const QString& path)
{
    if (FileStatus::of(path + QStringLiteral("-journal")).size <= 0)
        return;
    sqlite3* db = nullptr;
    // SQLite plays a hot journal back when it first reads the database.
    if (sqlite3_open_v2(encodeFileName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK) {
        int ignored = 0;
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
        sqlite3_busy_timeout(db, busyTimeoutMsecs());
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

// --- opening

// The rows of the file, read on a thread of their own while the objects are made from them:
// SQLite's steps are about half the work of opening a large collection. The reading side
// copies what it reads into a few buffers per batch (StoredRows) and makes no values of its
// own: the heap is shared by all threads, and allocations from both sides at once would wait
// on each other. The objects keep the batch's rows and make their values when first read.
struct SqliteStore::RowBatch {
    enum class Kind { Rows, Links, Failed, Finished };
    struct Link {
        qint64 owner = 0;
        qint64 member = 0;
        qint64 position = 0;
        bool integers = false; // all three columns are integers, as a sound file has them
    };
    Kind kind = Kind::Rows;
    int part = 0;             // the entity (rows) or the join table (links)
    std::vector<qint64> keys; // rows: one per row
    // Rows: their values, kept as read for the objects made from them.
    QExplicitlySharedDataPointer<StoredRows> values;
    std::vector<Link> links;
    StoreError error; // failed

    static RowBatch rows(int entity, const std::vector<AttributeType>& types, size_t width);
    static RowBatch linksOf(int join);
    static RowBatch failed(const StoreError& error);
    static RowBatch finished();
};

namespace {

constexpr size_t RowsPerBatch = 256;

// Whether a stored integer is a value of the attribute's type.
bool fitsAttribute(AttributeType type, qint64 n)
{
    switch (type) {
    case AttributeType::Int16: return n >= -32768 && n <= 32767;
    case AttributeType::Int32: return n >= INT32_MIN && n <= INT32_MAX;
    case AttributeType::Bool: return n == 0 || n == 1;
    case AttributeType::Date: return n >= kEarliestDateMsecs && n <= kLatestDateMsecs;
    default: return false;
    }
}

} // namespace

// Empty batches, with room for a full batch's rows.
SqliteStore::RowBatch SqliteStore::RowBatch::rows(int entity, const std::vector<AttributeType>& types, size_t width)
{
    RowBatch batch;
    batch.part = entity;
    batch.keys.reserve(RowsPerBatch);
    batch.values = new StoredRows(types);
    // Most columns of a row are usually empty: room for half of them.
    batch.values->reserve(RowsPerBatch, RowsPerBatch * (width / 2 + 1), qsizetype(RowsPerBatch) * 32);
    return batch;
}

SqliteStore::RowBatch SqliteStore::RowBatch::linksOf(int join)
{
    RowBatch batch;
    batch.kind = Kind::Links;
    batch.part = join;
    batch.links.reserve(RowsPerBatch);
    return batch;
}

SqliteStore::RowBatch SqliteStore::RowBatch::failed(const StoreError& error)
{
    RowBatch batch;
    batch.kind = Kind::Failed;
    batch.error = error;
    return batch;
}

SqliteStore::RowBatch SqliteStore::RowBatch::finished()
{
    RowBatch batch;
    batch.kind = Kind::Finished;
    return batch;
}

// What the metadata table says, checked.
struct SqliteStore::Metadata {
    QUuid uuid;
    QList<qint64> lastNumbers; // per entity; -1 where the file names none
};

namespace {

// Which file a path names, and whether it has been written since.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified {};

    static FileIdentity of(const QString& path)
    {
        FileIdentity identity;
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return identity;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
        identity.size = st.st_size;
        identity.modified = st.st_mtim;
        return identity;
    }
    bool isFile() const { return size >= 0; }
    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.device == b.device && a.inode == b.inode && a.size == b.size
            && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
    }
};

} // namespace

// A file's rows on their way from SQLite to the objects: read on a thread of their own (large
// files) or here first, and handed over in batches.
struct SqliteStore::RowReading {
    Metadata meta;
    bool onThread = false;
    BatchHandOff<RowBatch> handOff;
    std::thread reader;
    FileIdentity identity; // of a file read ahead, as its reading began
    // A reading begun ahead checks the file on its thread as well: whether it passed, once
    // known. Its metadata is filled in by then.
    std::promise<bool> checked;
    std::future<bool> checkedResult = checked.get_future();

    ~RowReading()
    {
        handOff.cancel();
        if (reader.joinable())
            reader.join();
    }
};

SqliteStore::~SqliteStore() = default;

namespace {

// The one store reading ahead; made after the model it reads for, so it ends before it. Its
// lock keeps a collection opened on another thread from meeting it half made.
std::unique_ptr<SqliteStore>& readAheadSlot()
{
    static std::unique_ptr<SqliteStore> slot;
    return slot;
}

std::mutex& readAheadLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

void SqliteStore::readAhead(const QString& path, const ManagedObjectModel& model)
{
    const std::lock_guard lock(readAheadLock());
    readAheadSlot().reset();
    const FileStatus info = FileStatus::of(path);
    if (!info.isFile || !info.isReadable || info.size < RowThreadFromFileSize
        || FileStatus::of(path + QStringLiteral("-journal")).exists)
        return;
    auto rows = std::make_unique<RowReading>();
    rows->identity = FileIdentity::of(path);
    if (!rows->identity.isFile())
        return;
    auto store = std::make_unique<SqliteStore>(path, model);
    // The file's checks (opening it, its header, schema and metadata: a millisecond or two)
    // are made on the thread too, while the start goes on.
    rows->reader = std::thread([store = store.get(), rows = rows.get()] {
        StoreError ignored; // a file failing them is read afresh by its load, which says why
        const bool checked = store->beginReading(*rows, &ignored);
        rows->checked.set_value(checked);
        if (checked)
            store->readRows(rows->handOff);
    });
    store->m_ahead = std::move(rows);
    readAheadSlot() = std::move(store);
}

void SqliteStore::cancelReadAhead()
{
    const std::lock_guard lock(readAheadLock());
    readAheadSlot().reset();
}

std::unique_ptr<SqliteStore> SqliteStore::make(const QString& path, const ManagedObjectModel& model)
{
    const std::lock_guard lock(readAheadLock());
    std::unique_ptr<SqliteStore>& slot = readAheadSlot();
    if (slot && slot->m_path == path && &slot->m_model == &model) {
        std::unique_ptr<SqliteStore> ahead = std::move(slot);
        if (ahead->m_ahead && ahead->m_ahead->identity == FileIdentity::of(path))
            return ahead;
        // Written since its reading began: read afresh (the old reading ends here).
    }
    return std::make_unique<SqliteStore>(path, model);
}

void SqliteStore::startRows(RowReading& rows)
{
    // A large file's rows are read on a thread of their own, which has the connection to itself
    // until it has ended; a small file's are read here first.
    if (rows.onThread)
        rows.reader = std::thread([this, &rows] { readRows(rows.handOff); });
    else
        readRows(rows.handOff);
}

// Each cell is read through one sqlite3_column_value: every sqlite3_column_* call looks its
// column up again and passes the connection's mutex, and a row of numbers and texts took three
// of them per cell. The value is unprotected, which the documentation allows here: the reading
// connection is opened without a mutex and is this thread's alone while it reads.
void SqliteStore::readRows(BatchHandOff<RowBatch>& out)
{
    auto failed = [&](const QString& detail) { out.push(RowBatch::failed(fail(StoreError::Damaged, detail))); };
    for (int e = 0; e < m_model.entities.size(); ++e) {
        const EntityDescription& ed = m_model.entities[e];
        const Layout::Entity& le = m_layout->entities[e];
        QStringList cols { QStringLiteral("\"pk\"") };
        for (int a : le.columns)
            cols << quoted(ed.attributes[a].name);
        sqlite3_stmt* s = m_reader.statement(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"pk\"").arg(cols.join(QStringLiteral(", ")), quoted(le.table)));
        if (!s)
            return failed(m_reader.lastError());
        Reset reset { s };
        const size_t width = size_t(le.columns.size());
        std::vector<AttributeType> types;
        for (const AttributeDescription& attribute : ed.attributes)
            types.push_back(attribute.type);
        RowBatch batch = RowBatch::rows(e, types, width);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (out.cancelled())
                return;
            sqlite3_value* key = sqlite3_column_value(s, 0);
            if (sqlite3_value_type(key) != SQLITE_INTEGER || sqlite3_value_int64(key) <= 0)
                return failed(QStringLiteral("bad key in %1").arg(le.table));
            batch.keys.push_back(sqlite3_value_int64(key));
            StoredRows& values = *batch.values;
            values.beginRow();
            for (int c = 0; c < le.columns.size(); ++c) {
                const int a = le.columns[c]; // in increasing order, as the values are kept
                sqlite3_value* value = sqlite3_column_value(s, c + 1);
                const int t = sqlite3_value_type(value);
                bool good = true;
                if (t != SQLITE_NULL) {
                    switch (ed.attributes[a].type) {
                    case AttributeType::String:
                        good = t == SQLITE_TEXT;
                        if (good) {
                            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
                            values.addText(a, p, p ? sqlite3_value_bytes(value) : 0);
                        }
                        break;
                    case AttributeType::Int16:
                    case AttributeType::Int32:
                    case AttributeType::Bool:
                    case AttributeType::Date: {
                        const qint64 n = sqlite3_value_int64(value);
                        good = t == SQLITE_INTEGER && fitsAttribute(ed.attributes[a].type, n);
                        if (good)
                            values.addNumber(a, n);
                        break;
                    }
                    default:
                        good = false;
                        break;
                    }
                }
                if (!good)
                    return failed(QStringLiteral("bad value of %1.%2").arg(ed.name, ed.attributes[a].name));
            }
            if (batch.keys.size() == RowsPerBatch) {
                out.push(std::exchange(batch, RowBatch::rows(e, types, width)));
            }
        }
        if (rc != SQLITE_DONE)
            return failed(m_reader.lastError());
        out.push(std::move(batch));
    }
    for (int j = 0; j < m_layout->joins.size(); ++j) {
        const Layout::Join& join = m_layout->joins[j];
        // Rows come in key order; an ordered relationship is put in order by position after.
        sqlite3_stmt* s = m_reader.statement(QStringLiteral("SELECT \"owner\", \"member\", \"position\" FROM %1 ORDER BY \"owner\", \"member\"").arg(quoted(join.table)));
        if (!s)
            return failed(m_reader.lastError());
        Reset reset { s };
        RowBatch batch = RowBatch::linksOf(j);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (out.cancelled())
                return;
            sqlite3_value* owner = sqlite3_column_value(s, 0);
            sqlite3_value* member = sqlite3_column_value(s, 1);
            sqlite3_value* position = sqlite3_column_value(s, 2);
            RowBatch::Link link;
            link.owner = sqlite3_value_int64(owner);
            link.member = sqlite3_value_int64(member);
            link.position = sqlite3_value_int64(position);
            link.integers = sqlite3_value_type(owner) == SQLITE_INTEGER && sqlite3_value_type(member) == SQLITE_INTEGER
                && sqlite3_value_type(position) == SQLITE_INTEGER;
            batch.links.push_back(link);
            if (batch.links.size() == RowsPerBatch) {
                out.push(std::exchange(batch, RowBatch::linksOf(j)));
            }
        }
        if (rc != SQLITE_DONE)
            return failed(m_reader.lastError());
        out.push(std::move(batch));
    }
    out.push(RowBatch::finished());
}

// Checks the file and begins its read transaction: its header, its schema and its metadata,
// before any row is read.
bool SqliteStore::beginReading(RowReading& rows, StoreError* error)
{
    auto done = [&](StoreError::Kind kind, const QString& detail) {
        m_reader.close();
        *error = fail(kind, detail);
        return false;
    };
    const FileStatus info = FileStatus::of(m_path);
    if (!info.exists)
        return done(StoreError::NotFound, QStringLiteral("no such file"));
    if (!info.isFile || !info.isReadable)
        return done(StoreError::NotReadable, QStringLiteral("not a readable file"));
    rows.onThread = info.size >= RowThreadFromFileSize;

    // Look at the header before SQLite does: foreign and newer files are turned away unopened.
    QFile file;
    if (!openFile(file, m_path, QIODevice::ReadOnly))
        return done(StoreError::NotReadable, QStringLiteral("cannot open the file"));
    const QByteArray header = file.read(100);
    file.close();
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 16 || !header.startsWith(magic))
        return done(header.isEmpty() ? StoreError::Damaged : StoreError::Foreign, QStringLiteral("not a SQLite database"));
    if (header.size() < 100)
        return done(StoreError::Damaged, QStringLiteral("truncated header"));
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    if (bigEndian32(h + 68) != m_model.applicationId)
        return done(StoreError::Foreign, QStringLiteral("application id %1").arg(bigEndian32(h + 68)));
    const qint32 version = qint32(bigEndian32(h + 60));
    if (version > m_model.formatVersion)
        return done(StoreError::Newer, QStringLiteral("format version %1").arg(version));
    if (version < 1)
        return done(StoreError::Damaged, QStringLiteral("format version %1").arg(version));
    // A file shorter than the size its header records has lost its end, unless a save was
    // cut short: then the journal beside it puts the old state back when SQLite opens it.
    const quint32 pageSize = (quint32(h[16]) << 8 | h[17]) == 1 ? 65536 : (quint32(h[16]) << 8 | h[17]);
    const bool hotJournal = FileStatus::of(m_path + QStringLiteral("-journal")).size > 0;
    if (!hotJournal && bigEndian32(h + 92) == bigEndian32(h + 24)
        && qint64(bigEndian32(h + 28)) * pageSize > info.size)
        return done(StoreError::Damaged, QStringLiteral("truncated"));

    QString detail;
    if (!m_reader.open(m_path, false, &detail))
        return done(StoreError::NotReadable, detail);
    // The rows are read once, in order: a small cache serves them as well as SQLite's own, and
    // the start does not fill 2 MB of pages it will not read again. The pictures read later
    // get the usual cache.
    m_reader.exec(QStringLiteral("PRAGMA cache_size = -256"));
    // One read transaction for the whole file: a program writing it meanwhile cannot make the
    // objects and their links disagree, and the file is locked and checked once, not once per
    // table.
    if (!m_reader.exec(QStringLiteral("BEGIN")))
        return done(StoreError::NotReadable, m_reader.lastError());
    if (!checkSchema(error) || !readMetadata(&rows.meta, error)) {
        m_reader.close();
        return false;
    }
    return true;
}

bool SqliteStore::load(ManagedObjectContext& context, StoreError* error)
{
    StoreError e;
    // Rows read ahead are taken over; otherwise the reading begins now.
    std::unique_ptr<RowReading> rows = std::move(m_ahead);
    if (rows && !rows->checkedResult.get())
        rows.reset(); // the file failed its checks: they are made again below, and reported
    if (!rows) {
        rows = std::make_unique<RowReading>();
        if (!beginReading(*rows, &e)) {
            if (error)
                *error = e;
            return false;
        }
        startRows(*rows);
    }
    StoreAccess::setStoreUUID(context, rows->meta.uuid);
    for (int entity = 0; entity < rows->meta.lastNumbers.size(); ++entity)
        if (rows->meta.lastNumbers[entity] >= 0)
            StoreAccess::setLastNumber(context, entity, rows->meta.lastNumbers[entity]);
    const bool read = readObjects(context, *rows, &e);
    rows.reset(); // its thread has ended before the connection goes on
    if (!read) {
        m_reader.close();
        if (error)
            *error = e;
        return false;
    }
    // Ended at once: a reader holding its lock would keep the saves from committing.
    if (!m_reader.exec(QStringLiteral("COMMIT"))) {
        if (error)
            *error = fail(StoreError::NotReadable, m_reader.lastError());
        m_reader.close();
        return false;
    }
    m_reader.exec(QStringLiteral("PRAGMA cache_size = -2000")); // SQLite's default, 2 MB
    return true;
}

bool SqliteStore::checkSchema(StoreError* error)
{
    QSet<QString> expected(m_layout->schema.begin(), m_layout->schema.end());
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_reader.db, "SELECT type, name, sql FROM sqlite_schema", -1, &s, nullptr) != SQLITE_OK) {
        *error = fail(StoreError::Damaged, m_reader.lastError());
        sqlite3_finalize(s);
        return false;
    }
    int rc;
    QString problem;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const QString type = textColumn(s, 0);
        const QString name = textColumn(s, 1);
        const QString sql = sqlite3_column_type(s, 2) == SQLITE_NULL ? QString() : textColumn(s, 2);
        if (type == QLatin1String("trigger") || type == QLatin1String("view")) {
            problem = QStringLiteral("unexpected %1 %2").arg(type, name);
            break;
        }
        if (!expected.remove(sql)) {
            problem = QStringLiteral("unexpected %1 %2").arg(type, name);
            break;
        }
    }
    if (problem.isEmpty() && rc != SQLITE_ROW && rc != SQLITE_DONE)
        problem = m_reader.lastError();
    sqlite3_finalize(s);
    if (problem.isEmpty() && !expected.isEmpty())
        problem = QStringLiteral("missing: %1").arg(*expected.begin());
    if (!problem.isEmpty()) {
        *error = fail(StoreError::Damaged, problem);
        return false;
    }
    return true;
}

bool SqliteStore::readMetadata(Metadata* out, StoreError* error)
{
    sqlite3_stmt* s = m_reader.statement(QStringLiteral("SELECT \"key\", \"value\" FROM \"metadata\""));
    if (!s) {
        *error = fail(StoreError::Damaged, m_reader.lastError());
        return false;
    }
    Reset reset { s };
    QHash<QString, QString> meta;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        meta.insert(textColumn(s, 0), textColumn(s, 1));
    if (rc != SQLITE_DONE) {
        *error = fail(StoreError::Damaged, m_reader.lastError());
        return false;
    }
    if (meta.value(QStringLiteral("format")) != m_model.formatName) {
        *error = fail(StoreError::Foreign, QStringLiteral("format %1").arg(meta.value(QStringLiteral("format"))));
        return false;
    }
    bool ok = false;
    const int version = meta.value(QStringLiteral("version")).toInt(&ok);
    if (ok && version > m_model.formatVersion) {
        *error = fail(StoreError::Newer, QStringLiteral("format version %1").arg(version));
        return false;
    }
    const QUuid uuid = QUuid::fromString(meta.value(QStringLiteral("uuid")));
    if (!ok || version < 1 || uuid.isNull()) {
        *error = fail(StoreError::Damaged, QStringLiteral("bad metadata"));
        return false;
    }
    out->uuid = uuid;
    out->lastNumbers.fill(-1, m_model.entities.size());
    for (int e = 0; e < m_model.entities.size(); ++e) {
        const QString key = QStringLiteral("last.") + m_model.entities[e].name;
        if (meta.contains(key)) {
            const qint64 n = meta.value(key).toLongLong(&ok);
            if (!ok || n < 0) {
                *error = fail(StoreError::Damaged, QStringLiteral("bad %1").arg(key));
                return false;
            }
            out->lastNumbers[e] = n;
        }
    }
    return true;
}

bool SqliteStore::readObjects(ManagedObjectContext& context, RowReading& rows, StoreError* error)
{
    BatchHandOff<RowBatch>& handOff = rows.handOff;
    const auto joinReader = qScopeGuard([&] {
        handOff.cancel();
        if (rows.reader.joinable())
            rows.reader.join();
    });

    const Layout::Join* join = nullptr;
    ManagedObject* owner = nullptr;
    std::vector<std::pair<qint64, ManagedObject*>> members; // position, member
    auto flushMembers = [&] {
        if (!owner)
            return;
        if (join->ordered)
            std::stable_sort(members.begin(), members.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& m : members)
            StoreAccess::linkLoaded(owner, join->relationship, m.second, join->inverse);
        members.clear();
        owner = nullptr;
    };

    for (;;) {
        RowBatch batch = handOff.take();
        switch (batch.kind) {
        case RowBatch::Kind::Failed:
            *error = batch.error;
            return false;
        case RowBatch::Kind::Finished:
            flushMembers();
            return true;
        case RowBatch::Kind::Rows: {
            // The objects' values are made from their rows when first read: the first window
            // reads a screenful of them.
            uint32_t inFile = 0; // data, each in a table of its own, read when first used
            for (int a : m_layout->entities[batch.part].data)
                inFile |= 1u << a;
            for (size_t r = 0; r < batch.keys.size(); ++r) {
                ManagedObject* o = StoreAccess::makeObject(context, batch.part, batch.keys[r]);
                StoreAccess::setStoredValues(o, batch.values, uint32_t(r), inFile);
            }
            break;
        }
        case RowBatch::Kind::Links: {
            const Layout::Join& j = m_layout->joins[batch.part];
            if (join != &j) {
                flushMembers();
                join = &j;
            }
            for (const RowBatch::Link& link : batch.links) {
                if (!owner || StoreAccess::number(owner) != link.owner) {
                    flushMembers();
                    owner = link.integers ? StoreAccess::object(context, j.entity, link.owner) : nullptr;
                }
                ManagedObject* b = link.integers ? StoreAccess::object(context, j.destination, link.member) : nullptr;
                if (!owner || !b) {
                    *error = fail(StoreError::Damaged, QStringLiteral("dangling row in %1").arg(j.table));
                    return false;
                }
                members.emplace_back(link.position, b);
            }
            break;
        }
        }
    }
}

// A file another program holds locked, read as it lies on disk while it stays untouched.
// SQLite writes a journal (or a WAL file) before it changes a page of the file, so while there
// is none beside it, the file holds its last committed state, whoever holds the lock.
struct SqliteStore::UnlockedReading {
    QString path;
    FileIdentity identity;
    Connection connection;

    bool untouched() const
    {
        return FileStatus::of(path + QStringLiteral("-journal")).size <= 0
            && FileStatus::of(path + QStringLiteral("-wal")).size <= 0 && FileIdentity::of(path) == identity;
    }
    bool open(const QString& file)
    {
        path = file;
        identity = FileIdentity::of(file);
        QString ignored;
        return identity.isFile() && untouched() && connection.openUnlocked(file, &ignored);
    }
};

QVariant SqliteStore::readData(Connection& c, const QString& table, qint64 key)
{
    sqlite3_stmt* s = c.statement(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"pk\" = ?").arg(quoted(table)));
    if (!s)
        return {};
    Reset reset { s };
    sqlite3_bind_int64(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_BLOB)
        return {};
    const int n = sqlite3_column_bytes(s, 0);
    const char* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
    return QVariant(QByteArray(p && n > 0 ? p : "", n));
}

QVariant SqliteStore::loadLazyValue(const ManagedObject& object, int attribute, const QVariant&)
{
    const int e = StoreAccess::entityIndex(&object);
    const int k = m_layout->entities[e].data.indexOf(attribute);
    if (k < 0)
        return {};
    const QString& table = m_layout->entities[e].dataTables[k];
    if (m_unlocked) {
        QVariant value = readData(m_unlocked->connection, table, StoreAccess::number(&object));
        if (m_unlocked->untouched())
            return value;
        // The other program has begun changing the file: what was read may be half of it.
        m_unlocked.reset();
        return {};
    }
    if (!m_reader.db)
        return {};
    return readData(m_reader, table, StoreAccess::number(&object));
}

void SqliteStore::beginReadingLazyValues()
{
    if (m_readingLazyValues || !m_reader.db)
        return;
    m_readingLazyValues = true;
    // Reading the header takes the file's shared lock, kept until the pass ends.
    if (m_reader.exec(QStringLiteral("BEGIN")) && m_reader.exec(QStringLiteral("PRAGMA schema_version")))
        return;
    const int code = sqlite3_errcode(m_reader.db) & 0xff;
    if (sqlite3_get_autocommit(m_reader.db) == 0)
        m_reader.exec(QStringLiteral("ROLLBACK"));
    if (code != SQLITE_BUSY)
        return; // read one by one, as outside a pass
    // Still locked after the wait: no wait again for each value of the pass.
    sqlite3_busy_timeout(m_reader.db, 0);
    auto unlocked = std::make_unique<UnlockedReading>();
    if (unlocked->open(m_path))
        m_unlocked = std::move(unlocked);
}

void SqliteStore::endReadingLazyValues()
{
    if (!m_readingLazyValues)
        return;
    m_readingLazyValues = false;
    m_unlocked.reset();
    if (!m_reader.db)
        return;
    if (sqlite3_get_autocommit(m_reader.db) == 0)
        m_reader.exec(QStringLiteral("COMMIT"));
    sqlite3_busy_timeout(m_reader.db, busyTimeoutMsecs());
}

// --- writing

namespace {
bool bindValue(sqlite3_stmt* s, int index, AttributeType type, const QVariant& v)
{
    if (!v.isValid())
        return sqlite3_bind_null(s, index) == SQLITE_OK;
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
        return sqlite3_bind_int64(s, index, v.toLongLong()) == SQLITE_OK;
    case AttributeType::Bool:
        return sqlite3_bind_int(s, index, v.toBool() ? 1 : 0) == SQLITE_OK;
    case AttributeType::Date:
        return sqlite3_bind_int64(s, index, v.toDateTime().toMSecsSinceEpoch()) == SQLITE_OK;
    case AttributeType::String: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text(s, index, text.isEmpty() ? "" : text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case AttributeType::Data: {
        const QByteArray data = v.toByteArray();
        if (data.isEmpty())
            return sqlite3_bind_zeroblob(s, index, 0) == SQLITE_OK;
        return sqlite3_bind_blob(s, index, data.constData(), int(data.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
    return false;
}

bool stepDone(sqlite3_stmt* s)
{
    Reset reset { s };
    return sqlite3_step(s) == SQLITE_DONE;
}
} // namespace

bool SqliteStore::writeRow(Connection& c, const ObjectSnapshot& o, bool insert)
{
    const int e = o.entity;
    const qint64 pk = o.number;
    const EntityDescription& ed = m_model.entities[e];
    const Layout::Entity& le = m_layout->entities[e];

    QStringList names;
    QList<int> bound;
    for (int a : le.columns)
        if (insert || (o.attributes & (1u << a))) {
            names << quoted(ed.attributes[a].name);
            bound << a;
        }
    if (insert || !bound.isEmpty()) {
        QString sql;
        if (insert) {
            QStringList marks(bound.size() + 1, QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (\"pk\"%2%3) VALUES (%4)")
                      .arg(quoted(le.table), names.isEmpty() ? QString() : QStringLiteral(", "),
                           names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        } else {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"pk\" = ?").arg(quoted(le.table), sets.join(QStringLiteral(", ")));
        }
        sqlite3_stmt* s = c.statement(sql);
        if (!s)
            return false;
        int i = 1;
        if (insert)
            sqlite3_bind_int64(s, i++, pk);
        for (int a : bound)
            if (!bindValue(s, i++, ed.attributes[a].type, o.values.at(a)))
                return false;
        if (!insert)
            sqlite3_bind_int64(s, i++, pk);
        if (!stepDone(s))
            return false;
    }
    for (int k = 0; k < le.data.size(); ++k) {
        const int a = le.data[k];
        if (!insert && !(o.attributes & (1u << a)))
            continue;
        const QVariant& v = o.values.at(a);
        if (!insert) {
            sqlite3_stmt* del = c.statement(QStringLiteral("DELETE FROM %1 WHERE \"pk\" = ?").arg(quoted(le.dataTables[k])));
            if (!del)
                return false;
            sqlite3_bind_int64(del, 1, pk);
            if (!stepDone(del))
                return false;
        }
        if (v.isValid()) {
            sqlite3_stmt* ins = c.statement(QStringLiteral("INSERT INTO %1 (\"pk\", \"value\") VALUES (?, ?)").arg(quoted(le.dataTables[k])));
            if (!ins)
                return false;
            sqlite3_bind_int64(ins, 1, pk);
            if (!bindValue(ins, 2, AttributeType::Data, v) || !stepDone(ins))
                return false;
        }
    }
    for (int r = 0; r < ed.relationships.size(); ++r) {
        const Layout::Join* j = m_layout->joinOwnedBy(e, r);
        if (!j || (!insert && !(o.relationships & (1u << r))))
            continue;
        if (!insert) {
            sqlite3_stmt* del = c.statement(QStringLiteral("DELETE FROM %1 WHERE \"owner\" = ?").arg(quoted(j->table)));
            if (!del)
                return false;
            sqlite3_bind_int64(del, 1, pk);
            if (!stepDone(del))
                return false;
        }
        sqlite3_stmt* ins = c.statement(QStringLiteral("INSERT INTO %1 (\"owner\", \"member\", \"position\") VALUES (?, ?, ?)").arg(quoted(j->table)));
        if (!ins)
            return false;
        const QList<ManagedObject*>& members = o.related.at(r);
        for (int p = 0; p < members.size(); ++p) {
            sqlite3_bind_int64(ins, 1, pk);
            sqlite3_bind_int64(ins, 2, StoreAccess::number(members[p]));
            sqlite3_bind_int64(ins, 3, p);
            if (!stepDone(ins))
                return false;
        }
    }
    return true;
}

bool SqliteStore::writeMetadata(Connection& c, const QUuid& storeUUID, const QList<qint64>& lastNumbers)
{
    sqlite3_stmt* s = c.statement(QStringLiteral("INSERT OR REPLACE INTO \"metadata\" (\"key\", \"value\") VALUES (?, ?)"));
    if (!s)
        return false;
    QList<QPair<QString, QString>> rows {
        { QStringLiteral("format"), m_model.formatName },
        { QStringLiteral("version"), QString::number(m_model.formatVersion) },
        { QStringLiteral("uuid"), storeUUID.toString(QUuid::WithoutBraces).toLower() },
    };
    for (int e = 0; e < m_model.entities.size(); ++e)
        rows.append({ QStringLiteral("last.") + m_model.entities[e].name, QString::number(lastNumbers.value(e)) });
    for (const auto& row : rows) {
        const QByteArray k = row.first.toUtf8(), v = row.second.toUtf8();
        sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        if (!stepDone(s))
            return false;
    }
    return true;
}

bool SqliteStore::writeChanges(Connection& c, const SaveSnapshot& snapshot)
{
    for (const ObjectSnapshot& o : snapshot.deleted) {
        const int e = o.entity;
        QStringList statements { QStringLiteral("DELETE FROM %1 WHERE \"pk\" = ?").arg(quoted(m_layout->entities[e].table)) };
        for (const QString& t : m_layout->entities[e].dataTables)
            statements << QStringLiteral("DELETE FROM %1 WHERE \"pk\" = ?").arg(quoted(t));
        for (const Layout::Join& j : m_layout->joins) {
            if (j.entity == e)
                statements << QStringLiteral("DELETE FROM %1 WHERE \"owner\" = ?").arg(quoted(j.table));
            if (j.destination == e)
                statements << QStringLiteral("DELETE FROM %1 WHERE \"member\" = ?").arg(quoted(j.table));
        }
        for (const QString& sql : statements) {
            sqlite3_stmt* s = c.statement(sql);
            if (!s)
                return false;
            sqlite3_bind_int64(s, 1, o.number);
            if (!stepDone(s))
                return false;
        }
    }
    for (const ObjectSnapshot& o : snapshot.inserted)
        if (!writeRow(c, o, true))
            return false;
    for (const ObjectSnapshot& o : snapshot.updated)
        if (!writeRow(c, o, false))
            return false;
    return writeMetadata(c, snapshot.storeUUID, snapshot.lastNumbers);
}

bool SqliteStore::write(const SaveSnapshot& snapshot, StoreError* error)
{
    // A connection that failed is opened again: it may have been opened read-only, or on a
    // volume remounted since.
    auto failed = qScopeGuard([this] { m_writer.close(); });
    if (!m_writer.db) {
        QString detail;
        if (!m_writer.open(m_path, false, &detail)) {
            if (error)
                *error = fail(StoreError::WriteFailed, detail);
            return false;
        }
        // The journal we write with (a no-op for our own files).
        m_writer.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    }
    if (!m_writer.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (error)
            *error = fail(StoreError::WriteFailed, m_writer.lastError());
        return false;
    }
    if (!writeChanges(m_writer, snapshot) || !m_writer.exec(QStringLiteral("COMMIT"))) {
        const QString why = m_writer.lastError();
        m_writer.exec(QStringLiteral("ROLLBACK"));
        if (error)
            *error = fail(StoreError::WriteFailed, why);
        return false;
    }
    failed.dismiss();
    return true;
}

bool SqliteStore::create(ManagedObjectContext& context, StoreError* error)
{
    auto failed = [&](const QString& detail) {
        if (error)
            *error = fail(StoreError::WriteFailed, detail);
        return false;
    };
    const QString tempPath = createTemporaryFileBeside(m_path);
    if (tempPath.isEmpty())
        return failed(QStringLiteral("cannot make a file beside it"));
    struct RemoveUnlessKept {
        QString path;
        bool keep = false;
        ~RemoveUnlessKept()
        {
            if (!keep)
                removeFile(path);
        }
    } temp { tempPath };
    // A replaced file keeps its permissions; a new one gets the usual ones for documents.
    const FileStatus target = FileStatus::of(m_path);
    setFilePermissions(tempPath, target.exists ? target.permissions : 0644);
    m_writer.close();
    Connection c;
    QString detail;
    if (!c.open(tempPath, true, &detail))
        return failed(detail);
    bool ok = c.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && c.exec(QStringLiteral("PRAGMA synchronous = FULL"))
        && c.exec(QStringLiteral("PRAGMA application_id = %1").arg(qint32(m_model.applicationId)))
        && c.exec(QStringLiteral("PRAGMA user_version = %1").arg(m_model.formatVersion))
        && c.exec(QStringLiteral("BEGIN IMMEDIATE"));
    for (const QString& sql : m_layout->schema)
        ok = ok && c.exec(sql);
    if (ok) {
        // One object at a time: values still in another file are read as they are written.
        for (int e = 0; ok && e < m_model.entities.size(); ++e)
            for (ManagedObject* o : StoreAccess::objects(context, e))
                if (!o->isDeleted() && !(ok = writeRow(c, StoreAccess::snapshot(o, true), true)))
                    break;
        QList<qint64> lastNumbers;
        for (int e = 0; e < m_model.entities.size(); ++e)
            lastNumbers << StoreAccess::lastNumber(context, e);
        ok = ok && writeMetadata(c, context.storeUUID(), lastNumbers) && c.exec(QStringLiteral("COMMIT"));
    }
    if (!ok) {
        detail = c.lastError();
        return failed(detail);
    }
    c.close();
    m_reader.close();
    // A save of the old file that was cut short left a journal that repairs it: let SQLite
    // apply it now, so the old file is whole whatever happens next. A journal SQLite could not
    // apply stays until the new file is in place, so a failed move leaves the old file with it.
    rollBackInterruptedSave(m_path);
    if (!renameFile(tempPath, m_path))
        return failed(QStringLiteral("cannot move the new file into place"));
    temp.keep = true;
    // What is still left beside the path belonged to the old file and must not meet the new one.
    for (const char* suffix : { "-journal", "-wal", "-shm" })
        removeFile(m_path + QLatin1String(suffix));
    syncFolderOf(m_path);
    if (!m_reader.open(m_path, false, &detail))
        return failed(detail);
    return true;
}

} // namespace platform
