// A collection window's content: the grid follows the current category, Refresh is guarded for
// 4 seconds, preference changes apply, the side bar opens and closes and the title toggles.
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/SearchTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/EditorViewController.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "platform/core/Application.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "shell/MainMenu.h"

#include <QLabel>
#include "ControllerTest.h"
#include "TestMain.h"

#include <QtTest>

using platform::ManagedObjectContext;

namespace {

using testsupport::defaults;

// Posts PreferencesUpdatedNotification with no sender and the given value under
// PreferencesOptionKey, as a preferences change does. The tests check their results right after
// the post, with no event-loop pass in between.
void postOption(const QVariant& option)
{
    platform::NotificationCenter::defaultCenter().post(PreferencesUpdatedNotification(), nullptr,
                                                        {{PreferencesOptionKey(), option}});
}

} // namespace

// vc, context, undo and clock come from testsupport::ControllerTest. init calls makeController and
// cleanup calls releaseController, so every test works on a fresh controller.
class TestCollectionWindow : public testsupport::ControllerTest {
    Q_OBJECT


    Category* category(const QString& name, const QStringList& appTitles)
    {
        // Undo registration is off while the fixture inserts the category and its apps, so
        // building test data does not leave undoable steps behind.
        undo->disableUndoRegistration();
        auto* c = context->insertNew<Category>();
        c->setName(name);
        for (const QString& t : appTitles) {
            App* a = context->insertNew<App>();
            a->setTitle(t);
            a->setPath(QStringLiteral("/apps/") + t);
            c->apps().append(a);
        }
        undo->enableUndoRegistration();
        // categories() is optional, so the first call starts from an empty list. Each new category
        // is appended to those already listed: after creating Work and then Play, both are listed.
        QList<Category*> listed = vc->categories().value_or(QList<Category*>());
        vc->setCategories(listed << c);
        return c;
    }

    // The apps are refreshed explicitly after the category is set, and the grid counts checked
    // afterwards come from this refresh.
    void show(Category* c)
    {
        vc->setCurrentCategory(c);
        vc->refreshAppsForCurrentCategory();
    }

private Q_SLOTS:
    // The category label follows the current category as the main menu's Categories menu is
    // rebuilt, as in the program.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    // All four keys are removed so each test starts from missing values; the title tests rely on a
    // missing "ShowTitle" meaning the title is shown.
    void init()
    {
        for (const char* key : {"AppIconsSize", "ShowTitle", "ScrollingDock", "CategoryCurrent"})
            defaults().remove(QString::fromLatin1(key));
        makeController();
    }

    void cleanup()
    {
        releaseController();
    }

    // Work has 3 apps and Play has 1, so the item count going from 3 to 1 shows the grid follows
    // the switch. The label follows the category's name.
    void gridShowsTheCurrentCategoryAndSwitches()
    {
        Category* work = category(QStringLiteral("Work"), {"Mail", "Editor", "Terminal"});
        Category* play = category(QStringLiteral("Play"), {"Chess"});
        AppCollectionView* grid = vc->appCollectionView();
        QVERIFY(grid);
        show(work);
        QCOMPARE(grid->numberOfItems(), 3);
        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("Work"));
        show(play);
        QCOMPARE(grid->numberOfItems(), 1);
        QCOMPARE(vc->categoryLabel()->text(), QStringLiteral("Play"));
    }

    // The first reload counts one accepted (true) blink and sets reloadInProgress. At 3.9 s a
    // second reload is refused: one false blink and still one true blink. After 0.2 s more, 4.1 s
    // in all, the guard has lapsed, and a third reload brings the true count to 2.
    void refreshIsGuardedForFourSeconds()
    {
        Document document;
        vc->setDocument(&document);
        vc->reloadCollection();
        QCOMPARE(vc->indicatorBlinks(true), 1);
        QVERIFY(vc->reloadInProgress());
        clock->advance(3.9);
        vc->reloadCollection();
        QCOMPARE(vc->indicatorBlinks(false), 1);
        QCOMPARE(vc->indicatorBlinks(true), 1);
        clock->advance(0.2);
        QVERIFY(!vc->reloadInProgress());
        vc->reloadCollection();
        QCOMPARE(vc->indicatorBlinks(true), 2);
        // Detached before the stack Document goes out of scope, so the controller holds no pointer
        // to it after the test.
        vc->setDocument(nullptr);
    }

    // With no document the reload is refused once. With a document whose import is in progress it
    // is refused again, which makes two refusals, no accepted blink and no reload running.
    void refreshIsRefusedDuringAnImportOrWithoutDocument()
    {
        vc->reloadCollection();
        QCOMPARE(vc->indicatorBlinks(false), 1);
        Document document;
        document.setImportInProgress(true);
        vc->setDocument(&document);
        vc->reloadCollection();
        QCOMPARE(vc->indicatorBlinks(false), 2);
        QCOMPARE(vc->indicatorBlinks(true), 0);
        QVERIFY(!vc->reloadInProgress());
        vc->setDocument(nullptr);
    }

    // Only the option value itself counts as an icon-size change. Its raw integer, the string "1",
    // the out-of-range 17 and an empty QVariant are all ignored, so userIconSize stays at 2.
    void iconSizePreference_data()
    {
        QTest::addColumn<QVariant>("option");
        QTest::addColumn<int>("step");
        QTest::newRow("the option") << QVariant::fromValue(PreferencesOptions::iconsSize) << 0;
        QTest::newRow("its plain number") << QVariant(rawValue(PreferencesOptions::iconsSize)) << 2;
        QTest::newRow("not a number") << QVariant(QStringLiteral("1")) << 2;
        QTest::newRow("out of range") << QVariant(17) << 2;
        QTest::newRow("missing") << QVariant() << 2;
    }
    void iconSizePreference()
    {
        QFETCH(QVariant, option);
        QFETCH(int, step);
        Category* work = category(QStringLiteral("Work"), {"Mail"});
        vc->setCurrentCategory(work);
        vc->setInitialized(false);
        QWidget* view = vc->view();
        view->show(); // first appearance registers the preference observer
        // 0 is stored after the view is shown, so userIconSize can become 0 only if the posted
        // notification is acted on.
        defaults().set(QStringLiteral("AppIconsSize"), qint64(0));
        postOption(option);
        QCOMPARE(vc->userIconSize(), step);
        view->hide();
    }

    // The side bar starts collapsed, and closing it then changes nothing. Opening it makes the
    // grid refuse an empty selection; collapsing it allows one again.
    void sideBarOpensAndCloses()
    {
        QVERIFY(vc->isSidebarCollapsed());
        vc->closeSideBar(); // nothing to do
        QVERIFY(vc->isSidebarCollapsed());
        vc->toggleSideBar();
        QVERIFY(!vc->isSidebarCollapsed());
        QVERIFY(!vc->appCollectionView()->allowsEmptySelection());
        vc->toggleSideBar();
        QVERIFY(vc->isSidebarCollapsed());
        QVERIFY(vc->appCollectionView()->allowsEmptySelection());
    }

    // Apps are appended in order, so index 0 is "Mail" and index 1 is "Editor". The editor is
    // created and its view built before the controller gets it.
    void editSelectedAppOpensTheEditorAndClosesIt()
    {
        Category* work = category(QStringLiteral("Work"), {"Mail", "Editor"});
        show(work);
        EditorViewController editor;
        editor.view();
        vc->setEditorController(&editor);
        // With nothing selected, editing opens no side bar.
        vc->editSelectedApp(); // nothing selected
        QVERIFY(vc->isSidebarCollapsed());
        vc->appCollectionView()->selectItemAt(1, platform::ScrollPosition::TrailingEdge);
        vc->editSelectedApp();
        QVERIFY(!vc->isSidebarCollapsed());
        QCOMPARE(editor.app(), vc->selectedApp());
        QCOMPARE(editor.app()->title(), QStringLiteral("Editor"));
        QCOMPARE(editor.viewcontroller(), vc.get());
        QCOMPARE(editor.managedObjectContext(), context.get());
        // The editor is configured exactly once when it is opened for the selected app.
        QCOMPARE(editor.configureCount(), 1);
        vc->appCollectionView()->selectItemAt(0, platform::ScrollPosition::TrailingEdge);
        // After index 0 is selected, the delegate call a click would make is sent by hand, and the
        // open editor then shows "Mail".
        vc->didSelectItems(vc->appCollectionView(), {0}); // as a click tells it
        QCOMPARE(editor.app()->title(), QStringLiteral("Mail")); // the editor follows the selection
        vc->editSelectedApp(); // open: closes whatever is selected
        QVERIFY(vc->isSidebarCollapsed());
        vc->setEditorController(nullptr);
    }

    // refreshCollectionViewSelectedItem reselects after a delay: index 1 is cleared and is
    // selected again 0.3 s later. A second request is then overtaken by a switch to a category
    // with no apps, and 0.3 s later the empty grid has no selection.
    void delayedReselectionMeetsAnEmptiedGrid()
    {
        Category* work = category(QStringLiteral("Work"), {"Mail", "Editor"});
        Category* empty = category(QStringLiteral("Empty"), {});
        show(work);
        AppCollectionView* grid = vc->appCollectionView();
        grid->selectItemAt(1, platform::ScrollPosition::TrailingEdge);
        vc->refreshCollectionViewSelectedItem();
        grid->deselectAll();
        clock->advance(0.3);
        QCOMPARE(grid->selectionIndexPaths(), QList<int>{1}); // selected again a moment later
        vc->refreshCollectionViewSelectedItem();
        show(empty);
        clock->advance(0.3);
        QVERIFY(grid->selectionIndexPaths().isEmpty());
    }

    // Showing a category with no apps collapses a side bar that was open.
    void emptyAppsCloseTheSideBar()
    {
        Category* work = category(QStringLiteral("Work"), {"Mail"});
        Category* empty = category(QStringLiteral("Empty"), {});
        show(work);
        vc->openSideBar();
        show(empty);
        QVERIFY(vc->isSidebarCollapsed());
    }

    // Only a window docked nowhere turns "ScrollingDock" off and posts exactly one scrollingDock
    // notice. Windows docked at the top or bottom keep it on and post none.
    void fullScreenLeavesDockModeOnlyForAFreeWindow_data()
    {
        QTest::addColumn<int>("docked");
        QTest::addColumn<bool>("dockModeAfter");
        QTest::newRow("free window") << int(DocumentDocked::none) << false;
        QTest::newRow("docked on top") << int(DocumentDocked::top) << true;
        QTest::newRow("docked at the bottom") << int(DocumentDocked::bottom) << true;
    }
    void fullScreenLeavesDockModeOnlyForAFreeWindow()
    {
        QFETCH(int, docked);
        QFETCH(bool, dockModeAfter);
        Document document;
        document.setDocked(DocumentDocked(docked));
        vc->setDocument(&document);
        defaults().set(QStringLiteral("ScrollingDock"), true);
        int posted = 0;
        // This local QObject owns the observer and shadows the fixture's context member inside
        // this test.
        QObject context;
        platform::NotificationCenter::defaultCenter().addObserver(
            &context, PreferencesUpdatedNotification(), nullptr, [&](const platform::Notification& n) {
                // The comparison adds 1 only for posts whose option is scrollingDock and 0 for any
                // other preference.
                posted += n.userInfo.value(PreferencesOptionKey()) == QVariant::fromValue(PreferencesOptions::scrollingDock);
            });
        vc->willEnterFullscreen({});
        QCOMPARE(defaults().boolForKey(QStringLiteral("ScrollingDock")), dockModeAfter);
        QCOMPARE(posted, dockModeAfter ? 0 : 1);
        vc->setDocument(nullptr);
    }

    // search() keeps the text as typed, while the label shows it upper-cased through full case
    // mapping, where "ß" becomes "SS".
    void searchTextShowsUpperCased()
    {
        vc->setSearch(QStringLiteral("mail straße"));
        QCOMPARE(vc->search(), QStringLiteral("mail straße"));
        QCOMPARE(vc->searchLabel()->text(), QStringLiteral("MAIL STRASSE"));
    }

    // The title is visible when "ShowTitle" is missing. After false is stored and the showTitle
    // option is posted, it is hidden once 1 s of virtual time has passed.
    void showTitlePreferenceAppliesTheStoredState()
    {
        QWidget* view = vc->view();
        view->show();
        QVERIFY(vc->isTitleVisible());
        defaults().set(QStringLiteral("ShowTitle"), false);
        postOption(QVariant::fromValue(PreferencesOptions::showTitle));
        clock->advance(1);
        QVERIFY(!vc->isTitleVisible());
        view->hide();
    }

    // With no menu item the toggle leaves the stored state, which is shown. With the item, each
    // call flips both the visibility and the stored "ShowTitle", first to false and then back to
    // true.
    void titleMenuItemTogglesTwiceBackToTheStoredState()
    {
        vc->toggleTitleShown(nullptr);
        QVERIFY(vc->isTitleVisible()); // "ShowTitle" missing: shown
        platform::MenuItem item(QStringLiteral("Show Title"));
        vc->toggleTitleShown(&item);
        clock->advance(1);
        QVERIFY(!vc->isTitleVisible());
        QCOMPARE(defaults().object(QStringLiteral("ShowTitle")), QVariant(false));
        vc->toggleTitleShown(&item);
        QVERIFY(vc->isTitleVisible());
        QCOMPARE(defaults().object(QStringLiteral("ShowTitle")), QVariant(true));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
MAVU_TEST_MAIN(TestCollectionWindow)
#include "tst_collectionwindow.moc"
