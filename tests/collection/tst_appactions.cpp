// What a collection window does to its selected app: removing it from the category, deleting it
// from the collection behind a confirmation that can be silenced, adding it to and moving it to
// another category from their menus (toasts and undo titles), and the background check that
// marks apps whose file went away.
#include "AlertResponder.h"
#include "CollectionFixtures.h"
#include "ControllerTest.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "platform/core/Dispatch.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// "title|text|standard icon" of every toast on screen, or "title|text|image" for a picture.
QStringList toastLinesWithIcon()
{
    QStringList lines;
    for (platform::Toast* toast : platform::Toasts::shared().messages()) {
        // A picture icon has no standard number, so it is written as "image"; otherwise the
        // standard icon's number, such as 1 or 2, is used.
        const QString icon = toast->icon().isImage() ? QStringLiteral("image") : QString::number(toast->icon().standard);
        lines << QStringLiteral("%1|%2|%3").arg(toast->title(), toast->text(), icon);
    }
    return lines;
}

} // namespace

class TestAppActions : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<Document> document;

    // Looks the category up by name through the controller on every call.
    Category* category(const QString& name) const { return testsupport::categoryNamed(*vc, name); }

    // The category's position in the controller's list; it picks the current category and is added
    // to 600 to form menu item tags.
    int indexOf(const QString& name) const { return int(vc->categories()->indexOf(category(name))); }

    // Work holds "App 0", "App 1", "App 2" and is current; Games holds one app of its own.
    void makeCollection()
    {
        // Each entry is a name and an app count; the three apps of Work and the one of Games make
        // the four apps appCount reports.
        testsupport::makeCategories(*vc, {"Work:3", "Games:1"});
        vc->switchToCategoryWithId(indexOf(QStringLiteral("Work")));
        // The category switch finishes in the event loop, so the view holds Work's apps before a
        // test selects one.
        testsupport::endEventLoopPass();
    }

    // Selects the item at index without scrolling; the controller's actions work on this
    // selection.
    void select(int index) { vc->appCollectionView()->selectItems({index}, platform::ScrollPosition::None); }

    platform::MenuItem* categoryItem(const QString& name, const QString& title)
    {
        // The test object parents the item, so items made here are freed with it.
        auto* item = new platform::MenuItem(title, QString(), QString(), this);
        // The category actions find their target from the tag, 600 plus the index, for example 601
        // for index 1; the title is set separately so a row can make the two disagree.
        item->setTag(600 + indexOf(name));
        return item;
    }

    // Counts every App in the store, whatever its categories, so removing from a category leaves
    // it at 4 while deleting lowers it.
    int appCount() const { return context->count(App::fetchRequest()); }

    // The check pauses on the virtual clock between apps: time moves on in small steps while
    // the test waits for the background thread.
    bool settle(const std::function<bool()>& done)
    {
        // At most 1000 steps of 0.01 s, ten virtual seconds, each with a 1 ms real wait for the
        // background thread; the result is the condition's last value.
        for (int i = 0; i < 1000 && !done(); ++i) {
            clock->advance(0.01);
            QTest::qWait(1);
        }
        return done();
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh document, which is given to the controller right after the
        // controller is made.
        document = std::make_unique<Document>();
        makeController();
        vc->setDocument(document.get());
    }

    void cleanup()
    {
        // Toasts are shared by all tests, so each test starts with none on screen.
        platform::Toasts::shared().dismissAll();
        // The controller is released before the document it was given is destroyed.
        releaseController();
        document.reset();
    }

    void removeTakesTheAppOutOfTheCategory_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("toast");
        QTest::newRow("titled") << "Editor" << "Application Removed|Editor removed from Work.|2";
        // With an empty title the app is called App in the toast.
        QTest::newRow("without title") << "" << "Application Removed|App removed from Work.|2";
    }
    void removeTakesTheAppOutOfTheCategory()
    {
        QFETCH(QString, title);
        QFETCH(QString, toast);
        makeCollection();
        App* app = category(QStringLiteral("Work"))->apps().at(1);
        app->setTitle(title);
        testsupport::endEventLoopPass();
        select(1);
        vc->removeSelectedApp(nullptr);

        QCOMPARE(testsupport::appTitles(category(QStringLiteral("Work"))), QStringList({"App 0", "App 2"}));
        QCOMPARE(vc->appCollectionView()->numberOfItems(), 2);
        QCOMPARE(appCount(), 4); // still in the collection
        QCOMPARE(toastLinesWithIcon(), QStringList{toast});
        // The undo title is checked only after one event-loop pass.
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Remove App"));
    }

    void deleteAsksUntilSilenced_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("searching"); // in search mode Remove deletes
        QTest::newRow("Delete") << "Editor" << false;
        QTest::newRow("Remove while searching") << "Editor" << true;
        QTest::newRow("without title") << "" << false;
    }
    void deleteAsksUntilSilenced()
    {
        QFETCH(QString, title);
        QFETCH(bool, searching);
        makeCollection();
        category(QStringLiteral("Work"))->apps().at(0)->setTitle(title);
        testsupport::endEventLoopPass();
        vc->appCollectionView()->setIsSearching(searching);
        // In search mode the delete is reached through Remove, so the same checks hold for both
        // calls.
        const auto act = [&] { searching ? vc->removeSelectedApp(nullptr) : vc->deleteSelectApp(nullptr); };
        const QString shown = title.isEmpty() ? QStringLiteral("App") : title;
        // Every alert is answered by ticking the suppression box and pressing the first button,
        // Delete.
        testsupport::AlertResponder responder([](platform::Alert& alert) {
            alert.setSuppressionButtonState(true);
            return platform::Alert::FirstButtonReturn;
        });

        select(0);
        act();
        QCOMPARE(responder.alerts().size(), 1);
        const platform::AlertRecord asked = responder.alerts().first();
        QCOMPARE(asked.style, platform::AlertStyle::Critical);
        QCOMPARE(asked.messageText, QStringLiteral("Delete \"%1\" App from the collection?").arg(shown));
        QCOMPARE(asked.informativeText,
                 QStringLiteral("The app will be deleted from your collection and its information will be lost."));
        QCOMPARE(asked.buttons, QStringList({QStringLiteral("Delete \"%1\"").arg(shown), QStringLiteral("Cancel")}));
        QVERIFY(asked.showsSuppressionButton);
        QCOMPARE(asked.suppressionButtonTitle,
                 QStringLiteral("Do not show this message again until the end of the session."));
        // Deleting removes the app from the whole store: 4 apps become 3.
        QCOMPARE(appCount(), 3);
        QCOMPARE(toastLinesWithIcon(),
                 QStringList{QStringLiteral("Application Deleted|%1 deleted from the collection.|1").arg(shown)});
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Delete App"));

        // The ticked box silences the next delete in this window.
        select(0);
        act();
        // Still one alert: the second delete ran without asking and brought the count to 2.
        QCOMPARE(responder.alerts().size(), 1);
        QCOMPARE(appCount(), 2);
    }

    void declinedDeleteKeepsTheAppButHonoursTheBox()
    {
        makeCollection();
        testsupport::AlertResponder responder([](platform::Alert& alert) {
            alert.setSuppressionButtonState(true);
            // The second button is Cancel: the app stays and no toast appears.
            return platform::Alert::SecondButtonReturn;
        });
        select(0);
        vc->deleteSelectApp(nullptr);
        QCOMPARE(appCount(), 4);
        QVERIFY(toastLinesWithIcon().isEmpty());
        // The ticked box is kept even though the delete was cancelled, so this window asks no
        // more.
        QVERIFY(!vc->displayDeleteAlertDialog());
    }

    void withoutSelectionOrCategoryNothingHappens()
    {
        makeCollection();
        testsupport::AlertResponder responder;
        // Nothing is selected yet, so neither call does anything.
        vc->removeSelectedApp(nullptr);
        vc->deleteSelectApp(nullptr);
        select(0);
        // A selection without a current category is still refused by Remove.
        vc->setCurrentCategory(nullptr);
        vc->removeSelectedApp(nullptr);
        QCOMPARE(appCount(), 4);
        // The responder records any alert raised; none were.
        QVERIFY(responder.alerts().isEmpty());
        QVERIFY(toastLinesWithIcon().isEmpty());
    }

    void addToPutsTheAppIntoTheCategory()
    {
        makeCollection();
        select(2);
        vc->addToCategory(categoryItem(QStringLiteral("Games"), QStringLiteral("Games")));
        QCOMPARE(testsupport::appTitles(category(QStringLiteral("Games"))), QStringList({"App 0", "App 2"}));
        // Adding keeps the app in Work, and Games gets it after its own app.
        QCOMPARE(testsupport::appTitles(category(QStringLiteral("Work"))), QStringList({"App 0", "App 1", "App 2"}));
        QCOMPARE(toastLinesWithIcon(), QStringList{"Add to Games|App 2 added to Games|2"});
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Add App"));
    }

    void addToRefusals_data()
    {
        QTest::addColumn<QString>("title"); // of the menu item
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("toasts");
        // Adding to the category the app is already in shows only a toast with an empty title and
        // a picture.
        QTest::newRow("already there: only the duplicate toast") << "Work" << 0 << QStringList{"|App 0 already exists in Work|image"};
        // The tag still points at Games but the title differs, so the item is ignored without a
        // toast.
        QTest::newRow("stale menu item") << "Old Name" << 0 << QStringList();
        QTest::newRow("no selection") << "Games" << -1 << QStringList();
    }
    void addToRefusals()
    {
        QFETCH(QString, title);
        QFETCH(int, selected);
        QFETCH(QStringList, toasts);
        makeCollection();
        if (selected >= 0)
            select(selected);
        // Only the Work row aims the tag at Work; every other row aims it at Games, whatever its
        // title says.
        const QString target = title == QLatin1String("Work") ? title : QStringLiteral("Games");
        vc->addToCategory(categoryItem(target, title));
        QCOMPARE(category(QStringLiteral("Games"))->apps().count(), 1);
        QCOMPARE(category(QStringLiteral("Work"))->apps().count(), 3);
        QCOMPARE(toastLinesWithIcon(), toasts);
    }

    void moveToMovesTheAppBetweenCategories()
    {
        makeCollection();
        select(1);
        vc->moveToCategory(categoryItem(QStringLiteral("Games"), QStringLiteral("Games")));
        QCOMPARE(testsupport::appTitles(category(QStringLiteral("Work"))), QStringList({"App 0", "App 2"}));
        QCOMPARE(testsupport::appTitles(category(QStringLiteral("Games"))), QStringList({"App 0", "App 1"}));
        QCOMPARE(vc->appCollectionView()->numberOfItems(), 2);
        QCOMPARE(toastLinesWithIcon(), QStringList{"Move App|App 1 moved to Games.|image"});
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoMenuItemTitle(), QStringLiteral("Undo Move App"));
        // One undo restores both categories.
        undo->undo();
        QCOMPARE(testsupport::appTitles(category(QStringLiteral("Work"))), QStringList({"App 0", "App 1", "App 2"}));
        QCOMPARE(category(QStringLiteral("Games"))->apps().count(), 1);
    }

    void moveToTheCurrentCategoryChangesNothing()
    {
        makeCollection();
        select(1);
        vc->moveToCategory(categoryItem(QStringLiteral("Work"), QStringLiteral("Work")));
        testsupport::endEventLoopPass();
        QCOMPARE(testsupport::appTitles(category(QStringLiteral("Work"))), QStringList({"App 0", "App 1", "App 2"}));
        QVERIFY(toastLinesWithIcon().isEmpty());
        // Moving to the category the app is already in registers nothing to undo.
        QVERIFY(!undo->canUndo());
    }

    void moveWithoutCurrentCategoryOnlySaysSo()
    {
        makeCollection();
        select(1);
        App* app = vc->selectedApp();
        vc->setCurrentCategory(nullptr);
        // Clearing the current category keeps the selection, so the move gets as far as the
        // category check and stops there with a toast.
        QCOMPARE(vc->selectedApp(), app);
        vc->moveToCategory(categoryItem(QStringLiteral("Games"), QStringLiteral("Games")));
        QCOMPARE(category(QStringLiteral("Games"))->apps().count(), 1);
        QCOMPARE(toastLinesWithIcon(), QStringList{"|Cannot move the app, the current category is not know.|1"});
    }

    void availabilityFollowsTheFileAfterOneSecond_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("fileThere");
        // Each row sets the app's starting mark and whether its file exists; the check must flip
        // the mark either way.
        QTest::newRow("file removed") << true << false;
        QTest::newRow("file back") << false << true;
    }
    void availabilityFollowsTheFileAfterOneSecond()
    {
        QFETCH(bool, available);
        QFETCH(bool, fileThere);
        makeCollection();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tool"));
        if (fileThere)
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        // Setup changes are kept out of undo, so canUndo at the end shows that the check itself
        // registered nothing.
        undo->disableUndoRegistration();
        App* app = category(QStringLiteral("Work"))->apps().at(1);
        app->setPath(path);
        for (App* shown : category(QStringLiteral("Work"))->apps().toList())
            shown->setAvailable(shown == app ? available : true);
        App* web = category(QStringLiteral("Work"))->apps().at(2);
        // A web address is not checked as a file and stays available.
        web->setPath(QStringLiteral("https://example.org"));
        undo->enableUndoRegistration();
        testsupport::endEventLoopPass();

        vc->checkAppsAvailability();
        // Nothing changes before one second has passed since the check was asked for.
        clock->advance(0.9);
        QCOMPARE(app->available(), available);
        // At one second the background work starts, and settle then waits for its results.
        clock->advance(0.1);
        // Missing paths of the others (/apps/...) only count for apps marked available.
        App* first = category(QStringLiteral("Work"))->apps().at(0);
        QVERIFY(settle([&] { return app->available() == fileThere && !first->available(); }));
        QVERIFY(web->available());
        QVERIFY(!undo->canUndo());
    }

    void aNewCheckCancelsThePendingOne()
    {
        makeCollection();
        App* app = category(QStringLiteral("Work"))->apps().at(0);
        app->setAvailable(true);
        vc->checkAppsAvailability();
        // The first pending task is kept to see what a second request does to it.
        const std::shared_ptr<platform::WorkItem> first = vc->checkAppAvailabilityTasks().first();
        clock->advance(0.5);
        vc->checkAppsAvailability();
        // A new request cancels the pending task and leaves only its own in the list.
        QVERIFY(first->isCancelled());
        QCOMPARE(vc->checkAppAvailabilityTasks().size(), 1);
        clock->advance(0.6); // the first one's time has come and gone
        QVERIFY(app->available());
        // The cancelled task never runs, even after its time has passed.
        QVERIFY(!first->isFinished());
        clock->advance(0.4);
        // The second task runs one second after its request and marks the app unavailable, since
        // its path is missing.
        QVERIFY(settle([&] { return !app->available(); }));
    }
};

MAVU_TEST_MAIN(TestAppActions)
#include "tst_appactions.moc"
