// Restoring an earlier version of a collection from File › Browse All Versions…: the window then
// shows the restored collection, and every later edit, undo, redo and save works on it.
#include "CollectionFixtures.h"
#include "CollectionWindowFixture.h"
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/InfoPanelWindowController.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/TagsPanelWindowController.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "model/Tag.h"
#include "platform/document/VersionSnapshots.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include "TestMain.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

void fillWork(platform::ManagedObjectContext& c)
{
    auto* work = c.insertNew<Category>();
    work->setName(QStringLiteral("Work"));
    auto* office = c.insertNew<Tag>();
    office->setName(QStringLiteral("Office"));
    for (const char* title : {"One", "Two"}) {
        App* app = c.insertNew<App>();
        app->setTitle(QString::fromLatin1(title));
        app->setPath(QStringLiteral("/apps/") + QString::fromLatin1(title));
        app->tags().add(office);
        work->apps().append(app);
    }
}

QStringList tagNames(const QList<Tag*>& tags)
{
    QStringList names;
    for (Tag* tag : tags)
        names << tag->name();
    return names;
}

QStringList storedCategoryNames(platform::ManagedObjectContext& context)
{
    QStringList names;
    if (const auto categories = context.fetch<Category>(Category::fetchRequest()))
        for (Category* category : *categories)
            names << category->name();
    names.sort();
    return names;
}

} // namespace

class TestRestoredVersion : public QObject {
    Q_OBJECT

    static void newCategory(testsupport::CollectionWindowFixture& collection, const QString& name)
    {
        QVERIFY(collection.choose(QStringLiteral("Edit"), QStringLiteral("New Category")));
        CategoryLabelTextField* label = collection.viewController()->categoryLabel();
        QVERIFY(label->hasFocus());
        QTest::keyClicks(label, name);
        QTest::keyClick(label, Qt::Key_Return);
        testsupport::endEventLoopPass();
    }

    // As a click into the collection window does: it becomes key and takes the keyboard (the
    // offscreen platform activates nothing by itself).
    static void clickBackInto(testsupport::CollectionWindowFixture& collection)
    {
        collection.window()->makeKeyAndOrderFront();
        collection.window()->activateWindow();
        QApplication::setActiveWindow(collection.window());
        testsupport::endEventLoopPass();
    }

    static QStringList shownCategories(ViewController* vc)
    {
        return testsupport::categoryNames(vc->categories());
    }

private Q_SLOTS:
    void editsGoOnAfterARestore_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("sqlite") << QStringLiteral("Collection.mavulibrary");
        QTest::newRow("xml") << QStringLiteral("Collection.mavuxmllibrary");
    }

    void editsGoOnAfterARestore()
    {
        QFETCH(QString, fileName);
        testsupport::VirtualClock clock;
        testsupport::CollectionWindowFixture collection(fillWork, fileName);
        QVERIFY(collection.isOpen());
        ViewController* vc = collection.viewController();
        collection.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(collection.window()));

        // Two saved states: {Games, Work}, then {Games, Music, Work}.
        newCategory(collection, QStringLiteral("Games"));
        QVERIFY(collection.choose(QStringLiteral("File"), QStringLiteral("Save")));
        // A version copies the file as it is when its turn comes: the first is copied before
        // the next change is saved, as a person's pause between the two gives it time to.
        QVERIFY(QTest::qWaitFor([&] { return !collection.document()->isSavingInBackground(); }, 20000));
        testsupport::endEventLoopPass();
        platform::VersionSnapshots::waitForDone();
        newCategory(collection, QStringLiteral("Music"));
        QVERIFY(collection.choose(QStringLiteral("File"), QStringLiteral("Save")));
        QCOMPARE(shownCategories(vc), (QStringList{"Games", "Music", "Work"}));

        // The second app selected, its properties and the tags panel open while it is restored.
        QVERIFY(collection.choose(QStringLiteral("Categories"), QStringLiteral("Work")));
        AppCollectionView* grid = vc->appCollectionView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->itemAtIndex(1)->geometry().center());
        testsupport::endEventLoopPass();
        QVERIFY(collection.choose(QStringLiteral("App"), QStringLiteral("Tags")));
        clickBackInto(collection);
        QVERIFY(collection.choose(QStringLiteral("App"), QStringLiteral("Properties")));
        QVERIFY(QTest::qWaitFor([&] { return !collection.document()->isSavingInBackground(); }, 20000));
        testsupport::endEventLoopPass();
        platform::VersionSnapshots::waitForDone();

        // The version browser lists them newest first; the older one is restored.
        clickBackInto(collection);
        QVERIFY(collection.choose(QStringLiteral("File"), QStringLiteral("Browse All Versions…")));
        QWidget* browser = collection.document()->versionBrowser();
        QVERIFY(browser);
        auto* list = browser->findChild<QListWidget*>();
        QVERIFY(list);
        QVERIFY(list->count() >= 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentRow(), 1);
        QPushButton* restore = nullptr;
        for (QPushButton* button : browser->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Restore"))
                restore = button;
        QVERIFY(restore);
        QTest::mouseClick(restore, Qt::LeftButton);
        testsupport::endEventLoopPass();
        testsupport::endEventLoopPass();
        QVERIFY(!collection.document()->versionBrowser());

        // The window shows the restored collection: its categories, a current one and its apps.
        QCOMPARE(shownCategories(vc), (QStringList{"Games", "Work"}));
        QVERIFY(vc->currentCategory());
        QCOMPARE(vc->categoryLabel()->text(), vc->currentCategory()->name());
        QCOMPARE(vc->appCollectionView()->numberOfItems(), vc->currentCategory()->apps().count());
        QCOMPARE(vc->currentCategory()->name(), QStringLiteral("Work"));
        QCOMPARE(vc->currentCategory()->managedObjectContext(), collection.document()->managedObjectContext());
        // The app selected before is selected again, and the panels show the restored collection.
        testsupport::endEventLoopPass();
        QVERIFY(vc->selectedApp());
        QCOMPARE(vc->selectedApp()->title(), QStringLiteral("Two"));
        TagsPanelViewController* tags = collectionpanels::tagsPanelViewController();
        QVERIFY(tags);
        QCOMPARE(tags->managedObjectContext(), collection.document()->managedObjectContext());
        QCOMPARE(tagNames(tags->tags()), QStringList{"Office"});
        InfoPanelViewController* info = collectionpanels::infoPanelViewController();
        QVERIFY(info && info->app());
        QCOMPARE(info->app(), vc->selectedApp());

        // Edits, undo, redo and saves go on with the restored collection.
        clickBackInto(collection);
        newCategory(collection, QStringLiteral("Films"));
        QCOMPARE(shownCategories(vc), (QStringList{"Films", "Games", "Work"}));
        QVERIFY(collection.choose(QStringLiteral("Edit"), QStringLiteral("Undo New Category")));
        testsupport::endEventLoopPass();
        QCOMPARE(shownCategories(vc), (QStringList{"Games", "Work"}));
        QVERIFY(collection.choose(QStringLiteral("Edit"), QStringLiteral("Redo New Category")));
        testsupport::endEventLoopPass();
        QCOMPARE(shownCategories(vc), (QStringList{"Films", "Games", "Work"}));
        QVERIFY(collection.choose(QStringLiteral("File"), QStringLiteral("Save")));
        auto onDisk = collection.reopened();
        QVERIFY(onDisk);
        QCOMPARE(storedCategoryNames(*onDisk), (QStringList{"Films", "Games", "Work"}));
        delete collectionpanels::tagsPanelWindowController().data();
        delete collectionpanels::infoPanelWindowController().data();
    }
};

MAVU_TEST_MAIN(TestRestoredVersion)
#include "tst_restoredversion.moc"
