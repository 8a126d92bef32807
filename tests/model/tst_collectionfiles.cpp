// Collection files: every attribute type, the order of a category's apps and both sides of
// every relationship survive saving and reopening in both formats; saves write what changed;
// broken, truncated, foreign and newer files are refused with a clear error and left as they were.
#include "TestSupport.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Tag.h"
#include "platform/core/FileNames.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/document/UndoManager.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

using platform::FetchRequest;
using platform::ManagedObject;
using platform::ManagedObjectContext;
using platform::Notification;
using platform::NotificationCenter;
using platform::StoreError;
using platform::StoreType;
using platform::UndoManager;
using platform::decodeFileName;
using platform::hasUndecodableBytes;
using platform::openFile;
using platform::SqliteStore;


namespace {

// Parses an ISO 8601 timestamp with milliseconds. Every caller's text ends in Z, so the result is
// a UTC time and compares equal after a round trip on any machine's zone.
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs); }

// Changes a saved file directly through SQLite, outside the store, to make the foreign, newer and
// damaged files the store must refuse. The message from sqlite3_exec becomes the failure text.
void rawSql(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs every statement in the text in turn. This lets one call both create and
    // fill the foreign table with "CREATE …; INSERT …".
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    QVERIFY2(rc == SQLITE_OK, message);
    sqlite3_close(db);
}

using testsupport::readAll;

// Whether another program could write the file now, without waiting for a lock.
bool writableByAnother(const QString& path)
{
    sqlite3* db = nullptr;
    // A path SQLite cannot open counts as not writable, so the probe gives false there as well as
    // when the file is locked.
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // A zero busy timeout makes a lock held by another connection fail at once with SQLITE_BUSY
    // instead of waiting. The probe then reports the state at this instant.
    sqlite3_busy_timeout(db, 0);
    // The lock a write needs, taken and given back without writing: a probe that wrote would
    // change the file under the reader it watches.
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    // Give the lock back only when BEGIN EXCLUSIVE succeeded. A failed BEGIN leaves no transaction
    // to end.
    if (rc == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The answer is whether BEGIN EXCLUSIVE succeeded at once. The read-ahead tests treat false as
    // the sign that a read transaction holds the file.
    return rc == SQLITE_OK;
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate empties an existing file, so the bytes written replace the whole file rather than
    // overwrite its start. The file is closed when f leaves scope.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Same value, telling absent from empty.
bool same(const QVariant& a, const QVariant& b)
{
    // A value that is set never matches one that is absent. Two absent values count as the same.
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // QString's == treats null and empty as equal, so nullness is compared first. QString()
    // against QStringLiteral("") gives false here, which is what lets a lost empty download or a
    // cleared note show.
    if (a.typeId() == QMetaType::QString)
        return a.toString().isNull() == b.toString().isNull() && a.toString() == b.toString();
    // QByteArray gets the same null-versus-empty check, for the category's empty-but-set icon.
    if (a.typeId() == QMetaType::QByteArray)
        return a.toByteArray().isNull() == b.toByteArray().isNull() && a.toByteArray() == b.toByteArray();
    // Date-times are compared as instants through QDateTime's ==.
    if (a.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    // The remaining types, the numbers and booleans, fall back to QVariant's own equality.
    return a == b;
}

} // namespace

// Every test writes its files into the one temporary folder dir under names of its own. A data
// row's extension keeps its two formats apart, and the folder and its files are removed when the
// test object is destroyed.
class TestCollectionFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString file(const QString& name) const { return dir.filePath(name); }

    // A small collection with every kind of value, edge cases included.
    static void fill(ManagedObjectContext& c)
    {
        // full sets every App attribute, most at an edge. The agent and rating sit at the ends of
        // the range the overflow rows treat as 16-bit, and the launch at the top of 32-bit. The
        // dates fall at the epoch and at year 9999.
        App* full = c.insertNew<App>();
        full->setAgent(-32768);
        full->setAvailable(false);
        full->setColor(QStringLiteral("FF0000FF"));
        full->setDatecreated(utc("2026-01-02T03:04:05.678Z"));
        full->setDatemodified(utc("1970-01-01T00:00:00.000Z"));
        // The download is empty but set, unlike bare's absent texts, so a format that turns empty
        // into absent fails same().
        full->setDownload(QStringLiteral(""));
        full->setFrame(QStringLiteral("{{0, 0}, {800, 600}}"));
        // A 3000-byte icon with i*7 truncated to a char. Because 7 is odd, the first 256 values
        // already cover every byte value; for example i = 37 gives 259, stored as 3.
        QByteArray icon;
        for (int i = 0; i < 3000; ++i)
            icon.append(char(i * 7));
        full->setIcon(icon);
        full->setIsolate(true);
        full->setLaunch(std::numeric_limits<qint32>::max());
        // Carriage return, tab and a control character test what the XML format must keep as text.
        // The title below holds every XML special character and a CDATA end marker.
        full->setLicence(QStringLiteral("one\r\ntwo\tthree \x01 four"));
        full->setNote(QStringLiteral("  spaced  \n"));
        full->setPath(QStringLiteral("/apps/Ünïcødé 😀.desktop"));
        full->setRating(32767);
        full->setTitle(QStringLiteral("<&>\"' ]]>"));
        full->setWebsite(QStringLiteral("https://example.org/?a=1&b=2"));

        App* bare = c.insertNew<App>(); // defaults only: every text absent
        App* third = c.insertNew<App>();
        third->setTitle(QStringLiteral("Third"));
        third->setDatecreated(utc("9999-12-31T23:59:59.999Z"));

        // The name is empty but set and the icon is empty but set, so both null-versus-empty
        // checks in same() meet a category value.
        Category* work = c.insertNew<Category>();
        work->setName(QStringLiteral(""));
        work->setIcon(QByteArray(""));
        work->setSpecial(true);
        Category* home = c.insertNew<Category>();
        // work lists its apps as third, full, bare, an order that differs from the order they were
        // inserted. A reopen that sorted by number would be caught by compareGraphs.
        for (App* a : { third, full, bare })
            work->apps().append(a);
        // full belongs to both categories, so both sides of a many-to-many relationship get
        // checked.
        home->apps().append(full);

        // tag is shared by full and bare. plain has neither name nor color and belongs only to
        // third.
        Tag* tag = c.insertNew<Tag>();
        tag->setName(QStringLiteral("Ünï"));
        tag->setColor(7);
        Tag* plain = c.insertNew<Tag>();
        full->tags().add(tag);
        bare->tags().add(tag);
        third->tags().add(plain);
    }

    // Writes the collection `fill` makes to a file of its own.
    static bool writeFilled(const QString& path, StoreType type)
    {
        // The context exists only for this call, so no context of the calling test holds the file
        // when saveAs returns.
        ManagedObjectContext c(CollectionModel::shared());
        fill(c);
        return c.saveAs(path, type);
    }

    // A thousand apps with long notes, over a megabyte: the file is read in many pieces, on a
    // thread of its own; the categories hold the apps out of their numbers' order, so an order
    // that spans pieces shows.
    static void fillLarge(ManagedObjectContext& c)
    {
        Category* work = c.insertNew<Category>();
        Category* home = c.insertNew<Category>();
        Tag* tag = c.insertNew<Tag>();
        const QString note = QStringLiteral("Notes about this app. ").repeated(60);
        for (int i = 0; i < 1000; ++i) {
            App* a = c.insertNew<App>();
            a->setTitle(QStringLiteral("App %1").arg(i));
            a->setNote(note + QString::number(i));
            a->setLaunch(i);
            // Inserting each app at 0 leaves work holding App 999 first and App 0 last, the
            // reverse of their numbers.
            work->apps().insert(0, a);
            if (i % 3 == 0)
                home->apps().insert(home->apps().count() / 2, a);
            // Every seventh app, 0, 7 … 994, carries the tag: 143 apps in all.
            if (i % 7 == 0)
                a->tags().add(tag);
        }
    }

    static void compareGraphs(ManagedObjectContext& a, ManagedObjectContext& b)
    {
        // The store UUID has to survive too, since object IDs and URIs carry it.
        QCOMPARE(b.storeUUID(), a.storeUUID());
        for (const QString& entity : { App::entityName(), Category::entityName(), Tag::entityName() }) {
            // Objects are paired by position in the two fetches. The objectID check then confirms
            // both contexts returned the same objects in the same order.
            FetchRequest r(entity);
            const auto left = a.execute(r);
            const auto right = b.execute(r);
            QVERIFY(left && right);
            QCOMPARE(right->size(), left->size());
            for (int i = 0; i < left->size(); ++i) {
                ManagedObject* x = left->at(i);
                ManagedObject* y = right->at(i);
                QCOMPARE(y->objectID(), x->objectID());
                // Reading every attribute through attributeValue also makes lazily kept values,
                // such as icons, load. everyValueSurvivesAReopen relies on this.
                for (int k = 0; k < x->entity().attributes.size(); ++k)
                    QVERIFY2(same(x->attributeValue(k), y->attributeValue(k)),
                             qPrintable(entity + QLatin1Char('.') + x->entity().attributes[k].name));
                for (int r = 0; r < x->entity().relationships.size(); ++r) {
                    QStringList ids, idsBack;
                    // Related objects are compared by their URI strings, since the two contexts
                    // hold different object pointers.
                    for (ManagedObject* o : x->relatedObjects(r))
                        ids << a.uriRepresentation(o->objectID()).toString();
                    for (ManagedObject* o : y->relatedObjects(r))
                        idsBack << b.uriRepresentation(o->objectID()).toString();
                    // Only unordered relationships are sorted before comparing. An ordered one,
                    // like a category's apps, must come back in exactly the same sequence.
                    if (!x->entity().relationships[r].ordered) {
                        ids.sort();
                        idsBack.sort();
                    }
                    QCOMPARE(idsBack, ids);
                }
            }
        }
    }

private Q_SLOTS:
    // Each test whose _data slot calls this runs once per format. The extension in the name
    // matches the format that the row's StoreType selects.
    void formats_data()
    {
        QTest::addColumn<StoreType>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("sqlite") << StoreType::Sqlite << QStringLiteral("c.mavulibrary");
        QTest::newRow("xml") << StoreType::Xml << QStringLiteral("c.mavuxmllibrary");
    }

    void everyValueSurvivesAReopen_data() { formats_data(); }
    void everyValueSurvivesAReopen()
    {
        QFETCH(StoreType, type);
        QFETCH(QString, name);
        ManagedObjectContext original(CollectionModel::shared());
        fill(original);
        StoreError error;
        QVERIFY2(original.saveAs(file(name), type, &error), qPrintable(error.detail));
        // A successful saveAs leaves nothing unsaved.
        QVERIFY(!original.hasChanges());

        ManagedObjectContext reopened(CollectionModel::shared());
        QVERIFY2(reopened.open(file(name), type, &error), qPrintable(error.message + error.detail));
        // Icons stay in the file until asked for.
        App* first = *reopened.fetch<App>(App::fetchRequest())->begin();
        QVERIFY(!first->isAttributeLoaded(App::Icon));
        compareGraphs(original, reopened);
        // compareGraphs read the icon, so the lazy value is now in memory.
        QVERIFY(first->isAttributeLoaded(App::Icon));

        // URIs made before saving resolve after the reopen.
        Category* work = original.fetch<Category>(Category::fetchRequest())->first();
        const QUrl uri = original.uriRepresentation(work->objectID());
        auto* again = qobject_cast<Category*>(reopened.existingObject(reopened.objectIDForURIRepresentation(uri)));
        QVERIFY(again);
        QCOMPARE(again->apps().at(0)->title(), QStringLiteral("Third"));
        // stranger holds the same objects but gets a store UUID of its own. A URI from another
        // store must therefore resolve to nothing.
        ManagedObjectContext stranger(CollectionModel::shared());
        fill(stranger);
        QVERIFY(!stranger.existingObject(stranger.objectIDForURIRepresentation(uri)));
    }

    // An app read from a file keeps only the values it has: values set afterwards in any order
    // (last attribute first), emptied or cleared, land at their own attributes, in memory and in
    // the next save.
    void valuesSetInAnyOrderAfterAReopenSurviveTheNextSave_data() { formats_data(); }
    void valuesSetInAnyOrderAfterAReopenSurviveTheNextSave()
    {
        QFETCH(StoreType, type);
        QFETCH(QString, name);
        const QString path = file(QStringLiteral("order-") + name);
        QVERIFY(writeFilled(path, type));
        ManagedObjectContext c(CollectionModel::shared());
        QVERIFY(c.open(path, type));
        const auto apps = *c.fetch<App>(App::fetchRequest());
        // The positions follow fill's insertion order, the same order the fetch returned in
        // compareGraphs.
        App* full = apps[0];
        App* bare = apps[1];
        App* third = apps[2];
        // bare had no values. Setting its later attributes before earlier ones checks that each
        // value lands at its own attribute, not at the next free slot.
        bare->setWebsite(QStringLiteral("https://example.org/"));
        bare->setNote(QStringLiteral("set after the website"));
        bare->setColor(QStringLiteral("00FF00FF"));
        bare->setIcon(QByteArray("icon after the color"));
        bare->setAgent(3);
        third->setPath(QStringLiteral("/apps/third.desktop")); // between two it has
        // An empty download differs from absent. On full, setNote(QString()) and
        // setTitle(QString()) below instead clear values the file had.
        third->setDownload(QStringLiteral(""));
        full->setNote(QString());
        full->setLicence(QStringLiteral("changed"));
        full->setTitle(QString());
        QCOMPARE(bare->note(), QStringLiteral("set after the website"));
        QCOMPARE(bare->website(), QStringLiteral("https://example.org/"));
        QCOMPARE(bare->color(), QStringLiteral("00FF00FF"));
        QCOMPARE(bare->agent(), 3);
        // An attribute that is never set stays absent after neighbours are set.
        QVERIFY(bare->title().isNull());
        QCOMPARE(third->title(), QStringLiteral("Third"));
        QCOMPARE(third->path(), QStringLiteral("/apps/third.desktop"));
        QVERIFY(third->download().isEmpty() && !third->download().isNull());
        QVERIFY(full->note().isNull() && full->title().isNull());
        // An untouched value of an edited app keeps what the file had.
        QCOMPARE(full->website(), QStringLiteral("https://example.org/?a=1&b=2"));
        StoreError error;
        QVERIFY2(c.save(&error), qPrintable(error.detail));

        ManagedObjectContext d(CollectionModel::shared());
        QVERIFY(d.open(path, type));
        // The reopened file must match the edited context, both the edited values and those left
        // alone.
        compareGraphs(c, d);
    }

    // A file may list its objects in any order and skip numbers (objects deleted): each one
    // is still found by its number, its links resolve, and apps added later get new numbers.
    void objectsListedOutOfOrderAreFoundByTheirNumbers()
    {
        const QString path = file(QStringLiteral("order.mavuxmllibrary"));
        // The category comes first and names apps listed after it, so references resolve only once
        // every object is read. The app numbers 2, 4 and 7 leave gaps at 1, 3, 5 and 6.
        writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mavu-collection version=\"1\" "
                       "uuid=\"0b8a3cc4-8f59-4e5b-9d4c-0a9e2c61c5b1\">"
                       "<object entity=\"Category\" number=\"1\"><relationship name=\"apps\">7 2 4</relationship></object>"
                       "<object entity=\"App\" number=\"7\"><attribute name=\"title\">Seven</attribute></object>"
                       "<object entity=\"App\" number=\"2\"><attribute name=\"title\">Two</attribute></object>"
                       "<object entity=\"App\" number=\"4\"><attribute name=\"title\">Four</attribute></object>"
                       "</mavu-collection>\n");
        ManagedObjectContext c(CollectionModel::shared());
        StoreError error;
        QVERIFY2(c.open(path, StoreType::Xml, &error), qPrintable(error.message + error.detail));
        QStringList order;
        for (App* a : c.fetch<Category>(Category::fetchRequest())->first()->apps().toList())
            order << a->title();
        // The apps come back in the relationship text's order, 7 2 4, not in number order.
        QCOMPARE(order, QStringList({ "Seven", "Two", "Four" }));
        // Each pair gives a number and the expected app title, or nullptr where no App has that
        // number. Number 1 belongs to a Category, and 8 is not yet used.
        for (const auto& [number, title] : std::initializer_list<std::pair<int, const char*>> {
                 { 1, nullptr }, { 2, "Two" }, { 3, nullptr }, { 4, "Four" }, { 7, "Seven" }, { 8, nullptr } }) {
            auto* a = qobject_cast<App*>(c.existingObject(platform::ObjectID(c.storeUUID(), App::entityName(), number)));
            QCOMPARE(a ? a->title() : QString(), title ? QString::fromLatin1(title) : QString());
        }
        // A new app takes one past the highest number read, 7 + 1 = 8, not the first gap.
        QCOMPARE(c.insertNew<App>()->objectID().number(), 8);
    }

    void aLargeCollectionReopensWhole_data() { formats_data(); }
    void aLargeCollectionReopensWhole()
    {
        QFETCH(StoreType, type);
        QFETCH(QString, name);
        ManagedObjectContext original(CollectionModel::shared());
        // fillLarge gives over a megabyte, so the read happens in many pieces.
        fillLarge(original);
        StoreError error;
        QVERIFY2(original.saveAs(file(QStringLiteral("large-") + name), type, &error), qPrintable(error.detail));
        ManagedObjectContext reopened(CollectionModel::shared());
        QVERIFY2(reopened.open(file(QStringLiteral("large-") + name), type, &error), qPrintable(error.message + error.detail));
        compareGraphs(original, reopened);
    }

    void aCollectionReadAheadOpensAsReadThenLetsGo_data()
    {
        // An empty meanwhile opens the file that was read ahead. "replaced" swaps in another
        // collection at the same path before the opening. "cancelled" drops the read-ahead without
        // ever opening.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("opened") << "";
        QTest::newRow("replaced before its opening") << "replaced";
        QTest::newRow("never opened") << "cancelled";
    }

    void aCollectionReadAheadOpensAsReadThenLetsGo()
    {
        // The start reads the collection its first window shows ahead of opening it.
        QFETCH(QString, meanwhile);
        const QString path = file(QStringLiteral("ahead.mavulibrary"));
        ManagedObjectContext original(CollectionModel::shared());
        fillLarge(original);
        QVERIFY(original.saveAs(path, StoreType::Sqlite));
        // Before the read-ahead nothing holds the file, so the lock seen later comes from the
        // read-ahead alone.
        QVERIFY(writableByAnother(path));
        SqliteStore::readAhead(path, *CollectionModel::shared());
        // QTRY_VERIFY polls, because the read-ahead's thread takes its lock some time after the
        // call returns.
        QTRY_VERIFY(!writableByAnother(path)); // its thread opens a read transaction
        if (meanwhile == QLatin1String("cancelled")) {
            SqliteStore::cancelReadAhead();
            // After cancelling, the lock is gone immediately, checked without polling.
            QVERIFY(writableByAnother(path));
            return;
        }
        ManagedObjectContext replacement(CollectionModel::shared());
        if (meanwhile == QLatin1String("replaced")) {
            fillLarge(replacement);
            // The extra app makes the replacement's graph differ from the original's, so the
            // comparison below tells which file was opened.
            replacement.insertNew<App>()->setTitle(QStringLiteral("New"));
            QVERIFY(replacement.saveAs(file(QStringLiteral("other.mavulibrary")), StoreType::Sqlite));
            // The old file is removed and the new one renamed into its place while the read-ahead
            // may still be reading the old one.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(file(QStringLiteral("other.mavulibrary")), path));
        }
        ManagedObjectContext reopened(CollectionModel::shared());
        StoreError error;
        QVERIFY2(reopened.open(path, StoreType::Sqlite, &error), qPrintable(error.message + error.detail));
        // In the replaced row the opening must produce the replacement's objects, not what was
        // read ahead from the removed file.
        compareGraphs(meanwhile.isEmpty() ? original : replacement, reopened);
        QVERIFY(writableByAnother(path)); // the reading has ended
    }

    void aCollectionReadAheadThatFailsIsRefusedByItsOpening_data()
    {
        // Each change damages a saved file in a way the read-ahead meets first. The opening must
        // then report the failure with the listed kind.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("kind");
        QTest::newRow("another program's") << "PRAGMA application_id = 7" << int(StoreError::Foreign);
        QTest::newRow("newer") << "PRAGMA user_version = 2" << int(StoreError::Newer);
        // Row 900 of a thousand apps lies far into the file, in a later piece of the read.
        QTest::newRow("bad value far in") << "UPDATE \"App\" SET \"launch\" = 'many' WHERE \"pk\" = 900"
                                          << int(StoreError::Damaged);
    }

    void aCollectionReadAheadThatFailsIsRefusedByItsOpening()
    {
        QFETCH(QString, change);
        QFETCH(int, kind);
        const QString path = file(QStringLiteral("Bad Ahead.mavulibrary"));
        ManagedObjectContext original(CollectionModel::shared());
        fillLarge(original);
        QVERIFY(original.saveAs(path, StoreType::Sqlite));
        // The change is made after saving and before the read-ahead, so the read-ahead reads the
        // damaged file.
        rawSql(path, change);
        SqliteStore::readAhead(path, *CollectionModel::shared());
        ManagedObjectContext reopened(CollectionModel::shared());
        StoreError error;
        QVERIFY(!reopened.open(path, StoreType::Sqlite, &error));
        QCOMPARE(int(error.kind), kind);
        // The message names the file inside curly quotes by its file name alone.
        QVERIFY2(error.message.contains(QStringLiteral("“Bad Ahead.mavulibrary")), qPrintable(error.message));
        // A refused opening leaves no apps in the context.
        QCOMPARE(reopened.count(App::fetchRequest()), 0);
        QVERIFY(writableByAnother(path)); // nothing holds the file
    }

    void savesWriteChangesAndKeepNumbers_data() { formats_data(); }
    void savesWriteChangesAndKeepNumbers()
    {
        QFETCH(StoreType, type);
        QFETCH(QString, name);
        const QString path = file(QStringLiteral("inc-") + name);
        QVERIFY(writeFilled(path, type));
        ManagedObjectContext c(CollectionModel::shared());
        QVERIFY(c.open(path, type));
        // The fetch gives full, bare and third, numbered 1, 2 and 3.
        const auto apps = *c.fetch<App>(App::fetchRequest());
        Category* work = c.fetch<Category>(Category::fetchRequest())->first();
        // The URI is taken before the delete so it can be checked after reopening.
        const QUrl deletedUri = c.uriRepresentation(apps[2]->objectID());
        apps[0]->setTitle(QStringLiteral("Renamed"));
        apps[0]->setIcon(QByteArray("new icon"));
        // Deleting third also removes it from work, which becomes [full, bare]. Inserting added at
        // 0 gives [added, full, bare], and move(2, 1) gives [added, bare, full]. That is the order
        // checked below.
        c.deleteObject(apps[2]);
        App* added = c.insertNew<App>();
        added->setTitle(QStringLiteral("Added"));
        work->apps().insert(0, added);
        work->apps().move(2, 1);
        QObject listener;
        int saves = 0;
        // The observer counts only this context's saves. A single save must report exactly one
        // inserted object, added, and one deleted object, third.
        NotificationCenter::defaultCenter().addObserver(&listener, ManagedObjectContext::DidSaveNotification, &c,
            [&](const Notification& n) {
                ++saves;
                QCOMPARE(ManagedObjectContext::objectsIn(n, ManagedObjectContext::InsertedKey).size(), 1);
                QCOMPARE(ManagedObjectContext::objectsIn(n, ManagedObjectContext::DeletedKey).size(), 1);
            });
        StoreError error;
        QVERIFY2(c.save(&error), qPrintable(error.detail));
        QCOMPARE(saves, 1);
        QVERIFY(!c.hasChanges());
        // The file held apps 1 to 3. Even with 3 deleted, added takes 4.
        QCOMPARE(added->objectID().number(), 4); // numbers are never reused

        ManagedObjectContext d(CollectionModel::shared());
        QVERIFY(d.open(path, type));
        compareGraphs(c, d);
        Category* workAgain = d.fetch<Category>(Category::fetchRequest())->first();
        QStringList order;
        for (App* a : workAgain->apps().toList())
            order << a->title();
        // bare's title is absent, so it reads as a null QString between the two set titles.
        QCOMPARE(order, QStringList({ "Added", QString(), "Renamed" }));
        QVERIFY(!d.existingObject(d.objectIDForURIRepresentation(deletedUri)));
        App* next = d.insertNew<App>();
        // The next number after reopening is 5. The deleted 3 and the used 4 both stay taken.
        QCOMPARE(next->objectID().number(), 5);
    }

    void undoingASavedDeleteKeepsTheIcon_data() { formats_data(); }
    void undoingASavedDeleteKeepsTheIcon()
    {
        QFETCH(StoreType, type);
        QFETCH(QString, name);
        const QString path = file(QStringLiteral("undo-") + name);
        QVERIFY(writeFilled(path, type));
        UndoManager undo;
        ManagedObjectContext c(CollectionModel::shared());
        c.setUndoManager(&undo);
        QVERIFY(c.open(path, type));
        // full is the app with the 3000-byte icon. Its icon is not read in this context before the
        // delete.
        App* full = c.fetch<App>(App::fetchRequest())->first();
        // The categories are captured before the delete, which takes full out of both of them.
        const QList<Category*> categories = full->categories().toList();
        c.deleteObject(full);
        QVERIFY(c.save());
        testsupport::endEventLoopPass();
        // Undo brings full back after its delete has already been saved. The second save must
        // write the icon and memberships back from what the context kept.
        undo.undo();
        QVERIFY(c.save());
        ManagedObjectContext d(CollectionModel::shared());
        QVERIFY(d.open(path, type));
        App* back = qobject_cast<App*>(d.existingObject(full->objectID()));
        QVERIFY(back);
        QCOMPARE(back->icon().size(), 3000);
        // full was in work and home, so two memberships must return.
        QCOMPARE(back->categories().count(), categories.size());
    }

    void saveAsOverTheOpenFile_data() { formats_data(); }
    void saveAsOverTheOpenFile()
    {
        QFETCH(StoreType, type);
        QFETCH(QString, name);
        const QString path = file(QStringLiteral("over-") + name);
        QVERIFY(writeFilled(path, type));
        ManagedObjectContext c(CollectionModel::shared());
        QVERIFY(c.open(path, type));
        c.fetch<App>(App::fetchRequest())->last()->setTitle(QStringLiteral("Changed"));
        StoreError error;
        // saveAs targets the very file this context has open.
        QVERIFY2(c.saveAs(path, type, &error), qPrintable(error.detail));
        // After saving over its own file, the context is still bound to it and a plain save still
        // works.
        QVERIFY(c.save());
        ManagedObjectContext d(CollectionModel::shared());
        QVERIFY(d.open(path, type));
        compareGraphs(c, d);
        // full's icon was never read before the saveAs, yet it survives the rewrite.
        QCOMPARE(d.fetch<App>(App::fetchRequest())->first()->icon().size(), 3000);
        // Exactly one file in the folder, hidden ones included, contains the name, so the rewrite
        // leaves no second file behind.
        QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*over-") + name + QLatin1Char('*') }, QDir::Files | QDir::Hidden).size(), 1);
    }

    // A file whose name is not UTF-8 is saved and opened by its bytes; a message names it with
    // U+FFFD in place of each such byte.
    void aFileNamedWithBytesThatAreNotUtf8_data() { formats_data(); }
    void aFileNamedWithBytesThatAreNotUtf8()
    {
        QFETCH(StoreType, type);
        QFETCH(QString, name);
        const QByteArray folder = QFile::encodeName(dir.path());
        // Byte 0xE9 on its own is not valid UTF-8, so this path cannot be spelled as Unicode text.
        // decodeFileName turns it into a QString that leads back to the same bytes.
        const QByteArray bytes = folder + "/Caf\xe9 " + name.toUtf8();
        const QString path = decodeFileName(bytes);
        ManagedObjectContext c(CollectionModel::shared());
        fill(c);
        StoreError error;
        QVERIFY2(c.saveAs(path, type, &error), qPrintable(error.detail));
        // The file exists on disk under exactly those bytes.
        QCOMPARE(::access(bytes.constData(), F_OK), 0);
        ManagedObjectContext d(CollectionModel::shared());
        QVERIFY2(d.open(path, type, &error), qPrintable(error.detail));
        compareGraphs(c, d);
        // A plain save after opening must also reach the file by its bytes.
        d.fetch<App>(App::fetchRequest())->first()->setTitle(QStringLiteral("Renamed"));
        QVERIFY2(d.save(&error), qPrintable(error.detail));
        ManagedObjectContext e(CollectionModel::shared());
        QVERIFY(e.open(path, type));
        QCOMPARE(e.fetch<App>(App::fetchRequest())->first()->title(), QStringLiteral("Renamed"));

        // Byte 0xFF never occurs in UTF-8. This file holds plain text, so the opening refuses it
        // as foreign.
        const QString refused = decodeFileName(folder + "/Bad\xff " + name.toUtf8());
        QFile file;
        QVERIFY(openFile(file, refused, QIODevice::WriteOnly));
        file.write("not a collection");
        file.close();
        ManagedObjectContext f(CollectionModel::shared());
        QVERIFY(!f.open(refused, type, &error));
        QCOMPARE(error.kind, StoreError::Foreign);
        // The message shows U+FFFD where the 0xFF byte was, between curly quotes.
        QVERIFY2(error.message.contains(QStringLiteral("“Bad\uFFFD ") + name + QStringLiteral("”")), qPrintable(error.message));
        // The message carries no raw bytes that cannot be shown as text.
        QVERIFY(!hasUndecodableBytes(error.message));
    }

    void convertsBetweenFormats()
    {
        ManagedObjectContext c(CollectionModel::shared());
        fill(c);
        // The chain goes SQLite, then XML, then SQLite, each opened from the last. Comparing the
        // end with c covers both conversions and the store UUID carried through them.
        QVERIFY(c.saveAs(file(QStringLiteral("a.mavulibrary")), StoreType::Sqlite));
        ManagedObjectContext fromSqlite(CollectionModel::shared());
        QVERIFY(fromSqlite.open(file(QStringLiteral("a.mavulibrary")), StoreType::Sqlite));
        QVERIFY(fromSqlite.saveAs(file(QStringLiteral("a.mavuxmllibrary")), StoreType::Xml));
        ManagedObjectContext fromXml(CollectionModel::shared());
        QVERIFY(fromXml.open(file(QStringLiteral("a.mavuxmllibrary")), StoreType::Xml));
        QVERIFY(fromXml.saveAs(file(QStringLiteral("b.mavulibrary")), StoreType::Sqlite));
        ManagedObjectContext last(CollectionModel::shared());
        QVERIFY(last.open(file(QStringLiteral("b.mavulibrary")), StoreType::Sqlite));
        compareGraphs(c, last);
    }

    // Apps opened from a database make their values when first read: apps never read are
    // written whole by a save on another thread, an edit of one value keeps the others, and
    // the apps opened back read the same.
    void valuesNotReadYetAreSavedWholeFromAnotherThread()
    {
        ManagedObjectContext c(CollectionModel::shared());
        fill(c);
        QVERIFY(c.saveAs(file(QStringLiteral("a.mavulibrary")), StoreType::Sqlite));
        ManagedObjectContext opened(CollectionModel::shared());
        QVERIFY(opened.open(file(QStringLiteral("a.mavulibrary")), StoreType::Sqlite));
        // The saveAs happens before any app's values are read, so every value still unread in the
        // database must be written into the XML file. The context is then bound to that XML file.
        QVERIFY(opened.saveAs(file(QStringLiteral("a.mavuxmllibrary")), StoreType::Xml));
        // Position 1 is bare.
        App* edited = opened.fetch<App>(App::fetchRequest())->at(1);
        edited->setRating(4);
        // The save is prepared on this thread, written on another, then finished back here, in
        // that order. Only the write runs off the test's thread.
        const auto save = opened.prepareSave();
        QVERIFY(save);
        std::thread writer([save] { save->write(); });
        writer.join();
        QVERIFY(opened.finishSave(*save));

        ManagedObjectContext reopened(CollectionModel::shared());
        QVERIFY(reopened.open(file(QStringLiteral("a.mavuxmllibrary")), StoreType::Xml));
        // The same rating edit is applied to c, so c can serve as the expected graph for both the
        // file and the context that saved it.
        App* original = c.fetch<App>(App::fetchRequest())->at(1);
        original->setRating(4);
        compareGraphs(c, reopened);
        compareGraphs(c, opened);
    }

    void saveWithoutFileFails()
    {
        ManagedObjectContext c(CollectionModel::shared());
        // The context has an unsaved app but no file, so save has nowhere to write.
        c.insertNew<App>();
        StoreError error;
        QVERIFY(!c.save(&error));
        QCOMPARE(error.kind, StoreError::NoFile);
    }

    void badFilesAreRefusedAndLeftAlone_data()
    {
        // setup is either a keyword the test slot turns into a file, or, in most XML rows, the
        // literal text of the file. kind is the StoreError kind the opening must report.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<StoreType>("type");
        QTest::addColumn<int>("kind");
        const auto S = StoreType::Sqlite;
        const auto X = StoreType::Xml;
        QTest::newRow("sqlite missing") << "missing" << S << int(StoreError::NotFound);
        QTest::newRow("sqlite folder") << "folder" << S << int(StoreError::NotReadable);
        QTest::newRow("sqlite empty") << "empty" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite text") << "text" << S << int(StoreError::Foreign);
        QTest::newRow("sqlite foreign database") << "foreign db" << S << int(StoreError::Foreign);
        QTest::newRow("sqlite newer") << "newer db" << S << int(StoreError::Newer);
        QTest::newRow("sqlite truncated") << "truncated db" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite garbage inside") << "garbage db" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite trigger") << "trigger" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite view") << "view" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite extra table") << "extra table" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite text in a number") << "bad value" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite 16-bit overflow") << "overflow" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite dangling member") << "dangling" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite bad value far in") << "late bad value" << S << int(StoreError::Damaged);
        QTest::newRow("sqlite dangling member far in") << "late dangling" << S << int(StoreError::Damaged);
        QTest::newRow("xml missing") << "missing" << X << int(StoreError::NotFound);
        QTest::newRow("xml empty") << "empty" << X << int(StoreError::Damaged);
        QTest::newRow("xml text") << "text" << X << int(StoreError::Foreign);
        QTest::newRow("xml other root") << "<html><body/></html>" << X << int(StoreError::Foreign);
        QTest::newRow("xml truncated") << "truncated xml" << X << int(StoreError::Damaged);
        QTest::newRow("xml newer") << "<mavu-collection version=\"2\" uuid=\"0b8a3cc4-8f59-4e5b-9d4c-0a9e2c61c5b1\"/>"
                                   << X << int(StoreError::Newer);
        QTest::newRow("xml no uuid") << "<mavu-collection version=\"1\"/>" << X << int(StoreError::Damaged);
        // A file declaring its own entity is refused rather than expanded.
        QTest::newRow("xml entity expansion")
            << "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaa\">]><mavu-collection version=\"1\" "
               "uuid=\"0b8a3cc4-8f59-4e5b-9d4c-0a9e2c61c5b1\">&a;</mavu-collection>" << X << int(StoreError::Damaged);
        // head is a valid opening tag. Each row below adds one bad object after it.
        const QString head = QStringLiteral("<mavu-collection version=\"1\" uuid=\"0b8a3cc4-8f59-4e5b-9d4c-0a9e2c61c5b1\">");
        QTest::newRow("xml bad number") << head + "<object entity=\"App\" number=\"1\"><attribute name=\"launch\">12x</attribute></object></mavu-collection>"
                                        << X << int(StoreError::Damaged);
        QTest::newRow("xml 32-bit overflow") << head + "<object entity=\"App\" number=\"1\"><attribute name=\"launch\">2147483648</attribute></object></mavu-collection>"
                                             << X << int(StoreError::Damaged);
        QTest::newRow("xml bad base64") << head + "<object entity=\"App\" number=\"1\"><attribute name=\"icon\">@@@</attribute></object></mavu-collection>"
                                        << X << int(StoreError::Damaged);
        // A lone base64 character carries only 6 bits, too few for a single byte.
        QTest::newRow("xml lone A as an icon") << head + "<object entity=\"App\" number=\"1\"><attribute name=\"icon\">A</attribute></object></mavu-collection>"
                                               << X << int(StoreError::Damaged);
        QTest::newRow("xml lone A as a base64 text")
            << head + "<object entity=\"App\" number=\"1\"><attribute name=\"note\" encoding=\"base64\">A</attribute></object></mavu-collection>"
            << X << int(StoreError::Damaged);
        // Data after the first padding is refused, not decoded as a second block.
        QTest::newRow("xml icon data after padding") << head + "<object entity=\"App\" number=\"1\"><attribute name=\"icon\">QQ==QQ==</attribute></object></mavu-collection>"
                                                     << X << int(StoreError::Damaged);
        QTest::newRow("xml encoding error") << "bad encoding" << X << int(StoreError::Damaged);
        // The ISO-8859-1 row and the UTF-16 row are both refused even though their bytes match
        // their declarations.
        QTest::newRow("xml declared ISO-8859-1") << "latin-1" << X << int(StoreError::Damaged);
        QTest::newRow("xml in UTF-16") << "utf-16" << X << int(StoreError::Damaged);
        // The category names app 4, which the file does not hold.
        QTest::newRow("xml dangling reference") << head + "<object entity=\"Category\" number=\"1\"><relationship name=\"apps\">4</relationship></object></mavu-collection>"
                                                << X << int(StoreError::Damaged);
        QTest::newRow("xml number twice") << head + "<object entity=\"Tag\" number=\"1\"/><object entity=\"Tag\" number=\"1\"/></mavu-collection>"
                                          << X << int(StoreError::Damaged);
        QTest::newRow("xml unknown attribute") << head + "<object entity=\"Tag\" number=\"1\"><attribute name=\"x\">1</attribute></object></mavu-collection>"
                                               << X << int(StoreError::Damaged);
        QTest::newRow("xml trailing junk") << head + "</mavu-collection><more/>" << X << int(StoreError::Damaged);
    }

    void badFilesAreRefusedAndLeftAlone()
    {
        QFETCH(QString, setup);
        QFETCH(StoreType, type);
        QFETCH(int, kind);
        // Each row gets a folder of its own, so the listing compared at the end holds only this
        // row's file and whatever the opening might add.
        QTemporaryDir folder;
        const QString path = folder.filePath(type == StoreType::Sqlite ? QStringLiteral("Bad One.mavulibrary")
                                                                       : QStringLiteral("Bad One.mavuxmllibrary"));
        // Most damaged cases start from a valid filled collection at path in the given format.
        auto valid = [&](StoreType t) {
            ManagedObjectContext c(CollectionModel::shared());
            fill(c);
            QVERIFY(c.saveAs(path, t));
        };
        if (setup == QLatin1String("folder")) {
            // A folder at the path gives NotReadable rather than NotFound.
            QVERIFY(QDir().mkpath(path));
        } else if (setup == QLatin1String("empty")) {
            writeAll(path, QByteArray());
        } else if (setup == QLatin1String("text")) {
            writeAll(path, "just some words\n");
        } else if (setup == QLatin1String("foreign db")) {
            rawSql(path, QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('hi')"));
        } else if (setup == QLatin1String("newer db")) {
            valid(StoreType::Sqlite);
            rawSql(path, QStringLiteral("PRAGMA user_version = 2"));
        } else if (setup == QLatin1String("truncated db")) {
            valid(StoreType::Sqlite);
            const QByteArray bytes = readAll(path);
            // Keeping only the first half cuts the database off mid-file.
            writeAll(path, bytes.left(bytes.size() / 2));
        } else if (setup == QLatin1String("garbage db")) {
            valid(StoreType::Sqlite);
            QByteArray bytes = readAll(path);
            // Every byte from 4096 on is overwritten. This keeps the start, where SQLite's header
            // lies, so the file still reads as a database and the damage is inside it.
            for (qsizetype i = 4096; i < bytes.size(); ++i)
                bytes[i] = char(0xA5);
            writeAll(path, bytes);
        } else if (setup == QLatin1String("trigger")) {
            valid(StoreType::Sqlite);
            // The trigger would delete every tag on any app update. The file is refused rather
            // than opened with it in place.
            rawSql(path, QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON \"App\" BEGIN DELETE FROM \"Tag\"; END"));
        } else if (setup == QLatin1String("view")) {
            valid(StoreType::Sqlite);
            rawSql(path, QStringLiteral("CREATE VIEW v AS SELECT * FROM \"App\""));
        } else if (setup == QLatin1String("extra table")) {
            valid(StoreType::Sqlite);
            rawSql(path, QStringLiteral("CREATE TABLE extra (x)"));
        } else if (setup == QLatin1String("bad value")) {
            valid(StoreType::Sqlite);
            rawSql(path, QStringLiteral("UPDATE \"App\" SET \"launch\" = 'many'"));
        } else if (setup == QLatin1String("overflow")) {
            valid(StoreType::Sqlite);
            // 70000 lies beyond the 16-bit range that the row names.
            rawSql(path, QStringLiteral("UPDATE \"App\" SET \"rating\" = 70000"));
        } else if (setup == QLatin1String("dangling")) {
            valid(StoreType::Sqlite);
            // The row refers to 999, which no object of the filled collection uses.
            rawSql(path, QStringLiteral("INSERT INTO \"Category_apps\" VALUES (1, 999, 9)"));
        } else if (setup == QLatin1String("late bad value") || setup == QLatin1String("late dangling")) {
            ManagedObjectContext c(CollectionModel::shared());
            fillLarge(c);
            QVERIFY(c.saveAs(path, StoreType::Sqlite));
            // Both damages sit at app 900 of a thousand. The dangling case points its memberships
            // at 5000, past every app number.
            rawSql(path, setup == QLatin1String("late bad value")
                       ? QStringLiteral("UPDATE \"App\" SET \"launch\" = 'many' WHERE \"pk\" = 900")
                       : QStringLiteral("UPDATE \"Category_apps\" SET \"member\" = 5000 WHERE \"member\" = 900"));
        } else if (setup == QLatin1String("truncated xml")) {
            valid(StoreType::Xml);
            const QByteArray bytes = readAll(path);
            writeAll(path, bytes.left(bytes.size() / 2));
        } else if (setup == QLatin1String("bad encoding")) {
            // The title holds byte 0xE9, invalid UTF-8 in a file declared as UTF-8.
            writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mavu-collection version=\"1\" "
                           "uuid=\"0b8a3cc4-8f59-4e5b-9d4c-0a9e2c61c5b1\"><object entity=\"App\" number=\"1\">"
                           "<attribute name=\"title\">Caf\xe9</attribute></object></mavu-collection>\n");
        } else if (setup == QLatin1String("latin-1") || setup == QLatin1String("utf-16")) {
            const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<mavu-collection version=\"1\" "
                                                "uuid=\"0b8a3cc4-8f59-4e5b-9d4c-0a9e2c61c5b1\"><object entity=\"App\" "
                                                "number=\"1\"><attribute name=\"title\">Caf\u00e9</attribute></object>"
                                                "</mavu-collection>\n")
                                     .arg(setup == QLatin1String("latin-1") ? "ISO-8859-1" : "UTF-16");
            QByteArray bytes;
            if (setup == QLatin1String("latin-1")) {
                bytes = text.toLatin1();
            } else {
                // The file starts with the UTF-16 little-endian byte order mark, FF FE. Each
                // character follows as low byte then high byte, so é (U+00E9) becomes E9 00. Every
                // character of the text fits in one unit.
                bytes = QByteArray("\xFF\xFE", 2);
                for (QChar c : text)
                    bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            }
            writeAll(path, bytes);
        } else if (setup != QLatin1String("missing")) {
            // This writes the row's text itself as the file. "missing" writes nothing, so no file
            // exists.
            writeAll(path, setup.toUtf8());
        }
        // The bytes and the folder listing are captured before the opening, to prove afterwards
        // that a refusal changes neither.
        const QByteArray before = readAll(path);
        const QStringList entriesBefore = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        ManagedObjectContext c(CollectionModel::shared());
        // A new context has a store UUID of its own. A refused opening must not replace it with
        // the file's.
        const QUuid fresh = c.storeUUID();
        StoreError error;
        QVERIFY(!c.open(path, type, &error));
        QCOMPARE(int(error.kind), kind);
        QVERIFY2(error.message.contains(QStringLiteral("“Bad One.mavu")), qPrintable(error.message));
        // The error carries the full path as given, beside the message that names only the file.
        QCOMPARE(error.filePath, path);
        // Nothing of the file stays in the context, and the file and its folder are unchanged.
        QVERIFY(!c.hasFile());
        QCOMPARE(c.count(App::fetchRequest()), 0);
        QCOMPARE(c.storeUUID(), fresh);
        QCOMPARE(readAll(path), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entriesBefore);
    }
};

MAVU_TEST_MAIN(TestCollectionFiles)
#include "tst_collectionfiles.moc"
