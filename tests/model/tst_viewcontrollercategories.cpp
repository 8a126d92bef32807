// The categories of a collection window: the defaults of a new collection, their order, names
// and types, renaming and deleting with their undo titles, the remembered current category and
// what the window refreshes after an undo or redo.
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/MyUndoManager.h"
#include "platform/core/Dispatch.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QSignalSpy>
#include "ControllerTest.h"

#include "CollectionFixtures.h"
#include "TestMain.h"

#include <QtTest>

using platform::ManagedObjectContext;

namespace {

// Key under which the current category is remembered in the user defaults. init and cleanup both
// remove it, so a value left by an earlier test cannot choose the current category of the next.
const QString CategoryCurrent = QStringLiteral("CategoryCurrent");


// The category's object URI as a string, the same form that saveDefaultCategory is expected to
// store under CategoryCurrent.
QString uriOf(Category* c)
{
    return c->managedObjectContext()->uriRepresentation(c->objectID()).toString();
}

} // namespace

class TestViewControllerCategories : public testsupport::ControllerTest {
    Q_OBJECT


    // Ends the event-loop pass so that the edits made so far form one undo step.
    void step() { testsupport::endEventLoopPass(); }

private Q_SLOTS:
    // The remembered category is removed before makeController, so the controller starts with
    // nothing remembered.
    void init()
    {
        platform::UserDefaults::standard().remove(CategoryCurrent);
        makeController(false);
    }

    // The key is removed again after releaseController, so nothing remembered during this test
    // reaches the next one.
    void cleanup()
    {
        releaseController();
        platform::UserDefaults::standard().remove(CategoryCurrent);
    }

    // A fresh collection's defaults are made without an undo step: canUndo stays false and the
    // menu shows the bare "Undo". The classic "My Collection" comes first and is current, and the
    // special one is listed after it.
    void newCollectionGetsTwoCategoriesWithNothingToUndo()
    {
        vc->fetchCategories();
        step();
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"My Collection", "@RunningApps"}));
        QCOMPARE(vc->currentCategory()->name(), QStringLiteral("My Collection"));
        QVERIFY(vc->apps() && vc->apps()->isLive());
        QVERIFY(!vc->isRunningAppsCategory());
        QVERIFY(!undo->canUndo());
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo"));

        // Fetching again finds them and makes nothing new.
        vc->fetchCategories();
        // A second fetch keeps the count at 2, so the defaults are made only when no category
        // exists yet.
        QCOMPARE(context->count(Category::fetchRequest()), 2);
    }

    // The expected order puts classic categories first, sorted regardless of case (Alpha, beta,
    // Gamma), then the special ones sorted the same way (@apps, @Tools). The first listed becomes
    // current because nothing is remembered.
    void classicFirstThenSpecialEachByName()
    {
        for (const char* name : {"beta", "Alpha", "@Tools", "Gamma", "@apps"})
            vc->newCategory(QString::fromUtf8(name));
        vc->fetchCategories();
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", "beta", "Gamma", "@apps", "@Tools"}));
        QCOMPARE(vc->currentCategory()->name(), QStringLiteral("Alpha"));
    }

    // One leading at sign makes the category special and is stripped once, so "@@x" becomes the
    // special "@x". An at sign elsewhere is plain text. A name left empty, given as "" or as "@",
    // becomes "Untitled Category".
    void newCategoryNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("special");
        QTest::newRow("plain") << "Work" << "Work" << false;
        QTest::newRow("at sign") << "@Tools" << "Tools" << true;
        QTest::newRow("only at sign") << "@" << "Untitled Category" << true;
        QTest::newRow("empty") << "" << "Untitled Category" << false;
        QTest::newRow("two at signs") << "@@x" << "@x" << true;
        QTest::newRow("at sign inside") << "a@b" << "a@b" << false;
    }

    void newCategoryNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, name);
        QFETCH(bool, special);
        Category* c = vc->newCategory(given);
        QVERIFY(c);
        QCOMPARE(c->name(), name);
        QCOMPARE(c->special(), special);
        QVERIFY(!vc->categories()); // listing it is the caller's business
        // Closing the event-loop pass makes the creation one undo step, which gives the "Undo New
        // Category" title.
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo New Category"));
        undo->undo();
        QCOMPARE(undo->redoMenuItemTitle(), QStringLiteral("Redo New Category"));
        // Undoing the one step removes the category, so none is left.
        QCOMPARE(context->count(Category::fetchRequest()), 0);
    }

    // An at sign at the front of the new name sets the type both ways. An empty new name is kept
    // empty rather than becoming "Untitled Category", unlike newCategory.
    void rename_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("special");
        QTest::newRow("classic made special") << "Home" << "@Work" << "Work" << true;
        QTest::newRow("special made classic") << "@Tools" << "Home" << "Home" << false;
        QTest::newRow("special stays special") << "@Tools" << "@Kit" << "Kit" << true;
        QTest::newRow("empty name kept") << "Home" << "" << "" << false;
    }

    void rename()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, name);
        QFETCH(bool, special);
        // The category is made with registration off, so the rename is the only undo step and
        // canUndo is false after a single undo.
        undo->disableUndoRegistration();
        Category* c = vc->newCategory(from);
        undo->enableUndoRegistration();
        const QString oldName = c->name();
        const bool oldSpecial = c->special();
        vc->setCurrentCategory(c);

        vc->renameCategoryWith(to);
        QCOMPARE(c->name(), name);
        // The empty name of the last row must be an empty string, not a null one.
        QVERIFY(!c->name().isNull());
        QCOMPARE(c->special(), special);
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Rename Category"));

        undo->undo(); // one step brings back name and type
        QCOMPARE(c->name(), oldName);
        QCOMPARE(c->special(), oldSpecial);
        QVERIFY(!undo->canUndo());
    }

    // No category has been fetched or set, so the rename registers nothing.
    void renameWithoutCurrentCategoryDoesNothing()
    {
        vc->renameCategoryWith(QStringLiteral("X"));
        step();
        QVERIFY(!undo->canUndo());
    }

    // Deleting the current category forgets the remembered one, falls back to the first remaining
    // category, and relists the categories. Its apps stay in the collection, and undo brings back
    // the category together with its link to the app.
    void deleteCurrentCategory()
    {
        vc->fetchCategories();
        Category* mine = vc->currentCategory();
        Category* work = vc->newCategory(QStringLiteral("Work"));
        App* app = context->insertNew<App>();
        work->apps().append(app);
        step();
        vc->setCurrentCategory(work);
        // Remembering work lets the test check that deleting it removes the stored key.
        vc->saveDefaultCategory(work);

        vc->deleteCurrentCategory();
        QVERIFY(work->isDeleted());
        QVERIFY(!app->isDeleted()); // its apps stay in the collection
        QCOMPARE(context->count(App::fetchRequest()), 1);
        QVERIFY(!platform::UserDefaults::standard().contains(CategoryCurrent));
        QCOMPARE(vc->currentCategory(), mine);
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"My Collection", "@RunningApps"}));
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Delete Category"));

        undo->undo();
        QVERIFY(!work->isDeleted());
        QCOMPARE(work->apps().toList(), QList<App*>{app});
    }

    // With the only category deleted, the defaults come back, and the step is still titled "Undo
    // Delete Category" after the pass ends.
    void deletingTheOnlyCategoryBringsBackTheDefaults()
    {
        Category* only = vc->newCategory(QStringLiteral("Only"));
        vc->fetchCategories();
        QCOMPARE(vc->currentCategory(), only);
        vc->deleteCurrentCategory();
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"My Collection", "@RunningApps"}));
        QCOMPARE(vc->currentCategory()->name(), QStringLiteral("My Collection"));
        step();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Delete Category"));
    }

    // Only the URI of a live category of this context is restored. A same-named category of
    // another context, plain text, a number, a deleted category or an app's URI all fall back to
    // the first category, "First".
    void restoresRememberedCategory_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("current");
        QTest::newRow("missing") << "missing" << "First";
        QTest::newRow("this collection") << "second" << "Second";
        QTest::newRow("another collection") << "other" << "First";
        QTest::newRow("not a URL") << "text" << "First";
        QTest::newRow("a number") << "number" << "First";
        QTest::newRow("a deleted category") << "deleted" << "First";
        QTest::newRow("an app of this collection") << "app" << "First";
    }

    void restoresRememberedCategory()
    {
        QFETCH(QString, stored);
        QFETCH(QString, current);
        vc->newCategory(QStringLiteral("First"));
        Category* second = vc->newCategory(QStringLiteral("Second"));
        Category* gone = vc->newCategory(QStringLiteral("Gone"));
        App* app = context->insertNew<App>();
        // A second context on the same model, whose category named "Second" must not be picked by
        // its name.
        ManagedObjectContext other(CollectionModel::shared());
        Category* foreign = other.insertNew<Category>();
        foreign->setName(QStringLiteral("Second"));

        auto& defaults = platform::UserDefaults::standard();
        if (stored == QLatin1String("second"))
            vc->saveDefaultCategory(second);
        else if (stored == QLatin1String("other"))
            vc->saveDefaultCategory(foreign);
        else if (stored == QLatin1String("text"))
            defaults.set(CategoryCurrent, QStringLiteral("not a url at all"));
        else if (stored == QLatin1String("number"))
            defaults.set(CategoryCurrent, 3);
        else if (stored == QLatin1String("deleted")) {
            // Remembered first and then deleted, so the stored URI names a deleted object.
            vc->saveDefaultCategory(gone);
            context->deleteObject(gone);
        } else if (stored == QLatin1String("app"))
            defaults.set(CategoryCurrent, context->uriRepresentation(app->objectID()).toString());
        // Checks that saveDefaultCategory stores the URI in the form uriOf builds.
        if (stored == QLatin1String("second"))
            QCOMPARE(defaults.stringForKey(CategoryCurrent), uriOf(second));

        vc->fetchCategories();
        QVERIFY(vc->currentCategory());
        QCOMPARE(vc->currentCategory()->name(), current);
        // The restored category must belong to the test's own context, not to the other one.
        QCOMPARE(vc->currentCategory()->managedObjectContext(), context.get());
        // None of the three categories holds an app, so the shown list is empty.
        QCOMPARE(vc->apps()->count(), 0);
    }

    // A did-save notification from the context writes the current category's URI. Passing nullptr
    // to saveDefaultCategory leaves the stored value as it was.
    void savingRemembersTheCurrentCategory()
    {
        vc->fetchCategories();
        Category* mine = vc->currentCategory();
        // The notification is built by hand; no save of the context takes place.
        vc->managedContextDidSave({ManagedObjectContext::DidSaveNotification, context.get(), {}});
        QCOMPARE(platform::UserDefaults::standard().stringForKey(CategoryCurrent), uriOf(mine));
        vc->saveDefaultCategory(nullptr); // nothing to remember
        QCOMPARE(platform::UserDefaults::standard().stringForKey(CategoryCurrent), uriOf(mine));
    }

    // The running-apps view is chosen by the exact name "RunningApps", special or classic. Case
    // matters, as the "runningapps" row shows.
    void runningAppsShowsRunningApplications_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("special");
        QTest::addColumn<bool>("running");
        QTest::newRow("special") << "RunningApps" << true << true;
        QTest::newRow("classic") << "RunningApps" << false << true;
        QTest::newRow("other special") << "Tools" << true << false;
        QTest::newRow("other case") << "runningapps" << true << false;
    }

    void runningAppsShowsRunningApplications()
    {
        QFETCH(QString, name);
        QFETCH(bool, special);
        QFETCH(bool, running);
        Category* c = vc->newCategory(name);
        c->setSpecial(special);
        QSignalSpy flag(vc.get(), &ViewController::runningAppsCategoryDidChange);
        QSignalSpy rebuild(vc.get(), &ViewController::runningAppsUpdateRequested);
        QSignalSpy shown(vc.get(), &ViewController::appsDidChange);
        // Each spy starts counting here, so only the signals of this one refresh are compared.
        vc->refreshAppsForCategory(c);
        QCOMPARE(vc->isRunningAppsCategory(), running);
        QCOMPARE(flag.size(), 1);
        QCOMPARE(flag.first().first().toBool(), running);
        QCOMPARE(shown.size(), 1);
        // The running-apps category shows no app list; any other category shows one.
        QCOMPARE(bool(vc->apps()), !running);
        // A running-apps update is requested only for that category, once.
        QCOMPARE(rebuild.size(), running ? 1 : 0);
        if (running)
            QCOMPARE(rebuild.first().first().toBool(), false); // without reloading the grid
    }

    // After an undo: names of category edits (the empty name included) refetch the categories;
    // names of app edits refresh the side-bar editor; anything else reloads the grid.
    void undoReactions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("refetch");
        QTest::addColumn<bool>("editor");
        // Each title becomes its own named step, and the last one is undone. So the step left to
        // undo and the step to redo carry the table's names. In the first row, the step left to
        // undo is the unnamed one before it.
        QTest::newRow("only edit undone") << QStringList{"AppMoved"} << true << false;
        QTest::newRow("category edit before") << QStringList{"CategoryRenamed", "AppAdded"} << true << false;
        QTest::newRow("rename after a move") << QStringList{"AppMoved", "AppRenamed"} << false << true;
        QTest::newRow("tag added after icon change") << QStringList{"ModifyIcon", "TagAdded"} << false << true;
        QTest::newRow("app edits") << QStringList{"AppMoved", "AppAdded"} << false << false;
        QTest::newRow("category type undone") << QStringList{"AppAdded", "CategoryTypeChanged"} << true << false;
    }

    void undoReactions()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, refetch);
        QFETCH(bool, editor);
        vc->fetchCategories();
        App* app = context->insertNew<App>();
        step();
        // Drops the app insertion, so only the named steps are on the stack.
        undo->removeAllActions();
        for (const QString& name : steps) {
            // Changing the title is the edit that makes a step; setActionName names it before
            // step() closes it.
            app->setTitle(name);
            undo->setActionName(name);
            step();
        }
        undo->undo();

        // The spies start after the undo, so they count only the reactions to the notification
        // delivered below.
        QSignalSpy categoryChanged(vc.get(), &ViewController::currentCategoryDidChange);
        QSignalSpy editorRefresh(vc.get(), &ViewController::editorRefreshRequested);
        QSignalSpy reload(vc.get(), &ViewController::collectionViewReloadRequested);
        QSignalSpy scrubber(vc.get(), &ViewController::touchBarScrubberReloadRequested);
        vc->undoManagerNotification({platform::UndoManager::DidUndoChangeNotification, undo.get(), {}});
        QCOMPARE(categoryChanged.size(), refetch ? 1 : 0);
        QCOMPARE(editorRefresh.size(), editor ? 1 : 0);
        // A grid reload and a scrubber reload go together, and happen exactly when the categories
        // are not refetched.
        QCOMPARE(reload.size(), refetch ? 0 : 1);
        QCOMPARE(scrubber.size(), refetch ? 0 : 1);
    }

    // An undo notification from a manager other than the window's own reloads the grid without
    // refetching the categories.
    void undoOfAnotherManagerReloadsTheGrid()
    {
        vc->fetchCategories();
        MyUndoManager another;
        // A work item that does nothing, queued only so its cancellation can be observed.
        auto check = std::make_shared<platform::WorkItem>([](platform::WorkItem&) {});
        vc->checkAppAvailabilityTasks().append(check);
        QSignalSpy categoryChanged(vc.get(), &ViewController::currentCategoryDidChange);
        QSignalSpy reload(vc.get(), &ViewController::collectionViewReloadRequested);
        vc->undoManagerNotification({platform::UndoManager::DidUndoChangeNotification, &another, {}});
        QCOMPARE(categoryChanged.size(), 0);
        QCOMPARE(reload.size(), 1);
        // Pending availability checks are cancelled first.
        QVERIFY(check->isCancelled());
        QVERIFY(vc->checkAppAvailabilityTasks().isEmpty());
    }
};

MAVU_TEST_MAIN(TestViewControllerCategories)
#include "tst_viewcontrollercategories.moc"
