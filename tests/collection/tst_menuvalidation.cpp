// The collection window enables its commands by its state (version browser, search, running
// applications, import, selection, kind of app and category, full screen) and rewrites the
// titles of the commands that read differently by state; through the responder chain the main
// menu's View items follow the key collection window.
#include "TestSupport.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/core/Application.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "TestMain.h"

#include <QLabel>
#include <QtTest>

using platform::ManagedObjectContext;
using platform::MenuItem;

namespace {

// Drives one collection window controller through combinations of its state and checks which
// commands its menu validation enables and what titles it writes. init builds a fresh context,
// undo manager, document, window and controller for each test and seeds one category with three
// apps. apply then pushes a MenuValidationState into the controller, the grid, the shared Utility,
// the document and the window in a fixed order. The two data-driven tests compare
// validateMenuItem's result and the item's title against each row. The last test builds the real
// main menu and checks that its View items are validated against the key collection window as that
// window changes.
enum class Shown { Classic, Special, NoCategory };

// The state a test puts the window in. `selected` is the grid index of the selected app
// (-1: nothing selected): 0 a native app with an empty website and no support address, 1 a web
// app with a support address and no website, 2 a native app without title.
struct MenuValidationState {
    // Classic and Special set the seeded category's special flag and make it current; NoCategory
    // leaves it classic and never makes it current.
    Shown shown = Shown::Classic;
    int selected = 0;
    // browsing goes to the process-wide Utility, so cleanup must switch it back off; the other
    // flags go to the controller, grid, document or window in apply.
    bool browsing = false;
    bool searching = false;
    bool runningApps = false;
    bool importing = false;
    bool fullScreen = false;
    // Only opens the side bar when true; apply never closes it, which is enough because every test
    // starts from a new controller.
    bool sideBarOpen = false;
    bool titleHidden = false;
};

// Every action the window validates, an unknown one and none.
const QStringList allActions{
    "toggleTitleShown", "editSelectedApp", "openWebsiteURL", "openSupportURL", "moveToCategory",
    "renameCategory", "renameCategoryWith", "removeCategory", "importApps", "createCategory",
    "openCategoryIconSelector", "removeSelectedApp", "deleteSelectApp", "addToCategory",
    "openWebAppEditor", "showQuickLookPreview", "openInfoPanel", "copyFilePath", "revealAppInFinder",
    "toggleTypeOfCurrentCategory", "launchAllAppsInCurrentCategory", "statusBarLauncher", "zoomIn", "",
};

// Category edits are turned off together whenever the version browser is open, a search runs,
// running applications are shown or an import is in progress.
const QStringList categoryEdits{"moveToCategory", "renameCategory", "renameCategoryWith", "removeCategory",
                                "importApps", "toggleTypeOfCurrentCategory"};
// Collection edits are turned off together only in the version browser and during an import;
// searching and showing running applications leave them on.
const QStringList collectionEdits{"createCategory", "openCategoryIconSelector", "removeSelectedApp",
                                  "deleteSelectApp", "addToCategory", "openWebAppEditor"};

} // namespace

// Lets MenuValidationState serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(MenuValidationState)

class TestMenuValidation : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::VirtualClock> clock;
    // Each test gets new objects in init and drops them in cleanup, so no controller, window or
    // undo history outlives its test.
    std::unique_ptr<ManagedObjectContext> context;
    std::unique_ptr<MyUndoManager> undo;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ViewController> vc;
    std::unique_ptr<Document> document;
    // Set in init to the seeded category and reset to null in cleanup, so it is only usable while
    // a test runs.
    Category* category = nullptr;

    // Creates an app in the context and appends it to the seeded category; the order of these
    // calls gives the grid index that MenuValidationState.selected refers to.
    App* addApp(const QString& title, const QString& path)
    {
        App* app = context->insertNew<App>();
        app->setTitle(title);
        app->setPath(path);
        category->apps().append(app);
        return app;
    }

    void apply(const MenuValidationState& s)
    {
        // The special flag is set before the category becomes current, so the refresh below
        // already sees the kind the row asks for.
        category->setSpecial(s.shown == Shown::Special);
        if (s.shown != Shown::NoCategory) {
            // Making the category current and refreshing fills the grid; the selection below needs
            // the items to be there first.
            vc->setCurrentCategory(category);
            vc->refreshAppsForCurrentCategory();
        }
        // With -1 nothing is selected; the NoCategory rows always pass -1 because the grid then
        // holds no items.
        if (s.selected >= 0)
            vc->appCollectionView()->selectItemAt(s.selected, platform::ScrollPosition::TrailingEdge);
        // Both flags are set on every call, false included, so each row's state is exact whatever
        // the defaults are.
        vc->appCollectionView()->setIsSearching(s.searching);
        vc->setIsRunningAppsCategory(s.runningApps);
        // Browsing versions lives on a shared object rather than on the controller, which is why
        // cleanup resets it.
        Utility::shared().setBrowsingVersions(s.browsing);
        document->setImportInProgress(s.importing);
        window->setFullscreenFlag(s.fullScreen);
        if (s.sideBarOpen)
            vc->openSideBar();
        vc->windowTitle()->setHidden(s.titleHidden);
    }

private Q_SLOTS:
    void init()
    {
        // Clearing the remembered current category and title visibility keeps defaults written by
        // one test or run from changing the next one's starting state.
        for (const char* key : {"CategoryCurrent", "ShowTitle"})
            platform::UserDefaults::standard().remove(QString::fromLatin1(key));
        // The virtual clock is created first and destroyed last; the View menu test advances it by
        // 1 after choosing the title item and before revalidating.
        clock = std::make_unique<testsupport::VirtualClock>();
        context = std::make_unique<ManagedObjectContext>(CollectionModel::shared());
        undo = std::make_unique<MyUndoManager>();
        context->setUndoManager(undo.get());
        document = std::make_unique<Document>();
        window = std::make_unique<MainWindow>();
        vc = std::make_unique<ViewController>();
        // The controller shares the fixture's context and undo manager, and gets a document so
        // apply can drive its import flag.
        vc->setManagedObjectContext(context.get());
        vc->setUndoManager(undo.get());
        vc->setDocument(document.get());
        window->setContentView(vc->view());
        window->setContentViewController(vc.get());

        // Registration is off while seeding, so creating the category and apps is not recorded as
        // undoable changes.
        undo->disableUndoRegistration();
        category = context->insertNew<Category>();
        category->setName(QStringLiteral("Work"));
        // Grid index 0: an empty website string and no support address, which is why
        // openSupportURL is disabled in most rows.
        App* native = addApp(QStringLiteral("Editor"), QStringLiteral("/apps/editor.desktop"));
        native->setWebsite(QStringLiteral(""));
        // Grid index 1: its path is a web address, so copyFilePath reads Copy Web App URL and
        // revealAppInFinder is off while it is selected.
        App* web = addApp(QStringLiteral("Docs"), QStringLiteral("https://docs.example.org"));
        web->setSupport(QStringLiteral("https://help.example.org"));
        // Grid index 2 has a null title, which the edit item shows as Edit followed by a space.
        addApp(QString(), QStringLiteral("/apps/untitled"));
        undo->enableUndoRegistration();
    }

    void cleanup()
    {
        // Reset before the objects are destroyed because the shared object survives from one test
        // to the next.
        Utility::shared().setBrowsingVersions(false);
        // The controller is detached from the document before either is destroyed, and the context
        // goes before the undo manager it was given.
        vc->setDocument(nullptr);
        vc.reset();
        window.reset();
        document.reset();
        context.reset();
        undo.reset();
        clock.reset();
        category = nullptr;
    }

    // Each row lists only the actions expected to be disabled; every other entry of allActions,
    // zoomIn and the empty action included, must validate as enabled.
    void enablingFollowsTheWindowState_data()
    {
        QTest::addColumn<MenuValidationState>("state");
        QTest::addColumn<QStringList>("disabled");
        const QStringList noSupport{"openSupportURL"};
        const QStringList launchAll{"launchAllAppsInCurrentCategory"};

        // Default state: native app 0 in a current classic category; it has no support address,
        // and launching all apps is off for this classic category.
        QTest::newRow("native app selected in a classic category") << MenuValidationState{} << noSupport + launchAll;
        QTest::newRow("nothing selected")
            << MenuValidationState{.selected = -1}
            << QStringList{"editSelectedApp", "openWebsiteURL", "openSupportURL", "showQuickLookPreview",
                           "openInfoPanel", "revealAppInFinder", "launchAllAppsInCurrentCategory"};
        QTest::newRow("web app selected in a special category")
            << MenuValidationState{.shown = Shown::Special, .selected = 1}
            << QStringList{"openWebsiteURL", "revealAppInFinder"};
        // Without a current category the app commands that need a selection are off, yet
        // launchAllAppsInCurrentCategory stays on.
        QTest::newRow("no current category")
            << MenuValidationState{.shown = Shown::NoCategory, .selected = -1}
            << QStringList{"editSelectedApp", "openWebsiteURL", "openSupportURL", "showQuickLookPreview",
                           "openInfoPanel", "revealAppInFinder"};
        // The version browser turns off the most: both edit groups plus reveal, launch all and the
        // status bar launcher.
        QTest::newRow("version browser open")
            << MenuValidationState{.shown = Shown::Special, .browsing = true}
            << noSupport + categoryEdits + collectionEdits
                   + QStringList{"revealAppInFinder", "launchAllAppsInCurrentCategory", "statusBarLauncher"};
        QTest::newRow("searching")
            << MenuValidationState{.shown = Shown::Special, .searching = true}
            << noSupport + categoryEdits + QStringList{"launchAllAppsInCurrentCategory", "statusBarLauncher"};
        // Running applications keep collection edits and reveal on, but turn off editing and the
        // website and support links even with index 0 selected.
        QTest::newRow("running applications shown")
            << MenuValidationState{.shown = Shown::Special, .runningApps = true}
            << categoryEdits
                   + QStringList{"editSelectedApp", "openWebsiteURL", "openSupportURL",
                                 "launchAllAppsInCurrentCategory"};
        // Importing turns off both edit groups but leaves launch all and the status bar launcher
        // on.
        QTest::newRow("importing")
            << MenuValidationState{.shown = Shown::Special, .importing = true}
            << noSupport + categoryEdits + collectionEdits;
        // Full screen adds only toggleTitleShown to the default row's disabled actions.
        QTest::newRow("full screen") << MenuValidationState{.fullScreen = true}
                                     << noSupport + launchAll + QStringList{"toggleTitleShown"};
    }

    void enablingFollowsTheWindowState()
    {
        QFETCH(MenuValidationState, state);
        QFETCH(QStringList, disabled);
        apply(state);
        // A fresh item for each action keeps one action's title rewrite out of the next check; the
        // action name is printed when a check fails.
        for (const QString& action : allActions) {
            MenuItem item(QStringLiteral("Item"), action);
            QVERIFY2(vc->validateMenuItem(&item) == !disabled.contains(action), qPrintable(action));
        }
    }

    // Each row names one action, the state, the title the item should carry afterwards and the
    // validation result; Untouched means the title stays as the item was created.
    void titlesFollowTheWindowState_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<MenuValidationState>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");
        const QString untouched = QStringLiteral("Untouched");

        QTest::newRow("title shown") << "toggleTitleShown" << MenuValidationState{} << "Hide Title" << true;
        QTest::newRow("title hidden") << "toggleTitleShown" << MenuValidationState{.titleHidden = true}
                                      << "Show Title" << true;
        // In full screen the title item is disabled and its title is left alone, even though the
        // title is hidden.
        QTest::newRow("title in full screen") << "toggleTitleShown"
                                              << MenuValidationState{.fullScreen = true, .titleHidden = true}
                                              << untouched << false;
        // An open side bar turns the edit item into Close Editor and keeps it enabled with nothing
        // selected.
        QTest::newRow("side bar open") << "editSelectedApp" << MenuValidationState{.selected = -1, .sideBarOpen = true}
                                       << "Close Editor" << true;
        QTest::newRow("app selected") << "editSelectedApp" << MenuValidationState{} << "Edit Editor" << true;
        // The untitled app gives Edit plus a space and an empty name, while no selection or a
        // running applications view gives plain Edit, disabled.
        QTest::newRow("untitled app selected") << "editSelectedApp" << MenuValidationState{.selected = 2}
                                               << "Edit " << true;
        QTest::newRow("nothing to edit") << "editSelectedApp" << MenuValidationState{.selected = -1} << "Edit"
                                         << false;
        QTest::newRow("running application selected")
            << "editSelectedApp" << MenuValidationState{.runningApps = true} << "Edit" << false;
        // Copying reads Copy Web App URL only for the web app; with a native app or no selection
        // it reads Copy File Path and stays enabled.
        QTest::newRow("web app path") << "copyFilePath" << MenuValidationState{.selected = 1} << "Copy Web App URL"
                                      << true;
        QTest::newRow("native app path") << "copyFilePath" << MenuValidationState{} << "Copy File Path" << true;
        QTest::newRow("no app path") << "copyFilePath" << MenuValidationState{.selected = -1} << "Copy File Path"
                                     << true;
        // The conversion title names the opposite kind; with no category while searching it keeps
        // Convert to Special and is disabled.
        QTest::newRow("special category") << "toggleTypeOfCurrentCategory" << MenuValidationState{.shown = Shown::Special}
                                          << "Convert to Classic" << true;
        QTest::newRow("classic category") << "toggleTypeOfCurrentCategory" << MenuValidationState{}
                                          << "Convert to Special" << true;
        QTest::newRow("no category while searching")
            << "toggleTypeOfCurrentCategory"
            << MenuValidationState{.shown = Shown::NoCategory, .selected = -1, .searching = true}
            << "Convert to Special" << false;
    }

    void titlesFollowTheWindowState()
    {
        QFETCH(QString, action);
        QFETCH(MenuValidationState, state);
        QFETCH(QString, title);
        QFETCH(bool, enabled);
        apply(state);
        // The item starts as Untouched so that a row can show validation left the title as it was.
        MenuItem item(QStringLiteral("Untouched"), action);
        QCOMPARE(vc->validateMenuItem(&item), enabled);
        QCOMPARE(item.title(), title);
    }

    void viewMenuFollowsTheKeyCollectionWindow()
    {
        // Uses the process-wide application and its real main menu rather than the fixture's
        // objects; the document comes from the app delegate's document controller.
        auto* application = platform::Application::shared();
        shell::buildMainMenu(application->mainMenu());
        AppDelegate delegate;
        // Opening an untitled document creates its own window and controller; each cast is checked
        // so that a wrong type fails the test instead of crashing it.
        auto* doc = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(doc);
        auto* key = qobject_cast<MainWindow*>(doc->defaultWindow());
        QVERIFY(key);
        auto* controller = qobject_cast<ViewController*>(key->contentViewController());
        QVERIFY(controller);
        // Lets pending events run before the window is made key, then waits until the application
        // reports it as the key window.
        testsupport::endEventLoopPass();
        key->makeKeyAndOrderFront();
        QTRY_COMPARE(application->keyWindow(), key);

        platform::Menu* view = application->mainMenu()->itemWithTitle(QStringLiteral("View"))->submenu();
        QVERIFY(view);
        // The items are looked up by the titles they start with; the check below fails if either
        // lookup gives no item.
        MenuItem* titleItem = view->itemAt(view->indexOfItemWithTitle(QStringLiteral("Hide Title")));
        MenuItem* editItem = view->itemAt(view->indexOfItemWithTitle(QStringLiteral("Edit")));
        QVERIFY(titleItem && editItem);
        // Updating the menu revalidates it against the key window's controller, which rewrites the
        // titles and enabled states read below.
        view->update();
        QCOMPARE(titleItem->title(), QStringLiteral("Hide Title"));
        QVERIFY(titleItem->isEnabled());
        QCOMPARE(editItem->title(), QStringLiteral("Edit"));
        QVERIFY(!editItem->isEnabled()); // the new collection is empty

        // Choosing the title item hides the title; the item then offers to show it.
        QVERIFY(view->performActionForItemAt(view->indexOfItem(titleItem)));
        clock->advance(1);
        view->update();
        QCOMPARE(titleItem->title(), QStringLiteral("Show Title"));

        // The app goes into the new document's own context and the controller's current category,
        // and the grid is refreshed before index 0 is selected, the same order apply uses.
        App* app = doc->managedObjectContext()->insertNew<App>();
        app->setTitle(QStringLiteral("Terminal"));
        app->setPath(QStringLiteral("/apps/terminal.desktop"));
        controller->currentCategory()->apps().append(app);
        controller->refreshAppsForCurrentCategory();
        controller->appCollectionView()->selectItemAt(0, platform::ScrollPosition::TrailingEdge);
        view->update();
        QCOMPARE(editItem->title(), QStringLiteral("Edit Terminal"));
        QVERIFY(editItem->isEnabled());
        // Closes the document opened through the delegate, which the fixture's cleanup does not
        // reach.
        doc->close();
    }
};

// The moc output included below is needed because this test class is declared with Q_OBJECT inside
// a .cpp file.
MAVU_TEST_MAIN(TestMenuValidation)
#include "tst_menuvalidation.moc"
