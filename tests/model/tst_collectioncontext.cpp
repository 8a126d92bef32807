// The in-memory object graph of a collection: relationships and their inverses, deletes and
// undo, fetches with predicates and sorting, object URIs and change announcements.
#include "TestSupport.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Tag.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/core/NotificationCenter.h"
#include "platform/document/UndoManager.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using platform::FetchRequest;
using platform::ManagedObject;
using platform::ManagedObjectContext;
using platform::Notification;
using platform::NotificationCenter;
using platform::ObjectID;
using platform::Predicate;
using platform::SortDescriptor;
using platform::UndoManager;
using platform::kEarliestDateMsecs;
using platform::kLatestDateMsecs;

namespace {

QStringList titles(const QList<App*>& apps)
{
    QStringList out;
    for (App* a : apps)
        out << (a->title().isNull() ? QStringLiteral("<none>") : a->title());
    return out;
}

// A failed fetch comes back as an empty optional and becomes the single entry "<failed>", so a
// comparison reports it instead of dereferencing nothing.
QStringList titlesOf(const std::optional<QList<App*>>& apps)
{
    return apps ? titles(*apps) : QStringList { QStringLiteral("<failed>") };
}

} // namespace

// Each test function and each data row gets a new context and its own undo manager from init().
// The helpers below insert into that context, so objects never cross tests.
class TestCollectionContext : public QObject {
    Q_OBJECT

    std::unique_ptr<ManagedObjectContext> context;
    std::unique_ptr<UndoManager> undo;

    // A null path defaults to "/apps/" plus the title, so every helper-made app has a path.
    // Passing an address instead is how a web app is made.
    App* app(const QString& title, const QString& path = QString())
    {
        App* a = context->insertNew<App>();
        a->setTitle(title);
        a->setPath(path.isNull() ? QStringLiteral("/apps/") + title : path);
        return a;
    }
    // Apps are appended in list order, so the category's order is the order given here.
    Category* category(const QString& name, const QList<App*>& apps = {})
    {
        Category* c = context->insertNew<Category>();
        c->setName(name);
        for (App* a : apps)
            c->apps().append(a);
        return c;
    }
    // The colour defaults to 0. Only the colour-3 tag in predicates() can match the "tag colour"
    // row.
    Tag* tag(const QString& name, qint16 color = 0)
    {
        Tag* t = context->insertNew<Tag>();
        t->setName(name);
        t->setColor(color);
        return t;
    }
    // Ends the automatic undo group of the current pass.
    void endPass() { testsupport::endEventLoopPass(); }

private Q_SLOTS:
    // The undo manager is attached before anything is inserted, so the insertions themselves can
    // be undone, as everyEditIsUndoableUnlessRegistrationIsOff relies on.
    void init()
    {
        undo = std::make_unique<UndoManager>();
        context = std::make_unique<ManagedObjectContext>(CollectionModel::shared());
        context->setUndoManager(undo.get());
    }
    // The context is dropped before the undo manager it was given, the same order in which the
    // members would be destroyed.
    void cleanup()
    {
        context.reset();
        undo.reset();
    }

    void bothSidesOfEveryRelationshipFollow()
    {
        App* a = app(QStringLiteral("A"));
        App* b = app(QStringLiteral("B"));
        Category* c = category(QStringLiteral("Work"), { a, b });
        Tag* t = tag(QStringLiteral("dev"));
        a->tags().add(t);
        // Adding from the app's side fills the tag's side too, with no call on the tag.
        QCOMPARE(t->apps().toList(), QList<App*>({ a }));
        // Changing the unordered side appends on the ordered side.
        Category* d = category(QStringLiteral("Home"));
        b->categories().add(d);
        QCOMPARE(d->apps().toList(), QList<App*>({ b }));
        QCOMPARE(a->categories().toList(), QList<Category*>({ c }));
        QCOMPARE(b->categories().toList(), QList<Category*>({ c, d }));
        t->apps().remove(a);
        QVERIFY(a->tags().isEmpty());
        // Appending an app the category already holds returns false and leaves the count at 2.
        QVERIFY(!c->apps().append(a)); // each app once
        QCOMPARE(c->apps().count(), 2);
    }

    void orderedAppsInsertRemoveMove()
    {
        App* a = app(QStringLiteral("A"));
        App* b = app(QStringLiteral("B"));
        App* c = app(QStringLiteral("C"));
        App* d = app(QStringLiteral("D"));
        Category* cat = category(QStringLiteral("Work"), { a, b, c, d });
        // Worked example: move(0, 3) on A B C D takes A out and puts it at index 3, giving B C D
        // A. moveObjectsAtIndexes({0, 1}, 2) then takes B and C, leaving D A, and inserts them at
        // index 2, giving D A B C.
        QVERIFY(cat->apps().move(0, 3));
        QCOMPARE(titles(cat->apps().toList()), QStringList({ "B", "C", "D", "A" }));
        QVERIFY(cat->apps().moveObjectsAtIndexes({ 0, 1 }, 2));
        QCOMPARE(titles(cat->apps().toList()), QStringList({ "D", "A", "B", "C" }));
        App* x = app(QStringLiteral("X"));
        QVERIFY(cat->apps().insert(1, x));
        QCOMPARE(titles(cat->apps().toList()), QStringList({ "D", "X", "A", "B", "C" }));
        QCOMPARE(cat->apps().indexOf(a), 2);
        // Removing D from the ordered side also empties D's categories, as checked next.
        QVERIFY(cat->apps().removeAt(0));
        QCOMPARE(titles(cat->apps().toList()), QStringList({ "X", "A", "B", "C" }));
        QVERIFY(d->categories().isEmpty());
        // An index past the end yields nullptr rather than failing.
        QCOMPARE(cat->apps().at(9), nullptr);
    }

    void deleteNullifiesAndUndoRestoresPlaces()
    {
        App* a = app(QStringLiteral("A"));
        App* b = app(QStringLiteral("B"));
        App* c = app(QStringLiteral("C"));
        Category* work = category(QStringLiteral("Work"), { a, b, c });
        Category* home = category(QStringLiteral("Home"), { b, a });
        Tag* t = tag(QStringLiteral("dev"));
        Tag* u = tag(QStringLiteral("web"));
        for (App* x : { a, b, c })
            t->apps().add(x);
        b->tags().add(u);
        // Ends the pass so the setup forms its own undo step. The single undo() below then reverts
        // only the delete.
        endPass();

        const ObjectID id = b->objectID();
        context->deleteObject(b);
        QVERIFY(b->isDeleted());
        // The deleted app drops out of both ordered categories and out of the tag, and is no
        // longer found by its ID or counted.
        QCOMPARE(titles(work->apps().toList()), QStringList({ "A", "C" }));
        QCOMPARE(titles(home->apps().toList()), QStringList({ "A" }));
        QCOMPARE(t->apps().count(), 2);
        QCOMPARE(context->existingObject(id), nullptr);
        QCOMPARE(context->count(App::fetchRequest()), 2);
        endPass();

        // Undo puts B back at its old index in each category: 1 in Work and 0 in Home. Its tags
        // and categories come back in the order they were first added.
        undo->undo();
        QCOMPARE(context->existingObject(id), b);
        QVERIFY(!b->isDeleted());
        QCOMPARE(titles(work->apps().toList()), QStringList({ "A", "B", "C" }));
        QCOMPARE(titles(home->apps().toList()), QStringList({ "B", "A" }));
        QCOMPARE(t->apps().toList(), QList<App*>({ a, b, c }));
        QCOMPARE(b->tags().toList(), QList<Tag*>({ t, u }));
        QCOMPARE(b->categories().toList(), QList<Category*>({ work, home }));

        undo->redo();
        QVERIFY(b->isDeleted());
        QCOMPARE(titles(work->apps().toList()), QStringList({ "A", "C" }));
    }

    void everyEditIsUndoableUnlessRegistrationIsOff()
    {
        App* a = app(QStringLiteral("A"));
        App* b = app(QStringLiteral("B"));
        Category* cat = category(QStringLiteral("Work"), { a, b });
        endPass();
        a->setTitle(QStringLiteral("Alpha"));
        cat->apps().move(0, 1);
        endPass();
        // With registration off, setting the launch count records no undo step, so the first
        // undo() below reverts the title and the move of the previous pass while the launch count
        // stays 7.
        undo->disableUndoRegistration();
        a->setLaunch(7);
        undo->enableUndoRegistration();
        endPass();
        undo->undo();
        QCOMPARE(a->title(), QStringLiteral("A"));
        QCOMPARE(titles(cat->apps().toList()), QStringList({ "A", "B" }));
        QCOMPARE(a->launch(), 7);
        // Undoing the insertions leaves the context with no changes at all, since inserts that are
        // undone count as none.
        undo->undo(); // the insertions
        QCOMPARE(context->count(App::fetchRequest()), 0);
        QCOMPARE(context->count(Category::fetchRequest()), 0);
        QVERIFY(!context->hasChanges());
    }

    // Once its context is gone, the undo manager reports nothing to undo, and undo() must return
    // without touching the freed objects.
    void undoOutlivingItsContextDoesNothing()
    {
        app(QStringLiteral("A"))->setRating(3);
        endPass();
        context.reset();
        QVERIFY(!undo->canUndo());
        undo->undo();
    }

    void fetchSeesUnsavedInsertsAndHidesDeletes()
    {
        App* a = app(QStringLiteral("Finder"));
        App* b = app(QStringLiteral("Safari Finder"));
        App* c = app(QStringLiteral("Mail"));
        Tag* t = tag(QStringLiteral("final"));
        c->tags().add(t);
        FetchRequest r = App::fetchRequest();
        // Matches on a title containing "fin" or any tag name containing it, ignoring case and
        // accents. "Mail" qualifies only through its tag "final". The title sort gives the order.
        r.predicate = Predicate::orOf({
            Predicate::compare(QStringLiteral("title"), Predicate::Contains, QStringLiteral("fin"), Predicate::CaseDiacriticInsensitive),
            Predicate::any(QStringLiteral("tags.name"), Predicate::Contains, QStringLiteral("fin"), Predicate::CaseDiacriticInsensitive),
        });
        r.sortDescriptors = { SortDescriptor(QStringLiteral("title")) };
        QCOMPARE(titlesOf(context->fetch<App>(r)), QStringList({ "Finder", "Mail", "Safari Finder" }));
        context->deleteObject(a);
        QCOMPARE(titlesOf(context->fetch<App>(r)), QStringList({ "Mail", "Safari Finder" }));
        // A new title is searched at once, whatever the fetches before it saw.
        b->setTitle(QStringLiteral("Safari"));
        app(QStringLiteral("ÉFINÈ"));
        QCOMPARE(titlesOf(context->fetch<App>(r)), QStringList({ "Mail", "ÉFINÈ" }));
    }

    void fetchAmongCandidatesKeepsTheWholeFetchOrder()
    {
        App* zed = app(QStringLiteral("Zed fin"));
        App* a = app(QStringLiteral("A fin"));
        App* gone = app(QStringLiteral("Gone fin"));
        App* other = app(QStringLiteral("Other"));
        App* tagged = app(QStringLiteral("Tagged"));
        tagged->tags().add(tag(QStringLiteral("Fine")));
        app(QStringLiteral("Not a candidate fin"));
        context->deleteObject(gone);
        FetchRequest r = App::fetchRequest();
        r.predicate = Predicate::orOf({
            Predicate::compare(QStringLiteral("title"), Predicate::Contains, QStringLiteral("FIN"), Predicate::CaseDiacriticInsensitive),
            Predicate::any(QStringLiteral("tags.name"), Predicate::Contains, QStringLiteral("FIN"), Predicate::CaseDiacriticInsensitive),
        });
        // Candidates in any order, repeated, deleted, or of another entity.
        const QList<ManagedObject*> candidates{tagged, other, a, gone, zed, a, category(QStringLiteral("fin"))};
        // The result keeps the order the whole fetch would have, which here is insertion order:
        // Zed, A, then Tagged. The repeated A appears once. The deleted app, the category, "Other"
        // and the matching app that was never a candidate are all left out.
        const auto found = context->execute(r, candidates);
        QVERIFY(found);
        QStringList shown;
        for (ManagedObject* o : *found)
            shown << static_cast<App*>(o)->title();
        QCOMPARE(shown, QStringList({"Zed fin", "A fin", "Tagged"}));
        // With a sort descriptor, the candidates that match are sorted by title instead.
        r.sortDescriptors = {SortDescriptor(QStringLiteral("title"))};
        QCOMPARE(titlesOf(context->fetch<App>(r, QList<App*>{zed, a, other})), QStringList({"A fin", "Zed fin"}));
    }

    // A collection read from its file has its titles made ready for searching off the main
    // thread; what is kept is what the graph holds when the work comes back, never a title an
    // edit has replaced meanwhile.
    void textsReadiedInTheBackgroundFollowTheGraph_data()
    {
        QTest::addColumn<bool>("renamedMeanwhile");
        QTest::newRow("kept") << false;
        QTest::newRow("renamed meanwhile") << true;
    }
    void textsReadiedInTheBackgroundFollowTheGraph()
    {
        QFETCH(bool, renamedMeanwhile);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("films.mavulibrary"));
        app(QStringLiteral("Éternel"));
        app(QStringLiteral("Eternity"));
        app(QStringLiteral("Beta"));
        // Saved and reopened, so the titles in the second context come from the file. This is the
        // case where the background preparation applies.
        QVERIFY(context->saveAs(file, StoreType::Sqlite));

        ManagedObjectContext opened(CollectionModel::shared());
        QVERIFY(opened.open(file, StoreType::Sqlite));
        // The spy is connected before the work starts, so a quick finish is not missed.
        QSignalSpy prepared(&opened, &ManagedObjectContext::textSearchPrepared);
        opened.prepareTextSearchInBackground();
        const auto contains = [](const QString& text) {
            FetchRequest r = App::fetchRequest();
            r.predicate = Predicate::compare(QStringLiteral("title"), Predicate::Contains, text, Predicate::CaseDiacriticInsensitive);
            r.sortDescriptors = {SortDescriptor(QStringLiteral("title"))};
            return r;
        };
        // The rename happens after the background work has begun and before its result arrives, so
        // the result must not bring back the old title "Eternity".
        if (renamedMeanwhile) {
            const auto eternity = opened.fetch<App>(contains(QStringLiteral("eternity")));
            QVERIFY(eternity && eternity->size() == 1);
            eternity->first()->setTitle(QStringLiteral("Galaxy"));
        }
        // Spins the event loop until the prepared signal is delivered, which is when the
        // background result is taken in.
        QTRY_COMPARE(prepared.count(), 1);
        QStringList found = titlesOf(opened.fetch<App>(contains(QStringLiteral("ETE"))));
        // Re-sorted by code point, so the expectation does not depend on where the title sort
        // places the accented É.
        found.sort();
        QCOMPARE(found, renamedMeanwhile ? QStringList({"Éternel"}) : QStringList({"Eternity", "Éternel"}));
        QCOMPARE(titlesOf(opened.fetch<App>(contains(QStringLiteral("gal")))),
                 renamedMeanwhile ? QStringList({"Galaxy"}) : QStringList());
    }

    // Each kind of change, an attribute, a relationship or a delete, must strictly raise the
    // count. A caller comparing two counts can therefore detect any edit in between.
    void everyChangeGrowsTheChangeCount()
    {
        App* a = app(QStringLiteral("A"));
        quint64 before = context->changeCount();
        a->setTitle(QStringLiteral("B"));
        QVERIFY(context->changeCount() > before);
        before = context->changeCount();
        a->tags().add(tag(QStringLiteral("t")));
        QVERIFY(context->changeCount() > before);
        before = context->changeCount();
        context->deleteObject(a);
        QVERIFY(context->changeCount() > before);
    }

    void predicates_data()
    {
        QTest::addColumn<Predicate>("predicate");
        QTest::addColumn<QStringList>("expected");
        // Shorthand for the flag that folds both case and accents.
        const int cd = Predicate::CaseDiacriticInsensitive;
        // Fixture from predicates(): "Été" has rating 4, tag "Dev", category "c" and path
        // "/apps/Été". "web" has an https path, launch 6, tag "x" of colour 3 and no category. The
        // untitled app is unavailable, has no tags and no path, and sits in "c".
        QTest::newRow("path equal") << Predicate::compare("path", Predicate::Equal, QStringLiteral("/apps/Été"))
                                    << QStringList { "Été" };
        QTest::newRow("diacritics and case folded") << Predicate::compare("title", Predicate::Contains, QStringLiteral("ETE"), cd)
                                                    << QStringList { "Été" };
        // Folding case alone leaves É distinct from e, so nothing matches.
        QTest::newRow("case only keeps accents") << Predicate::compare("title", Predicate::Contains, QStringLiteral("ete"), Predicate::CaseInsensitive)
                                                 << QStringList {};
        // An Equal on a tag name is exact: "Dev" matches the tag "Dev".
        QTest::newRow("tag exactly") << Predicate::any("tags.name", Predicate::Equal, QStringLiteral("Dev"))
                                     << QStringList { "Été" };
        QTest::newRow("tag colour") << Predicate::any("tags.color", Predicate::Equal, 3) << QStringList { "web" };
        QTest::newRow("no category") << Predicate::count("categories", Predicate::Equal, 0) << QStringList { "web" };
        QTest::newRow("no tags") << Predicate::count("tags", Predicate::Equal, 0) << QStringList { "<none>" };
        QTest::newRow("unavailable") << Predicate::compare("available", Predicate::Equal, 0) << QStringList { "<none>" };
        QTest::newRow("launched often") << Predicate::compare("launch", Predicate::Greater, 5) << QStringList { "web" };
        // Like with "*" matches the https path. The untitled app has no path and does not match.
        QTest::newRow("web apps") << Predicate::compare("path", Predicate::Like, QStringLiteral("http*")) << QStringList { "web" };
        QTest::newRow("rating") << Predicate::compare("rating", Predicate::Equal, 4) << QStringList { "Été" };
        // A null QVariant matches the absent title only.
        QTest::newRow("absent title") << Predicate::compare("title", Predicate::Equal, QVariant()) << QStringList { "<none>" };
        // An OR of no operands matches nothing.
        QTest::newRow("nothing from empty or") << Predicate::orOf({}) << QStringList {};
        QTest::newRow("not") << Predicate::notOf(Predicate::compare("available", Predicate::Equal, true)) << QStringList { "<none>" };
    }

    void predicates()
    {
        QFETCH(Predicate, predicate);
        QFETCH(QStringList, expected);
        App* ete = app(QStringLiteral("Été"));
        ete->setRating(4);
        ete->tags().add(tag(QStringLiteral("Dev")));
        App* web = app(QStringLiteral("web"), QStringLiteral("https://example.org"));
        web->setLaunch(6);
        web->tags().add(tag(QStringLiteral("x"), 3));
        // Inserted directly instead of through app(), so it has neither title nor path.
        App* none = context->insertNew<App>();
        none->setAvailable(false);
        category(QStringLiteral("c"), { ete, none });
        FetchRequest r = App::fetchRequest();
        r.predicate = predicate;
        // No sort descriptor is set, so the expected lists follow insertion order.
        QCOMPARE(titlesOf(context->fetch<App>(r)), expected);
        // Evaluating one object agrees with the fetch.
        for (App* a : { ete, web, none })
            QCOMPARE(predicate.evaluate(*a), expected.contains(titles({ a }).first()));
    }

    void sorting_data()
    {
        QTest::addColumn<SortDescriptor>("descriptor");
        QTest::addColumn<QStringList>("expected");
        // Plain comparison puts the missing title first, then code-point order. "App 10" comes
        // before "App 9" because '1' < '9', "Zed" before "beta" because capitals come first, and É
        // after every ASCII letter.
        QTest::newRow("plain, missing first") << SortDescriptor("title") << QStringList { "<none>", "App 10", "App 9", "Zed", "beta", "Éclair" };
        QTest::newRow("descending, missing last") << SortDescriptor("title", false) << QStringList { "Éclair", "beta", "Zed", "App 9", "App 10", "<none>" };
        // Case-insensitive localized order puts "beta", "Éclair" and "Zed" in alphabetical order,
        // but digits are still compared one by one.
        QTest::newRow("localized case-insensitive") << SortDescriptor("title", true, SortDescriptor::LocalizedCaseInsensitive)
                                                    << QStringList { "<none>", "App 10", "App 9", "beta", "Éclair", "Zed" };
        // The standard localized order compares runs of digits as numbers, so 9 sorts before 10.
        QTest::newRow("localized standard") << SortDescriptor("title", true, SortDescriptor::LocalizedStandard)
                                            << QStringList { "<none>", "App 9", "App 10", "beta", "Éclair", "Zed" };
        // Orders by length. "App 10" and "Éclair" both have six characters, and the expected list
        // keeps them in the order they were inserted.
        QTest::newRow("comparator") << SortDescriptor::withComparator("title", true, [](const QVariant& a, const QVariant& b) {
            return int(a.toString().size()) - int(b.toString().size());
        }) << QStringList { "<none>", "Zed", "beta", "App 9", "App 10", "Éclair" };
    }

    void sorting()
    {
        QFETCH(SortDescriptor, descriptor);
        QFETCH(QStringList, expected);
        for (const char* t : { "Zed", "beta", "App 10", "Éclair", "App 9" })
            app(QString::fromUtf8(t));
        // One untitled app, to show where a missing value sorts.
        context->insertNew<App>();
        FetchRequest r = App::fetchRequest();
        r.sortDescriptors = { descriptor };
        QCOMPARE(titlesOf(context->fetch<App>(r)), expected);
    }

    // Launches are i % 3: App 2 and App 5 have 2, App 1 and App 4 have 1. Descending by launch,
    // then descending by title, gives App 5, App 2, App 4, App 1, and so on. The limit of 3 cuts
    // that list after App 4.
    void limitAndSecondKey()
    {
        for (int i = 0; i < 6; ++i) {
            App* a = app(QStringLiteral("App %1").arg(i));
            a->setLaunch(i % 3);
        }
        FetchRequest r = App::fetchRequest();
        r.sortDescriptors = { SortDescriptor("launch", false), SortDescriptor("title", false) };
        r.fetchLimit = 3;
        QCOMPARE(titlesOf(context->fetch<App>(r)), QStringList({ "App 5", "App 2", "App 4" }));
    }

    void badRequestsFail()
    {
        // An unknown entity makes execute return no value.
        FetchRequest r(QStringLiteral("Nope"));
        QVERIFY(!context->execute(r).has_value());
        r = App::fetchRequest();
        r.predicate = Predicate::compare("nope", Predicate::Equal, 1);
        QString why;
        // An unknown key in a predicate also fails, the message names the key, and count() reports
        // -1 for the same request.
        QVERIFY(!context->execute(r, &why).has_value());
        QVERIFY(why.contains(QLatin1String("nope")));
        QCOMPARE(context->count(r), -1);
    }

    void urisResolveOnlyInTheirCollection()
    {
        Category* c = category(QStringLiteral("Work"));
        // A fresh context gives its first Category the number 1, hence the path ending
        // "/Category/p1". The part before that path tells collections apart.
        const QUrl uri = context->uriRepresentation(c->objectID());
        QVERIFY(uri.toString().startsWith(QLatin1String("x-mavu://")));
        QVERIFY(uri.toString().endsWith(QLatin1String("/Category/p1")));
        QCOMPARE(context->existingObject(context->objectIDForURIRepresentation(uri)), c);

        ManagedObjectContext other(CollectionModel::shared());
        Category* twin = other.insertNew<Category>();
        // The other context numbers its first Category the same, yet the URI does not resolve
        // there, because the collection part differs.
        QCOMPARE(twin->objectID().number(), c->objectID().number());
        QVERIFY(other.objectIDForURIRepresentation(uri).isNull());

        const QString base = uri.toString().section(QLatin1Char('/'), 0, 2);
        // Each variant changes one thing: number 0, a number without "p", trailing text, an
        // unknown entity, a query, a foreign collection, a foreign scheme, or an empty URI. None
        // may resolve to an object.
        for (const QString& bad : { base + "/Category/p0", base + "/Category/1", base + "/Category/p1x", base + "/Nope/p1",
                                    base + "/Category/p1?x=1", QStringLiteral("x-mavu://nonsense/Category/p1"),
                                    QStringLiteral("https://example.org/Category/p1"), QString() }) {
            QVERIFY2(!context->existingObject(context->objectIDForURIRepresentation(QUrl(bad))), qPrintable(bad));
        }
        // After a delete, the same URI resolves to nothing.
        context->deleteObject(c);
        QCOMPARE(context->existingObject(context->objectIDForURIRepresentation(uri)), nullptr);
    }

    void changesAreAnnouncedOncePerPass()
    {
        QList<int> sizes; // inserted, updated, deleted of each announcement
        QObject listener;
        // The observer listens to this context only and records three sizes for each announcement.
        NotificationCenter::defaultCenter().addObserver(&listener, ManagedObjectContext::ObjectsDidChangeNotification,
            context.get(), [&](const Notification& n) {
                sizes << ManagedObjectContext::objectsIn(n, ManagedObjectContext::InsertedKey).size()
                      << ManagedObjectContext::objectsIn(n, ManagedObjectContext::UpdatedKey).size()
                      << ManagedObjectContext::objectsIn(n, ManagedObjectContext::DeletedKey).size();
            });
        App* a = app(QStringLiteral("A"));
        App* b = app(QStringLiteral("B"));
        a->setRating(2);
        // Nothing is announced until the pass ends.
        QVERIFY(sizes.isEmpty());
        endPass();
        // The rating set in the same pass as the insertion is not reported as an update, giving 2
        // inserted, 0 updated and 0 deleted.
        QCOMPARE(sizes, QList<int>({ 2, 0, 0 }));
        a->setRating(3);
        context->deleteObject(b);
        App* gone = app(QStringLiteral("C"));
        context->deleteObject(gone); // inserted and deleted in one pass: not announced
        endPass();
        // The second pass reports A as updated and B as deleted. C was inserted and deleted within
        // the pass and appears in neither.
        QCOMPARE(sizes, QList<int>({ 2, 0, 0, 0, 1, 1 }));
        endPass();
        // A pass with no changes announces nothing.
        QCOMPARE(sizes.size(), 6);
    }

    void valuesKeepTheirTypes()
    {
        App* a = app(QStringLiteral("A"));
        // Values of the wrong type are refused: text for a number, 40000 for rating, which exceeds
        // the 16-bit range, a number for the title, and an unknown key.
        QVERIFY(!a->setValue(QStringLiteral("rating"), QStringLiteral("3")));
        QVERIFY(!a->setValue(QStringLiteral("rating"), 40000));
        QVERIFY(!a->setValue(QStringLiteral("title"), 3));
        QVERIFY(!a->setValue(QStringLiteral("nope"), 3));
        QVERIFY(a->setValue(QStringLiteral("rating"), 5));
        // The accepted rating reads back as a 32-bit integer QVariant.
        QCOMPARE(a->value(QStringLiteral("rating")), QVariant(qint32(5)));
        // An empty title stays distinct from an absent one.
        a->setTitle(QStringLiteral(""));
        QVERIFY(!a->title().isNull());
        a->setTitle(QString());
        QVERIFY(a->title().isNull());
        QCOMPARE(a->value(QStringLiteral("launch")), QVariant(qint32(0)));
    }

    // Dates are kept from year 1 to year 9999; one outside is refused where it is set, as an
    // integer out of its range is, so no save ever writes it.
    void datesOutsideTheKeptYearsAreRefused_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<bool>("accepted");
        const auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); };
        QTest::newRow("first millisecond of year 1") << at(kEarliestDateMsecs) << true;
        QTest::newRow("last millisecond of year 9999") << at(kLatestDateMsecs) << true;
        QTest::newRow("before year 1") << at(kEarliestDateMsecs - 1) << false;
        QTest::newRow("year 10000") << at(kLatestDateMsecs + 1) << false;
        // 23:30 at one hour west of UTC is 00:30 UTC on the first day of year 10000, so it is
        // refused even though its local date is in year 9999.
        QTest::newRow("year 9999 in a zone west of UTC")
            << QDateTime(QDate(9999, 12, 31), QTime(23, 30), Qt::OffsetFromUTC, -3600) << false;
        QTest::newRow("far future") << QDateTime(QDate(200000, 1, 1), QTime(0, 0), Qt::UTC) << false;
    }

    void datesOutsideTheKeptYearsAreRefused()
    {
        QFETCH(QDateTime, date);
        QFETCH(bool, accepted);
        const QDateTime before = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        App* a = app(QStringLiteral("A"));
        // Gives datecreated a known value, so a refused set can be seen leaving it unchanged.
        a->setDatecreated(before);
        // datemodified has never been set, so after a refused setValue it is still invalid, as
        // checked at the end.
        QCOMPARE(a->setValue(QStringLiteral("datemodified"), date), accepted);
        // The typed setter refuses the same dates that setValue does; when it refuses, datecreated
        // keeps the epoch value set above.
        a->setDatecreated(date);
        QCOMPARE(a->datecreated(), accepted ? date : before);
        QCOMPARE(a->value(QStringLiteral("datemodified")).isValid(), accepted);
    }
};

MAVU_TEST_MAIN(TestCollectionContext)
#include "tst_collectioncontext.moc"
